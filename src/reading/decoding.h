// Strict decoders of the encodings built in (UTF-8, ASCII, Windows-1252, UTF-16): any byte
// sequence that is not valid in the encoding is an error, never replaced or skipped. The names
// of codesets and decoding by name are codesets.h.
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

}  // namespace ondrel
