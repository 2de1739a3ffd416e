#include "export_reading.h"

#include "csv_reader.h"
#include "decoding.h"
#include "text.h"

namespace ondrel {

RecordList read_directly(const std::string& file_name, Trace& trace) {
    const std::string text = read_text_file(file_name, Encoding::system_default);
    return parse_csv(text, ',', file_name, trace);
}

RecordList read_filtered_lines(const std::string& file_name, Trace& trace,
                               const std::function<bool(std::string_view)>& keep_line) {
    const std::string text = read_text_file(file_name, Encoding::system_default);
    // The kept lines are all traced, with their count, before the first record.
    std::size_t kept = 0;
    LineReader reader(text);
    for (TextLine line; reader.next(line);) {
        if (!keep_line(line.text)) continue;
        trace.line("effective: ", line.text, line.end);
        ++kept;
    }
    trace.line(kept, "lines are saved in the temp file");
    TextLineSource lines(text, keep_line);
    return parse_csv(lines, ',', file_name, trace);
}

}  // namespace ondrel
