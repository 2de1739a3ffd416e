// The words of a run's result: the summary line that the box and the command show, and the
// box's details, one line for each contact left out or found.
#pragma once

#include <cstddef>
#include <string>

#include "run/conversion_report.h"

namespace ondrel {

// "98 of 120 contacts converted, 22 left out; written to book.csv.kovalt.csv", with ", 3
// warnings" before the "; " when the checks warned, ", which holds no contacts" after an output
// of none, and "would write 98 contacts to ..." in a dry run. A merge: "2310 of 2946 contacts
// from 12 exports converted, 120 left out, 516 duplicates, 9 warnings; written to fleet.csv"
// (and ", 4 conflicts" when there are some).
std::string report_summary(const ConversionReport& report);
// One line for each contact left out, duplicate, conflict or warning: "line 7: "Archive": no
// fax number" (after the export's name in a merge), for the first `shown` of them, then "...
// and 2500 more contacts left out" for the rest: a box of a million lines would take minutes
// to show and no one would read it.
inline constexpr std::size_t kLeftOutShown = 1000;
std::string report_details(const ConversionReport& report, std::size_t shown = kLeftOutShown);

}  // namespace ondrel
