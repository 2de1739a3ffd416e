// What a merge keeps of each contact it wrote: the values it compares and where the contact
// comes from, in a scratch file beside the run (a million contacts would not fit the memory a
// merge may take).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "matching/fax_numbers.h"
#include "matching/name_key.h"
#include "platform/scratch_file.h"

namespace ondrel {

struct StoredContact {
    std::uint32_t export_index = 0;
    std::uint32_t line = 0;
    NameCase name_case = NameCase::no_letters;
    std::string name;  // folded
    std::string display_name;
    std::string fax_number;
    FaxNumbers::Read fax;  // as the number was read: fax.key compares
    std::string email_key;
    std::string email_address;
};

class ContactStore {
public:
    // `needed_for` names the run in the message of a scratch file that cannot be written.
    explicit ContactStore(std::string needed_for) : file_(std::move(needed_for)) {}

    // Where it is kept.
    std::uint64_t add(const StoredContact& contact);
    StoredContact get(std::uint64_t at) const;

private:
    static constexpr std::size_t kBlockBytes = std::size_t(4) << 10;
    static constexpr std::size_t kBlocks = 256;
    struct Block {
        std::uint64_t index = ~std::uint64_t(0);
        std::string bytes;  // as far as the store reached when read
    };
    void read(std::uint64_t at, char* into, std::size_t size) const;

    ScratchFile file_;
    mutable std::vector<Block> blocks_;  // by their place in the file
};

}  // namespace ondrel
