// What a conversion made of the export: how many contacts it read and wrote, and which ones
// the maker's filter left out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "contact_record.h"
#include "converter.h"

namespace ondrel {

struct ConversionReport {
    std::size_t records_read = 0;
    std::size_t rows_written = 0;
    LeftOutList left_out;
    // Where the rows went (or, in a dry run, would go); empty when not told.
    std::string output_path = {};
    bool dry_run = false;
};

// "98 of 120 contacts converted, 22 left out; written to book.csv.kovalt.csv", with
// ", which holds no contacts" after an output of none, and "would write 98 contacts to ..." in
// a dry run.
std::string report_summary(const ConversionReport& report);
// One line for each contact left out: "line 7: "Archive": no fax number", for the first
// `shown` of them, then "... and 2500 more contacts left out" for the rest: a box of a
// million lines would take minutes to show and no one would read it.
inline constexpr std::size_t kLeftOutShown = 1000;
std::string report_details(const ConversionReport& report, std::size_t shown = kLeftOutShown);
// The left-out contacts as CSV rows, header first: line, display name as read, reason; with a
// sink, the rows go there as they are made.
Rows report_rows(const ConversionReport& report, RowSink* sink = nullptr);

}  // namespace ondrel
