/*
 * Turns the raw bytes of an export into UTF-8, refusing any byte the chosen encoding does not
 * define rather than replacing it. Windows-1252 and UTF-16LE are decoded here through append_utf8,
 * UTF-8 is only validated, and any other codeset goes to iconv on POSIX or to the Windows
 * code-page conversion, whose wide output is then fed to the UTF-16LE decoder. A decoder that
 * fails throws a DecodeError carrying a byte offset, which read_text_file turns into a line number
 * for a ConversionError. The system's encoding name is worked out once and cached.
 */
#include "decoding.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>

#include "conversion_error.h"
#include "text.h"

#include <sys/stat.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#include <langinfo.h>
#endif

namespace ondrel {
namespace {

// Two uppercase hex digits after 0x, e.g. 171 gives "0xAB"; the buffer holds those four characters
// and the terminator.
std::string hex_byte(unsigned char byte) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%02X", byte);
    return buffer;
}

DecodeError invalid_byte(std::string_view bytes, std::size_t offset, const std::string& encoding) {
    return DecodeError(offset, "byte " + hex_byte(static_cast<unsigned char>(bytes[offset])) +
                                   " at offset " + std::to_string(offset) + " is not valid " +
                                   encoding);
}

// Code points of 0x80..0x9F; 0 marks the five bytes that Windows-1252 leaves undefined.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool is_utf8_codeset(std::string_view name) {
    return equals_ignoring_ascii_case(name, "UTF-8") || equals_ignoring_ascii_case(name, "UTF8") ||
           name == "ANSI_X3.4-1968" || name == "ASCII" || name == "US-ASCII";
}

#ifndef _WIN32
std::string decode_with_iconv(std::string_view bytes, const std::string& codeset) {
    // iconv_open returns (iconv_t)-1 when it knows no conversion from this codeset to UTF-8.
    iconv_t converter = iconv_open("UTF-8", codeset.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        throw DecodeError(0, "the system text encoding " + codeset + " is not supported");
    }
    std::unique_ptr<void, int (*)(iconv_t)> closer(converter, iconv_close);
    std::string out;
    // iconv takes a non-const input pointer but only advances it; in and in_left track how much
    // input is consumed.
    char* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    char buffer[4096];
    while (in_left > 0) {
        char* out_ptr = buffer;
        std::size_t out_left = sizeof buffer;
        const std::size_t result = iconv(converter, &in, &in_left, &out_ptr, &out_left);
        // Output is kept before the error check, so E2BIG (the 4096-byte buffer is full) just
        // loops for the next chunk; any other failure, such as an invalid or cut-off sequence,
        // throws at the input offset where iconv stopped.
        out.append(buffer, out_ptr);
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            throw invalid_byte(bytes, static_cast<std::size_t>(in - bytes.data()), codeset);
        }
    }
    return out;
}
#endif

}  // namespace

std::string decode_windows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            out += static_cast<char>(byte);
        } else if (byte < 0xA0) {
            // Index byte - 0x80, so 0x85 reads entry 5; an entry of 0 has no character and is
            // refused.
            const char32_t code_point = kWindows1252High[byte - 0x80];
            if (code_point == 0) throw invalid_byte(bytes, i, "Windows-1252");
            append_utf8(out, code_point);
        } else {
            // 0xA0..0xFF are their own code points, e.g. 0xE9 becomes C3 A9.
            append_utf8(out, byte);
        }
    }
    return out;
}

std::string decode_utf8(std::string_view bytes) {
    check_utf8(bytes);
    return std::string(bytes);
}

void check_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t min = 0;
        // Leads 0xC0 and 0xC1 (only overlong forms), 0xF5..0xFF, and stray continuation bytes all
        // fall through to the error.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, min = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, min = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, min = 0x10000;
        } else {
            throw invalid_byte(bytes, i, "UTF-8");
        }
        // 0x7F >> length keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for two, three or four
        // bytes.
        char32_t code_point = lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            // A sequence cut off by the end, or a byte not of the form 10xxxxxx, is reported at
            // the lead's offset.
            if (i + k >= bytes.size() ||
                (static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) {
                throw invalid_byte(bytes, i, "UTF-8");
            }
            code_point = (code_point << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        }
        // E2 82 AC builds 0x2, 0x82, then 0x20AC, at least 0x800, so it passes; E0 80 80 gives 0,
        // overlong, and fails.
        if (code_point < min || code_point > 0x10FFFF ||
            (code_point >= 0xD800 && code_point <= 0xDFFF)) {
            throw invalid_byte(bytes, i, "UTF-8");
        }
        i += length;
    }
}

std::string decode_utf16le(std::string_view bytes) {
    // The even size also lets unit_at read i + 1 without a bounds check.
    if (bytes.size() % 2 != 0) {
        throw DecodeError(bytes.size() - 1, "odd number of bytes in UTF-16 text");
    }
    auto unit_at = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    };
    std::string out;
    out.reserve(bytes.size() / 2 + bytes.size() / 8);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t unit = unit_at(i);
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            throw DecodeError(i, "unpaired low surrogate at offset " + std::to_string(i) +
                                     " is not valid UTF-16");
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A high surrogate needs a whole unit after it; when the text ends first, low stays 0
            // and fails the range test.
            const char32_t low = i + 3 < bytes.size() ? unit_at(i + 2) : 0;
            if (low < 0xDC00 || low > 0xDFFF) {
                throw DecodeError(i, "unpaired high surrogate at offset " + std::to_string(i) +
                                         " is not valid UTF-16");
            }
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the extra i += 2 skips the
            // low unit.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        append_utf8(out, unit);
    }
    return out;
}

std::string system_encoding_name() {
#ifdef _WIN32
    return "CP" + std::to_string(GetACP());
#else
    static const std::string name = [] {
        // Adopts the environment's character locale for the whole process so nl_langinfo reports
        // its codeset; the static initializer runs this on the first call only.
        std::setlocale(LC_CTYPE, "");
        const char* codeset = nl_langinfo(CODESET);
        const std::string value = codeset ? codeset : "";
        // A missing or plain ASCII name, such as ANSI_X3.4-1968, counts as UTF-8, which accepts
        // every ASCII text.
        return value.empty() || is_utf8_codeset(value) ? std::string("UTF-8") : value;
    }();
    return name;
#endif
}

std::string decode_system_default(std::string_view bytes) {
    return decode_with_codeset(bytes, system_encoding_name());
}

std::string decode_with_codeset(std::string_view bytes, const std::string& name) {
    if (name == "UTF-8" || name == "CP65001") return decode_utf8(bytes);
    if (name == "CP1252") return decode_windows1252(bytes);
#ifdef _WIN32
    const UINT code_page = GetACP();
    // This first call only measures; 0 for non-empty input means an invalid sequence, reported at
    // offset 0.
    const int wide_length = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(),
                                                static_cast<int>(bytes.size()), nullptr, 0);
    if (wide_length == 0 && !bytes.empty()) throw DecodeError(0, "text is not valid " + name);
    std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
    MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(),
                        static_cast<int>(bytes.size()), wide.data(), wide_length);
    // wchar_t is 16 bits on Windows, so the wide buffer seen as bytes is UTF-16LE.
    return decode_utf16le(std::string_view(reinterpret_cast<const char*>(wide.data()),
                                           wide.size() * sizeof(wchar_t)));
#else
    return decode_with_iconv(bytes, name);
#endif
}

std::string read_file_bytes(const std::string& path) {
    return read_file_head(path, std::string::npos);
}

std::string read_file_head(const std::string& path, std::size_t max_bytes) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         std::fclose);
    if (!file) throw ConversionError(path + ": cannot open the file: " + std::strerror(errno));
    // Read straight into the string, sized from the file where it tells its size.
    std::string bytes;
    struct stat info;
    // With a known size, one more than it: a 100-byte file asks for 101, gets 100 and ends after a
    // single fread, with no second empty one.
    std::size_t expected = 1 << 16;
    if (::fstat(::fileno(file.get()), &info) == 0 && info.st_size > 0) {
        expected = static_cast<std::size_t>(info.st_size) + 1;
    }
    while (bytes.size() < max_bytes) {
        // The subtraction cannot wrap, since the loop runs only while the size is below max_bytes;
        // npos reads to the end.
        const std::size_t wanted = std::min(expected, max_bytes - bytes.size());
        const std::size_t start = bytes.size();
        bytes.resize(start + wanted);
        const std::size_t count = std::fread(bytes.data() + start, 1, wanted, file.get());
        bytes.resize(start + count);
        if (count < wanted) break;
        expected = std::max<std::size_t>(bytes.size(), 1 << 16);
    }
    if (std::ferror(file.get())) {
        throw ConversionError(path + ": cannot read the file: " + std::strerror(errno));
    }
    return bytes;
}

std::size_t line_of_offset(std::string_view bytes, std::size_t offset) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset && i < bytes.size(); ++i) {
        if (bytes[i] == '\n' ||
            (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) {
            ++line;
        }
    }
    return line;
}

std::string read_text_file(const std::string& path, Encoding encoding) {
    std::string bytes = read_file_bytes(path);
    try {
        if (encoding == Encoding::windows1252) return decode_windows1252(bytes);
        // The bytes are only checked and returned as they are, without a decoded copy.
        if (encoding == Encoding::utf8 || system_encoding_name() == "UTF-8") {
            // Valid UTF-8 is its own decoding: no copy of a large export.
            check_utf8(bytes);
            return bytes;
        }
        return decode_system_default(bytes);
    } catch (const DecodeError& error) {
        // Only decoding errors are caught here; a failure to open or read is already a
        // ConversionError.
        throw ConversionError(at_line(path, line_of_offset(bytes, error.offset), error.what()));
    }
}

}  // namespace ondrel
