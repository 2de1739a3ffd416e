// Contacts as read from an export, and the rows made of them. Both are stored compactly
// (one text buffer with offsets), since an address book may hold a million contacts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "large_buffer.h"

namespace ondrel {

// The names of a record, in order; shared by every record of one CSV header.
class FieldNames {
public:
    explicit FieldNames(std::vector<std::string> names);

    const std::vector<std::string>& names() const { return names_; }
    // The column a name selects; a repeated name selects its later column. -1 when absent.
    long index_of(std::string_view name) const;

private:
    std::vector<std::string> names_;
    std::map<std::string, std::size_t, std::less<>> index_;
};

// Walks a container that hands out its elements by index, as values.
template <typename Container, typename Value>
class IndexIterator {
public:
    using value_type = Value;
    using difference_type = std::ptrdiff_t;
    IndexIterator(const Container& container, std::size_t index)
        : container_(&container), index_(index) {}
    Value operator*() const { return (*container_)[index_]; }
    IndexIterator& operator++() {
        ++index_;
        return *this;
    }
    bool operator==(const IndexIterator& other) const { return index_ == other.index_; }

private:
    const Container* container_;
    std::size_t index_;
};

class RecordList;

// One contact: an ordered map from column or key name to text, valid while its list lives.
class ContactRecord {
public:
    // The value under `name`, or nothing when the record lacks the name.
    std::optional<std::string_view> find(std::string_view name) const;
    // Not absent and not empty.
    bool present(std::string_view name) const;
    // The value when present, else the empty text.
    std::string_view value_or_empty(std::string_view name) const;
    // The value of a required name; an absent one fails the conversion (ConversionError
    // naming the record's line and the name; the run adds the file).
    std::string_view required(std::string_view name) const;

    // The line of the export on which the record starts.
    std::size_t line() const;
    const std::vector<std::string>& names() const;
    // The values in column order; fewer than the names when the line was short.
    std::size_t size() const;
    std::string_view value(std::size_t index) const;
    bool empty() const { return size() == 0; }

private:
    friend class RecordList;
    ContactRecord(const RecordList& list, std::size_t index) : list_(&list), index_(index) {}

    const RecordList* list_;
    std::size_t index_;
};

// The records of an export, in file order.
class RecordList {
public:
    // Starts a record; its values follow with add_value.
    void start_record(std::shared_ptr<const FieldNames> names, std::size_t line);
    // Adds a value to the last record; values beyond its names are set aside.
    void add_value(std::string_view value);

    // Makes room for the records of a text of `text_bytes`, whose values it cannot outgrow.
    void reserve_for_text(std::size_t text_bytes);

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // The bytes of all values together.
    std::size_t value_bytes() const { return values_.size(); }
    ContactRecord operator[](std::size_t index) const { return ContactRecord(*this, index); }
    ContactRecord front() const { return (*this)[0]; }
    ContactRecord back() const { return (*this)[size() - 1]; }

    using const_iterator = IndexIterator<RecordList, ContactRecord>;
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, size()}; }

private:
    friend class ContactRecord;
    struct Entry {
        const FieldNames* names;
        std::uint32_t first_value;
        std::uint32_t value_count;
        std::size_t line;
    };

    std::vector<std::shared_ptr<const FieldNames>> name_sets_;
    LargeVector<Entry> entries_;
    LargeString values_;                     // every value, one after the other
    LargeVector<std::uint32_t> value_ends_;  // where each value ends in values_
};

// Output lines without their line ends; the first is the layout's header.
class Rows {
public:
    using value_type = std::string_view;

    Rows() = default;
    Rows(std::initializer_list<std::string_view> rows);

    void push_back(std::string_view row);
    void reserve(std::size_t rows, std::size_t bytes) {
        ends_.reserve(rows);
        text_.reserve(bytes);
    }
    // Builds a row in place: append its text to the buffer, then call end_row.
    LargeString& row_buffer() { return text_; }
    std::string_view end_row();

    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](std::size_t index) const;
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    bool operator==(const Rows& other) const {
        return text_ == other.text_ && ends_ == other.ends_;
    }

    using const_iterator = IndexIterator<Rows, std::string_view>;
    using iterator = const_iterator;
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, size()}; }

private:
    LargeString text_;
    LargeVector<std::size_t> ends_;
};

// "name=value, name=value": a record in the trace, as it is read.
void append_trace_text(std::string& out, const ContactRecord& record);

}  // namespace ondrel
