// The dialog for a fleet: several exports at once, looked at before they are converted into one
// import (merged) or one import each. The dialog is the view: its layout, keyboard, drops and
// boxes; what it does is its FleetController's.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <ostream>
#include <vector>

#include "records/trace.h"
#include "window/fleet_controller.h"
#include "window/window_dialogs.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;

namespace ondrel {

class FleetDialog : public QDialog {
    Q_OBJECT

public:
    // Conversions trace to `trace` and tell their failures on `errors`, as the main window's.
    FleetDialog(QWidget* parent, WindowDialogs& dialogs, Trace& trace, std::ostream& errors);
    ~FleetDialog() override;

    FleetController& controller() { return controller_; }
    // Adds the files, and the exports found in the folders, that are not in the list yet.
    void add_exports(const QStringList& paths);
    const std::vector<FleetExport>& exports() const { return controller_.exports().exports(); }
    bool looking() const { return controller_.looking(); }
    bool converting() const { return controller_.converting(); }
    // The Convert button: asks what must be asked, then converts (after the look in hand).
    void convert_clicked();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void reject() override;

private:
    void fit_on_screen();
    void build();
    QComboBox* build_region_menu();
    QWidget* build_exports();
    QWidget* build_import();
    QWidget* build_table();
    QWidget* build_actions();
    void set_up_keyboard();
    void connect_controller();

    void add_files_clicked();
    void add_folder_clicked();
    void remove_clicked();
    void browse_clicked();
    void save_report_clicked();
    void show_selected_choices();
    void selection_changed();
    void select_row(int row);
    int selected_row() const;
    void show_state();
    void show_table();
    void show_conversion(const FleetConversion& done);
    // No output is an export of the list, and replacing the existing ones is what the user
    // wants.
    bool outputs_may_be_written(const QStringList& outputs);
    // Says why, in a box, when the controller refuses to write `written` at one of the paths.
    bool refuses_writing(const QStringList& paths, FleetController::Written written);
    QString export_folder() const;

    WindowDialogs& dialogs_;
    FleetController controller_;
    bool shown_before_ = false;

    QTableView* export_list_ = nullptr;
    QPushButton* add_files_button_ = nullptr;
    QPushButton* add_folder_button_ = nullptr;
    QPushButton* remove_button_ = nullptr;
    QComboBox* maker_menu_ = nullptr;
    QComboBox* encoding_menu_ = nullptr;
    QComboBox* type_menu_ = nullptr;
    QLineEdit* book_name_ = nullptr;
    QComboBox* region_menu_ = nullptr;
    QRadioButton* merge_choice_ = nullptr;
    QRadioButton* per_export_choice_ = nullptr;
    QLineEdit* output_path_ = nullptr;
    QPushButton* browse_button_ = nullptr;
    QLabel* table_caption_ = nullptr;
    QCheckBox* only_problems_ = nullptr;
    QTableView* table_view_ = nullptr;
    QLabel* progress_label_ = nullptr;
    QProgressBar* progress_bar_ = nullptr;
    QPushButton* convert_button_ = nullptr;
    QPushButton* cancel_button_ = nullptr;
    QPushButton* save_report_button_ = nullptr;
    QPushButton* open_report_button_ = nullptr;
    QString last_page_;  // the report page saved last, which "Open report" shows
    QPushButton* close_button_ = nullptr;
};

}  // namespace ondrel
