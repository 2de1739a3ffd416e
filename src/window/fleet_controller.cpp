/*
 * Drives the fleet dialog: it keeps the list of exports, looks at them by dry runs whenever a
 * choice changes, and converts the ready ones separately or as one merge. Each change goes through
 * schedule_look, which marks what must be looked at anew, stops a running look and queues
 * run_looks on the event loop. Dry runs and conversions handle events through an EventPump, so a
 * change made meanwhile sets stop_ and the looks start over. A conversion asked for during a look
 * waits in conversion_waits_, and conversion_wanted asks for it again when the looks end.
 */
#include "window/fleet_controller.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>

#include "converters/layouts.h"
#include "converters/recognise.h"
#include "matching/fax_numbers.h"
#include "matching/region_names.h"
#include "run/export_names.h"
#include "run/report_box.h"
#include "window/event_pump.h"
#include "window/shown_text.h"

namespace ondrel {
namespace {

// Where a failure to decode an export tells to choose the encoding it looks like.
constexpr const char* kListHint = "choose it as the export's Encoding in the list";

// The events are handled, and the progress shown, at most this often while a run reads.
constexpr qint64 kResponsiveEveryMs = 25;

// The bytes of the exports: a look's rows take about as many.
std::size_t total_size(const std::vector<ExportInput>& inputs) {
    // Sums the file sizes so the look can reserve room for its rows; a size below zero counts as
    // zero.
    std::size_t bytes = 0;
    for (const ExportInput& input : inputs) {
        bytes += static_cast<std::size_t>(std::max<qint64>(0, QFileInfo(q(input.path)).size()));
    }
    return bytes;
}

// One export of the list run on its own, as a batch of one: an export that is not valid in its
// own encoding is read in the one found for it, as in a merge.
RunOutcome run_one_of_list(const ExportInput& input, const RunSettings& settings, RunUi& ui,
                           Trace& trace, std::ostream& errors, ImportWatcher* watcher = nullptr) {
    // OneUi hands the caller's RunUi to the batch for its single export, so progress and
    // cancelling reach the caller; the batch's first and only outcome is returned.
    struct OneUi : BatchUi {
        explicit OneUi(RunUi& ui) : ui(ui) {}
        RunUi* export_ui(std::size_t, ExportInput&, RunSettings&) override { return &ui; }
        RunUi& ui;
    } one(ui);
    return std::move(*run_batch({input}, settings, one, trace, errors, watcher).front());
}

// Used for rows that are about to be looked at one by one, and for unread rows without a maker
// before a merge look.
void fail_for_want_of_maker(FleetExport& e) {
    e.state = FleetExport::State::failed;
    e.message = "cannot tell which maker exported this file; choose one";
}

// The output of a look: it writes nothing, and where the import will go is checked when it is
// converted ("-", standard output, which a dry run takes as it is).
const std::string kNoFile = "-";

}  // namespace

// A look tells its progress and stops at any change.
struct FleetController::LookUi : RunUi {
    explicit LookUi(FleetController& controller) : controller_(controller) {}
    // Records whether events were just handled, so progress is emitted only on those calls, at
    // most every 25 ms.
    void keep_responsive() override { pumped_ = pump_.pump(); }
    void show_progress(std::size_t, const std::string& name, std::size_t contacts,
                       double) override {
        if (!pumped_) return;
        emit controller_.progress(
            QString("Looking at %1: %2 contacts").arg(shown_path(q(name))).arg(contacts), 0, 0);
    }
    // Any change during a look sets stop_, so the run cancels and run_looks begins again.
    bool cancel_requested() override { return controller_.stop_; }

    FleetController& controller_;
    EventPump pump_{EventPump::UserInput::handled, kResponsiveEveryMs};
    bool pumped_ = false;
};

// A conversion shows its progress and may be stopped; what each run did is told when it is
// done.
struct FleetController::ConvertUi : RunUi, BatchUi {
    ConvertUi(FleetController& controller, std::size_t exports,
              std::function<void(std::size_t, const RunOutcome&)> done)
        : controller_(controller), exports_(exports), done_(std::move(done)) {}
    void keep_responsive() override { pumped_ = pump_.pump(); }
    // The bar counts thousandths: with 4 exports (maximum 4000), the third export (done 2) half
    // read gives 2500, and the text says 3 of 4.
    void show_progress(std::size_t index, const std::string& name, std::size_t contacts,
                       double share_read) override {
        if (!pumped_) return;
        const std::size_t done = first_ + index;
        // In thousandths of all exports: the bar moves as the export in hand is read.
        const double thousandths = (static_cast<double>(done) + share_read) * 1000.0;
        emit controller_.progress(QString("Converting %1 (%2 of %3): %4 contacts read")
                                      .arg(shown_path(q(name)))
                                      .arg(done + 1)
                                      .arg(exports_)
                                      .arg(contacts),
                                  static_cast<int>(thousandths), static_cast<int>(exports_ * 1000));
    }
    bool cancel_requested() override { return controller_.stop_; }
    // The batch asks for each export's UI before it runs that export; the index becomes the offset
    // added in show_progress.
    RunUi* export_ui(std::size_t index, ExportInput&, RunSettings&) override {
        first_ = index;
        return this;
    }
    // Passes each export's outcome to the callback that convert gave, which notes it by its
    // position among the chosen rows.
    void export_done(std::size_t index, const RunOutcome& outcome) override {
        done_(index, outcome);
    }

    FleetController& controller_;
    std::size_t exports_;
    std::function<void(std::size_t, const RunOutcome&)> done_;
    std::size_t first_ = 0;
    EventPump pump_{EventPump::UserInput::handled, kResponsiveEveryMs};
    bool pumped_ = false;
};

// The settings for the chosen rows: one ExportInput per row in the order chosen, the shared
// settings, and each row's folder name in the same order.
struct FleetController::Forms {
    std::vector<ExportInput> exports;
    RunSettings shared;
    // What each export's files are named in a folder.
    std::vector<std::string> names;
};

FleetController::FleetController(Trace& trace, std::ostream& errors, QObject* parent)
    : QObject(parent), trace_(trace), errors_(errors) {
    // Until they are set, the output type is the first layout and the home region is the system's.
    choices_.output_type = kLayouts.front().window_value;
    choices_.home_region = system_home_region();
}

bool FleetController::looking() const {
    // A look that is only wanted counts as looking, so the dialog shows it busy before the queued
    // run_looks starts.
    return state_ == State::looking || look_wanted_;
}

bool FleetController::converting() const {
    // A conversion waiting for the looks to end counts as converting, so changes to the list are
    // refused meanwhile.
    return state_ == State::converting || conversion_waits_;
}

// Every state change is signalled so the dialog can enable or disable its controls.
void FleetController::set_state(State state) {
    state_ = state;
    emit state_changed();
}

void FleetController::add(const QStringList& files_or_folders) {
    // The list stays as it is while its exports convert.
    if (converting()) return;
    QStringList files, unreadable_folders;
    for (const QString& given : files_or_folders) {
        // A file is listed as given; a folder is replaced by the exports found in it, and the
        // folders it could not read are collected.
        if (!QFileInfo(given).isDir()) {
            files << given;
            continue;
        }
        std::vector<std::string> unreadable;
        for (const std::string& found : exports_in_folder(given.toStdString(), &unreadable)) {
            files << q(found);
        }
        for (const std::string& folder : unreadable) unreadable_folders << q(folder);
    }
    const bool added = exports_.add(files);
    // Listed as failed: a merge without the exports in them would go out incomplete.
    const bool listed = exports_.add_unreadable(unreadable_folders, kUnreadableFolder);
    // When every item was listed already, nothing is looked at; otherwise the first row is
    // selected if none was, and the new rows need their makers recognised.
    if (!added && !listed) return;
    if (selected_ < 0) selected_ = 0;
    schedule_look(true);
}

void FleetController::remove(std::size_t row) {
    if (converting() || row >= exports_.size()) return;
    exports_.remove(row);
    // The selection keeps its position, or moves to the new last row: removing row 2 of 3 selects
    // row 1, and removing the only row leaves -1.
    const int last = static_cast<int>(exports_.size()) - 1;
    selected_ = std::min(static_cast<int>(row), last);
    // The other exports keep their own figures, so only the table is looked at again.
    schedule_look(false);
}

void FleetController::choose_maker(std::size_t row, const QString& label) {
    if (converting() || row >= exports_.size()) return;
    exports_.change(row, [&label](FleetExport& e) {
        e.maker = label;
        e.state = FleetExport::State::unread;
    });
    schedule_look(true);
}

void FleetController::choose_encoding(std::size_t row, const QString& encoding) {
    if (converting() || row >= exports_.size()) return;
    exports_.change(row, [&encoding](FleetExport& e) {
        e.encoding = encoding;
        // A row without a maker stays failed, since look_at_exports fails such a row anyway.
        if (!e.maker.isEmpty()) e.state = FleetExport::State::unread;
    });
    schedule_look(true);
}

void FleetController::select(int row) {
    // An index outside the list clears the selection to -1. A merge's table shows every export, so
    // selecting one there needs no look.
    selected_ = row >= 0 && row < static_cast<int>(exports_.size()) ? row : -1;
    if (!choices_.merging) schedule_look(false);
}

void FleetController::set_output_type(const std::string& window_value) {
    choices_.output_type = window_value;
    schedule_look(true);
}

void FleetController::set_book_name(const std::string& name) {
    choices_.book_name = name;
    schedule_look(false);
}

void FleetController::set_merging(bool merging) {
    choices_.merging = merging;
    // A merge writes one file while separate imports go to a folder (see conversion_refusal), so
    // the output typed for one mode is dropped.
    choices_.output.clear();
    schedule_look(false);
}

void FleetController::set_output(const QString& output) {
    // The output plays no part in a look, which writes to "-", so no look is scheduled.
    choices_.output = output;
}

void FleetController::set_home_region(const std::string& region, bool find) {
    // Unchanged choices return early, so no look starts.
    if (region == choices_.home_region && find == choices_.find_home_region) return;
    choices_.home_region = region;
    choices_.find_home_region = find;
    // The numbers' warnings change with it.
    schedule_look(true);
}

void FleetController::schedule_look(bool exports_too) {
    if (exports_too) {
        // mark_unread leaves failed rows without a maker as they are; every other row is looked at
        // again.
        exports_.mark_unread();
        exports_look_wanted_ = true;
    }
    look_wanted_ = true;
    // A running look sees stop_ at its next check and returns, and the loop in run_looks then
    // starts over.
    if (state_ == State::looking) stop_ = true;
    // Once the events that caused it are through: a change typed in one go looks once.
    QTimer::singleShot(0, this, [this] { run_looks(); });
}

bool FleetController::figures_unknown() const {
    return std::any_of(exports_.exports().begin(), exports_.exports().end(),
                       [](const FleetExport& e) { return e.state == FleetExport::State::unread; });
}

void FleetController::run_looks() {
    // A call queued by one of several changes finds look_wanted_ already cleared by the pass the
    // first call ran, and returns.
    if (state_ != State::idle || !look_wanted_) return;
    set_state(State::looking);
    while (look_wanted_) {
        // The flags are cleared before the work, so a change made during it sets them again and
        // the loop repeats.
        look_wanted_ = false;
        stop_ = false;
        if (exports_look_wanted_) {
            exports_look_wanted_ = false;
            if (!recognise_makers()) {
                // The makers are still to be recognised; the loop repeats only if the change that
                // stopped it set look_wanted_.
                exports_look_wanted_ = true;
                continue;
            }
            // The merge's look tells each export's figures at once; only when it fails are the
            // exports looked at one by one, to tell which fails.
            if (choices_.merging) {
                const Look merged = look_at_table(true);
                if (merged == Look::stopped) exports_look_wanted_ = true;
                // A merge look that was shown or stopped ends this pass; only a failed one falls
                // through to look at each export alone.
                if (merged != Look::failed) continue;
            }
            if (!look_at_exports()) {
                exports_look_wanted_ = true;
                continue;
            }
        }
        // The table can wait for the conversion.
        if (conversion_waits_) break;
        // A stopped table look is not retried here: the change that stopped it set look_wanted_,
        // or a waiting conversion stopped it.
        look_at_table(false);
    }
    // Clears the progress text once no look is pending.
    emit progress({}, 0, 0);
    set_state(State::idle);
    // A conversion asked for during the looks is asked for again now that the state is idle.
    if (conversion_waits_) {
        conversion_waits_ = false;
        emit conversion_wanted();
    }
}

// The makers of the exports added since the last look, from their content; the window keeps
// painting, and a change stops it (false).
bool FleetController::recognise_makers() {
    // Pumping handles clicks too, so rows may be added or removed between iterations; the loop
    // rereads the size and changes each row by its id.
    EventPump pump(EventPump::UserInput::handled, kResponsiveEveryMs);
    for (std::size_t i = 0; i < exports_.size(); ++i) {
        if (exports_[i].recognised) continue;
        const std::uint64_t id = exports_[i].id;
        const std::optional<std::string> maker = recognise_maker(exports_[i].path.toStdString());
        exports_.change_listed(id, [&maker](FleetExport& e) {
            e.recognised = true;
            // A maker chosen by hand before the look is kept.
            if (maker && e.maker.isEmpty()) e.maker = QString::fromStdString(*maker);
        });
        if (pump.pump()) {
            emit progress(
                QString("Looking at the exports: %1 of %2").arg(i + 1).arg(exports_.size()), 0, 0);
        }
        if (stop_) return false;
    }
    return true;
}

bool FleetController::look_at_exports() {
    // An ostream with no buffer discards what the dry run writes, which silences its trace and
    // errors.
    std::ostream nowhere(nullptr);
    Trace silent(nowhere);
    for (std::size_t i = 0; i < exports_.size(); ++i) {
        if (exports_[i].state != FleetExport::State::unread) continue;
        // A copy is filled in and stored by id afterwards, because events handled during the run
        // may change the list.
        FleetExport looked = exports_[i];
        // Duplicates are known only from a merge look, so a look at one export clears them.
        looked.duplicates.reset();
        if (looked.maker.isEmpty()) {
            fail_for_want_of_maker(looked);
        } else {
            const ExportInput input{looked.path.toStdString(), looked.maker.toStdString(),
                                    looked.encoding.toStdString()};
            RunSettings settings{choices_.output_type, choices_.book_name, kNoFile};
            settings.region = choices_.home_region;
            // A dry run to "-"; a failure to decode names the list's Encoding column as the way to
            // choose another encoding.
            settings.encoding_hint = EncodingHint::menu;
            settings.menu_hint = kListHint;
            settings.dry_run = true;
            LookUi ui(*this);
            const RunOutcome outcome = run_one_of_list(input, settings, ui, silent, nowhere);
            // A stopped look leaves this row and the later ones unread for the next pass.
            if (stop_ || outcome.result == RunResult::cancelled) return false;
            looked.read_as.clear();
            if (outcome.report) {
                looked.state = FleetExport::State::ready;
                // read_as is the encoding found for the export's first part; it stays empty after
                // a failed look.
                looked.read_as = q(outcome.report->parts.front().read_as);
                looked.contacts = outcome.report->records_read;
                looked.left_out = outcome.report->left_out_count();
                looked.warnings = outcome.report->warnings_count();
            } else if (outcome.result == RunResult::no_rows) {
                looked.state = FleetExport::State::failed;
                looked.message = "nothing to convert";
            } else {
                looked.state = FleetExport::State::failed;
                looked.message = q(outcome.failure);
            }
        }
        exports_.change_listed(looked.id, [&looked](FleetExport& e) { e = looked; });
    }
    return true;
}

FleetController::Forms FleetController::forms_of(const std::vector<std::size_t>& chosen) const {
    Forms forms;
    forms.shared.layout = choices_.output_type;
    forms.shared.book_name = choices_.book_name;
    forms.shared.region = choices_.home_region;
    forms.shared.find_region = choices_.find_home_region;
    // A failure's hint tells what reads the export in the list.
    forms.shared.encoding_hint = EncodingHint::menu;
    forms.shared.menu_hint = kListHint;
    forms.shared.merge = choices_.merging;
    // The one import of a merge, or the folder of one import each (named as the command names
    // them in a folder).
    forms.shared.output = choices_.output.trimmed().toStdString();
    std::vector<std::string> inputs;
    inputs.reserve(chosen.size());
    for (const std::size_t i : chosen) inputs.push_back(exports_[i].path.toStdString());
    forms.names = names_in_folders(inputs);
    for (std::size_t n = 0; n < chosen.size(); ++n) {
        // Each input carries its path, its maker label and the encoding chosen by hand, which is
        // "" when none was chosen.
        forms.exports.push_back({inputs[n], exports_[chosen[n]].maker.toStdString(),
                                 exports_[chosen[n]].encoding.toStdString()});
    }
    return forms;
}

void FleetController::show_caption(const QString& caption) {
    emit caption_changed(caption);
}

void FleetController::note_merge_figures(const std::vector<std::size_t>& chosen,
                                         const ConversionReport& report) {
    // Part n of the report is taken as the figures of row chosen[n].
    for (std::size_t n = 0; n < chosen.size(); ++n) {
        const ExportPart& part = report.parts[n];
        exports_.change(chosen[n], [&part](FleetExport& e) {
            // A converted row keeps its state; only unread rows become ready.
            if (e.state == FleetExport::State::unread) e.state = FleetExport::State::ready;
            e.read_as = q(part.read_as);
            e.contacts = part.records_read;
            e.left_out = part.left_out.size();
            e.warnings = part.findings.warnings.size();
            e.duplicates = part.findings.duplicates.size();
        });
    }
}

FleetController::Look FleetController::look_at_table(bool unread_too) {
    std::ostream nowhere(nullptr);
    Trace silent(nowhere);
    // Without unread_too the table shows only the ready and converted rows.
    std::vector<std::size_t> chosen = exports_.ready_rows();
    if (unread_too) {
        chosen.clear();
        for (std::size_t i = 0; i < exports_.size(); ++i) {
            // A merge look before the exports' own looks: unread rows without a maker fail now,
            // and every row that has not failed joins the merge.
            if (exports_[i].state == FleetExport::State::unread && exports_[i].maker.isEmpty()) {
                exports_.change(i, fail_for_want_of_maker);
            }
            if (exports_[i].state != FleetExport::State::failed) chosen.push_back(i);
        }
    }
    if (!choices_.merging) {
        // Without a merge only the selected row is shown, and only when it is among the chosen; a
        // failed selected row, for example, leaves the table empty.
        const bool ready = selected_ >= 0 && std::find(chosen.begin(), chosen.end(),
                                                       std::size_t(selected_)) != chosen.end();
        chosen =
            ready ? std::vector<std::size_t>{std::size_t(selected_)} : std::vector<std::size_t>{};
    }
    if (chosen.empty()) {
        table_.clear();
        show_caption(exports_.empty() ? "Add the exports of the printers." : "No export is ready.");
        return Look::shown;
    }
    Forms forms = forms_of(chosen);
    // The export column names each as its import would be named in a folder: short, and
    // telling apart the exports of one name.
    QStringList names;
    for (const std::string& name : forms.names) names << q(name);
    const std::string header = layout_with_window_value(choices_.output_type)->header;
    // Only a merge names each row's export, by its folder name.
    ImportLook look(header, choices_.merging ? names : QStringList{});
    look.reserve(total_size(forms.exports));
    LookUi ui(*this);
    // The look writes nothing: it is a dry run to "-".
    forms.shared.dry_run = true;
    forms.shared.output = kNoFile;
    RunOutcome outcome =
        choices_.merging
            ? run(forms.exports, forms.shared, ui, silent, nowhere, &look)
            : run_one_of_list(forms.exports.front(), forms.shared, ui, silent, nowhere, &look);
    if (stop_ || outcome.result == RunResult::cancelled) return Look::stopped;
    if (!outcome.report) {
        // A failed merge look returns without a caption, so run_looks can look at each export
        // alone and show which one fails.
        if (unread_too) return Look::failed;
        table_.clear();
        show_caption(outcome.failure.empty() ? QString("Nothing to convert.") : q(outcome.failure));
        return Look::shown;
    }
    ConversionReport& report = *outcome.report;
    if (report.merged()) note_merge_figures(chosen, report);
    // When the home region is to be found, the dialog gets the region found in the exports with
    // its source, or an empty string when it came from elsewhere.
    if (report.merged() && choices_.find_home_region) {
        const HomeRegion& home = report.home;
        emit home_region_found(
            home.from == HomeRegion::From::exports
                ? q(region_with_name(home.region) + ", " + home_region_source(home))
                : QString());
    }
    look.add_left_out(report);
    report.output_path.clear();
    show_caption(q(report_summary(report)) + ".");
    // The look is moved into the table, which shows its rows.
    table_.show_look(std::move(look));
    emit table_shown();
    return Look::shown;
}

QStringList FleetController::output_files() const {
    QStringList outputs;
    // The outputs that a conversion of the ready rows would write.
    const Forms forms = forms_of(exports_.ready_rows());
    if (choices_.merging) {
        // A merge lists its one typed file, or nothing when none is typed.
        if (!forms.shared.output.empty()) outputs << q(forms.shared.output);
        return outputs;
    }
    // Each export's import path follows from the shared settings, as the command would name it in
    // a folder.
    const std::vector<RunSettings> each = settings_per_export(forms.exports, forms.shared);
    for (std::size_t n = 0; n < forms.exports.size(); ++n) {
        outputs << shown_path(q(import_path(forms.exports[n], each[n])));
    }
    return outputs;
}

QString FleetController::export_among(const QStringList& outputs) const {
    for (const QString& output : outputs) {
        for (const FleetExport& e : exports_.exports()) {
            // The first output that names the same file as a listed export, or empty;
            // writing_refusal uses it so that no export is written over.
            if (names_same_file(output.toStdString(), e.path.toStdString())) return output;
        }
    }
    return {};
}

void FleetController::tell_conversion_done(const FleetConversion& done, std::size_t imports) {
    if (done.cancelled) {
        // A cancelled run says whether some imports were written before it stopped.
        emit progress(done.written.isEmpty() ? "Cancelled: nothing was written."
                                             : "Cancelled: only the imports listed were written.",
                      0, 0);
        return;
    }
    // For example "3 of 4 imports written." when one export failed; a merge counts as one import.
    emit progress(QString("%1 of %2 imports written.").arg(done.written.size()).arg(imports), 0, 0);
}

QString FleetController::conversion_refusal(const QString& typed) const {
    // Empty means the conversion may start; anything else is the reason shown to the user.
    if (exports_.ready_rows().empty()) return "No export is ready to convert";
    const QString output = typed.trimmed();
    if (choices_.merging && output.isEmpty()) return "Choose the file of the one import (Output)";
    // Separate imports need a folder; an empty output is not refused here.
    if (!choices_.merging && !output.isEmpty() && !QFileInfo(output).isDir()) {
        return output + " is no folder; choose the folder of the imports";
    }
    return {};
}

QString FleetController::writing_refusal(const QStringList& paths, Written written) const {
    const QString export_file = export_among(paths);
    if (!export_file.isEmpty()) {
        return export_file + " is an export of the list and would be replaced by " +
               (written == Written::report ? "a report" : "an import");
    }
    // A report never goes over an import just written, as the command refuses it.
    if (written != Written::report) return {};
    // A report is checked against every import the last conversion wrote.
    for (const QString& path : paths) {
        for (const QString& import : imports_written_) {
            if (names_same_file(path.toStdString(), import.toStdString())) {
                return path + " is the import just written and would be replaced by a report";
            }
        }
    }
    return {};
}

QString FleetController::proposed_report(const QString& folder) const {
    // Expects at least one report kept by convert; the report goes beside the first import, or
    // into the folder when that import has no path.
    const std::string& import = reports_.front().second.output_path;
    return import.empty() ? folder : shown_path(q(page_beside_import(import)));
}

QStringList FleetController::reports_in(const QString& folder) const {
    QStringList paths;
    for (const auto& [name, report] : reports_) {
        // One report per kept report, named after its export's folder name.
        paths << shown_path(q(report_in_folder(folder.toStdString(), name)));
    }
    return paths;
}

bool FleetController::wait_for_looks() {
    // True means the caller must not convert now: a conversion runs, or a look runs or is pending
    // and conversion_wanted will ask for the conversion again.
    if (state_ == State::converting) return true;
    if (state_ == State::idle && !look_wanted_) return false;
    conversion_waits_ = true;
    // When every figure is known only the table look remains, which the conversion does not wait
    // for, so it is stopped.
    if (state_ == State::looking && !figures_unknown()) stop_ = true;
    emit state_changed();
    return true;
}

void FleetController::stop() {
    // Stops a running look or conversion at its next check and drops a conversion that waits.
    stop_ = true;
    conversion_waits_ = false;
}

FleetConversion FleetController::convert() {
    FleetConversion done;
    // Cleared first, so a refused or empty conversion leaves no imports for writing_refusal to
    // check.
    imports_written_.clear();
    const std::vector<std::size_t> chosen = exports_.ready_rows();
    // Returns the empty result when a look or a conversion runs, or when nothing is ready.
    if (state_ != State::idle || chosen.empty()) return done;
    // "converted" tells of this run alone: a run that fails or is refused leaves none of the one
    // before.
    for (const std::size_t i : chosen) {
        exports_.change(i, [](FleetExport& e) {
            if (e.state == FleetExport::State::converted) e.state = FleetExport::State::ready;
        });
    }
    // Any failed row in the list refuses the whole conversion, listed with its path and message.
    for (const FleetExport& e : exports_.exports()) {
        if (e.state == FleetExport::State::failed) done.refused << e.path + ": " + e.message;
    }
    if (!done.refused.isEmpty()) return done;
    Forms forms = forms_of(chosen);
    stop_ = false;
    reports_.clear();
    set_state(State::converting);
    // The bar starts at zero, out of 1000 per export.
    emit progress({}, 0, static_cast<int>(chosen.size() * 1000));
    std::vector<std::uint64_t> converted_ids;
    std::size_t written = 0;
    // Records one outcome: a written import with its summary, details and kept report, or a
    // failure; a name prefixes the texts of separate runs.
    const auto note = [&](const RunOutcome& outcome, const QString& name,
                          const std::string& report_name) {
        // The box warns when the last import holds no contacts.
        written = outcome.report ? outcome.report->rows_written : 0;
        if (outcome.result == RunResult::cancelled) {
            done.cancelled = true;
        } else if (outcome.report) {
            const QString summary = q(report_summary(*outcome.report));
            done.written << shown_path(q(outcome.output));
            done.summaries << (name.isEmpty() ? summary : name + ": " + summary);
            done.details += q(report_details(*outcome.report));
            reports_.emplace_back(report_name, *outcome.report);
        } else if (outcome.result == RunResult::no_rows) {
            done.failures << (name.isEmpty() ? QString("nothing to convert")
                                             : name + ": nothing to convert");
        } else {
            done.failures << (name.isEmpty() ? q(outcome.failure)
                                             : name + ": " + q(outcome.failure));
        }
    };
    // In separate runs the batch passes each export's outcome as it finishes; n indexes both
    // chosen and forms.names.
    ConvertUi ui(*this, chosen.size(), [&](std::size_t n, const RunOutcome& outcome) {
        const FleetExport& e = exports_[chosen[n]];
        note(outcome, e.path, forms.names[n]);
        if (outcome.report) converted_ids.push_back(e.id);
    });
    if (choices_.merging) {
        // A merge takes the decisions made in the table of the last look.
        forms.shared.decisions = table_.choices();
        const RunOutcome outcome = run(forms.exports, forms.shared, ui, trace_, errors_);
        // The merge outcome is noted without a name, so its summary stands alone.
        note(outcome, {}, "");
        if (outcome.report) {
            for (const std::size_t i : chosen) converted_ids.push_back(exports_[i].id);
        }
    } else {
        // The outcomes arrive through ConvertUi's export_done, so the returned list is not used.
        run_batch(forms.exports, forms.shared, ui, trace_, errors_);
    }
    trace_.flush();
    errors_.flush();
    // Rows are marked converted after the run, by id.
    for (const std::uint64_t id : converted_ids) {
        exports_.change_listed(id, [](FleetExport& e) { e.state = FleetExport::State::converted; });
    }
    // Only the last noted outcome's rows count, so this tells whether the last import holds no
    // contacts.
    done.wrote_no_contacts = written == 0;
    imports_written_ = done.written;
    tell_conversion_done(done, choices_.merging ? 1 : chosen.size());
    set_state(State::idle);
    // Changes not refused during the run (selection, output type, book name, merging, region)
    // leave a look wanted, and the run_looks they queued found the state converting, so the looks
    // run now.
    if (look_wanted_) QTimer::singleShot(0, this, [this] { run_looks(); });
    return done;
}

}  // namespace ondrel
