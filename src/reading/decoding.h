// Strict decoding of export files into UTF-8: any byte sequence that is not valid in the
// named encoding is an error, never replaced or skipped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "errors/decode_error.h"

namespace ondrel {

std::string decode_windows1252(std::string_view bytes);
// The same, appended to `out`.
void append_windows1252(std::string& out, std::string_view bytes);
// The byte that reading Windows-1252 (or ISO-8859-1, for the C1 controls) turns into the code
// point, or -1: what a text that was read so held.
int windows1252_byte(char32_t code_point);
std::string decode_utf8(std::string_view bytes);
// Fails (DecodeError) unless the bytes are valid UTF-8.
void check_utf8(std::string_view bytes);
bool is_valid_utf8(std::string_view bytes);
// An odd trailing byte is an error here; callers that accept odd sizes pad first.
std::string decode_utf16le(std::string_view bytes);
// The same, appended to `out`.
void append_utf16le(std::string& out, std::string_view bytes);
// The same for big-endian UTF-16.
void append_utf16be(std::string& out, std::string_view bytes);
// "UTF-16" (byte order from its mark, else big-endian), "UTF-16LE" or "UTF-16BE".
std::string decode_utf16(std::string_view bytes, const std::string& name);
// How text of one of those names is read: "UTF-16" takes its byte order from a byte-order
// mark, else big-endian, as iconv does; the mark is no part of the text.
struct Utf16Order {
    bool big_endian;
    std::size_t mark_bytes;
};
Utf16Order utf16_order(std::string_view bytes, const std::string& name);
// Fails (DecodeError) at the first byte of 0x80 and above.
void check_ascii(std::string_view bytes);
// Fails (DecodeError) at a byte that Windows-1252 leaves undefined.
void check_windows1252(std::string_view bytes);

// The operating system's default encoding for text files, as decode_with_codeset names it:
// "UTF-8" (also for plain C/POSIX and code page 65001), "CP1252", "CP932", "ISO-8859-15", ...
std::string system_encoding_name();
// Strict decoding from a codeset named as canonical_codeset gives it; UTF-8, ASCII and
// Windows-1252 are built in, any other goes to the system's converters.
std::string decode_with_codeset(std::string_view bytes, const std::string& name);
// The name under which an encoding is decoded: UTF-8, ASCII and Windows-1252 in one spelling
// each, any codeset that reads as Shift_JIS as code page 932, any other name as it is; an
// iconv suffix ("//IGNORE", "//TRANSLIT") is dropped.
std::string canonical_codeset(std::string_view name);
// True for the codesets decoded without the system's converters.
bool is_built_in_codeset(const std::string& name);
// True when this system decodes the codeset (a name as canonical_codeset gives it): built in,
// or by the system's converters.
bool can_decode(const std::string& name);

}  // namespace ondrel
