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

#include "matching/fax_numbers.h"
#include "merge/contact_store.h"
#include "merge/findings.h"
#include "records/column.h"
#include "records/large_buffer.h"
#include "records/rows.h"

namespace ondrel {

class ContactMerge {
public:
    using Hash = MergeHash;

    ContactMerge(Layout layout, FaxNumbers& numbers, const std::vector<ConflictChoice>& choices,
                 Hash hash = nullptr);

    // The entries that come next are those of this export, and what is found of them goes to
    // `findings`.
    void start_export(std::string name, ExportFindings& findings);
    // Whether the entry is written as a contact of its own.
    bool admit(const ContactSeen& entry);
    // The contacts (numbered in the order they were written) whose rows change, in order.
    RowChanges row_changes() const;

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
