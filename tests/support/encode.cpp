/*
 * Re-encodes UTF-8 as UTF-16 little-endian bytes, decoding one code point at a time with
 * next_code_point; utf16le_file writes the result into a TempDir.
 */
#include "support/encode.h"

#include "reading/text.h"

namespace ondrel::testing {

std::string utf16le(std::string_view utf8) {
    std::string bytes;
    auto unit = [&](char32_t u) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>((u >> 8) & 0xFF);
    };
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = next_code_point(utf8, pos);
        // Code points above the BMP become a surrogate pair. For example, U+1F600 gives 0xF600
        // after subtracting 0x10000, which yields units 0xD83D and 0xDE00.
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    return bytes;
}

std::string utf16le_file(const TempDir& dir, const std::string& name, std::string_view utf8) {
    return dir.write(name, utf16le(utf8));
}

}  // namespace ondrel::testing
