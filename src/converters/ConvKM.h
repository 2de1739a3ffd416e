// KM printers export a UTF-16 little-endian, TAB-separated table framed by lines that are
// not part of it; every contact carries a send mode.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converter.h"
#include "csv_reader.h"
#include "maker.h"

namespace ondrel {

extern const Maker kKMMaker;

class KMConverter : public Converter {
public:
    using Converter::Converter;

    RecordList csv_to_dictlist(const std::string& file_name) override;
    Rows dict_to_normal(const RecordList& diclist_address, const std::string& addr_name) override;
    Rows dict_to_speed(const RecordList& diclist_address) override;
};

// Reads the lines of a KM text one at a time: broken at CR LF, LF, CR, VT, FF, U+001C to
// U+001E, NEL, U+2028 and U+2029; a break at the very end starts no further line.
class KMLineReader {
public:
    explicit KMLineReader(std::string_view text) : text_(text) {}
    bool next(std::string_view& line);
    std::string_view text() const { return text_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

std::vector<std::string_view> split_km_lines(std::string_view text);

// The table of a KM text: from line 3 on, the lines that are neither empty nor start with
// "@", "#" or a double quote, less the last of them, which closes the table. The first is the
// header.
class KMTableLines : public LineSource {
public:
    explicit KMTableLines(std::string_view text);
    bool next(SourceLine& line) override;
    std::string_view whole_text() const override { return reader_.text(); }

private:
    // The next line that passes the filter, the closing one included.
    bool next_candidate(SourceLine& line);

    KMLineReader reader_;
    std::size_t number_ = 0;
    SourceLine ahead_{};
    bool has_ahead_ = false;
};

// The header line of a KM text, when it has one.
std::optional<std::string_view> km_header_line(std::string_view text);

}  // namespace ondrel
