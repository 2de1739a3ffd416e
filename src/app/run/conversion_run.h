// The conversion run behind the start button (and the command): checks the form, has the
// chosen maker's converter read the export and make the rows, writes them, tells the result.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "merge/contact_merge.h"
#include "app/run/conversion_report.h"
#include "app/run/export_names.h"
#include "app/run/run_ui.h"
#include "records/trace.h"

namespace ondrel {

// Sees what a dry run would write, row by row: for a look at an import before it is written.
class RowWatcher {
public:
    virtual ~RowWatcher() = default;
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

// What a failure to decode an export tells to read it: nothing, the command's option, or the
// fleet dialog's or the main window's encoding menu.
enum class EncodingHint { none, option, list_menu, window_menu };

// The form's values as typed, untrimmed; an unchosen vendor or output type is "".
struct ConversionForm {
    std::string input_path;
    std::string vendor;
    std::string output_type;  // "Normal" or "Speed"
    std::string addr_name;
    std::string output_path;
    // What the command adds: a file for the contacts left out, the export's text encoding
    // (empty: the system's), and what a failure to decode it hints at.
    std::string report_path = {};
    std::string text_encoding = {};
    // The text encoding of this export alone (--encoding PATH=ENC, or the one found for it in
    // a merge or a batch): it reads the export whatever its bytes look like.
    std::string export_encoding = {};
    EncodingHint encoding_hint = EncodingHint::none;
    // A merge or a batch: an export that is not valid in the encoding it would be read in, and
    // that the detector is sure of, is read in the one found.
    bool find_encoding = false;
    // What messages call the input and the output when not their paths ("-" for the standard
    // streams); a dry run writes nothing.
    std::string input_name = {};
    std::string output_name = {};
    bool dry_run = false;
    // A dry run shows its rows to it.
    RowWatcher* watcher = nullptr;
    // Where fax numbers without a country code are dialled ("DE"; "" for nowhere), and what
    // a person decided of a merge's conflicts.
    std::string home_region = {};
    std::vector<ConflictChoice> conflict_choices = {};
};

// The form as the run uses it: the name trimmed, each path as given when it names a file and
// trimmed otherwise, the default output path filled in.
ConversionForm resolve_form(const ConversionForm& typed);
// The same file under two names (or one path that does not exist yet, named twice); never the
// null device, which may take an output and a report at once.
bool names_same_file(const std::string& a, const std::string& b);

enum class RunResult {
    form_error,         // an error box about the form; nothing read or written
    no_converter,       // the label has no converter: "Program Error! - vendor"
    succeeded,          // output written, "Succeed!"
    failed,             // output written from an empty record list, "Failed!"
    no_rows,            // nothing to write, no box
    conversion_failed,  // description on `errors` and in an error box; nothing written
    cancelled,          // the user stopped it (RunUi::cancel_requested); nothing written, no box
};

struct RunOutcome {
    RunResult result;
    // For a written output ("Succeed!" or "Failed!").
    std::optional<ConversionReport> report;
    // What the error box said, when the run ended in one.
    std::string failure = {};
};

// `errors` receives the description of a failed conversion.
RunOutcome run_conversion(const ConversionForm& form, RunUi& ui, Trace& trace,
                          std::ostream& errors);

// A merge: the exports (each form's input, its name, vendor and encoding) converted in turn
// into one import, with the layout, the address-book name, the output, the report and the dry
// run of `shared`. Duplicates across (and within) the exports are left out, conflicts noted,
// speed-dial codes run once over all. A failure of any export fails the merge, naming it, and
// nothing is written.
RunOutcome run_merge(const std::vector<ConversionForm>& exports, const ConversionForm& shared,
                     RunUi& ui, Trace& trace, std::ostream& errors);

// Writes the report's CSV (as --report does) to `path`, replacing the file only once it is
// whole; fails with a ConversionError naming the file.
void save_report(const ConversionReport& report, const std::string& path);

}  // namespace ondrel
