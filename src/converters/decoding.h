// Strict decoding of export files into UTF-8: any byte sequence that is not valid in the
// named encoding is an error, never replaced or skipped.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ondrel {

// A decoding failure at a byte offset of the input.
class DecodeError : public std::runtime_error {
public:
    DecodeError(std::size_t offset, const std::string& what)
        : std::runtime_error(what), offset(offset) {}
    std::size_t offset;
};

std::string decode_windows1252(std::string_view bytes);
std::string decode_utf8(std::string_view bytes);
// Fails (DecodeError) unless the bytes are valid UTF-8.
void check_utf8(std::string_view bytes);
// An odd trailing byte is an error here; callers that accept odd sizes pad first.
std::string decode_utf16le(std::string_view bytes);

// The operating system's default encoding for text files: the locale's codeset on POSIX
// (plain C/POSIX counts as UTF-8), the ANSI code page on Windows.
std::string system_encoding_name();
std::string decode_system_default(std::string_view bytes);
// Strict decoding from a codeset as the system names it ("UTF-8", "ISO-8859-15", ...).
std::string decode_with_codeset(std::string_view bytes, const std::string& name);

enum class Encoding { windows1252, utf8, system_default };

// Reads a whole file; a file that cannot be opened or read is a ConversionError naming it.
std::string read_file_bytes(const std::string& path);

// Reads at most `max_bytes` from the start of a file.
std::string read_file_head(const std::string& path, std::size_t max_bytes);

// Reads and decodes a whole file of an ASCII-compatible encoding; a decoding failure is a
// ConversionError naming the file, the line and the byte offset.
std::string read_text_file(const std::string& path, Encoding encoding);

// Number of the line (from 1) holding byte `offset`, lines ending at CR LF, LF or CR.
std::size_t line_of_offset(std::string_view bytes, std::size_t offset);

}  // namespace ondrel
