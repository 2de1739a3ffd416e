// The report as a page that an office manager reads, prints and signs: one self-contained HTML
// file (no script, nothing beside it, nothing fetched), written as it is made.
#pragma once

#include <string>

#include "records/rows.h"
#include "run/conversion_report.h"

namespace ondrel {

// Whether a report of that path is the page: a name ending in ".html" or ".htm", in any case.
// Any other name takes the CSV.
bool is_report_page(const std::string& path);

// The page of a run's report, to be written at `report_path` (every path on it is told from
// that file's folder), a line at a time; with a sink, the lines go there as they are made.
Rows report_page(const ConversionReport& report, const std::string& report_path,
                 RowSink* sink = nullptr);

// A section lists this many rows; then it says how many more the CSV report lists.
inline constexpr std::size_t kPageRowsShown = 1000;

}  // namespace ondrel
