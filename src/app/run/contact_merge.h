// A merge's rule of one contact per person: entries whose names are one name (under Unicode)
// and whose values do not contradict are one contact, written where its first entry was, with
// what the others add; the same name with another fax number or e-mail address is a conflict,
// both kept, unless a person decided otherwise.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/run/contact_store.h"
#include "matching/fax_numbers.h"
#include "records/column.h"
#include "records/large_buffer.h"
#include "records/left_out.h"
#include "records/rows.h"

namespace ondrel {

// The earlier contact that an entry left out repeats or was brought into: the export (its
// place in the merge), its line, and what the entry added to it (none: a duplicate).
struct DuplicateOf {
    enum Added : std::uint8_t { fax_number = 1, email_address = 2, display_name = 4 };
    std::uint32_t export_index;
    std::uint32_t line;
    std::uint8_t added = 0;
};

// What the checks found in one export.
struct ExportFindings {
    LeftOutList warnings;
    // Without a reason of their own: a million duplicates would each spell the same words.
    LeftOutList duplicates;
    LargeVector<DuplicateOf> duplicate_of;  // one for each duplicate
    LeftOutList conflicts;
    // Left out of a merge by its checks: nothing to dial or mail, or decided against by hand.
    LeftOutList left_out;
    // Two names that may be one person's; nothing is merged on a guess.
    LeftOutList notes;
};

// What a person decided of a conflict, told of the entry that the conflict is noted on (the
// later one): keep both, keep this one (and leave the earlier out), or keep the other.
enum class Keep : std::uint8_t { both, this_one, other };
struct ConflictChoice {
    std::uint32_t export_index;
    std::uint32_t line;
    Keep keep;
};

// How a written row changes once all entries are in: left out, or values filled in.
struct RowChange {
    bool drop = false;
    std::optional<std::string> display_name;
    std::optional<std::string> fax_number;
    std::optional<std::string> email_address;
};

class ContactMerge {
public:
    // Finds the candidates; the compared values decide. A test may give one that collides.
    using Hash = std::uint64_t (*)(std::string_view);

    ContactMerge(Layout layout, FaxNumbers& numbers, const std::vector<ConflictChoice>& choices,
                 Hash hash = nullptr);

    // The entries that come next are those of this export, and what is found of them goes to
    // `findings`.
    void start_export(std::string name, ExportFindings& findings);
    // Whether the entry is written as a contact of its own.
    bool admit(const ContactSeen& entry);
    // The contacts (numbered in the order they were written) whose rows change, in order.
    std::vector<std::pair<std::uint32_t, RowChange>> row_changes() const;

private:
    // 12 bytes a contact written, and its slot in the index.
#pragma pack(push, 4)
    struct Contact {
        std::uint64_t stored : 62;
        // The contact's fax number (e-mail address) came in an entry without the other value
        // too: that entry is one with any contact of the name, whatever its other value.
        std::uint64_t fax_alone : 1;
        std::uint64_t email_alone : 1;
        // Of the name's words in any order: the same name has the same words, and a name in
        // another order is a candidate for a note.
        std::uint32_t words_hash;
    };
#pragma pack(pop)
    // Contacts by their hash: slots hold the contact's number + 1, 0 for none. In parts by the
    // hash's top bits, each grown on its own by half again, so that the slots stay seven
    // eighths to seven twelfths full and growing never holds two copies of the whole.
    class Index {
    public:
        void add(std::uint32_t contact, const std::deque<Contact>& contacts);
        // Every contact with the hash, in the order they were written.
        std::vector<std::uint32_t> find(std::uint32_t hash,
                                        const std::deque<Contact>& contacts) const;

    private:
        static constexpr int kPartBits = 6;
        struct Part {
            std::vector<std::uint32_t> cells;
            std::size_t used = 0;
        };
        static std::size_t first_slot(std::uint32_t hash, std::size_t cells);
        static void put(std::vector<std::uint32_t>& cells, std::uint32_t hash, std::uint32_t held);
        void grow(Part& part, const std::deque<Contact>& contacts);
        std::array<Part, std::size_t(1) << kPartBits> parts_;
    };
    // What changed of a written contact since it was stored.
    struct Change {
        RowChange row;
        std::optional<std::string> fax_key;
        std::optional<std::string> email_key;
        std::optional<NameCase> name_case;
    };

    StoredContact entry_as_stored(const ContactSeen& entry) const;
    StoredContact contact(std::uint32_t number) const;
    bool dropped(std::uint32_t number) const;
    void take_into(std::uint32_t number, const StoredContact& contact, const StoredContact& entry,
                   const ContactSeen& seen);
    std::uint8_t fill(std::uint32_t number, const StoredContact& contact,
                      const StoredContact& entry);
    void note_alone_values(std::uint32_t number, const StoredContact& entry);
    bool decide_conflict(std::uint32_t number, const StoredContact& contact,
                         const StoredContact& entry, const ContactSeen& seen);
    void note_same_words(const StoredContact& entry, const ContactSeen& seen,
                         const std::vector<StoredContact>& same_words);
    std::string where(const StoredContact& contact) const;
    std::uint32_t hash32(std::string_view text) const;

    Layout layout_;
    FaxNumbers& numbers_;
    std::map<std::pair<std::uint32_t, std::uint32_t>, Keep> choices_;
    Hash hash_;
    std::uint64_t seed_;
    std::vector<std::string> exports_;
    std::vector<ExportFindings*> findings_;
    ContactStore store_{"the merge"};
    std::deque<Contact> contacts_;  // every contact written, in order: no copy of all as it grows
    Index by_words_;
    std::unordered_map<std::uint32_t, Change> changes_;
};

}  // namespace ondrel
