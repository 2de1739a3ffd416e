// The records that a mapping's filter left out, kept compactly: an export of a million lines
// that are all left out must not cost many times its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/index_iterator.h"
#include "records/large_buffer.h"

namespace ondrel {

// One record left out: the line it starts on, the contact's name as the export has it, and why
// in plain words.
struct LeftOut {
    std::size_t line;
    std::string_view name;
    std::string_view reason;
};

class LeftOutList {
public:
    // Makes room for `records` entries of names of `name_bytes` together.
    void reserve(std::size_t records, std::size_t name_bytes);
    void add(std::size_t line, std::string_view name, std::string_view reason);

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    LeftOut operator[](std::size_t index) const;

    using const_iterator = IndexIterator<LeftOutList, LeftOut>;
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, size()}; }

private:
    // 16 bytes a record; a name begins where the entry before it ends.
    struct Entry {
        std::uint32_t line;
        std::uint32_t name_end;
        std::uint32_t reason_begin;
        std::uint32_t reason_end;
    };

    // Names and reasons, one after the other; a reason that repeats the one before is stored
    // once, since most records left out share theirs.
    LargeString text_;
    LargeVector<Entry> entries_;
};

}  // namespace ondrel
