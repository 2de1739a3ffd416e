// The checks a run makes of every contact it writes: warnings on fax numbers and e-mail
// addresses that a printer cannot use (the values are written unchanged all the same), and in
// a merge the duplicates, left out, and the conflicts, kept, across all its exports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/column.h"
#include "records/large_buffer.h"
#include "records/left_out.h"
#include "records/rows.h"

namespace ondrel {

// Why a fax number cannot be dialled, or nothing when it can (an empty one too).
std::optional<std::string> fax_number_problem(std::string_view number);
// Why a value is not one e-mail address of the form local@domain.tld, or nothing (an empty
// one too).
std::optional<std::string> email_address_problem(std::string_view address);

// The earlier contact that a duplicate repeats: the export (its place in the merge) and line.
struct DuplicateOf {
    std::uint32_t export_index;
    std::uint32_t line;
};

// What the checks found in one export.
struct ExportFindings {
    LeftOutList warnings;
    // Without a reason of their own: a million duplicates would each spell the same words.
    LeftOutList duplicates;
    LargeVector<DuplicateOf> duplicate_of;  // one for each duplicate
    LeftOutList conflicts;
};

class ContactChecks : public ContactGate {
public:
    // `merging`: duplicates are left out and conflicts noted, over every export.
    ContactChecks(Layout layout, bool merging) : layout_(layout), merging_(merging) {}

    // The contacts that come next are those of this export (its name as the user gave it),
    // and what is found of them goes to `findings`.
    void start_export(std::string name, ExportFindings& findings);
    bool admit(const ContactSeen& contact) override;

private:
    // Packed (28 and 12 bytes): a million contacts kept cost their keys and little more.
#pragma pack(push, 4)
    struct Seen {
        std::uint64_t name, fax, email;
        std::uint32_t line;
    };
    // The ID of a contact kept that has one (few makers fill it).
    struct IdSeen {
        std::uint64_t id;
        std::uint32_t entry;  // in seen_
    };
#pragma pack(pop)
    // Where a key was first seen: indexes into a list of entries, found by the key of each.
    template <typename Entry>
    class Index {
    public:
        using KeyOf = std::uint64_t (*)(const Entry&);
        explicit Index(KeyOf key_of) : key_of_(key_of) {}
        // The entry first seen with the key of entries[entry], which is noted for it when new.
        std::optional<std::uint32_t> find_or_add(std::uint32_t entry,
                                                 const std::deque<Entry>& entries);

    private:
        void grow(const std::deque<Entry>& entries);
        KeyOf key_of_;
        std::vector<std::uint32_t> slots_;  // entry + 1, 0 for none
        std::size_t used_ = 0;
    };
    static std::uint64_t contact_key(const Seen& seen);

    void warn(const ContactSeen& contact);
    void note_conflicts(const ContactSeen& contact, std::uint32_t entry);
    // "floor1/AddressBook.csv line 7" of the contact seen_[entry].
    std::string where(std::uint32_t entry) const;
    std::uint32_t export_of(std::uint32_t entry) const;

    Layout layout_;
    bool merging_;
    std::vector<std::string> exports_;
    std::vector<std::uint32_t> export_starts_;  // the first entry of seen_ of each export
    ExportFindings* findings_ = nullptr;
    std::deque<Seen> seen_;  // every contact kept, in order: no copy of all when it grows
    std::deque<IdSeen> ids_;
    Index<Seen> by_contact_{contact_key};
    Index<Seen> by_name_{[](const Seen& seen) { return seen.name; }};
    Index<Seen> by_fax_{[](const Seen& seen) { return seen.fax; }};
    Index<Seen> by_email_{[](const Seen& seen) { return seen.email; }};
    Index<IdSeen> by_id_{[](const IdSeen& seen) { return seen.id; }};
};

}  // namespace ondrel
