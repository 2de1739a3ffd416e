// The two ways the CSV-based readers get from an export to records. Kept lines are parsed in
// memory, so reading never writes beside the export: an export on a read-only folder
// converts, and no file there is put at risk.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "contact_record.h"
#include "trace.h"

namespace ondrel {

// Parses the export unchanged: the system's default text encoding, comma-separated.
RecordList read_directly(const std::string& file_name, Trace& trace);

// For the readers that drop lines by a test on each physical line (Samsung (XOA), Fuji Xerox):
// decodes in the system's default encoding, traces "effective: " with each kept line and
// its line end, then "<n>lines are saved in the temp file", and parses the kept lines
// comma-separated.
RecordList read_filtered_lines(const std::string& file_name, Trace& trace,
                               const std::function<bool(std::string_view)>& keep_line);

}  // namespace ondrel
