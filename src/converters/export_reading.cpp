#include "export_reading.h"

#include "csv_reader.h"
#include "decoding.h"
#include "text.h"

namespace ondrel {

RecordList read_directly(const std::string& file_name, Trace& trace) {
    const std::string text = read_text_file(file_name, Encoding::system_default);
    return parse_csv(numbered_lines(text), ',', file_name, trace);
}

RecordList read_filtered_lines(const std::string& file_name, Trace& trace,
                               const std::function<bool(std::string_view)>& keep_line) {
    const std::string text = read_text_file(file_name, Encoding::system_default);
    std::vector<SourceLine> kept;
    std::size_t number = 0;
    for (const TextLine& line : split_lines(text)) {
        ++number;
        if (!keep_line(line.text)) continue;
        trace.line("effective: ", line.text, line.end);
        kept.push_back({line.text, number});
    }
    trace.line(kept.size(), "lines are saved in the temp file");
    return parse_csv(kept, ',', file_name, trace);
}

}  // namespace ondrel
