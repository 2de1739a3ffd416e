// The program's one window: the form of a conversion and the preview of the chosen export.
#pragma once

#include "run/conversion_run.h"
#include "run/run_input.h"
#include "window/main_controller.h"

#include <QFrame>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "converters/layouts.h"
#include "converters/makers.h"
#include "records/trace.h"
#include "run/conversion_run.h"
#include "window/window_dialogs.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace ondrel {

class FleetDialog;

// The vendor menu: its initial value and, after it, the makers' labels in menu order.
extern const std::array<const char*, kMakers.size() + 1> g_vendor_list;
extern const char* const g_ver;

// What the window's command line asks for: no trace (--quiet, as the desktop menu starts it),
// and the files to open.
struct WindowArguments {
    bool quiet = false;
    QStringList files;
};
// `arguments` without the program's name.
WindowArguments window_arguments(QStringList arguments);

// Makes the application font smaller until the whole form fits in a window of that size.
void fit_application_font(QSize window);

class MainFrame : public QFrame {
    Q_OBJECT

public:
    // Builds the form in `master` (the root window). Trace lines go to `trace`, failure
    // descriptions of a conversion to `errors`.
    MainFrame(QWidget* master, WindowDialogs& dialogs, Trace& trace, std::ostream& errors);

    // What choosing a file does: the path, the preview and the recognised maker. Also for a
    // file named on the command line or dropped on the window.
    void open_export(const QString& path);
    // Several exports, or folders of them: the fleet dialog, opened with them in its list.
    void open_fleet(const QStringList& paths = {});
    // The fleet dialog once opened, else null.
    FleetDialog* fleet_dialog() const { return fleet_dialog_; }

    // Exactly five lines of the file, trimmed; fails (ConversionError) when it cannot be
    // opened, read or decoded.
    std::vector<std::string> preview_loader(const std::string& file_name) const;

    // Handlers.
    void om_vendor(const QString& label);
    void rb_normal();
    void rb_speed();
    // The output type chosen: traced, and the book name only for a layout that names one.
    void choose_layout(const LayoutInfo& layout);
    void clicked_fileopen_abk();
    void clicked_filesave_csv();
    void start_clicked();

    std::string exported_from;
    std::string abk_to_speed;
    std::vector<std::string> preview_lines;
    QWidget* master;
    QLineEdit* entry_abk = nullptr;
    QPlainTextEdit* txt_preview = nullptr;
    QLineEdit* entry_addrname = nullptr;
    QLineEdit* entry_csv = nullptr;
    QFrame* frm_vendor = nullptr;
    QComboBox* dropMenu1 = nullptr;
    // The export's text encoding: "as read" (the command's rule) or one chosen.
    QComboBox* encoding_menu = nullptr;
    QString dropVar;

    QPushButton* button_abk = nullptr;
    QPushButton* button_csv = nullptr;
    QPushButton* button_start = nullptr;
    QPushButton* button_fleet = nullptr;
    QRadioButton* radio_normal = nullptr;
    QRadioButton* radio_speed = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void build_rows();
    void set_up_keyboard();
    void connect_handlers();
    bool form_is_complete() const;
    void show_preview();
    // A typed path that cannot be shown says why in the preview box itself.
    void show_preview_failure(const std::string& description);
    // The path as the user typed it opens as if chosen, but a failure shows in the box.
    void open_typed_export(const QString& path);
    // False when the output holds the import this window wrote for another export and the
    // user does not want it replaced; `form` then takes another output the user chose.
    bool output_may_be_replaced(MainForm& form);
    // Converts the form, the window painting meanwhile under the busy cursor.
    RunOutcome convert_under_busy_cursor(const MainForm& form);
    // The outcome's box: the error, or the result with a way to save its report.
    void show_outcome(const RunOutcome& outcome);
    void save_report_of_outcome(const RunOutcome& outcome);
    // Chooses the maker whose format the file shows. When none shows, a maker recognised for
    // the previous file is unchosen again, and one chosen by hand stays.
    void choose_recognised_vendor(const std::string& file_name);

    WindowDialogs& dialogs_;
    Trace& trace_;
    std::ostream& errors_;
    QButtonGroup* output_type_group_ = nullptr;
    MainController controller_;
    // The path last opened, so that leaving the field unchanged does not open it again.
    QString opened_path_;
    FleetDialog* fleet_dialog_ = nullptr;
};

}  // namespace ondrel
