#include "rows.h"

#include <algorithm>
#include <vector>

namespace ondrel {

Rows::Rows(std::initializer_list<std::string_view> rows) {
    for (const std::string_view row : rows) push_back(row);
}

void Rows::reserve(std::size_t rows, std::size_t bytes) {
    // Spilled rows need room for one megabyte of them only.
    if (sink_) {
        rows = std::min<std::size_t>(rows, 1 << 16);
        bytes = std::min(bytes, 2 * kSpillAt);
    }
    ends_.reserve(rows);
    text_.reserve(bytes);
}

void Rows::spill() {
    if (!sink_ || ends_.empty()) return;
    constexpr std::string_view kLineEnd = "\r\n";
    std::vector<std::string_view> pieces;
    pieces.reserve(2 * ends_.size());
    for (std::size_t i = spilled_; i < size(); ++i) {
        pieces.push_back((*this)[i]);
        pieces.push_back(kLineEnd);
    }
    sink_->write_rows(pieces);
    spilled_ += ends_.size();
    text_.clear();
    ends_.clear();
}

LargeString& Rows::row_buffer() {
    if (sink_ && text_.size() >= kSpillAt) spill();
    return text_;
}

void Rows::push_back(std::string_view row) {
    row_buffer() += row;
    end_row();
}

std::string_view Rows::end_row() {
    const std::size_t begin = ends_.empty() ? 0 : ends_.back();
    ends_.push_back(text_.size());
    return std::string_view(text_).substr(begin);
}

std::string_view Rows::operator[](std::size_t index) const {
    const std::size_t here = index - spilled_;
    const std::size_t begin = here == 0 ? 0 : ends_[here - 1];
    return std::string_view(text_).substr(begin, ends_[here] - begin);
}

}  // namespace ondrel
