// The one CSV reader of every comma- or TAB-separated export.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "contact_record.h"
#include "trace.h"

namespace ondrel {

// A line of the text to parse, without its line end, and its line number in the export.
struct SourceLine {
    std::string_view text;
    std::size_t number;
};

// The lines of a text split at CR LF, LF and CR, numbered from 1.
std::vector<SourceLine> numbered_lines(std::string_view text);

// Parses the lines: the first names the columns, every later one is a record (a quoted value
// may run over several lines, holding one LF for each break). Empty lines after the header
// are skipped. Each record is traced as it is read. A NUL or a quote that is never closed is
// a ConversionError naming `file_name` and the line.
RecordList parse_csv(const std::vector<SourceLine>& lines, char delimiter,
                     const std::string& file_name, Trace& trace);

// The fields of the first record of the lines alone (a header), with the same rules.
std::vector<std::string> read_csv_header(const std::vector<SourceLine>& lines, char delimiter,
                                         const std::string& file_name);

}  // namespace ondrel
