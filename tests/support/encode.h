// Builds export bytes for tests.
#pragma once

#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace ondrel::testing {

// UTF-8 text as UTF-16 little-endian bytes.
std::string utf16le(std::string_view utf8);

// Writes UTF-8 text as a UTF-16 little-endian file of the folder; returns its path.
std::string utf16le_file(const TempDir& dir, const std::string& name, std::string_view utf8);

}  // namespace ondrel::testing
