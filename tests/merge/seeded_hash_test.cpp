/*
 * Checks seeded_hash against published test vectors and checks that the key alone decides the
 * hash. The same text gives different hashes under two random keys. A literal and a std::string
 * with the same bytes give the same hash under one key.
 */
#include "merge/seeded_hash.h"

#include <gtest/gtest.h>

#include <string>

namespace ondrel {
namespace {

// The published vectors of SipHash-2-4: key 00 01 .. 0f, messages 00 01 .. of each length.
TEST(SeededHash, IsSipHash) {
    // Each half reads its key bytes little-endian, so byte 00 sits in the lowest bits of the first
    // half and byte 0f in the highest bits of the second.
    const HashKey key{0x0706050403020100u, 0x0f0e0d0c0b0a0908u};
    const struct {
        std::size_t length;
        std::uint64_t hash;
    } vectors[] = {{0, 0x726fdb47dd0e0e31u},
                   {1, 0x74f839c593dc67fdu},
                   {7, 0xab0200f58b01d137u},
                   {8, 0x93f5f5799a932462u},
                   {15, 0xa129ca6149be45e5u}};
    for (const auto& vector : vectors) {
        std::string message;
        // Byte i of the message is i, so length 7 gives bytes 00 to 06. Lengths 7, 8 and 15 fall
        // on both sides of a full 8-byte block.
        for (std::size_t i = 0; i < vector.length; ++i) message += static_cast<char>(i);
        EXPECT_EQ(seeded_hash(message, key), vector.hash) << vector.length;
    }
}

TEST(SeededHash, TheKeyChangesEveryHash) {
    const HashKey one = random_hash_key();
    const HashKey other = random_hash_key();
    // Two separate calls must yield different keys, and so different hashes for one text.
    EXPECT_NE(seeded_hash("Anna", one), seeded_hash("Anna", other));
    EXPECT_EQ(seeded_hash("Anna", one), seeded_hash(std::string("Anna"), one));
}

}  // namespace
}  // namespace ondrel
