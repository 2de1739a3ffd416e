// The records that a mapping's filter left out, kept compactly: an export of a million lines
// that are all left out must not cost many times its size, nor grow the memory without bound.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scratch_file.h"
#include "records/large_buffer.h"

namespace ondrel {

// A contact's fax number and e-mail address, as its export has them.
struct ContactValues {
    std::string_view fax_number;
    std::string_view email_address;
};

// The other contact of a conflict or a duplicate: its values, its export (its place in a
// merge) and the line it starts on.
struct OtherContact {
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;
    ContactValues values = {};
    std::uint32_t export_index = kNone;
    std::uint32_t line = 0;
    bool known() const { return export_index != kNone; }
};

// One record left out: the line it starts on, the contact's name as the export has it, why in
// plain words, its values and, for a conflict or a duplicate, the other contact.
struct LeftOut {
    std::size_t line;
    std::string_view name;
    std::string_view reason;
    ContactValues values = {};
    OtherContact other = {};
};

// The first entries (64 KiB) stay in memory; the rest wait in a scratch file, read back in
// order.
class LeftOutList {
    // The texts of an entry, one after the other: its name, the values, then its reason.
    enum Text { name, fax, email, other_fax, other_email, reason, kTexts };
    // A spilled entry: its line, its other contact and the sizes of its texts, then those.
    struct SpilledHead {
        std::uint64_t line;
        std::uint32_t other_export;
        std::uint32_t other_line;
        std::uint32_t sizes[kTexts];
    };

public:
    // No list, only the count: for a run that nobody reads the list of (no report, no box
    // that shows it).
    void count_only() { counting_only_ = true; }

    // Makes room for `records` entries of names of `name_bytes` together.
    void reserve(std::size_t records, std::size_t name_bytes);
    void add(std::size_t line, std::string_view name, std::string_view reason,
             ContactValues values = {}, const OtherContact& other = {});

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Entry `index`, valid until the next call: at once for those kept in memory and the last
    // kRecent added, else by reading the spilled ones before it (walk the list instead).
    LeftOut operator[](std::size_t index) const;
    static constexpr std::size_t kRecent = 64;

    // Walks the entries in order; what it points at is valid until it moves on.
    class const_iterator {
    public:
        using value_type = LeftOut;
        using difference_type = std::ptrdiff_t;
        const_iterator(const LeftOutList& list, std::size_t index);
        LeftOut operator*() const;
        const_iterator& operator++();
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }

    private:
        friend class LeftOutList;  // which finds an old entry by reading on to it
        void read_spilled();

        const LeftOutList* list_;
        std::size_t index_;
        std::uint64_t offset_ = 0;  // of the spilled entry after the current one
        std::string buffer_;        // the current spilled entry's texts
        SpilledHead head_{};
        std::string ahead_;  // the spilled bytes read ahead, from ahead_from_ on
        std::uint64_t ahead_from_ = 0;
    };
    const_iterator begin() const { return {*this, counting_only_ ? count_ : 0}; }
    const_iterator end() const { return {*this, size()}; }

private:
    // 40 bytes a record; its texts begin where the entry before it ends, but for a reason that
    // repeats the one before, which is stored once (most records left out share theirs).
    struct Entry {
        std::uint32_t line;
        std::uint32_t other_export;
        std::uint32_t other_line;
        std::uint32_t ends[kTexts - 1];  // of the name and the values
        std::uint32_t reason_begin;
        std::uint32_t reason_end;
    };
    using Texts = std::array<std::string_view, kTexts>;
    static LeftOut entry_of(std::size_t line, const Texts& texts, std::uint32_t other_export,
                            std::uint32_t other_line);
    static Texts texts_of(const SpilledHead& head, std::string_view bytes);

    void add_in_memory(std::size_t line, const Texts& texts, const OtherContact& other);
    void spill(std::size_t line, const Texts& texts, const OtherContact& other);
    // Reads the spilled entry at `offset` into `buffer` (its texts, one after the other).
    SpilledHead read_spilled_at(std::uint64_t offset, std::string& buffer) const;

    LargeString text_;
    LargeVector<Entry> entries_;
    std::size_t count_ = 0;
    bool counting_only_ = false;
    // Shared by copies of the list (a report kept for later), which only read it.
    std::shared_ptr<ScratchFile> spill_;
    std::array<std::uint64_t, kRecent> recent_offsets_{};  // of spilled entry i at i % kRecent
    mutable std::string recent_;                           // what operator[] read last
};

}  // namespace ondrel
