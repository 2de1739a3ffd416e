// What a conversion made of the export (or a merge of its exports): how many contacts it read
// and wrote, which ones the maker's filter left out, and what the checks found. The result
// box's words (report_box.h), the CSV (report_csv.h) and the page (report_page.h) are
// renderings of it.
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
#include "run/home_region.h"

namespace ondrel {

// One export of a run, named as the user gave it: what was read of it, left out and found.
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
    // Where the rows went (or, in a dry run, would go); empty when not told.
    std::string output_path = {};
    bool dry_run = false;
    // A merge: where its fax numbers were compared as dialled (home.region: "DE", "" for no
    // region), and where that came from.
    HomeRegion home = {};
    // For the page's head: the layout's name ("Normal"), the book's name where the layout names
    // one, where fax numbers were read as dialled ("" for nowhere) and when the run ended
    // ("2026-12-17 14:05").
    std::string layout_label = {};
    std::string book_name = {};
    std::string region = {};
    std::string finished_at = {};
    // Each export of the run, with what was left out and found of it: one for a single
    // conversion.
    std::vector<ExportPart> parts = {};
    // A merge of its parts, whose renderings name each export; a single conversion's do not.
    bool merge = false;

    bool merged() const { return merge; }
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

// Every line of the report in order: per export, what was left out, then the duplicates, the
// conflicts, the notes and the warnings, each with its export's name in a merge (null in a
// single conversion) and its kind ("conflict: ", "note: ", "warning: ", else ""); a
// duplicate's reason names the other export as `name_of` names it.
using EachReportLine =
    std::function<void(const std::string* export_name, const LeftOut& line, const char* kind)>;
void for_each_report_line(
    const ConversionReport& report, const EachReportLine& each,
    const std::function<std::string(const std::string&)>& name_of = [](const std::string& name) {
        return name;
    });

}  // namespace ondrel
