// Builds export bytes for tests.
#pragma once

#include <string>
#include <string_view>

namespace ondrel::testing {

// UTF-8 text as UTF-16 little-endian bytes.
std::string utf16le(std::string_view utf8);

}  // namespace ondrel::testing
