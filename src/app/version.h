#pragma once

namespace ondrel {

inline constexpr const char* kVersion = "v0.2";  // as the window's title shows it
inline constexpr const char* kVersionNumber = "0.2";
inline constexpr const char* kLicenceLine =
    "Copyright (C) 2026 the Ondrel developers. Proprietary software: all rights reserved.";

}  // namespace ondrel
