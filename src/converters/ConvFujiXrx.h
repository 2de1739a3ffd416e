// Fuji Xerox printers export a comma-separated text with marker lines (starting with
// double quote, asterisk, double quote) that are dropped before parsing.
#pragma once

#include <string_view>

#include "converters/converter.h"
#include "converters/maker.h"

namespace ondrel {

extern const Maker kFujiXeroxMaker;

class FjXrxConverter : public Converter {
public:
    using Converter::Converter;

    RecordList csv_to_dictlist(const std::string& file_name,
                               const ReadingSetup& setup = {}) override;
    Rows dict_to_normal(const RecordList& diclist_address, const std::string& addr_name,
                        RowsOut* out = nullptr) override;
    Rows dict_to_speed(const RecordList& diclist_address, RowsOut* out = nullptr) override;
};

// False for a marker line (double quote, asterisk, double quote at its start).
bool keeps_fuji_xerox_line(std::string_view line);

}  // namespace ondrel
