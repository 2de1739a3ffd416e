// The system's own text encodings.
#pragma once

#include <string>
#include <string_view>

namespace ondrel {

// The system's name for its default encoding of text files: the locale's codeset on POSIX,
// "CP" and the ANSI code page on Windows.
std::string system_codeset();

// Strict decoding into UTF-8 with the system's converter for `name`; a DecodeError at the
// first byte that is not valid, and one at offset 0 when the system has no such encoding.
std::string decode_with_system_codec(std::string_view bytes, const std::string& name);

// True when the system can decode `name`.
bool system_has_codec(const std::string& name);

}  // namespace ondrel
