// Canon printers export a Windows-1252 text of "key: value" lines grouped into records,
// each starting at a "subdbid" line.
#pragma once

#include "converters/converter.h"
#include "converters/maker.h"
#include "reading/text_stream.h"

namespace ondrel {

extern const Maker kCanonMaker;

class CanonConverter : public Converter {
public:
    using Converter::Converter;

    RecordList csv_to_dictlist(const std::string& file_name,
                               const ReadingSetup& setup = {}) override;
    Rows dict_to_normal(const RecordList& diclist_address, const std::string& addr_name,
                        RowsOut* out = nullptr) override;
    Rows dict_to_speed(const RecordList& diclist_address, RowsOut* out = nullptr) override;

private:
    // The records of the key lines of `text`.
    RecordList read_keys(TextSource& text, const std::string& file_name, const ReadingSetup& setup);
};

}  // namespace ondrel
