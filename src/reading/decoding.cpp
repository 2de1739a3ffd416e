#include "reading/decoding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>

#include "platform/system_text.h"
#include "reading/byte_scan.h"
#include "reading/codecs.h"
#include "reading/text.h"

namespace ondrel {

namespace {

// Code points of 0x80..0x9F; 0 marks the five bytes that Windows-1252 leaves undefined.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool is_one_of(std::string_view name, std::span<const char* const> names) {
    for (const char* known : names) {
        if (equals_ignoring_ascii_case(name, known)) return true;
    }
    return false;
}

// A codeset that turns "\" into "¥" and "~" into "‾" while reading double-byte Japanese is
// Shift_JIS, whatever it is called: exports from Japanese systems are code page 932, which
// keeps both characters.
bool behaves_as_shift_jis(const std::string& name) {
    static constexpr const char* kShiftJis[] = {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "WINDOWS-31J",
                                                "MS_KANJI"};
    if (is_one_of(name, kShiftJis)) return true;
    if (!system_has_codec(name)) return false;
    try {
        return decode_with_system_codec("\x5C\x7E\x82\xA0", name) == "\u00A5\u203E\u3042";
    } catch (const DecodeError&) {
        return false;
    }
}

}  // namespace

void check_ascii(std::string_view bytes) {
    const std::size_t high = skip_ascii(bytes, 0);
    if (high < bytes.size()) throw invalid_byte(bytes, high, "ASCII");
}

int windows1252_byte(char32_t code_point) {
    if (code_point <= 0xFF) return static_cast<int>(code_point);
    const auto* found =
        std::find(std::begin(kWindows1252High), std::end(kWindows1252High), code_point);
    return found == std::end(kWindows1252High)
               ? -1
               : 0x80 + static_cast<int>(found - std::begin(kWindows1252High));
}

void append_windows1252(std::string& out, std::string_view bytes) {
    // The UTF-8 of each byte from 0x80 on, made once.
    static const auto kHighUtf8 = [] {
        std::array<std::string, 128> utf8;
        for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
            const char32_t code_point = byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
            if (code_point != 0) append_utf8(utf8[byte - 0x80], code_point);
        }
        return utf8;
    }();
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t high = skip_ascii(bytes, i);
        out.append(bytes.substr(i, high - i));
        if (high == bytes.size()) break;
        const auto byte = static_cast<unsigned char>(bytes[high]);
        const std::string& utf8 = kHighUtf8[byte - 0x80];
        if (utf8.empty()) throw invalid_byte(bytes, high, "Windows-1252");
        out += utf8;
        i = high + 1;
    }
}

void check_windows1252(std::string_view bytes) {
    for (std::size_t i = skip_ascii(bytes, 0); i < bytes.size(); i = skip_ascii(bytes, i + 1)) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0xA0 && kWindows1252High[byte - 0x80] == 0) {
            throw invalid_byte(bytes, i, "Windows-1252");
        }
    }
}

std::string decode_windows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    append_windows1252(out, bytes);
    return out;
}

std::string decode_utf8(std::string_view bytes) {
    check_utf8(bytes);
    return std::string(bytes);
}

void check_utf8(std::string_view bytes) {
    for (std::size_t i = skip_ascii(bytes, 0); i < bytes.size(); i = skip_ascii(bytes, i)) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const auto [length, bits] = utf8_lead(lead);
        if (length == 0) throw invalid_byte(bytes, i, "UTF-8");
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        const char32_t min = kSmallest[length];
        char32_t code_point = bits;
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k >= bytes.size() ||
                (static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) {
                throw invalid_byte(bytes, i, "UTF-8");
            }
            code_point = (code_point << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        }
        if (code_point < min || code_point > 0x10FFFF ||
            (code_point >= 0xD800 && code_point <= 0xDFFF)) {
            throw invalid_byte(bytes, i, "UTF-8");
        }
        i += length;
    }
}

bool is_valid_utf8(std::string_view bytes) {
    try {
        check_utf8(bytes);
        return true;
    } catch (const DecodeError&) {
        return false;
    }
}

void append_utf16le(std::string& out, std::string_view bytes) {
    // A bad unit before an odd last byte is the first failure, however the text is cut.
    const bool odd = bytes.size() % 2 != 0;
    bytes.remove_suffix(odd ? 1 : 0);
    const auto* units = reinterpret_cast<const unsigned char*>(bytes.data());
    auto unit_at = [&](std::size_t i) {
        return static_cast<char32_t>(units[i] | units[i + 1] << 8);
    };
    // Room for the most a unit can take, three bytes, written in place.
    const std::size_t start = out.size();
    out.resize(start + bytes.size() / 2 * 3);
    char* to = out.data() + start;
    try {
        for (std::size_t i = 0; i < bytes.size(); i += 2) {
            // Four ASCII units at a time: most of an export is its frame's ASCII.
            while (i + 8 <= bytes.size()) {
                std::uint64_t four;
                std::memcpy(&four, units + i, sizeof four);
                if constexpr (std::endian::native != std::endian::little) break;
                if ((four & 0xFF80FF80FF80FF80u) != 0) break;
                to[0] = static_cast<char>(four);
                to[1] = static_cast<char>(four >> 16);
                to[2] = static_cast<char>(four >> 32);
                to[3] = static_cast<char>(four >> 48);
                to += 4;
                i += 8;
            }
            if (i >= bytes.size()) break;
            char32_t unit = unit_at(i);
            if (unit < 0x80) {
                *to++ = static_cast<char>(unit);
                continue;
            }
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                throw DecodeError("unpaired low surrogate at offset ", i, " is not valid UTF-16");
            }
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                const char32_t low = i + 3 < bytes.size() ? unit_at(i + 2) : 0;
                if (low < 0xDC00 || low > 0xDFFF) {
                    throw DecodeError("unpaired high surrogate at offset ", i,
                                      " is not valid UTF-16");
                }
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
            to = write_utf8(to, unit);
        }
        if (odd) throw DecodeError(bytes.size(), "odd number of bytes in UTF-16 text");
    } catch (...) {
        out.resize(start);
        throw;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

void append_utf16be(std::string& out, std::string_view bytes) {
    std::string units(bytes);
    for (std::size_t i = 0; i + 1 < units.size(); i += 2) std::swap(units[i], units[i + 1]);
    append_utf16le(out, units);
}

std::string decode_utf16le(std::string_view bytes) {
    std::string out;
    append_utf16le(out, bytes);
    return out;
}

std::string system_encoding_name() {
    static const std::string name = [] {
        const std::string codeset = system_codeset();
        // Plain ASCII (the C locale) reads as UTF-8, which contains it.
        std::string name = canonical_codeset(codeset);
        if (name.empty() || name == "ASCII") return std::string("UTF-8");
        return name;
    }();
    return name;
}

std::string decode_with_codeset(std::string_view bytes, const std::string& name) {
    if (const Codec* codec = built_in_codec(name)) {
        std::string out;
        codec->append(out, bytes);
        return out;
    }
    return decode_with_system_codec(bytes, name);
}

std::string canonical_codeset(std::string_view name) {
    // "//IGNORE" and "//TRANSLIT" would skip or replace what is not valid: decoding stays
    // strict, so the codeset alone counts.
    name = name.substr(0, name.find("//"));
    if (name.empty()) return std::string(name);
    for (const Codec& codec : built_in_codecs()) {
        if (is_one_of(name, codec.aliases)) return codec.name;
    }
    if (behaves_as_shift_jis(std::string(name))) return "CP932";
    return std::string(name);
}

bool can_decode(const std::string& name) {
    return is_built_in_codeset(name) || system_has_codec(name);
}

bool is_built_in_codeset(const std::string& name) {
    return built_in_codec(name) != nullptr;
}

Utf16Order utf16_order(std::string_view bytes, const std::string& name) {
    if (name != "UTF-16") return {name == "UTF-16BE", 0};
    if (bytes.starts_with("\xFF\xFE")) return {false, 2};
    return {true, bytes.starts_with("\xFE\xFF") ? std::size_t(2) : 0};
}

std::string decode_utf16(std::string_view bytes, const std::string& name) {
    // Offsets in failures are those of the bytes as they are, the mark included.
    const Utf16Order order = utf16_order(bytes, name);
    std::string text;
    try {
        if (order.big_endian) {
            append_utf16be(text, bytes.substr(order.mark_bytes));
        } else {
            append_utf16le(text, bytes.substr(order.mark_bytes));
        }
    } catch (const DecodeError& error) {
        throw error.shifted(order.mark_bytes);
    }
    return text;
}

}  // namespace ondrel
