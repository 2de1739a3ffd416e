// What a conversion made of the export (or a merge of its exports): how many contacts it read
// and wrote, which ones the maker's filter left out, and what the checks found.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "converters/converter.h"
#include "merge/findings.h"
#include "records/contact_record.h"

namespace ondrel {

// One export of a merge, named as the user gave it.
struct ExportPart {
    std::string name;
    std::size_t records_read = 0;
    std::string read_as = {};  // the encoding found for it and read in, if any
    LeftOutList left_out;
    ExportFindings findings;
};

struct ConversionReport {
    std::size_t records_read = 0;
    std::size_t rows_written = 0;
    LeftOutList left_out;
    ExportFindings findings;
    // Where the rows went (or, in a dry run, would go); empty when not told.
    std::string output_path = {};
    bool dry_run = false;
    // A single conversion: the encoding found for the export and read in, if any.
    std::string read_as = {};
    // A merge: where its fax numbers were compared as dialled ("DE"; "" for no region).
    std::string home_region = {};
    // For the page's head: the export of a single conversion as the user named it, the
    // layout's name ("Normal"), the book's name where the layout names one, where fax numbers
    // were read as dialled ("" for nowhere) and when the run ended ("2026-12-17 14:05").
    std::string export_name = {};
    std::string layout_label = {};
    std::string book_name = {};
    std::string region = {};
    std::string finished_at = {};
    // A merge: each of its exports, with what was left out and found of it (the lists above
    // then stay empty).
    std::vector<ExportPart> parts = {};

    bool merged() const { return !parts.empty(); }
    // Every contact left out, duplicate, conflict and warning, of every export.
    std::size_t left_out_count() const;
    std::size_t duplicates_count() const { return findings_count(&ExportFindings::duplicates); }
    std::size_t conflicts_count() const { return findings_count(&ExportFindings::conflicts); }
    std::size_t warnings_count() const { return findings_count(&ExportFindings::warnings); }
    std::size_t notes_count() const { return findings_count(&ExportFindings::notes); }
    // One of the findings' lists, over every export.
    std::size_t findings_count(LeftOutList ExportFindings::*list) const;
};

// Why a duplicate was left out: "duplicate of floor1/AddressBook.csv line 4", or "brought into
// ... line 4, adding its e-mail address" when it gave the contact what it lacked.
std::string duplicate_reason(const ConversionReport& report, DuplicateOf of);
// The same, with the other contact's export named `export_name`.
std::string duplicate_reason(DuplicateOf of, const std::string& export_name);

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
// Paths told from a report's folder: "floor1/AddressBook.csv" for a report beside floor1.
class PathsFromReport {
public:
    explicit PathsFromReport(const std::string& report_path);
    // The path from the report's folder (perhaps "../book.csv"); with `only_below`, only for a
    // path in that folder or below it, and as given otherwise.
    std::string of(const std::string& path, bool only_below = false) const;

private:
    std::filesystem::path folder_;
};

// An entry's reason with the other contact's export named as `name_of` names it ("the same
// name as floor1/AddressBook.csv line 7 ..." for an export given by its absolute path).
std::string reason_naming_exports(const ConversionReport& report, const LeftOut& entry,
                                  const std::function<std::string(const std::string&)>& name_of);

// The report as CSV rows, header first: line, display name as read, reason (a warning's
// reason begins "warning: "), the contact's fax number and e-mail address and the other
// contact's; a merge's rows begin with the export's name, told from the report's folder
// (`report_path`) when the export is in it or below. With a sink, the rows go there as they
// are made.
Rows report_rows(const ConversionReport& report, const std::string& report_path,
                 RowSink* sink = nullptr);

}  // namespace ondrel
