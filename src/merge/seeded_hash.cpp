/*
 * Computes a keyed 64-bit hash of text and draws fresh keys. The four state words start as the key
 * mixed with fixed constants. The text is then absorbed eight bytes at a time as little-endian
 * words, each with two rounds, and the bytes left over are packed with the length into one last
 * word. Four more rounds produce the result.
 */
#include "merge/seeded_hash.h"

#include <random>

namespace ondrel {
namespace {

constexpr std::uint64_t rotl(std::uint64_t x, int b) {
    // `b` must be between 1 and 63, because a shift by 64 is undefined; every call here uses 13 to
    // 32.
    return (x << b) | (x >> (64 - b));
}

struct SipState {
    std::uint64_t v0, v1, v2, v3;

    void round() {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    }
    void absorb(std::uint64_t m) {
        v3 ^= m;
        round();
        round();
        v0 ^= m;
    }
};

std::uint64_t little_endian_word(const unsigned char* bytes, std::size_t count) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < count; ++i) word |= std::uint64_t(bytes[i]) << (8 * i);
    return word;
}

}  // namespace

HashKey random_hash_key() {
    std::random_device source;
    // Two draws are combined into each 64-bit key word.
    const auto word = [&source] { return (std::uint64_t(source()) << 32) ^ source(); };
    return {word(), word()};
}

std::uint64_t seeded_hash(std::string_view text, const HashKey& key) {
    SipState s{key.k0 ^ 0x736f6d6570736575u, key.k1 ^ 0x646f72616e646f6du,
               key.k0 ^ 0x6c7967656e657261u, key.k1 ^ 0x7465646279746573u};
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    // For a 13-byte text, `whole` is 8: one full word is absorbed, and the last word holds the
    // other 5 bytes with 13 in its top byte.
    const std::size_t whole = text.size() / 8 * 8;
    for (std::size_t at = 0; at < whole; at += 8) s.absorb(little_endian_word(bytes + at, 8));
    const std::uint64_t last = little_endian_word(bytes + whole, text.size() - whole) |
                               (std::uint64_t(text.size() & 0xff) << 56);
    s.absorb(last);
    s.v2 ^= 0xff;
    for (int i = 0; i < 4; ++i) s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace ondrel
