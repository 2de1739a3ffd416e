// Finding the first of a few bytes sixteen or eight at a time: the scans that pass over every
// byte of an export (line ends, characters that need quotes, the UTF-8 check) cost a fraction
// of a byte-by-byte loop. With SSE2 (every x86-64 processor) sixteen bytes are compared in one
// instruction; elsewhere eight bytes are tested in a 64-bit word on little-endian processors,
// and bytes one by one on others.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ondrel {

namespace byte_scan {

inline constexpr bool kWords = std::endian::native == std::endian::little;
inline constexpr std::uint64_t kOnes = 0x0101010101010101u;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080u;

inline std::uint64_t word_at(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Not zero when some byte of `word` is `byte`; the lowest marked byte is exact.
inline std::uint64_t has_byte(std::uint64_t word, unsigned char byte) {
    const std::uint64_t spread = word ^ (kOnes * byte);
    return (spread - kOnes) & ~spread & kHighBits;
}

// The first byte of a little-endian word that a mask of high bits marks.
inline std::size_t first_marked_byte(std::uint64_t mask) {
    return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
}

}  // namespace byte_scan

// Where the first of `Bytes` is in `text` from `from` on, or npos.
template <char... Bytes>
std::size_t find_first_of_bytes(std::string_view text, std::size_t from = 0) {
    std::size_t i = from;
#if defined(__SSE2__)
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        __m128i hits = _mm_setzero_si128();
        ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(Bytes)))), ...);
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
    }
#endif
    if constexpr (byte_scan::kWords) {
        for (; i + 8 <= text.size(); i += 8) {
            const std::uint64_t word = byte_scan::word_at(text.data() + i);
            const std::uint64_t hits =
                (byte_scan::has_byte(word, static_cast<unsigned char>(Bytes)) | ...);
            if (hits != 0) return i + byte_scan::first_marked_byte(hits);
        }
    }
    // The last few bytes one by one, each looked up at once: most values are short, and a copy
    // of a few would cost more than looking at them.
    static constexpr auto kWanted = [] {
        std::array<bool, 256> wanted{};
        ((wanted[static_cast<unsigned char>(Bytes)] = true), ...);
        return wanted;
    }();
    for (; i < text.size(); ++i) {
        if (kWanted[static_cast<unsigned char>(text[i])]) return i;
    }
    return std::string_view::npos;
}

// Where `byte` is first in `text` from `from` on, or npos: as find_first_of_bytes, for a byte
// known only at run time (a CSV delimiter), without a library call for every short field.
inline std::size_t find_byte(std::string_view text, char byte, std::size_t from = 0) {
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(byte);
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted)));
        if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
    }
#endif
    for (; i < text.size(); ++i) {
        if (text[i] == byte) return i;
    }
    return std::string_view::npos;
}

// Where the first byte of 0x80 and above is in `text` from `from` on, or the end.
inline std::size_t skip_ascii(std::string_view text, std::size_t from) {
    std::size_t i = from;
#if defined(__SSE2__)
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        const auto high = static_cast<unsigned>(_mm_movemask_epi8(chunk));
        if (high != 0) return i + static_cast<std::size_t>(std::countr_zero(high));
    }
#endif
    if constexpr (byte_scan::kWords) {
        for (; i + 8 <= text.size(); i += 8) {
            const std::uint64_t high = byte_scan::word_at(text.data() + i) & byte_scan::kHighBits;
            if (high != 0) return i + byte_scan::first_marked_byte(high);
        }
    }
    for (; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) return i;
    }
    return text.size();
}

}  // namespace ondrel
