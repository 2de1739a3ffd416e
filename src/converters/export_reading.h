// How the comma-separated readers get from an export to records. Kept lines are parsed as
// they are read, so reading never writes beside the export: an export on a read-only folder
// converts, and no file there is put at risk.
#pragma once

#include <string>

#include "contact_record.h"
#include "maker.h"
#include "trace.h"

namespace ondrel {

// Decodes the export (`encoding`, or the system's default encoding when empty) and parses it
// comma-separated, the records going to `sink` as they are read, when given. With the maker's line
// filter, the kept lines are traced first, each as "effective: " with its line end, then "<n>lines
// are saved in the temp file": the words of the scratch copy that earlier versions wrote, which
// users' scripts look for.
RecordList read_comma_separated(const Maker& maker, const std::string& file_name,
                                const std::string& encoding, Trace& trace,
                                RecordSink* sink = nullptr);

}  // namespace ondrel
