// Output lines of a conversion, stored in one buffer since there may be a million of them.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "index_iterator.h"
#include "large_buffer.h"
#include "packed_texts.h"

namespace ondrel {

// Where rows go as they are made, each followed by CR LF, when they need not stay in memory.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void write_rows(std::span<const std::string_view> pieces) = 0;
};

// Output lines without their line ends; the first is the layout's header.
class Rows {
public:
    using value_type = std::string_view;

    Rows() = default;
    Rows(std::initializer_list<std::string_view> rows);

    // From now on, rows go to the sink once 64 KiB of them are gathered, so that a large
    // conversion never holds its records and all its rows at once. Those rows are then no
    // longer here (see spilled).
    void spill_into(RowSink* sink) { sink_ = sink; }
    // Hands the rows still here to the sink.
    void spill();
    // The number of rows handed to the sink; the rows from there on are here.
    std::size_t spilled() const { return spilled_; }

    void push_back(std::string_view row);
    void reserve(std::size_t rows, std::size_t bytes);
    // Builds a row in place: append its text to the buffer, then call end_row, whose view of the
    // row stays valid until the next row is started.
    LargeString& row_buffer();
    std::string_view end_row() { return rows_.close(); }

    std::size_t size() const { return spilled_ + rows_.size(); }
    bool empty() const { return size() == 0; }
    // A row that is still here (index at least spilled()).
    std::string_view operator[](std::size_t index) const { return rows_[index - spilled_]; }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    bool operator==(const Rows& other) const {
        return spilled_ == other.spilled_ && rows_ == other.rows_;
    }

    using const_iterator = IndexIterator<Rows, std::string_view>;
    using iterator = const_iterator;
    const_iterator begin() const { return {*this, spilled_}; }
    const_iterator end() const { return {*this, size()}; }

private:
    static constexpr std::size_t kSpillAt = std::size_t(1) << 16;

    RowSink* sink_ = nullptr;
    std::size_t spilled_ = 0;
    std::string spill_buffer_;  // the rows of a spill with their line ends
    PackedTexts<std::size_t, LargeBufferAllocator> rows_;
};

}  // namespace ondrel
