/*
 * Stores output rows in one packed buffer and, once a sink is set, hands them on in batches.
 * row_buffer checks the gathered size before each row starts, and spill writes every row here with
 * CR LF, then clears them while spilled_ keeps the count. RowsOut adds the watch call after each
 * row ends.
 */
#include "records/rows.h"

#include <string>
#include <vector>

namespace ondrel {

Rows::Rows(std::initializer_list<std::string_view> rows) {
    for (const std::string_view row : rows) push_back(row);
}

void Rows::reserve(std::size_t rows, std::size_t bytes) {
    rows_.reserve(rows, bytes);
}

void Rows::spill() {
    if (!sink_ || rows_.empty()) return;
    constexpr std::string_view kLineEnd = "\r\n";
    // Rows are built in place, so a single row can grow far past kSpillAt between checks; above
    // 256 KiB the rows go as views, not copied.
    if (rows_.bytes() > 4 * kSpillAt) {
        // A huge row goes as it is, not copied once more.
        std::vector<std::string_view> pieces;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            pieces.push_back(rows_[i]);
            pieces.push_back(kLineEnd);
        }
        sink_->write_rows(pieces);
    } else {
        // One piece for all: a write of a thousand short pieces costs the system more than the
        // copy.
        spill_buffer_.clear();
        spill_buffer_.reserve(rows_.bytes() + kLineEnd.size() * rows_.size());
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            spill_buffer_ += rows_[i];
            spill_buffer_ += kLineEnd;
        }
        const std::string_view piece = spill_buffer_;
        sink_->write_rows({&piece, 1});
    }
    spilled_ += rows_.size();
    rows_.clear();
}

LargeString& Rows::row_buffer() {
    // Checking before a row opens, not after one ends, keeps the view from end_row valid until the
    // next row is started.
    if (sink_ && rows_.bytes() >= kSpillAt) spill();
    return rows_.open();
}

std::string_view Rows::end_row() {
    return rows_.close();
}

void Rows::push_back(std::string_view row) {
    row_buffer() += row;
    end_row();
}

void RowsOut::push_back(std::string_view row) {
    rows.row_buffer() += row;
    end_row();
}

std::string_view RowsOut::end_row() {
    const std::string_view row = rows.end_row();
    if (watch) watch->row_ended(row);
    return row;
}

}  // namespace ondrel
