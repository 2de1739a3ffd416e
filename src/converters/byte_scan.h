// Finding the first of a few bytes eight at a time: the scans that pass over every byte of an
// export (line ends, characters that need quotes) cost a fraction of a byte-by-byte loop.
#pragma once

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

}  // namespace byte_scan

// Where the first of `Bytes` is in `text` from `from` on, or npos.
template <char... Bytes>
std::size_t find_first_of_bytes(std::string_view text, std::size_t from = 0) {
    std::size_t i = from;
    for (; i + 8 <= text.size(); i += 8) {
        const std::uint64_t word = byte_scan::word_at(text.data() + i);
        if ((byte_scan::has_byte(word, static_cast<unsigned char>(Bytes)) | ...)) break;
    }
    for (; i < text.size(); ++i) {
        if (((text[i] == Bytes) || ...)) return i;
    }
    return std::string_view::npos;
}

// Where the first byte of 0x80 and above is in `text` from `from` on, or the end.
inline std::size_t skip_ascii(std::string_view text, std::size_t from) {
    std::size_t i = from;
    while (i + 8 <= text.size() &&
           (byte_scan::word_at(text.data() + i) & byte_scan::kHighBits) == 0) {
        i += 8;
    }
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    return i;
}

}  // namespace ondrel
