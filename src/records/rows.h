// Output lines of a conversion, stored in one buffer since there may be a million of them.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "records/index_iterator.h"
#include "records/large_buffer.h"
#include "records/packed_texts.h"

namespace ondrel {

// Where rows go as they are made, each followed by CR LF, when they need not stay in memory.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void write_rows(std::span<const std::string_view> pieces) = 0;
};

// What a row is about to say of a contact, for the checks of a run.
struct ContactSeen {
    std::size_t line;  // where the contact starts in its export
    std::string_view id;
    std::string_view display_name;
    std::string_view fax_number;
    std::string_view email_address;
};

// Sees every contact before its row is made, and tells whether the row is made.
class ContactGate {
public:
    virtual ~ContactGate() = default;
    // False leaves the contact out (a duplicate of an earlier one).
    virtual bool admit(const ContactSeen& contact) = 0;
};

// Sees each row, without its line end, as it is ended: for a look at rows as they are made.
class RowWatch {
public:
    virtual ~RowWatch() = default;
    virtual void row_ended(std::string_view row) = 0;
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
    std::string_view end_row();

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

// Where a run's mappings put their rows: the rows, the gate that the row builders ask before
// they make a contact's row (none admits all), and who sees every row as it is ended, the
// header too (none for nobody).
struct RowsOut {
    Rows& rows;
    ContactGate* gate = nullptr;
    RowWatch* watch = nullptr;

    void push_back(std::string_view row);
    // Ends the row built in rows.row_buffer() and shows it to the watch.
    std::string_view end_row();
};

}  // namespace ondrel
