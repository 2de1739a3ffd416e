#include "output_file.h"

#include <string_view>
#include <vector>

namespace ondrel {

void RowsFile::write(const Rows& rows, Trace* trace) {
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

void write_text_file(const std::string& path, const Rows& rows, Trace* trace) {
    RowsFile file(path, "output file");
    file.write(rows, trace);
    file.commit();
}

void write_output_file(const std::string& path, const Rows& rows, Trace& trace) {
    trace.line("  --> Saving converted contacts in ", path);
    write_text_file(path, rows, &trace);
}

}  // namespace ondrel
