// The first lines of an export, as the window's preview shows them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ondrel {

// Exactly `count` lines of the file, decoded strictly in the system's default text encoding
// (UTF-16 for a file that starts with its byte-order mark, as KM exports do) and trimmed;
// lines past the end of the file are empty. A file that cannot be opened, read
// or decoded is a ConversionError.
std::vector<std::string> read_first_lines(const std::string& path, std::size_t count);

}  // namespace ondrel
