// Many short texts in one buffer, each found by where it ends: a million values or rows cost
// their bytes and one offset each, not an allocation each.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "records/large_buffer.h"

namespace ondrel {

// The most bytes or texts a store of 32-bit offsets holds, and so the most that one batch of
// records, one record's keys or the left-out list may take. Tests lower it, to reach it
// without gigabytes.
inline std::size_t& compact_store_limit() {
    static std::size_t limit = 0xFFFFFFFFu;
    return limit;
}

template <typename Offset, template <typename> class Allocator = std::allocator>
class PackedTexts {
public:
    using Buffer = std::basic_string<char, std::char_traits<char>, Allocator<char>>;

    void push_back(std::string_view text) {
        make_room(text_, text.size());
        text_ += text;
        close();
    }
    // The buffer to append the text being built to; close ends it.
    Buffer& open() { return text_; }
    // Ends the text being built and returns it.
    std::string_view close() {
        const std::size_t begin = ends_.empty() ? 0 : ends_.back();
        ends_.push_back(static_cast<Offset>(text_.size()));
        return std::string_view(text_).substr(begin);
    }

    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    // The bytes of all texts together.
    std::size_t bytes() const { return text_.size(); }
    std::string_view operator[](std::size_t index) const {
        const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(text_.data() + begin, ends_[index] - begin);
    }

    void reserve(std::size_t texts, std::size_t bytes) {
        ends_.reserve(texts);
        text_.reserve(bytes);
    }
    void clear() {
        text_.clear();
        ends_.clear();
    }
    bool operator==(const PackedTexts& other) const = default;

private:
    Buffer text_;
    std::vector<Offset, Allocator<Offset>> ends_;
};

}  // namespace ondrel
