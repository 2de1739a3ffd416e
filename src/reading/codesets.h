// Codesets by name: the system's default, the one spelling of a name, whether this system
// decodes it, and strict decoding by name into UTF-8 (the built-in codecs, else the system's
// converters).
#pragma once

#include <string>
#include <string_view>

namespace ondrel {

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
