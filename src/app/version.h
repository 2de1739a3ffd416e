#pragma once

namespace ondrel {

inline constexpr const char* kVersion = "v0.2";

}  // namespace ondrel
