#include "run/output_file.h"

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
    // Rows end with CR LF, and no value holds a CR: a CR always starts the end of a row. The
    // rows go to the trace piece by piece, so that a huge row is not held again.
    bool line_feed_next = false;  // a piece ended between the CR and the LF of a row's end
    file_.read_back([&](std::string_view piece) {
        std::size_t start = line_feed_next && piece.starts_with('\n') ? 1 : 0;
        line_feed_next = false;
        while (start < piece.size()) {
            const std::size_t cr = piece.find('\r', start);
            if (cr == std::string_view::npos) {
                trace.line_part(piece.substr(start));
                return;
            }
            trace.line_part(piece.substr(start, cr - start));
            trace.end_line();
            start = cr + 1;
            if (start == piece.size()) line_feed_next = true;
            if (start < piece.size() && piece[start] == '\n') ++start;
        }
    });
}

}  // namespace ondrel
