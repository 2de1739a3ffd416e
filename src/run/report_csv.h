// The CSV report (--report FILE): what a script reads of what was left out and found.
#pragma once

#include <string>

#include "records/rows.h"
#include "run/conversion_report.h"

namespace ondrel {

// The report as CSV rows, header first: line, display name as read, reason (a warning's
// reason begins "warning: "), the contact's fax number and e-mail address and the other
// contact's; a merge's rows begin with the export's name, told from the report's folder
// (`report_path`) when the export is in it or below. With a sink, the rows go there as they
// are made.
Rows report_rows(const ConversionReport& report, const std::string& report_path,
                 RowSink* sink = nullptr);

}  // namespace ondrel
