// The one CSV reader of every comma- or TAB-separated export.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "contact_record.h"
#include "text.h"
#include "trace.h"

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
    // The next line; false at the end.
    virtual bool next(SourceLine& line) = 0;
    // The whole text the lines come from.
    virtual std::string_view whole_text() const = 0;
};

// The lines of a text, numbered from 1; with a test, only the lines that pass it.
class TextLineSource : public LineSource {
public:
    explicit TextLineSource(std::string_view text,
                            std::function<bool(std::string_view)> keep_line = {})
        : reader_(text), keep_line_(std::move(keep_line)) {}
    bool next(SourceLine& line) override;
    std::string_view whole_text() const override { return reader_.text(); }

private:
    LineReader reader_;
    std::function<bool(std::string_view)> keep_line_;
    std::size_t number_ = 0;
};

// Parses the lines: the first names the columns, every later one is a record (a quoted value
// may run over several lines, holding one LF for each break). Empty lines after the header
// are skipped. Each record is traced as it is read. A NUL or a quote that is never closed is
// a ConversionError naming `file_name` and the line.
RecordList parse_csv(LineSource& lines, char delimiter, const std::string& file_name, Trace& trace);
RecordList parse_csv(std::string_view text, char delimiter, const std::string& file_name,
                     Trace& trace);

// The fields of one line alone (a header), with the same rules.
std::vector<std::string> read_csv_header(std::string_view line, char delimiter);

}  // namespace ondrel
