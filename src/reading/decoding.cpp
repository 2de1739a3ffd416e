/*
 * Decodes bytes in ASCII, Windows-1252, UTF-8 or UTF-16 into UTF-8, or just validates them,
 * throwing a DecodeError at the first invalid byte instead of replacing it. Scanners jump over
 * ASCII runs with skip_ascii and look only at the bytes where it stops. Big-endian UTF-16 is
 * byte-swapped and then decoded as little-endian; decode_utf16 picks the byte order and strips any
 * mark.
 */
#include "reading/decoding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>

#include "reading/byte_scan.h"
#include "reading/text.h"

namespace ondrel {

namespace {

// Code points of 0x80..0x9F; 0 marks the five bytes that Windows-1252 leaves undefined.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

void check_ascii(std::string_view bytes) {
    // skip_ascii yields the index of the first byte from 0x80 up, or the size when there is none.
    const std::size_t high = skip_ascii(bytes, 0);
    if (high < bytes.size()) throw invalid_byte(bytes, high, "ASCII");
}

int windows1252_byte(char32_t code_point) {
    // Code points up to 0xFF map to themselves, C1 controls included, so the table's zero entries
    // never match; e.g. 0x2122 sits at index 25 and gives 0x99.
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
            // Bytes from 0xA0 equal their code points; a zero table entry leaves the string empty,
            // which marks the byte as undefined.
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
    // Restarting at i + 1 steps past the high byte just checked; every byte from 0xA0 up is
    // defined.
    for (std::size_t i = skip_ascii(bytes, 0); i < bytes.size(); i = skip_ascii(bytes, i + 1)) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0xA0 && kWindows1252High[byte - 0x80] == 0) {
            throw invalid_byte(bytes, i, "Windows-1252");
        }
    }
}

std::string decode_windows1252(std::string_view bytes) {
    std::string out;
    // Each high byte widens to two or three bytes; 800 input bytes reserve 900.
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
        // Length 0 marks a byte that cannot start a sequence.
        if (length == 0) throw invalid_byte(bytes, i, "UTF-8");
        // This is the smallest code point for each length, so overlong forms fail: C0 80 decodes
        // to 0, which is under 0x80.
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        const char32_t min = kSmallest[length];
        char32_t code_point = bits;
        for (std::size_t k = 1; k < length; ++k) {
            // A truncated sequence, or a byte not of the form 10xxxxxx, fails and is reported at
            // the lead byte.
            if (i + k >= bytes.size() ||
                (static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) {
                throw invalid_byte(bytes, i, "UTF-8");
            }
            code_point = (code_point << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        }
        // Well-formed bytes can still encode a surrogate or a value past U+10FFFF; e.g. ED A0 80
        // gives D800.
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
    // Three bytes per unit bounds the output, since a surrogate pair has six bytes of room for
    // four. Nothing resizes out until the end, so `to` stays valid.
    out.resize(start + bytes.size() / 2 * 3);
    char* to = out.data() + start;
    try {
        for (std::size_t i = 0; i < bytes.size(); i += 2) {
            // Four ASCII units at a time: most of an export is its frame's ASCII.
            while (i + 8 <= bytes.size()) {
                std::uint64_t four;
                std::memcpy(&four, units + i, sizeof four);
                // The mask below assumes little-endian loads; other hosts take the per-unit path.
                if constexpr (std::endian::native != std::endian::little) break;
                // Each unit's high byte and bit 7 must be clear; A 00 B 00 C 00 D 00 loads as
                // 0x0044004300420041.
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
                // A high surrogate without a full unit after it fails as unpaired.
                const char32_t low = i + 3 < bytes.size() ? unit_at(i + 2) : 0;
                if (low < 0xDC00 || low > 0xDFFF) {
                    throw DecodeError("unpaired high surrogate at offset ", i,
                                      " is not valid UTF-16");
                }
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the extra step of i
                // skips the low unit.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
            to = write_utf8(to, unit);
        }
        // The trimmed size is the index of the odd byte.
        if (odd) throw DecodeError(bytes.size(), "odd number of bytes in UTF-16 text");
    } catch (...) {
        // On failure, out is restored to its length before the call.
        out.resize(start);
        throw;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

void append_utf16be(std::string& out, std::string_view bytes) {
    // Swapping pairs keeps each unit at its offset, so error offsets still fit this input; an odd
    // last byte stays where it is.
    std::string units(bytes);
    for (std::size_t i = 0; i + 1 < units.size(); i += 2) std::swap(units[i], units[i + 1]);
    append_utf16le(out, units);
}

std::string decode_utf16le(std::string_view bytes) {
    std::string out;
    append_utf16le(out, bytes);
    return out;
}

Utf16Order utf16_order(std::string_view bytes, const std::string& name) {
    // Other names strip no mark, so UTF-16LE text that starts FF FE keeps U+FEFF as text.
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
        // For example, a bad first unit after FF FE is reported at offset 2, not 0.
        throw error.shifted(order.mark_bytes);
    }
    return text;
}

}  // namespace ondrel
