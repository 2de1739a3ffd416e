// KM printers export a UTF-16 little-endian, TAB-separated table framed by lines that are
// not part of it; every contact carries a send mode.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "converter.h"
#include "csv_reader.h"

namespace ondrel {

class KMConverter : public Converter {
public:
    using Converter::Converter;

    RecordList csv_to_dictlist(const std::string& file_name) override;
    Rows dict_to_normal(const RecordList& diclist_address, const std::string& addr_name) override;
    Rows dict_to_speed(const RecordList& diclist_address) override;
};

// The lines of a KM text: broken at CR LF, LF, CR, VT, FF, U+001C to U+001E, NEL, U+2028 and
// U+2029; a break at the very end starts no further line.
std::vector<std::string_view> split_km_lines(std::string_view text);

// The lines of a KM text that may belong to its table: from line 3 on, neither empty nor
// starting with "@", "#" or a double quote. The first is the header; the last closes the table.
std::vector<SourceLine> km_candidate_lines(std::string_view text);

}  // namespace ondrel
