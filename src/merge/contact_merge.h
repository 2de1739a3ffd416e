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
#include "merge/contact_index.h"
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
    // The contacts (numbered in the order they were written) whose rows change, in order, each
    // read back when it is asked for. Valid as long as the merge.
    NextRowChange row_changes() const;

private:
    // What the index finds an entry by: its group (the hash of its name's words in any order,
    // so that a name in another order is found too; a nameless entry's of its values) and its
    // name's tag within the group.
    struct Keys {
        std::uint32_t group;
        std::uint32_t name_tag;
    };
    using Values = ContactIndex::Values;
    using Candidate = std::pair<std::uint32_t, StoredContact>;
    // Of the contacts of other orders of an entry's name's words ("Fuchs, Matthias" beside
    // "Matthias Fuchs") that share its number or address, the first one written.
    struct OtherOrder {
        std::optional<std::string> words;  // the entry's name's, in any order
        std::optional<Candidate> first;
        void consider(const StoredContact& entry, std::uint32_t number, StoredContact contact);
    };
    // Which values of a contact's row its later entries changed.
    enum : std::uint8_t { kNameChanged = 1, kFaxChanged = 2, kEmailChanged = 4 };

    StoredContact entry_as_stored(const ContactSeen& entry) const;
    Keys keys_of(const StoredContact& entry) const;
    Values digests_of(const StoredContact& contact) const;
    ContactIndex::Digest fax_digest(const FaxNumbers::Read& fax) const;
    ContactIndex::Digest email_digest(const std::string& email_key) const;
    bool admit_nameless(const StoredContact& entry, const ContactSeen& seen, Keys keys,
                        Values values);
    std::optional<Candidate> first_conflict(const StoredContact& entry, Keys keys, Values values,
                                            ContactIndex::Only only, OtherOrder& other_order) const;
    void write(const StoredContact& entry, Keys keys, Values values);
    std::uint64_t stored(const StoredContact& contact);
    template <typename Edit>
    void change(std::uint32_t number, std::uint8_t fields, Edit edit);
    StoredContact contact(std::uint32_t number) const;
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
    std::string fax_as_read(const StoredContact& contact);
    void note_alone_values(std::uint32_t number, const StoredContact& entry);
    bool decide_conflict(std::uint32_t number, const StoredContact& contact,
                         const StoredContact& entry, const ContactSeen& seen);
    bool brought_together(const StoredContact& entry, const ContactSeen& seen, Keys keys,
                          Values values, OtherOrder& other_order);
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
    ContactIndex index_;
    std::uint32_t group_ = 0;  // of the entry being admitted, which holds every contact it changes
    std::deque<std::uint8_t> changed_;  // a contact's fields changed, by its number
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
