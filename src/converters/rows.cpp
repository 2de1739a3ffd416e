/*
 * Keeps rows in one buffer. When a sink is set, the buffered rows are written to it and cleared
 * once the text reaches kSpillAt, which bounds memory for large outputs.
 */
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
    rows_.reserve(rows, bytes);
}

void Rows::spill() {
    if (!sink_ || rows_.empty()) return;
    constexpr std::string_view kLineEnd = "\r\n";
    std::vector<std::string_view> pieces;
    pieces.reserve(2 * rows_.size());
    // Rows are stored without line ends but each is written followed by CR LF; spilled_ keeps the
    // count of rows already written.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        pieces.push_back(rows_[i]);
        pieces.push_back(kLineEnd);
    }
    sink_->write_rows(pieces);
    spilled_ += rows_.size();
    rows_.clear();
}

LargeString& Rows::row_buffer() {
    // Spilling happens before a new row opens, so a row is never split across the sink and the
    // buffer.
    if (sink_ && rows_.bytes() >= kSpillAt) spill();
    return rows_.open();
}

void Rows::push_back(std::string_view row) {
    row_buffer() += row;
    end_row();
}

}  // namespace ondrel
