// The dialog for a fleet: several exports at once, looked at before they are converted into one
// import (merged) or one import each, through the same run as the command's.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/run/conversion_report.h"
#include "app/window/window_dialogs.h"
#include "records/trace.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class QTableWidget;

namespace ondrel {

class FleetTable;

// One export of the list, with what its last look found.
struct FleetExport {
    enum class State { unread, ready, failed, converted };
    std::uint64_t id = 0;
    QString path;
    QString maker;  // a vendor label, or "" when none is recognised or chosen
    State state = State::unread;
    QString message;  // why it failed
    std::size_t contacts = 0;
    std::size_t left_out = 0;
    std::optional<std::size_t> duplicates;  // known from a look at the merge
    std::size_t warnings = 0;
};

class FleetDialog : public QDialog {
    Q_OBJECT

public:
    // Conversions trace to `trace` and tell their failures on `errors`, as the main window's.
    FleetDialog(QWidget* parent, WindowDialogs& dialogs, Trace& trace, std::ostream& errors);
    ~FleetDialog() override;

    // Adds the files, and the exports found in the folders, that are not in the list yet.
    void add_exports(const QStringList& paths);
    const std::vector<FleetExport>& exports() const { return exports_; }
    // A look is running or waiting to run: the list's figures and the table may still change.
    bool looking() const { return looking_ || look_pending_; }
    // Converting, or asked to convert once the look in hand has stopped.
    bool converting() const { return converting_ || convert_requested_; }
    // Where each import goes: the merge's file, or the file of each ready export.
    QStringList output_files() const;

    QTableWidget* export_list = nullptr;
    QPushButton* add_files_button = nullptr;
    QPushButton* add_folder_button = nullptr;
    QPushButton* remove_button = nullptr;
    QComboBox* maker_menu = nullptr;
    QComboBox* type_menu = nullptr;
    QLineEdit* book_name = nullptr;
    QRadioButton* merge_choice = nullptr;
    QRadioButton* per_export_choice = nullptr;
    QLineEdit* output_path = nullptr;
    QPushButton* browse_button = nullptr;
    QLabel* table_caption = nullptr;
    QCheckBox* only_problems = nullptr;
    QTableView* table_view = nullptr;
    FleetTable* table = nullptr;
    QLabel* progress_label = nullptr;
    QProgressBar* progress_bar = nullptr;
    QPushButton* convert_button = nullptr;
    QPushButton* cancel_button = nullptr;
    QPushButton* save_report_button = nullptr;
    QPushButton* close_button = nullptr;

    void convert_clicked();
    void cancel_clicked();
    void save_report_clicked();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void reject() override;

private:
    struct LookUi;
    struct ConvertUi;

    void fit_on_screen();
    void build();
    QWidget* build_exports();
    QWidget* build_import();
    QWidget* build_table();
    QWidget* build_actions();
    void set_up_keyboard();

    void add_files_clicked();
    void add_folder_clicked();
    void remove_clicked();
    void maker_chosen(int index);
    void browse_clicked();
    void selection_changed();

    // After any change: the figures and the table looked at anew, once the events are through.
    void schedule_look(bool exports_too);
    void run_looks();
    // False when a change stopped it.
    bool look_at_exports();
    // The table's look: of the ready exports, or with `unread_too` of all with a maker, whose
    // figures it then tells; `failed` when one of those fails the merge.
    enum class Look { shown, stopped, failed };
    Look look_at_table(bool unread_too);
    static void fail_for_want_of_maker(FleetExport& e);
    void show_exports();
    void show_busy(bool running);

    bool merging() const;
    std::string output_type() const;
    int selected_export() const;
    std::vector<std::size_t> ready_exports() const;
    // The merge's shared form, or an export's own; `output` as the run takes it.
    struct Forms;
    Forms forms_of(const std::vector<std::size_t>& chosen) const;
    bool outputs_may_be_written(const QStringList& outputs);
    void convert(const std::vector<std::size_t>& chosen);

    WindowDialogs& dialogs_;
    Trace& trace_;
    std::ostream& errors_;
    std::vector<FleetExport> exports_;
    std::uint64_t next_id_ = 1;
    bool looking_ = false;
    bool look_pending_ = false;
    bool look_exports_pending_ = false;
    bool look_cancel_ = false;
    bool converting_ = false;
    bool convert_requested_ = false;
    bool shown_before_ = false;
    bool convert_cancel_ = false;
    // The reports of the last conversion, with the names their files take in a folder.
    std::vector<std::pair<std::string, ConversionReport>> reports_;
};

}  // namespace ondrel
