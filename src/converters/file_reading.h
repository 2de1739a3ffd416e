// Reading export files whole or in part, and locating a decoding failure in them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ondrel {

// Reads a whole file; a file that cannot be opened or read is a ConversionError naming it.
std::string read_file_bytes(const std::string& path);

// Reads at most `max_bytes` from the start of a file.
std::string read_file_head(const std::string& path, std::size_t max_bytes);

enum class Encoding { windows1252, utf8, system_default };

// Reads and decodes a whole file of an ASCII-compatible encoding; a decoding failure is a
// ConversionError naming the file, the line and the byte offset. `codeset` (when given)
// replaces the system's default encoding.
std::string read_text_file(const std::string& path, Encoding encoding,
                           const std::string& codeset = {});

// Number of the line (from 1) holding byte `offset`, lines ending at CR LF, LF or CR.
std::size_t line_of_offset(std::string_view bytes, std::size_t offset);

}  // namespace ondrel
