// KM printers export a UTF-16 little-endian, TAB-separated table framed by lines that are
// not part of it; every contact carries a send mode.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "converters/converter.h"
#include "converters/maker.h"
#include "reading/csv_reader.h"
#include "reading/text_stream.h"

namespace ondrel {

extern const Maker kKMMaker;

class KMConverter : public Converter {
public:
    using Converter::Converter;

    RecordList csv_to_dictlist(const std::string& file_name,
                               const ReadingSetup& setup = {}) override;
    Rows dict_to_normal(const RecordList& diclist_address, const std::string& addr_name,
                        RowsOut* out = nullptr) override;
    Rows dict_to_speed(const RecordList& diclist_address, RowsOut* out = nullptr) override;

private:
    RecordList read_table(ByteSource& file, const std::string& file_name,
                          const ReadingSetup& setup);
};

// The line breaks of a KM text: CR LF, LF, CR, VT, FF, U+001C to U+001E, NEL, U+2028 and
// U+2029.
LineBreak find_km_break(std::string_view text, std::size_t from, bool text_ends);

// The table of a KM text: from line 3 on, the lines that are neither empty nor start with
// "@", "#" or a double quote, less the last of them, which closes the table. The first is the
// header.
class KMTableLines : public LineSource {
public:
    explicit KMTableLines(TextSource& text);
    bool next(SourceLine& line) override;

private:
    // The next line that passes the filter, the closing one included, into `ahead_`.
    bool next_candidate();

    LineStream lines_;
    std::size_t number_ = 0;
    // The line ahead, and the one last returned, in buffers of their own: a stream's line lasts
    // one call only.
    std::string ahead_text_;
    std::string returned_text_;
    std::size_t ahead_number_ = 0;
    bool has_ahead_ = false;
};

// The header line of a KM text, when it has one.
std::optional<std::string> km_header_line(std::string_view text);

}  // namespace ondrel
