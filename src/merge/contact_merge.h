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
#include "merge/seeded_hash.h"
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
    static constexpr int kNameTagBits = 22;
    // 12 bytes a contact written, and its slot in the index.
#pragma pack(push, 4)
    struct Contact {
        std::uint64_t stored : 39;  // where in the store: half a terabyte
        // The contact's fax number (e-mail address) came in an entry without the other value
        // too: that entry is one with any contact of the name, whatever its other value.
        std::uint64_t fax_alone : 1;
        std::uint64_t email_alone : 1;
        // Indexed by the hash of its name itself, not of its words: the words of its name had
        // kWordsIndexed contacts already.
        std::uint64_t by_name : 1;
        // Of the name itself: of the contacts whose words hash alike, those of other names are
        // passed over without reading them back.
        std::uint64_t name_tag : kNameTagBits;
        // What the index finds it by: the hash of the name's words in any order (the same name
        // has the same words, and a name in another order is a candidate for a note), else of
        // the name itself. A nameless entry's is of its values.
        std::uint32_t hash;
    };
#pragma pack(pop)
    // What the index finds an entry by.
    struct Keys {
        std::uint32_t words_hash;
        std::uint32_t name_hash;

        std::uint32_t name_tag() const { return name_hash >> (32 - kNameTagBits); }
    };
    // Contacts by their hash: slots hold the contact's number + 1, 0 for none. In parts by the
    // hash's top bits, each grown on its own by half again, so that the slots stay seven
    // eighths to seven twelfths full and growing never holds two copies of the whole.
    class Index {
    public:
        void add(std::uint32_t contact, const std::deque<Contact>& contacts);
        // Every contact with the hash, indexed by its name's words or by its name itself, in
        // the order they were written.
        std::vector<std::uint32_t> find(std::uint32_t hash, bool by_name,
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
    Keys keys_of(const StoredContact& entry) const;
    bool admit_nameless(const StoredContact& entry, const ContactSeen& seen, Keys keys);
    std::vector<std::uint32_t> candidates(const Keys& keys) const;
    void write(const StoredContact& entry, Keys keys, bool by_name);
    StoredContact contact(std::uint32_t number) const;
    bool dropped(std::uint32_t number) const;
    void take_into(std::uint32_t number, const StoredContact& contact, const StoredContact& entry,
                   const ContactSeen& seen, std::uint8_t how = 0);
    bool take_spelling(std::uint32_t number, const StoredContact& contact,
                       const StoredContact& entry);
    std::uint8_t fill(std::uint32_t number, const StoredContact& contact,
                      const StoredContact& entry);
    bool fax_contradicts(const StoredContact& entry, const StoredContact& contact);
    std::uint8_t take_fax_as_dialled(std::uint32_t number, const StoredContact& contact,
                                     const StoredContact& entry);
    void warn_written_abroad(const StoredContact& national, const StoredContact& international);
    std::string fax_as_read(const std::string& fax_number);
    void note_alone_values(std::uint32_t number, const StoredContact& entry);
    bool decide_conflict(std::uint32_t number, const StoredContact& contact,
                         const StoredContact& entry, const ContactSeen& seen);
    bool brought_together(const StoredContact& entry, const ContactSeen& seen,
                          const std::vector<std::pair<std::uint32_t, StoredContact>>& same_words);
    std::string where(const StoredContact& contact) const;
    std::uint32_t hash32(std::string_view text) const;

    Layout layout_;
    FaxNumbers& numbers_;
    std::map<std::pair<std::uint32_t, std::uint32_t>, Keep> choices_;
    Hash hash_;
    HashKey key_;
    std::vector<std::string> exports_;
    std::vector<ExportFindings*> findings_;
    ContactStore store_{"the merge"};
    std::deque<Contact> contacts_;  // every contact written, in order: no copy of all as it grows
    Index index_;
    std::unordered_map<std::uint32_t, Change> changes_;
    // Of contacts whose names came in several orders of their words: each order's best
    // spelling and how many entries gave it.
    struct NameOrder {
        std::string name;  // folded
        std::string display_name;
        std::uint32_t entries;
    };
    std::unordered_map<std::uint32_t, std::vector<NameOrder>> orders_;
};

}  // namespace ondrel
