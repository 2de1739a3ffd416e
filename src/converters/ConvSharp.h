// Sharp printers export a plain comma-separated text.
#pragma once

#include "converters/converter.h"
#include "converters/maker.h"

namespace ondrel {

// Defined in ConvSharp.cpp from the Sharp columns, command name and converter factory.
extern const Maker kSharpMaker;

// Inherits Converter's constructor; it overrides only the reading and the two mappings.
class SharpConverter : public Converter {
public:
    using Converter::Converter;

    RecordList csv_to_dictlist(const std::string& file_name,
                               const ReadingSetup& setup = {}) override;
    Rows dict_to_normal(const RecordList& diclist_address, const std::string& addr_name,
                        RowsOut* out = nullptr) override;
    Rows dict_to_speed(const RecordList& diclist_address, RowsOut* out = nullptr) override;
};

}  // namespace ondrel
