#include "run/conversion_run.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

#include "converters/layouts.h"
#include "converters/makers.h"
#include "converters/recognise.h"
#include "errors/conversion_error.h"
#include "merge/changed_rows.h"
#include "platform/files.h"
#include "reading/export_file.h"
#include "reading/text.h"
#include "run/contact_checks.h"
#include "run/export_into_rows.h"
#include "run/export_names.h"
#include "run/output_file.h"
#include "run/report_csv.h"
#include "run/report_page.h"

namespace ondrel {
namespace {

// What an input that is no regular file is: the box says "File or Folder doesn't exist" of all
// of them, and a folder, a FIFO or a device is no missing file.
std::optional<std::string> what_the_input_is(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(fs_path(path), error);
    if (error && error != std::errc::no_such_file_or_directory) {
        return "cannot be looked at: " + error.message();
    }
    switch (status.type()) {
        case std::filesystem::file_type::directory:
            return "is a folder, not an export file";
        case std::filesystem::file_type::fifo:
            return "is a FIFO, not a regular file";
        case std::filesystem::file_type::character:
        case std::filesystem::file_type::block:
            return "is a device, not an export file";
        case std::filesystem::file_type::socket:
            return "is a socket, not an export file";
        default:
            return std::nullopt;
    }
}

// Says what the input is, on the line before a form's problem with it.
void tell_what_the_input_is(const ExportInput& input, std::ostream& errors) {
    if (const auto what = what_the_input_is(input.path)) {
        errors << shown_name(input) << ": " << *what << '\n';
    }
}

RunOutcome form_error(Trace& trace, const std::string& message) {
    trace.line("Error");
    return {RunResult::form_error, {}, message};
}

RunOutcome no_converter(Trace& trace, const std::string& vendor) {
    trace.line("Need to check vendor!!");
    trace.line("target class is not created: ");
    trace.line("no converter for the vendor label ", in_quotes(vendor));
    return {RunResult::no_converter, {}, "Program Error! - vendor"};
}

// Where the rows of a dry run go: counted, never kept.
class DiscardedRows : public RowSink {
public:
    void write_rows(std::span<const std::string_view>) override {}
};

// What a conversion that ran to its end made.
struct Conversion {
    RunResult result;
    ConversionReport report;
};

// The files a run writes, prepared before anything is read, so that one that cannot be written
// fails first. A dry run reads, checks and converts as usual, and writes nothing.
struct RunFiles {
    explicit RunFiles(const RunSettings& settings) {
        if (settings.dry_run) {
            // Everything the files would meet, short of making them.
            AtomicFile::check(settings.output, "output file");
            if (!settings.report.empty()) AtomicFile::check(settings.report, "report file");
            return;
        }
        output.emplace(settings.output, "output file");
        if (!settings.report.empty()) report.emplace(settings.report, "report file");
    }
    std::optional<RowsFile> output;
    std::optional<RowsFile> report;
};

// Shows a dry run's rows to its watcher, each with the line of its contact and what the checks
// found of it: a contact admitted waits here until its row is ended.
class WatchedRows : public ContactGate, public RowWatch {
public:
    WatchedRows(ContactChecks& checks, ImportWatcher& watcher)
        : checks_(checks), watcher_(watcher) {}

    void start_export(std::size_t index, const ExportFindings& findings) {
        export_index_ = index;
        findings_ = &findings;
    }

    bool admit(const ContactSeen& contact) override {
        const std::size_t warnings = findings_->warnings.size();
        const std::size_t conflicts = findings_->conflicts.size();
        const std::size_t notes = findings_->notes.size();
        if (!checks_.admit(contact)) return false;
        waiting_ = Waiting{export_index_, contact.line, {}};
        for (std::size_t i = warnings; i < findings_->warnings.size(); ++i) {
            waiting_->notes.push_back("warning: " + std::string(findings_->warnings[i].reason));
        }
        for (std::size_t i = conflicts; i < findings_->conflicts.size(); ++i) {
            waiting_->notes.push_back("conflict: " + std::string(findings_->conflicts[i].reason));
        }
        for (std::size_t i = notes; i < findings_->notes.size(); ++i) {
            waiting_->notes.push_back("note: " + std::string(findings_->notes[i].reason));
        }
        return true;
    }

    // The layout's header, made before any contact, is no contact's row.
    void row_ended(std::string_view row) override {
        if (!waiting_) return;
        watcher_.watch_row(waiting_->export_index, waiting_->line, row, waiting_->notes);
        waiting_.reset();
    }

private:
    struct Waiting {
        std::size_t export_index;
        std::size_t line;
        std::vector<std::string> notes;
    };

    ContactChecks& checks_;
    ImportWatcher& watcher_;
    std::size_t export_index_ = 0;
    const ExportFindings* findings_ = nullptr;
    std::optional<Waiting> waiting_;
};

// The rows of a run, gathered for its output, each contact checked on its way. A merge's rows
// wait aside until every export is in.
struct RunRows {
    RunRows(RunFiles& files, const RunSettings& settings, ImportWatcher* watcher)
        : layout(layout_of(settings)),
          numbers(settings.region),
          checks(layout, settings.merge, numbers, settings.decisions),
          watcher_(watcher) {
        const bool merging = settings.merge;
        RowSink* output = files.output ? files.output->early_sink() : &dry_run_rows;
        // A merge's rows wait until every export is in; a dry run's are only counted.
        if (merging && files.output) {
            scratch.emplace(shown_output(settings));
            merged.spill_into(output);
        }
        rows.spill_into(scratch ? &*scratch : output);
        if (!files.output && watcher) {
            watched.emplace(checks, *watcher);
            out.gate = &*watched;
            out.watch = &*watched;
        }
    }
    // The contacts that come next are those of export `index`.
    void start_export(std::string name, std::size_t index, ExportFindings& findings) {
        checks.start_export(std::move(name), findings);
        if (watched) watched->start_export(index, findings);
    }
    // The rows to write, with what a merge's later entries and choices changed, and how many
    // contacts they hold.
    struct Finished {
        Rows& rows;
        std::size_t contacts;
    };
    Finished finish(RunUi& ui) {
        // Each change once, as the rows are copied: the watcher sees it and a drop is counted.
        const NextRowChange next = checks.row_changes();
        std::size_t dropped = 0;
        const NextRowChange changes = [&] {
            auto change = next();
            if (change && watcher_) watcher_->row_changed(change->first, change->second);
            if (change && change->second.drop) ++dropped;
            return change;
        };
        if (!scratch) {
            while (changes()) {
            }
            return {rows, rows.size() - 1 - dropped};
        }
        rows.spill();
        scratch->copy_into(merged, layout, changes, [&] { ui.keep_responsive(); });
        return {merged, merged.size() - 1};
    }
    static Layout layout_of(const RunSettings& settings) {
        const LayoutInfo* layout = layout_with_window_value(settings.layout);
        return layout ? layout->layout : Layout::normal;
    }

    Layout layout;
    DiscardedRows dry_run_rows;
    FaxNumbers numbers;
    ContactChecks checks;
    ImportWatcher* watcher_;
    std::optional<WatchedRows> watched;
    std::optional<ScratchRows> scratch;
    Rows rows;
    // Every contact passes the checks, or in a look the watched rows, which pass it on.
    RowsOut out{rows, &checks};
    Rows merged;
};

// The report in the form its name asks for: the page for "*.html", else the CSV.
Rows report_of(const ConversionReport& report, const std::string& path, RowSink* sink) {
    return is_report_page(path) ? report_page(report, path, sink) : report_rows(report, path, sink);
}

// When the run ended, for the page's head: "2026-12-17 14:05", the user's time.
std::string now_as_told() {
    const std::time_t now = std::time(nullptr);
    char text[32] = {};
    if (const std::tm* local = std::localtime(&now)) {
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", local);
    }
    return text;
}

// Writes the rows and the report, then puts them in place.
void write_files(RunFiles& files, Rows& rows, const ConversionReport& report,
                 const RunSettings& settings, Trace& trace) {
    trace.line("  --> Saving converted contacts in ", settings.output);
    files.output->write(rows, &trace);
    if (files.report) {
        Rows report_lines = report_of(report, settings.report, files.report->early_sink());
        files.report->write(report_lines, nullptr);
    }
    // The output first: when it cannot be put in place, the report goes with it, and nothing
    // is left that would speak of a conversion that did not happen. A report sent to a stream
    // (a device, a pipe) may still fail once sent, which must not come after the output has
    // replaced the earlier one: it goes first.
    const bool report_first = files.report && files.report->is_stream();
    if (report_first) files.report->commit();
    files.output->commit();
    if (files.report && !report_first) files.report->commit();
}

// An export of a run with the maker whose converter reads it.
struct RunExport {
    ExportInput input;  // resolved
    const Maker* maker;
    // Made when its reading starts, unless made before (a single conversion tells of its
    // converter before anything else).
    std::unique_ptr<Converter> converter = {};
};

// Reads the exports in turn into one import, checked across them all (a single conversion is
// a run of one export, whose report has one part), then writes it. A failure of any export is
// the run's, and `failing` names that export: nothing is written.
// Without a region given, a merge's exports are read once before it to find the office's. An
// export not read so (its encoding is the found region's family's) is read again in that one.
HomeRegion home_region_of(std::vector<RunExport>& exports, const RunSettings& given,
                          bool find_encoding, RunUi& ui, const ExportInput*& failing) {
    if (!given.merge || !given.find_region) return {given.region};
    CountryCodeCount count;
    Rows rows;
    RowsOut out{rows, &count};
    std::ostream nowhere(nullptr);
    Trace quiet(nowhere);
    RunSettings settings = given;
    std::vector<std::size_t> unread;
    const auto count_in = [&](std::size_t i) {
        failing = &exports[i].input;
        const std::unique_ptr<Converter> converter = make_converter(*exports[i].maker, quiet);
        converter->count_left_out_only();
        count.start_export();
        try {
            read_into(out, *exports[i].maker, *converter,
                      {exports[i].input, settings, find_encoding}, quiet, ui, i);
            return true;
        } catch (const CountryCodeCount::Enough&) {
            return true;
        } catch (const ConversionError&) {
            return false;  // the merge itself tells why, if it fails there too
        }
    };
    for (std::size_t i = 0; i < exports.size(); ++i) {
        if (!count_in(i)) unread.push_back(i);
    }
    settings.region = count.home_region(given.region).region;
    if (settings.region != given.region) {
        for (const std::size_t i : unread) count_in(i);
    }
    failing = nullptr;
    return count.home_region(given.region);
}

void trace_home_region(const HomeRegion& home, Trace& trace) {
    if (home.from != HomeRegion::From::given) {
        trace.line("  --> Home region ", home_region_told(home));
    }
    if (home.region.empty()) {
        trace.line("  --> No home region: fax numbers without a country code compared as written");
    } else {
        trace.line("  --> Fax numbers compared as dialled in ", home.region);
    }
}

Conversion convert(std::vector<RunExport>& exports, const RunSettings& given, bool find_encoding,
                   ImportWatcher* watcher, Trace& trace, RunUi& ui, const ExportInput*& failing) {
    const bool merging = given.merge;
    const HomeRegion home = home_region_of(exports, given, find_encoding, ui, failing);
    RunSettings common = given;
    common.region = home.region;
    RunFiles files(common);
    RunRows run(files, common, watcher);
    Conversion conversion{RunResult::failed, {}};
    ConversionReport& report = conversion.report;
    report.merge = merging;
    report.parts.resize(exports.size());  // once: the checks keep pointers into it
    if (merging) {
        report.home = home;
        trace_home_region(home, trace);
    }
    for (std::size_t i = 0; i < exports.size(); ++i) {
        RunExport& one = exports[i];
        failing = &one.input;
        ExportPart& part = report.parts[i];
        part.name = shown_name(one.input);
        run.start_export(part.name, i, part.findings);
        if (!one.converter) one.converter = make_converter(*one.maker, trace);
        if (common.report.empty() && !common.details_shown) {
            one.converter->count_left_out_only();
        }
        const ExportOfRun form{one.input, common, find_encoding};
        ExportRead read = read_into(run.out, *one.maker, *one.converter, form, trace, ui, i);
        part.records_read = read.records_read;
        part.left_out = std::move(read.left_out);
        if (!read.read_as.empty()) {
            part.read_as = read.read_as;
            part.findings.notes.add(1, "",
                                    "read as " + read.read_as +
                                        ", the encoding found for it: it is not valid in its own");
        }
        report.records_read += read.records_read;
    }
    failing = nullptr;
    if (run.rows.empty()) {
        trace.line("ERRRRRRRRORRRRRR2");
        return {RunResult::no_rows, {}};
    }
    if (report.records_read > 0) conversion.result = RunResult::succeeded;
    const RunRows::Finished finished = run.finish(ui);
    report.rows_written = finished.contacts;
    report.output_path = shown_output(common);
    report.dry_run = common.dry_run;
    if (const LayoutInfo* layout = layout_with_window_value(common.layout)) {
        report.layout_label = layout->menu_label;
        if (layout->names_a_book) report.book_name = common.book_name;
    }
    report.region = common.region;
    report.finished_at = now_as_told();
    if (files.output) write_files(files, finished.rows, report, common, trace);
    return conversion;
}

// How a failure of the run is said: of `input` (the export that failed, or the run's own, empty
// in a merge); `merging`: the export failed in a merge, whose contacts so far take memory too.
struct FailureContext {
    const ExportInput& input;
    const RunSettings& settings;
    bool find_encoding;
    bool merging;
};

// What reads this export, and no other, in the encoding it looks like.
std::string encoding_hint(const FailureContext& context, const std::string& other) {
    const std::string hint = " (it looks like " + other + ": ";
    if (context.settings.encoding_hint == EncodingHint::menu) {
        return hint + context.settings.menu_hint + ")";
    }
    return hint + "--encoding " +
           (context.find_encoding
                ? shown_name(context.input) + "=" + other + " reads this export so)"
                : other + " reads it so)");
}

std::string failure_description(const std::exception& error, const FailureContext& context) {
    const ExportInput& input = context.input;
    if (dynamic_cast<const std::bad_alloc*>(&error)) {
        return escape_controls(shown_name(input) +
                               (context.merging
                                    ? ": out of memory: the merge is too large to convert "
                                      "(it ran out at this export)"
                                    : ": out of memory: the export is too large to convert"));
    }
    const auto* conversion_error = dynamic_cast<const ConversionError*>(&error);
    if (!conversion_error) return error.what();
    const ConversionError named = conversion_error->in_file(input.path);
    std::string description = named.what();
    // Standard input read into a file of its own is "-" to the user.
    if (!input.name.empty()) {
        for (std::size_t at; (at = description.find(input.path)) != std::string::npos;) {
            description.replace(at, input.path.size(), input.name);
        }
    }
    if (context.settings.encoding_hint != EncodingHint::none && named.is_decoding_failure() &&
        !named.other_encoding().empty()) {
        description += encoding_hint(context, named.other_encoding());
    }
    return escape_controls(description);
}

RunOutcome conversion_failed(const std::exception& error, const FailureContext& context,
                             Trace& trace, std::ostream& errors) {
    const std::string description = failure_description(error, context);
    trace.flush();
    errors << description << '\n';
    return {RunResult::conversion_failed, {}, "Conversion failed: " + description};
}

RunOutcome cancelled(Trace& trace) {
    trace.line("Cancelled");
    return {RunResult::cancelled, {}};
}

// An earlier import given as an export: refused before anything is read.
std::optional<RunOutcome> refuse_kovalt_import(const ExportInput& input,
                                               const RunSettings& settings, Trace& trace,
                                               std::ostream& errors) {
    if (!is_kovalt_import(input.path)) return std::nullopt;
    const ConversionError error(input.path, 1,
                                "the file is already a Kovalt Teravane import, not a "
                                "printer's export");
    return conversion_failed(error, {input, settings, false, false}, trace, errors);
}

RunOutcome announce(Conversion& conversion, const std::vector<RunExport>& exports,
                    const RunSettings& common, Trace& trace) {
    const bool succeeded = conversion.result == RunResult::succeeded;
    trace.line(succeeded ? "Finished successfully!" : "Finished unsuccessfully");
    RunOutcome outcome{conversion.result, std::move(conversion.report), {}, common.output};
    for (const RunExport& one : exports) outcome.exports.push_back(one.input.path);
    return outcome;
}

// Runs the exports and tells the outcome: the written output, nothing when cancelled or
// nothing was written, or the failure, said of the export that failed (or of the run's output:
// `own`, the single export, or none in a merge).
RunOutcome run_exports(std::vector<RunExport>& exports, const RunSettings& common,
                       const ExportInput& own, bool find_encoding, ImportWatcher* watcher,
                       RunUi& ui, Trace& trace, std::ostream& errors) {
    const ExportInput* failing = nullptr;
    try {
        Conversion conversion =
            convert(exports, common, find_encoding, watcher, trace, ui, failing);
        if (conversion.result == RunResult::no_rows) return {RunResult::no_rows, {}};
        return announce(conversion, exports, common, trace);
    } catch (const RunCancelled&) {
        return cancelled(trace);
    } catch (const std::exception& error) {
        const FailureContext context{failing ? *failing : own, common, find_encoding,
                                     common.merge && failing};
        return conversion_failed(error, context, trace, errors);
    }
}

// The maker whose converter reads the export (resolved), checked before anything is read; or
// the outcome that refuses it: a form error (after the export's name in a merge, which has
// many), an import given as an export, or a label without a converter.
std::variant<const Maker*, RunOutcome> checked_maker(const ExportInput& input,
                                                     const RunSettings& common, Trace& trace,
                                                     std::ostream& errors) {
    if (const auto problem = export_problem(input, common)) {
        tell_what_the_input_is(input, errors);
        return form_error(trace, common.merge ? shown_name(input) + ": " + *problem : *problem);
    }
    if (auto refused = refuse_kovalt_import(input, common, trace, errors)) return *refused;
    const Maker* maker = maker_labelled(input.maker);
    if (!maker) return no_converter(trace, input.maker);
    return maker;
}

RunOutcome run_merge(const std::vector<ExportInput>& inputs, const RunSettings& settings, RunUi& ui,
                     Trace& trace, std::ostream& errors, ImportWatcher* watcher) {
    const RunSettings common = resolved(settings, "");
    std::vector<RunExport> exports;
    exports.reserve(inputs.size());
    for (const ExportInput& typed : inputs) {
        // Thousands of exports are each looked at before the merge: a window paints meanwhile.
        ui.keep_responsive();
        if (ui.cancel_requested()) {
            trace.line("Cancelled");
            return {RunResult::cancelled, {}};
        }
        ExportInput input = resolved(typed);
        auto maker = checked_maker(input, common, trace, errors);
        if (auto* refused = std::get_if<RunOutcome>(&maker)) return std::move(*refused);
        exports.push_back({std::move(input), std::get<const Maker*>(maker)});
    }
    return run_exports(exports, common, ExportInput{}, true, watcher, ui, trace, errors);
}

RunOutcome run_single(const ExportInput& typed, const RunSettings& settings, bool find_encoding,
                      RunUi& ui, Trace& trace, std::ostream& errors, ImportWatcher* watcher) {
    const ExportInput input = resolved(typed);
    const RunSettings common = resolved(settings, input.path);
    auto checked = checked_maker(input, common, trace, errors);
    if (auto* refused = std::get_if<RunOutcome>(&checked)) return std::move(*refused);
    const Maker* maker = std::get<const Maker*>(checked);
    std::vector<RunExport> exports;
    exports.push_back({input, maker, make_converter(*maker, trace)});
    return run_exports(exports, common, input, find_encoding, watcher, ui, trace, errors);
}

}  // namespace

const char* result_message(const RunOutcome& outcome) {
    return outcome.result == RunResult::succeeded ? "Succeed!" : "Failed!";
}

ResultCounts result_counts(const ConversionReport& report) {
    return {report.rows_written, report.left_out_count(),
            report.duplicates_count() + report.conflicts_count() + report.notes_count() +
                report.warnings_count()};
}

std::string proposed_report(const RunOutcome& outcome) {
    return page_beside_import(outcome.output);
}

void save_report_of(const RunOutcome& outcome, const std::string& path) {
    bool refused = names_same_file(path, outcome.output);
    for (const std::string& export_path : outcome.exports) {
        refused = refused || names_same_file(path, export_path);
    }
    if (refused) throw ConversionError(kReportMustDiffer);
    save_report(*outcome.report, path);
}

void save_report(const ConversionReport& report, const std::string& path) {
    RowsFile file(path, "report file");
    Rows rows = report_of(report, path, file.early_sink());
    file.write(rows, nullptr);
    file.commit();
}

RunOutcome run(const std::vector<ExportInput>& inputs, const RunSettings& settings, RunUi& ui,
               Trace& trace, std::ostream& errors, ImportWatcher* watcher) {
    if (settings.merge) return run_merge(inputs, settings, ui, trace, errors, watcher);
    if (inputs.size() != 1) {
        throw std::invalid_argument("a run of one import without a merge takes one export");
    }
    return run_single(inputs.front(), settings, false, ui, trace, errors, watcher);
}

std::vector<std::optional<RunOutcome>> run_batch(const std::vector<ExportInput>& inputs,
                                                 const RunSettings& settings, BatchUi& ui,
                                                 Trace& trace, std::ostream& errors,
                                                 ImportWatcher* watcher) {
    const std::vector<RunSettings> each = settings_per_export(inputs, settings);
    std::vector<std::optional<RunOutcome>> outcomes;
    outcomes.reserve(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        ExportInput input = inputs[i];
        RunSettings own = each[i];
        RunUi* export_ui = ui.export_ui(i, input, own);
        if (!export_ui) {
            outcomes.emplace_back();
            continue;
        }
        outcomes.emplace_back(run_single(input, own, true, *export_ui, trace, errors, watcher));
        ui.export_done(i, *outcomes.back());
        if (outcomes.back()->result == RunResult::cancelled) break;
    }
    return outcomes;
}

}  // namespace ondrel
