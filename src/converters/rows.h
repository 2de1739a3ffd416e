// Output lines of a conversion, stored in one buffer since there may be a million of them.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "index_iterator.h"
#include "large_buffer.h"

namespace ondrel {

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

}  // namespace ondrel
