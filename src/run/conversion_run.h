// The conversion run behind the start button (and the command): checks the form, has the
// chosen maker's converter read the export and make the rows, writes them, tells the result.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "merge/findings.h"
#include "records/trace.h"
#include "run/conversion_report.h"
#include "run/export_names.h"
#include "run/report_box.h"
#include "run/run_input.h"
#include "run/run_ui.h"

namespace ondrel {

// Sees the import a dry run would write, contact by contact, with what the checks found of
// each: for a look at an import before it is written. (A RowWatch, of the rows, sees each row
// as it is ended; this is told the contact it belongs to.)
class ImportWatcher {
public:
    virtual ~ImportWatcher() = default;
    // The row of the contact that starts on `line` of export `export_index` (0 but in a
    // merge), as it would be written, and what the checks found of it ("warning: ..." and
    // "conflict: ..."). The rows come in their order in the import.
    virtual void watch_row(std::size_t export_index, std::size_t line, std::string_view row,
                           const std::vector<std::string>& notes) = 0;
    // Once every export is in: the row of the `contact`th contact watched (from 0) changes, as
    // a merge brought later entries into it or a person left it out.
    virtual void row_changed(std::size_t contact, const RowChange& change) = 0;
};

// Why a report is not written over an export or the import, in the command and the window.
inline constexpr const char* kReportMustDiffer =
    "Report file must differ from the input and output files";

enum class RunResult {
    form_error,         // an error box about the form; nothing read or written
    no_converter,       // the label has no converter: "Program Error! - vendor"
    succeeded,          // output written, "Succeed!"
    failed,             // output written from an empty record list, "Failed!"
    no_rows,            // nothing to write, no box
    conversion_failed,  // description on `errors` and in an error box; nothing written
    cancelled,          // the user stopped it (RunUi::cancel_requested); nothing written, no box
};

// What a run did, for its driver to present: an error box (form_error, no_converter,
// conversion_failed) titled "Error" with `failure`; a result box for a written output
// (succeeded, failed) with result_message, report_summary and, on request, report_details of
// the report; nothing when cancelled or nothing was written.
struct RunOutcome {
    RunResult result;
    // For a written output ("Succeed!" or "Failed!").
    std::optional<ConversionReport> report;
    // The error box's text, when the run ended in one.
    std::string failure = {};
    // The import and the exports as the run took their paths: a report saved afterwards goes
    // over none of them.
    std::string output = {};
    std::vector<std::string> exports = {};
};

// The title of every error box of a run.
inline constexpr const char* kErrorTitle = "Error";
// "Succeed!" or "Failed!": the message of a written output's box.
const char* result_message(const RunOutcome& outcome);

// How many contacts a finished conversion wrote and left out, for how its box looks.
struct ResultCounts {
    std::size_t written = 0;
    std::size_t left_out = 0;
    // Duplicates, conflicts and warnings: more to see in the report.
    std::size_t noted = 0;
};
ResultCounts result_counts(const ConversionReport& report);

// The report page proposed for the outcome's report: beside its import.
std::string proposed_report(const RunOutcome& outcome);
// Writes the outcome's report at `path` (the page for "*.html", else the CSV), never over an
// export of the run or its import (kReportMustDiffer); a ConversionError names what failed.
void save_report_of(const RunOutcome& outcome, const std::string& path);

// Runs the exports into one import: a single conversion of one export, or with
// `settings.merge` a merge of them all (duplicates across and within the exports left out,
// conflicts noted, speed-dial codes run once over all). A failure of any export fails the run,
// naming it, and nothing is written. `errors` receives the description of a failed conversion;
// a dry run shows its rows to `watcher`.
RunOutcome run(const std::vector<ExportInput>& inputs, const RunSettings& settings, RunUi& ui,
               Trace& trace, std::ostream& errors, ImportWatcher* watcher = nullptr);

// What drives a batch: told of each export before its run.
class BatchUi {
public:
    virtual ~BatchUi() = default;
    // The UI of the run of export `index`, whose input and settings it may still change (a
    // maker recognised); nullptr passes the export over (the driver said why).
    virtual RunUi* export_ui(std::size_t index, ExportInput& input, RunSettings& settings) = 0;
    // What the run of export `index` did, as soon as it is done.
    virtual void export_done(std::size_t /*index*/, const RunOutcome& /*outcome*/) {}
};

// One import for each export (settings_per_export), each run on its own; an export that is
// not valid in its own encoding is read in the one found for it. The outcome of each export in
// turn, none for one passed over; a cancelled run ends the batch there. A dry run shows each
// export's rows to `watcher`.
std::vector<std::optional<RunOutcome>> run_batch(const std::vector<ExportInput>& inputs,
                                                 const RunSettings& settings, BatchUi& ui,
                                                 Trace& trace, std::ostream& errors,
                                                 ImportWatcher* watcher = nullptr);

// Writes the report's CSV (as --report does) to `path`, replacing the file only once it is
// whole; fails with a ConversionError naming the file.
void save_report(const ConversionReport& report, const std::string& path);

}  // namespace ondrel
