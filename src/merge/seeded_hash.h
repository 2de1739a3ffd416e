// A hash of text under a secret key (SipHash-2-4): no export can be made whose names fall
// together without knowing the key, which each merge draws anew.
#pragma once

#include <cstdint>
#include <string_view>

namespace ondrel {

struct HashKey {
    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
};

// A key from the system's random source.
HashKey random_hash_key();

std::uint64_t seeded_hash(std::string_view text, const HashKey& key);

}  // namespace ondrel
