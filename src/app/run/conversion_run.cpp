#include "app/run/conversion_run.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "merge/changed_rows.h"
#include "app/run/contact_checks.h"
#include "app/run/export_into_rows.h"
#include "app/run/export_names.h"
#include "app/run/output_file.h"
#include "app/run/report_page.h"
#include "converters/layouts.h"
#include "converters/makers.h"
#include "converters/recognise.h"
#include "errors/conversion_error.h"
#include "platform/files.h"
#include "reading/export_file.h"
#include "reading/text.h"

namespace ondrel {
namespace {

class BusyCursor {
public:
    explicit BusyCursor(RunUi& ui) : ui_(ui) { ui_.set_busy(true); }
    ~BusyCursor() { restore(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
    void restore() {
        if (busy_) ui_.set_busy(false);
        busy_ = false;
    }

private:
    RunUi& ui_;
    bool busy_ = true;
};

bool is_existing_file(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(fs_path(path), error);
}

// The first message of the form's checks, if any fails.
std::optional<std::string> form_problem(const ConversionForm& form) {
    if (!is_existing_file(form.input_path)) return "File or Folder doesn't exist";
    if (form.vendor.empty()) return "Vendor must be selected";
    if (form.output_type.empty()) return "Export type must be selected";
    // Replacing the export with its own conversion would lose it.
    if (names_same_file(form.input_path, form.output_path)) {
        return "Output file must differ from the input file";
    }
    return std::nullopt;
}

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
void tell_what_the_input_is(const ConversionForm& form, std::ostream& errors) {
    if (is_existing_file(form.input_path)) return;
    if (const auto what = what_the_input_is(form.input_path)) {
        errors << shown_name(form) << ": " << *what << '\n';
    }
}

RunOutcome form_error(RunUi& ui, Trace& trace, const std::string& message) {
    trace.line("Error");
    ui.show_error("Error", message);
    return {RunResult::form_error, {}, message};
}

RunOutcome no_converter(RunUi& ui, Trace& trace, const std::string& vendor) {
    trace.line("Need to check vendor!!");
    trace.line("target class is not created: ");
    trace.line("no converter for the vendor label ", in_quotes(vendor));
    const std::string message = "Program Error! - vendor";
    ui.show_error("Error", message);
    return {RunResult::no_converter, {}, message};
}

// The output as messages name it: its path, or "standard output".
std::string shown_output(const ConversionForm& form) {
    return form.output_name.empty() ? form.output_path : form.output_name;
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
    explicit RunFiles(const ConversionForm& form) {
        if (form.dry_run) {
            // Everything the files would meet, short of making them.
            AtomicFile::check(form.output_path, "output file");
            if (!form.report_path.empty()) AtomicFile::check(form.report_path, "report file");
            return;
        }
        output.emplace(form.output_path, "output file");
        if (!form.report_path.empty()) report.emplace(form.report_path, "report file");
    }
    std::optional<RowsFile> output;
    std::optional<RowsFile> report;
};

// Shows a dry run's rows to its watcher, each with the line of its contact and what the checks
// found of it: a contact admitted waits here until its row is ended.
class WatchedRows : public ContactGate, public RowWatch {
public:
    WatchedRows(ContactChecks& checks, RowWatcher& watcher) : checks_(checks), watcher_(watcher) {}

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
    RowWatcher& watcher_;
    std::size_t export_index_ = 0;
    const ExportFindings* findings_ = nullptr;
    std::optional<Waiting> waiting_;
};

// The rows of a run, gathered for its output, each contact checked on its way. A merge's rows
// wait aside until every export is in.
struct RunRows {
    RunRows(RunFiles& files, const ConversionForm& form, bool merging)
        : layout(layout_of(form)),
          numbers(form.home_region),
          checks(layout, merging, numbers, form.conflict_choices) {
        RowSink* output = files.output ? files.output->early_sink() : &dry_run_rows;
        // A merge's rows wait until every export is in; a dry run's are only counted.
        if (merging && files.output) {
            scratch.emplace(shown_output(form));
            merged.spill_into(output);
        }
        rows.spill_into(scratch ? &*scratch : output);
        if (!files.output && form.watcher) {
            watched.emplace(checks, *form.watcher);
            rows.show_rows_to(&*watched);
            rows.pass_contacts_through(&*watched);
            return;
        }
        rows.pass_contacts_through(&checks);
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
    Finished finish(const ConversionForm& form) {
        const RowChanges changes = checks.row_changes();
        if (form.watcher) {
            for (const auto& [contact, change] : changes)
                form.watcher->row_changed(contact, change);
        }
        if (!scratch) {
            const auto dropped =
                std::count_if(changes.begin(), changes.end(),
                              [](const auto& change) { return change.second.drop; });
            return {rows, rows.size() - 1 - static_cast<std::size_t>(dropped)};
        }
        rows.spill();
        scratch->copy_into(merged, layout, changes);
        return {merged, merged.size() - 1};
    }
    static Layout layout_of(const ConversionForm& form) {
        const LayoutInfo* layout = layout_with_window_value(form.output_type);
        return layout ? layout->layout : Layout::normal;
    }

    Layout layout;
    DiscardedRows dry_run_rows;
    FaxNumbers numbers;
    ContactChecks checks;
    std::optional<WatchedRows> watched;
    std::optional<ScratchRows> scratch;
    Rows rows;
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
                 const ConversionForm& form, Trace& trace) {
    trace.line("  --> Saving converted contacts in ", form.output_path);
    files.output->write(rows, &trace);
    if (files.report) {
        Rows report_lines = report_of(report, form.report_path, files.report->early_sink());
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
    const ConversionForm* form;
    const Maker* maker;
    // Made when its reading starts, unless made before (a single conversion tells of its
    // converter before anything else).
    std::unique_ptr<Converter> converter = {};
};

// Reads the exports in turn into one import, checked across them all (a single conversion is
// a run of one export, whose report has no parts), then writes it. A failure of any export is
// the run's, and `failing` names that export: nothing is written.
Conversion convert(std::vector<RunExport>& exports, const ConversionForm& common, bool merging,
                   Trace& trace, RunUi& ui, const ConversionForm*& failing) {
    RunFiles files(common);
    RunRows run(files, common, merging);
    Conversion conversion{RunResult::failed, {}};
    ConversionReport& report = conversion.report;
    if (merging) {
        report.parts.resize(exports.size());  // once: the checks keep pointers into it
        report.home_region = common.home_region;
        if (report.home_region.empty()) {
            trace.line(
                "  --> No home region: fax numbers without a country code compared as "
                "written");
        } else {
            trace.line("  --> Fax numbers compared as dialled in ", report.home_region);
        }
    }
    for (std::size_t i = 0; i < exports.size(); ++i) {
        RunExport& one = exports[i];
        failing = one.form;
        ExportPart whole;
        ExportPart& part = merging ? report.parts[i] : whole;
        part.name = shown_name(*one.form);
        run.start_export(part.name, i, merging ? part.findings : report.findings);
        if (!one.converter) one.converter = make_converter(*one.maker, trace);
        if (common.report_path.empty() && !ui.shows_details()) {
            one.converter->count_left_out_only();
        }
        ExportRead read = read_into(run.rows, *one.maker, *one.converter, *one.form, trace, ui, i);
        part.records_read = read.records_read;
        (merging ? part.left_out : report.left_out) = std::move(read.left_out);
        if (!read.read_as.empty()) {
            (merging ? part.read_as : report.read_as) = read.read_as;
            (merging ? part.findings : report.findings)
                .notes.add(1, "",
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
    const RunRows::Finished finished = run.finish(common);
    report.rows_written = finished.contacts;
    report.output_path = shown_output(common);
    report.dry_run = common.dry_run;
    if (!merging) report.export_name = shown_name(*exports.front().form);
    if (const LayoutInfo* layout = layout_with_window_value(common.output_type)) {
        report.layout_label = layout->menu_label;
        if (layout->names_a_book) report.book_name = common.addr_name;
    }
    report.region = common.home_region;
    report.finished_at = now_as_told();
    if (files.output) write_files(files, finished.rows, report, common, trace);
    return conversion;
}

// `merging`: the export failed in a merge, whose contacts so far take memory too.
std::string failure_description(const std::exception& error, const ConversionForm& form,
                                bool merging) {
    if (dynamic_cast<const std::bad_alloc*>(&error)) {
        return escape_controls(shown_name(form) +
                               (merging ? ": out of memory: the merge is too large to convert "
                                          "(it ran out at this export)"
                                        : ": out of memory: the export is too large to convert"));
    }
    const auto* conversion_error = dynamic_cast<const ConversionError*>(&error);
    if (!conversion_error) return error.what();
    const ConversionError named = conversion_error->in_file(form.input_path);
    std::string description = named.what();
    // Standard input read into a file of its own is "-" to the user.
    if (!form.input_name.empty()) {
        for (std::size_t at; (at = description.find(form.input_path)) != std::string::npos;) {
            description.replace(at, form.input_path.size(), form.input_name);
        }
    }
    // What reads this export, and no other, in the encoding it looks like.
    if (form.encoding_hint != EncodingHint::none && named.is_decoding_failure() &&
        !named.other_encoding().empty()) {
        const std::string& other = named.other_encoding();
        description += " (it looks like " + other + ": ";
        switch (form.encoding_hint) {
            case EncodingHint::option:
                description +=
                    "--encoding " + (form.find_encoding
                                         ? shown_name(form) + "=" + other + " reads this export so)"
                                         : other + " reads it so)");
                break;
            case EncodingHint::list_menu:
                description += "choose it as the export's Encoding in the list)";
                break;
            case EncodingHint::window_menu:
            case EncodingHint::none:
                description += "choose it as the Encoding)";
                break;
        }
    }
    return escape_controls(description);
}

RunOutcome conversion_failed(const std::exception& error, const ConversionForm& form, RunUi& ui,
                             Trace& trace, std::ostream& errors, bool merging = false) {
    const std::string description = failure_description(error, form, merging);
    trace.flush();
    errors << description << '\n';
    const std::string message = "Conversion failed: " + description;
    ui.show_error("Error", message);
    return {RunResult::conversion_failed, {}, message};
}

RunOutcome cancelled(BusyCursor& cursor, Trace& trace) {
    cursor.restore();
    trace.line("Cancelled");
    return {RunResult::cancelled, {}};
}

// An earlier import given as an export: refused before anything is read.
std::optional<RunOutcome> refuse_kovalt_import(const ConversionForm& form, RunUi& ui, Trace& trace,
                                               std::ostream& errors) {
    if (!is_kovalt_import(form.input_path)) return std::nullopt;
    const ConversionError error(form.input_path, 1,
                                "the file is already a Kovalt Teravane import, not a "
                                "printer's export");
    return conversion_failed(error, form, ui, trace, errors);
}

// Lets the result box save the report, never onto an export of the run or its import.
void offer_the_report(const ConversionReport& report, const std::vector<RunExport>& exports,
                      const ConversionForm& common, RunUi& ui) {
    ui.offer_report(page_beside_import(common.output_path),
                    [&report, &exports, &common](const std::string& path) {
                        bool refused = names_same_file(path, common.output_path);
                        for (const RunExport& one : exports) {
                            refused = refused || names_same_file(path, one.form->input_path);
                        }
                        if (refused) {
                            throw ConversionError(kReportMustDiffer);
                        }
                        save_report(report, path);
                    });
}

RunOutcome announce(Conversion& conversion, RunUi& ui, Trace& trace) {
    const bool succeeded = conversion.result == RunResult::succeeded;
    trace.line(succeeded ? "Finished successfully!" : "Finished unsuccessfully");
    const ConversionReport& report = conversion.report;
    ui.show_info(succeeded ? "Succeed!" : "Failed!", report_summary(report),
                 [&report] { return report_details(report); },
                 {report.rows_written, report.left_out_count(),
                  report.duplicates_count() + report.conflicts_count() + report.notes_count() +
                      report.warnings_count()});
    return {conversion.result, std::move(conversion.report)};
}

// Runs the exports under the busy cursor and tells the outcome: the result box, no box when
// cancelled or nothing was written, or the failure, said of the export that failed (or of the
// run's output).
RunOutcome run_and_announce(std::vector<RunExport>& exports, const ConversionForm& common,
                            bool merging, BusyCursor& cursor, RunUi& ui, Trace& trace,
                            std::ostream& errors) {
    const ConversionForm* failing = nullptr;
    try {
        Conversion conversion = convert(exports, common, merging, trace, ui, failing);
        cursor.restore();
        if (conversion.result == RunResult::no_rows) return {RunResult::no_rows, {}};
        offer_the_report(conversion.report, exports, common, ui);
        return announce(conversion, ui, trace);
    } catch (const RunCancelled&) {
        return cancelled(cursor, trace);
    } catch (const std::exception& error) {
        cursor.restore();
        return conversion_failed(error, failing ? *failing : common, ui, trace, errors,
                                 merging && failing);
    }
}

}  // namespace

ConversionForm resolve_form(const ConversionForm& typed) {
    // A path is taken as given when it names a file ("book.csv " beside "book.csv"), and
    // without the white space around it otherwise.
    const auto given_or_trimmed = [](const std::string& path) {
        std::error_code error;
        if (!path.empty() && std::filesystem::exists(fs_path(path), error)) return path;
        return std::string(trim(path));
    };
    ConversionForm form = typed;
    form.input_path = given_or_trimmed(typed.input_path);
    form.addr_name = trim(typed.addr_name);
    form.output_path = given_or_trimmed(typed.output_path);
    form.report_path = given_or_trimmed(typed.report_path);
    if (form.output_path.empty()) form.output_path = default_output_path(form.input_path);
    return form;
}

bool names_same_file(const std::string& a, const std::string& b) {
    // What goes to the null device is lost whatever else goes there.
    if (is_null_device(a) && is_null_device(b)) return false;
    // "-" and /dev/stdout are one stream, as are /dev/fd/N and /proc/self/fd/N.
    const auto descriptor = [](const std::string& path) {
        return trim(path) == "-" ? std::optional<int>(1)
                                 : descriptor_named(std::string(trim(path)));
    };
    const std::optional<int> stream = descriptor(a);
    if (stream && stream == descriptor(b)) return true;
    return file_key(a) == file_key(b);
}

void save_report(const ConversionReport& report, const std::string& path) {
    RowsFile file(path, "report file");
    Rows rows = report_of(report, path, file.early_sink());
    file.write(rows, nullptr);
    file.commit();
}

RunOutcome run_merge(const std::vector<ConversionForm>& exports, const ConversionForm& shared,
                     RunUi& ui, Trace& trace, std::ostream& errors) {
    const ConversionForm common = resolve_form(shared);
    std::vector<ConversionForm> forms;
    forms.reserve(exports.size());  // the run's exports point into it
    std::vector<RunExport> run_exports;
    for (const ConversionForm& typed : exports) {
        // Thousands of exports are each looked at before the merge: a window paints meanwhile.
        ui.keep_responsive();
        if (ui.cancel_requested()) {
            trace.line("Cancelled");
            return {RunResult::cancelled, {}};
        }
        ConversionForm form = common;
        form.input_path = typed.input_path;
        form.input_name = typed.input_name;
        form.vendor = typed.vendor;
        form.text_encoding = typed.text_encoding;
        form.export_encoding = typed.export_encoding;
        form = resolve_form(form);
        // A merge has many exports: the message names the one it is about.
        if (const auto problem = form_problem(form)) {
            tell_what_the_input_is(form, errors);
            return form_error(ui, trace, shown_name(form) + ": " + *problem);
        }
        if (auto refused = refuse_kovalt_import(form, ui, trace, errors))
            return std::move(*refused);
        const Maker* maker = maker_labelled(form.vendor);
        if (!maker) return no_converter(ui, trace, form.vendor);
        forms.push_back(std::move(form));
        run_exports.push_back({&forms.back(), maker});
    }
    BusyCursor cursor(ui);
    return run_and_announce(run_exports, common, true, cursor, ui, trace, errors);
}

RunOutcome run_conversion(const ConversionForm& typed, RunUi& ui, Trace& trace,
                          std::ostream& errors) {
    const ConversionForm form = resolve_form(typed);
    if (const auto problem = form_problem(form)) {
        tell_what_the_input_is(form, errors);
        return form_error(ui, trace, *problem);
    }
    if (auto refused = refuse_kovalt_import(form, ui, trace, errors)) return std::move(*refused);
    BusyCursor cursor(ui);
    const Maker* maker = maker_labelled(form.vendor);
    if (!maker) return no_converter(ui, trace, form.vendor);
    std::vector<RunExport> run_exports;
    run_exports.push_back({&form, maker, make_converter(*maker, trace)});
    return run_and_announce(run_exports, form, false, cursor, ui, trace, errors);
}

}  // namespace ondrel
