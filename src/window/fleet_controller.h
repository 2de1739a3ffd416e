// What the fleet dialog does, without its widgets: the list of exports, the looks that give
// the list its figures and the table its rows, and the conversion, through the same run as the
// command's. One state says which of them runs; the dialog shows it and asks the questions.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "records/trace.h"
#include "run/conversion_report.h"
#include "run/conversion_run.h"
#include "window/export_list.h"
#include "window/fleet_table.h"

namespace ondrel {

// What the user chose of the import.
struct FleetChoices {
    std::string output_type;  // a layout's window value
    std::string book_name = "Local";
    bool merging = true;
    // The merge's file, or the folder of one import each ("": each beside its export).
    QString output;
    // Where fax numbers without a country code are dialled ("DE"; "" for nowhere).
    std::string home_region;
    bool find_home_region = true;  // in the exports of a merge, else home_region
};

// What a conversion wrote and what failed, for the dialog's boxes.
struct FleetConversion {
    QStringList written;    // the imports' paths
    QStringList summaries;  // a line each
    QStringList failures;
    // The exports of the list that failed before the conversion ("path: why"): then nothing
    // was converted or written, as the command writes nothing when one of its exports fails.
    QStringList refused;
    QString details;
    bool cancelled = false;
    bool wrote_no_contacts = false;
};

class FleetController : public QObject {
    Q_OBJECT

public:
    enum class State { idle, looking, converting };

    // Conversions trace to `trace` and tell their failures on `errors`; looks are silent.
    FleetController(Trace& trace, std::ostream& errors, QObject* parent = nullptr);

    ExportList& exports() { return exports_; }
    const ExportList& exports() const { return exports_; }
    FleetTable& table() { return table_; }
    const FleetChoices& choices() const { return choices_; }
    State state() const { return state_; }
    // A look runs or waits to run: the list's figures and the table may still change.
    bool looking() const;
    // Converting, or about to once the look in hand has stopped.
    bool converting() const;

    // The changes a user makes; each looks anew at what it changes, once the events that
    // caused it are through.
    void add(const QStringList& files_or_folders);
    void remove(std::size_t row);
    void choose_maker(std::size_t row, const QString& label);
    // The text encoding of the export at `row`, chosen by hand ("" to read it as the command
    // does): it is looked at anew.
    void choose_encoding(std::size_t row, const QString& encoding);
    void select(int row);
    void set_output_type(const std::string& window_value);
    void set_book_name(const std::string& name);
    void set_merging(bool merging);
    void set_output(const QString& output);
    void set_home_region(const std::string& region, bool find);

    // Where each import goes: the merge's file, or the file of each ready export.
    QStringList output_files() const;
    // Why the ready exports cannot be converted into `output` (the field as typed), or "".
    QString conversion_refusal(const QString& output) const;
    // What the dialog writes at paths the user chose.
    enum class Written { import, report };
    // Why none of `paths` may take what is written there: one is an export of the list, or for
    // a report, an import the last conversion wrote; or "".
    QString writing_refusal(const QStringList& paths, Written written) const;
    // The report page proposed for the one report of the last conversion: beside its import,
    // else `folder`.
    QString proposed_report(const QString& folder) const;
    // The files of the last conversion's reports in `folder`, named as their imports are.
    QStringList reports_in(const QString& folder) const;

    // Asks for a conversion once the looks allow it: the look in hand stops, unless the
    // exports' figures are still to be found (which exports are ready is what a conversion
    // takes), then conversion_wanted is told. False when nothing had to wait: convert at once.
    bool wait_for_looks();
    // Converts the ready exports (idle only).
    FleetConversion convert();
    // Stops the look or the conversion in hand.
    void stop();
    // The reports of the last conversion, with the names their files take in a folder.
    const std::vector<std::pair<std::string, ConversionReport>>& reports() const {
        return reports_;
    }

signals:
    void state_changed();
    void progress(const QString& text, int done, int of);
    void caption_changed(const QString& caption);
    // A merge's look found where its numbers are dialled ("DE (Germany), found in the exports:
    // ..."), or found none ("").
    void home_region_found(const QString& found);
    // The table holds a new look's rows.
    void table_shown();
    void conversion_wanted();

private:
    struct LookUi;
    struct ConvertUi;
    struct Forms;
    enum class Look { shown, stopped, failed };

    void set_state(State state);
    void schedule_look(bool exports_too);
    void run_looks();
    bool recognise_makers();
    bool look_at_exports();
    Look look_at_table(bool unread_too);
    void show_caption(const QString& caption);
    Forms forms_of(const std::vector<std::size_t>& chosen) const;
    void note_merge_figures(const std::vector<std::size_t>& chosen, const ConversionReport& report);
    bool figures_unknown() const;
    // The first of `outputs` that is an export of the list, or "".
    QString export_among(const QStringList& outputs) const;
    // The progress line at a conversion's end: how many of the `imports` were written.
    void tell_conversion_done(const FleetConversion& done, std::size_t imports);

    Trace& trace_;
    std::ostream& errors_;
    ExportList exports_;
    FleetTable table_;
    FleetChoices choices_;
    int selected_ = -1;
    State state_ = State::idle;
    // What the next look is to look at: the table, and the exports' figures too.
    bool look_wanted_ = false;
    bool exports_look_wanted_ = false;
    // The look or conversion in hand is to stop.
    bool stop_ = false;
    // A conversion waits for the looks.
    bool conversion_waits_ = false;
    std::vector<std::pair<std::string, ConversionReport>> reports_;
    QStringList imports_written_;  // by the latest conversion
};

}  // namespace ondrel
