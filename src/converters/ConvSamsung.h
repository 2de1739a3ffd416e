// Samsung (XOA) printers export a comma-separated text padded with lines of empty fields;
// a line holding ten commas in a row is dropped before parsing.
#pragma once

#include <string_view>

#include "converters/converter.h"
#include "converters/maker.h"

namespace ondrel {

extern const Maker kSamsungMaker;

class SamConverter : public Converter {
public:
    using Converter::Converter;

    RecordList csv_to_dictlist(const std::string& file_name,
                               const ReadingSetup& setup = {}) override;
    Rows dict_to_normal(const RecordList& diclist_address, const std::string& addr_name,
                        RowsOut* out = nullptr) override;
    Rows dict_to_speed(const RecordList& diclist_address, RowsOut* out = nullptr) override;
};

// False for a line holding ten commas in a row, which the reader drops.
bool keeps_samsung_line(std::string_view line);

}  // namespace ondrel
