#include "output_file.h"

#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

void RowsFile::write(Rows& rows, Trace* trace) {
    if (trace && trace->silent()) trace = nullptr;
    if (rows.spilled() > 0) {
        rows.spill();
        // Read back only for a trace that is written somewhere.
        if (trace) trace_written_rows(*trace);
        return;
    }
    // The rows are written from where they are, each followed by its line end.
    constexpr std::size_t kRowsPerWrite = 512;
    constexpr std::string_view kLineEnd = "\r\n";
    std::vector<std::string_view> pieces;
    pieces.reserve(2 * kRowsPerWrite);
    for (const std::string_view row : rows) {
        if (trace) trace->line(row);
        pieces.push_back(row);
        pieces.push_back(kLineEnd);
        if (pieces.size() >= 2 * kRowsPerWrite) {
            file_.write(pieces);
            pieces.clear();
        }
    }
    file_.write(pieces);
}

void RowsFile::trace_written_rows(Trace& trace) {
    // Rows end with CR LF, and no value holds a CR: a CR LF always ends a row.
    std::string pending;  // the start of a row that ends in a later piece
    file_.read_back([&](std::string_view piece) {
        pending.append(piece);
        std::size_t start = 0;
        for (std::size_t end; (end = pending.find("\r\n", start)) != std::string::npos;
             start = end + 2) {
            trace.line(std::string_view(pending).substr(start, end - start));
        }
        pending.erase(0, start);
    });
}

}  // namespace ondrel
