// What a merge keeps of each contact it wrote: the values it compares and where the contact
// comes from, in a scratch file beside the run (a million contacts would not fit the memory a
// merge may take).
#pragma once

#include <cstdint>
#include <string>

#include "matching/name_key.h"
#include "platform/scratch_file.h"

namespace ondrel {

struct StoredContact {
    std::uint32_t export_index = 0;
    std::uint32_t line = 0;
    NameCase name_case = NameCase::no_letters;
    std::string name;  // folded
    std::string display_name;
    std::string fax_key;
    std::string fax_number;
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
    ScratchFile file_;
};

}  // namespace ondrel
