// The contract between the conversion run and the makers' converters.
#pragma once

#include <string>

#include "contact_record.h"
#include "trace.h"

namespace ondrel {

class Converter {
  public:
    // Stores the label and traces "<label> converter created!".
    Converter(std::string vendor, Trace& trace);
    virtual ~Converter() = default;
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Reads the export at `file_name` into records, in file order.
    virtual RecordList csv_to_dictlist(const std::string& file_name);
    // The rows of the normal layout, header first.
    virtual Rows dict_to_normal(const RecordList& diclist_address, const std::string& addr_name);
    // The rows of the speed-dial layout, header first.
    virtual Rows dict_to_speed(const RecordList& diclist_address);

    const std::string vendor;

  protected:
    Trace& trace;
};

}  // namespace ondrel
