// Finding the first of a few bytes eight at a time: the scans that pass over every byte of an
// export (line ends, characters that need quotes) cost a fraction of a byte-by-byte loop.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ondrel {

namespace byte_scan {

inline constexpr std::uint64_t kOnes = 0x0101010101010101u;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080u;

inline std::uint64_t word_at(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Not zero when some byte of `word` is `byte`.
inline std::uint64_t has_byte(std::uint64_t word, unsigned char byte) {
    const std::uint64_t spread = word ^ (kOnes * byte);
    return (spread - kOnes) & ~spread & kHighBits;
}

// The first byte of `word` in memory order that the mask marks (a mask of high bits whose
// lowest marked byte is exact).
inline std::size_t first_marked_byte(std::uint64_t mask) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
    } else {
        return static_cast<std::size_t>(std::countl_zero(mask)) / 8;
    }
}

// The eight bytes from `at`, or what is left of them followed by zeros.
inline std::uint64_t word_or_rest(std::string_view text, std::size_t at) {
    constexpr bool little = std::endian::native == std::endian::little;
    const std::size_t left = text.size() - at;
    if (left >= 8) return word_at(text.data() + at);
    if (text.size() >= 8) {
        // The text's last eight bytes, less those before `at`.
        const std::uint64_t last = word_at(text.data() + text.size() - 8);
        const unsigned gone = static_cast<unsigned>(8 * (8 - left));
        return little ? last >> gone : last << gone;
    }
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < left; ++i) {
        const std::uint64_t byte = static_cast<unsigned char>(text[at + i]);
        word |= little ? byte << (8 * i) : byte << (56 - 8 * i);
    }
    return word;
}

}  // namespace byte_scan

// Where the first of `Bytes` is in `text` from `from` on, or npos. (A zero byte cannot be
// looked for: the end of the text is filled with zeros.)
template <char... Bytes>
std::size_t find_first_of_bytes(std::string_view text, std::size_t from = 0) {
    static_assert(((Bytes != 0) && ...));
    for (std::size_t i = from; i < text.size(); i += 8) {
        const std::uint64_t word = byte_scan::word_or_rest(text, i);
        const std::uint64_t hits =
            (byte_scan::has_byte(word, static_cast<unsigned char>(Bytes)) | ...);
        if (hits != 0) return i + byte_scan::first_marked_byte(hits);
    }
    return std::string_view::npos;
}

// Where the first byte of 0x80 and above is in `text` from `from` on, or the end.
inline std::size_t skip_ascii(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); i += 8) {
        const std::uint64_t high = byte_scan::word_or_rest(text, i) & byte_scan::kHighBits;
        if (high != 0) return i + byte_scan::first_marked_byte(high);
    }
    return text.size();
}

}  // namespace ondrel
