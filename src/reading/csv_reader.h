// The one CSV reader of every comma- or TAB-separated export.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "reading/text.h"
#include "reading/text_stream.h"
#include "records/contact_record.h"
#include "records/trace.h"

namespace ondrel {

// A line of the text to parse, without its line end, and its line number in the export.
struct SourceLine {
    std::string_view text;
    std::size_t number;
};

// Hands the parser its lines one at a time, so that no list of all lines is built.
class LineSource {
public:
    virtual ~LineSource() = default;
    // The next line, valid until the next call; false at the end.
    virtual bool next(SourceLine& line) = 0;
};

// The lines of a text, numbered from 1; with a test, only the lines that pass it.
class TextLineSource : public LineSource {
public:
    explicit TextLineSource(TextSource& text, bool (*keep_line)(std::string_view) = nullptr)
        : lines_(text), keep_line_(keep_line) {}
    bool next(SourceLine& line) override;

private:
    LineStream lines_;
    bool (*keep_line_)(std::string_view);
    std::size_t number_ = 0;
};

// Parses the lines: the first names the columns, every later one is a record (a quoted value
// may run over several lines, holding one LF for each break). Empty lines after the header
// are skipped. Each record is traced as it is read. A NUL or a quote that is never closed is
// a ConversionError naming `file_name` and the line. With a sink, the records go there as
// they are read, a batch at a time, and the last ones are returned.
RecordList parse_csv(LineSource& lines, char delimiter, const std::string& file_name, Trace& trace,
                     RecordSink* sink = nullptr);
RecordList parse_csv(std::string_view text, char delimiter, const std::string& file_name,
                     Trace& trace);

// The fields of one row alone (a header, or a row of an import), with the same rules.
std::vector<std::string> read_csv_fields(std::string_view line, char delimiter);
// The same, handed to `on_field` one at a time, for a header that may be huge.
void for_each_header_field(std::string_view line, char delimiter,
                           const std::function<void(std::string_view)>& on_field);

}  // namespace ondrel
