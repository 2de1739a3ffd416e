#include "window/MainFrame.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>

#include "app/version.h"
#include "converters/layouts.h"
#include "reading/preview.h"
#include "reading/text.h"
#include "run/conversion_run.h"
#include "run/report_box.h"
#include "run/run_ui.h"
#include "window/FleetDialog.h"
#include "window/encoding_menu.h"
#include "window/event_pump.h"
#include "window/focus_frame.h"
#include "window/shown_text.h"

namespace ondrel {

const std::array<const char*, kMakers.size() + 1> g_vendor_list = [] {
    std::array<const char*, kMakers.size() + 1> list{""};
    for (std::size_t i = 0; i < kMakers.size(); ++i) list[i + 1] = kMakers[i]->label;
    return list;
}();
const char* const g_ver = kVersion;

namespace {

constexpr int kPreviewLines = 5;
constexpr std::size_t kPreviewWidth = 55;

// Widths are counted in average character widths of the widget's font.
int chars(const QWidget* widget, int count) {
    return widget->fontMetrics().averageCharWidth() * count;
}

// A width in characters, but never so narrow that the widget's own text is cut.
template <typename W>
W* sized(W* widget, int count, int extra = 0) {
    widget->setFixedWidth(std::max(chars(widget, count) + extra, widget->sizeHint().width()));
    return widget;
}

// A row frame: its own grid with a first column of labels and buttons and a second one of
// fields and choices.
QGridLayout* row_grid(QWidget* frame) {
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    return grid;
}

// One widget of a row: its width in characters (plus `extra` pixels of its own frame), its
// margins and the side of its cell it keeps to.
struct Cell {
    QWidget* widget;
    int width_chars;
    int extra;
    int margin_x;
    int margin_y;
    Qt::Alignment anchor;
};

// Places `widget` in a cell with margins on both sides, keeping to `anchor`.
void place(QGridLayout* grid, QWidget* widget, int row, int column, int margin_x, int margin_y,
           Qt::Alignment anchor) {
    auto* cell = new QWidget;
    auto* layout = new QGridLayout(cell);
    layout->setContentsMargins(margin_x, margin_y, margin_x, margin_y);
    layout->addWidget(widget, 0, 0, anchor);
    grid->addWidget(cell, row, column, anchor);
}

// A row frame with one cell per column, in order.
QFrame* row_frame(std::initializer_list<Cell> cells) {
    auto* frame = new QFrame;
    QGridLayout* grid = row_grid(frame);
    int column = 0;
    for (const Cell& cell : cells) {
        place(grid, sized(cell.widget, cell.width_chars, cell.extra), 0, column++, cell.margin_x,
              cell.margin_y, cell.anchor);
    }
    return frame;
}

// The window repaints after each batch while a large export converts; clicks and keys wait
// for the end.
class WindowRunUi : public RunUi {
public:
    void keep_responsive() override { pump_.pump(); }

private:
    EventPump pump_{EventPump::UserInput::waits, 0};
};

// The local files and folders among the dropped URLs, each whole, with its drive on Windows,
// as the open dialog gives it.
QStringList dropped_files(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            files << shown_path(QFileInfo(url.toLocalFile()).absoluteFilePath());
        }
    }
    return files;
}

std::string preview_trace_line(int number, const std::string& line) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "add: (%d.%d)", number, 0);
    return prefix + line;
}

}  // namespace

MainFrame::MainFrame(QWidget* master_window, WindowDialogs& dialogs, Trace& trace,
                     std::ostream& errors)
    : QFrame(master_window),
      master(master_window),
      dropVar("Select the vendor"),
      dialogs_(dialogs),
      trace_(trace),
      errors_(errors),
      controller_(trace, errors) {
    master->setWindowTitle(QString("Ondrel ") + g_ver);
    auto* root_grid = qobject_cast<QGridLayout*>(master->layout());
    if (!root_grid) {
        root_grid = new QGridLayout(master);
        root_grid->setContentsMargins(0, 0, 0, 0);
    }
    root_grid->addWidget(this, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    build_rows();
    setAcceptDrops(true);
    // A file dropped on the path or the preview opens it rather than pasting its address.
    entry_abk->setAcceptDrops(false);
    txt_preview->setAcceptDrops(false);
}

namespace {

constexpr Qt::Alignment kNorthWest = Qt::AlignLeft | Qt::AlignTop;
constexpr Qt::Alignment kWest = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kEast = Qt::AlignRight | Qt::AlignVCenter;

QFrame* description_row() {
    auto* frame = new QFrame;
    place(row_grid(frame),
          new QLabel("Address book to .csv for Kovalt Teravane MFP (Fax and Email only!)"), 0, 0,
          10, 8, Qt::AlignCenter);
    return frame;
}

// A file button and the field of its path.
QFrame* file_row(QPushButton* button, QLineEdit* entry, int margin_y) {
    const Cell button_cell{.widget = button,
                           .width_chars = 20,
                           .extra = 12,
                           .margin_x = 10,
                           .margin_y = margin_y,
                           .anchor = kWest};
    const Cell entry_cell{.widget = entry,
                          .width_chars = 55,
                          .extra = 8,
                          .margin_x = 4,
                          .margin_y = margin_y,
                          .anchor = kWest};
    return row_frame({button_cell, entry_cell});
}

QGroupBox* preview_row(QPlainTextEdit* preview) {
    auto* frame = new QGroupBox("Preview");
    frame->setFixedSize(480, 112);
    auto* grid = row_grid(frame);
    preview->setReadOnly(true);
    preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    preview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    preview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    preview->setFixedHeight(preview->fontMetrics().lineSpacing() * kPreviewLines +
                            2 * (preview->frameWidth() + 4));
    grid->setColumnStretch(0, 1);
    place(grid, preview, 0, 0, 6, 1, Qt::AlignTop);
    return frame;
}

// A label in the first column and a field of the form in the second; the label's Alt letter
// reaches the field.
QFrame* labelled_row(const char* label, Qt::Alignment label_anchor, QWidget* field, int field_chars,
                     int field_extra, int field_margin_x) {
    auto* label_widget = new QLabel(label);
    label_widget->setBuddy(field);
    const Cell label_cell{.widget = label_widget,
                          .width_chars = 20,
                          .extra = 0,
                          .margin_x = 10,
                          .margin_y = 5,
                          .anchor = label_anchor};
    const Cell field_cell{.widget = field,
                          .width_chars = field_chars,
                          .extra = field_extra,
                          .margin_x = field_margin_x,
                          .margin_y = 5,
                          .anchor = kWest};
    return row_frame({label_cell, field_cell});
}

// The maker and, beside it, the export's text encoding.
QFrame* vendor_row(QComboBox* menu, QComboBox* encoding_menu) {
    auto* vendor_label = new QLabel("&Exported from ...");
    vendor_label->setBuddy(menu);
    auto* encoding_label = new QLabel("Enco&ding");
    encoding_label->setBuddy(encoding_menu);
    const auto cell = [](QWidget* widget, int chars, int extra, int margin_x,
                         Qt::Alignment anchor) {
        return Cell{.widget = widget,
                    .width_chars = chars,
                    .extra = extra,
                    .margin_x = margin_x,
                    .margin_y = 5,
                    .anchor = anchor};
    };
    return row_frame({cell(vendor_label, 20, 0, 10, kEast), cell(menu, 22, 24, 4, kWest),
                      cell(encoding_label, 8, 0, 10, kEast),
                      cell(encoding_menu, 13, 24, 4, kWest)});
}

QFrame* output_type_row(QRadioButton* normal, QRadioButton* speed) {
    auto* frame = new QFrame;
    auto* grid = row_grid(frame);
    place(grid, sized(new QLabel("Choose output type"), 20), 0, 0, 10, 5, kNorthWest);
    place(grid, normal, 0, 1, 10, 5, kNorthWest);
    place(grid, speed, 1, 1, 10, 0, kNorthWest);
    return frame;
}

QFrame* addr_name_row(QLineEdit* entry) {
    return labelled_row("&Address Book Name", kWest, entry, 55, 8, 10);
}

// The start button in the middle, the fleet button at the right end of the row.
QFrame* start_row(QPushButton* button, QPushButton* fleet) {
    auto* frame = new QFrame;
    QGridLayout* grid = row_grid(frame);
    place(grid, sized(button, 31, 12), 0, 0, 0, 5, Qt::AlignCenter);
    place(grid, fleet, 0, 0, 10, 5, Qt::AlignRight | Qt::AlignVCenter);
    return frame;
}

}  // namespace

void MainFrame::build_rows() {
    auto* frame_grid = new QGridLayout(this);
    frame_grid->setContentsMargins(0, 0, 0, 0);
    frame_grid->setSpacing(0);
    auto add_row = [&](int row, QWidget* frame, int margin_x, int margin_y,
                       Qt::Alignment anchor = kNorthWest) {
        place(frame_grid, frame, row, 0, margin_x, margin_y, anchor);
    };

    // An "&" marks the letter that Alt reaches the control with, shown underlined.
    button_abk = new QPushButton("&Input File (*.abk, *.csv)");
    entry_abk = new QLineEdit;
    txt_preview = new QPlainTextEdit;
    dropMenu1 = new QComboBox;
    dropMenu1->setPlaceholderText(dropVar);
    for (std::size_t i = 1; i < g_vendor_list.size(); ++i) dropMenu1->addItem(g_vendor_list[i]);
    dropMenu1->setCurrentIndex(-1);
    encoding_menu = new QComboBox;
    encoding_menu->setObjectName("encoding_menu");
    fill_encoding_menu(encoding_menu);
    radio_normal = new QRadioButton("convert to &Normal Address Book");
    radio_speed = new QRadioButton("convert to &SpeedDial(s)");
    output_type_group_ = new QButtonGroup(this);
    output_type_group_->addButton(radio_normal, 1);
    output_type_group_->addButton(radio_speed, 2);
    entry_addrname = new QLineEdit("Local");
    button_csv = new QPushButton("&Output File (*.csv)");
    entry_csv = new QLineEdit;
    button_start = new QPushButton("&Convert to a .csv file for Kovalt!");
    button_fleet = new QPushButton("&Fleet...");
    button_fleet->setToolTip("Several exports at once: one import for all, or one each");

    add_row(0, description_row(), 0, 0);
    add_row(1, file_row(button_abk, entry_abk, 5), 0, 0);
    add_row(2, preview_row(txt_preview), 10, 0);
    frm_vendor = vendor_row(dropMenu1, encoding_menu);
    add_row(3, frm_vendor, 0, 0);
    add_row(4, output_type_row(radio_normal, radio_speed), 0, 0);
    add_row(6, addr_name_row(entry_addrname), 0, 10);
    add_row(7, file_row(button_csv, entry_csv, 0), 0, 0);
    // As wide as the frame: the start button stays in the middle.
    add_row(8, start_row(button_start, button_fleet), 0, 10, Qt::AlignTop);
    set_up_keyboard();
    connect_handlers();
}

// The keys people expect: Tab through every control in the order they read it, Alt and the
// underlined letter for each button, choice and field, Enter for the start button,
// Ctrl+Q and Ctrl+W to close.
void MainFrame::set_up_keyboard() {
    txt_preview->setTabChangesFocus(true);
    // A read-only box shows no cursor: its frame shows where the focus is.
    show_focus_frame(txt_preview);
    const std::vector<QWidget*> order = {button_abk,    entry_abk,    txt_preview,  dropMenu1,
                                         encoding_menu, radio_normal, radio_speed,  entry_addrname,
                                         button_csv,    entry_csv,    button_start, button_fleet};
    for (QWidget* widget : order) widget->setFocusPolicy(Qt::StrongFocus);
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    // Enter starts through keyPressEvent: the start button is not drawn as the default one,
    // which styles draw as if it had the focus, so that the focus shows where it is.
    for (const char* keys : {"Ctrl+Q", "Ctrl+W"}) {
        connect(new QShortcut(QKeySequence(keys), master), &QShortcut::activated, master,
                &QWidget::close);
    }
}

bool MainFrame::form_is_complete() const {
    return !entry_abk->text().trimmed().isEmpty() && !exported_from.empty() &&
           !abk_to_speed.empty();
}

// Enter starts the conversion once the form is complete; in the input field it opens the
// typed path instead.
void MainFrame::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || focusWidget() == entry_abk) {
        QFrame::keyPressEvent(event);
        return;
    }
    event->accept();
    if (!form_is_complete()) return;
    start_clicked();
    trace_.flush();
    errors_.flush();
}

void MainFrame::connect_handlers() {
    // Every handler's trace reaches the terminal as soon as it has run.
    const auto traced = [this](auto handler) {
        return [this, handler](auto&&...) {
            handler();
            trace_.flush();
            errors_.flush();
        };
    };
    connect(dropMenu1, &QComboBox::activated, this, [this](int index) {
        om_vendor(dropMenu1->itemText(index));
        controller_.maker_chosen_by_hand();
        trace_.flush();
    });
    connect(radio_normal, &QRadioButton::clicked, this, traced([this] { rb_normal(); }));
    connect(radio_speed, &QRadioButton::clicked, this, traced([this] { rb_speed(); }));
    connect(button_abk, &QPushButton::clicked, this, traced([this] { clicked_fileopen_abk(); }));
    connect(button_csv, &QPushButton::clicked, this, traced([this] { clicked_filesave_csv(); }));
    connect(button_start, &QPushButton::clicked, this, traced([this] { start_clicked(); }));
    connect(button_fleet, &QPushButton::clicked, this, [this] { open_fleet(); });
    // A typed or pasted path opens when Enter is pressed or the field is left.
    connect(entry_abk, &QLineEdit::editingFinished, this, traced([this] {
                if (entry_abk->text() != opened_path_) open_typed_export(entry_abk->text());
            }));
}

WindowArguments window_arguments(QStringList arguments) {
    const bool quiet = arguments.removeAll("--quiet") + arguments.removeAll("-q") > 0;
    return {quiet, arguments};
}

void fit_application_font(QSize window) {
    std::ostringstream sink;
    Trace trace(sink);
    QtDialogs dialogs;
    QFont font = QApplication::font();
    if (font.pixelSize() <= 0) font.setPixelSize(QFontMetrics(font).height() * 3 / 4 + 1);
    constexpr int kSmallestPixels = 8;
    while (font.pixelSize() > kSmallestPixels) {
        QApplication::setFont(font);
        QWidget probe;
        MainFrame frame(&probe, dialogs, trace, sink);
        const QSize needed = frame.sizeHint();
        if (needed.width() <= window.width() && needed.height() <= window.height()) return;
        font.setPixelSize(font.pixelSize() - 1);
    }
    QApplication::setFont(font);
}

void MainFrame::om_vendor(const QString& label) {
    dropVar = label;
    exported_from = label.toStdString();
    trace_.line("After: ", exported_from);
}

void MainFrame::rb_normal() {
    choose_layout(layout_info(Layout::normal));
}

void MainFrame::rb_speed() {
    choose_layout(layout_info(Layout::speed));
}

void MainFrame::choose_layout(const LayoutInfo& layout) {
    abk_to_speed = layout.window_value;
    entry_addrname->setEnabled(layout.names_a_book);
    trace_.line(abk_to_speed);
}

std::vector<std::string> MainFrame::preview_loader(const std::string& file_name) const {
    return read_first_lines(file_name, kPreviewLines);
}

void MainFrame::clicked_fileopen_abk() {
    open_export(dialogs_.open_file(this, "Choose the address book file", "./",
                                   "Address Book File (*.abk *.csv)"));
}

// A file dropped on the window is opened as if chosen in the open dialog; several files, or a
// folder, go to the fleet dialog.
void MainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (!dropped_files(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainFrame::dropEvent(QDropEvent* event) {
    const QStringList paths = dropped_files(event->mimeData());
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    if (paths.size() > 1 || QFileInfo(paths.front()).isDir()) {
        open_fleet(paths);
        return;
    }
    open_export(paths.front());
    trace_.flush();
}

void MainFrame::open_fleet(const QStringList& paths) {
    if (!fleet_dialog_) fleet_dialog_ = new FleetDialog(master, dialogs_, trace_, errors_);
    fleet_dialog_->show();
    fleet_dialog_->raise();
    fleet_dialog_->activateWindow();
    if (!paths.isEmpty()) fleet_dialog_->add_exports(paths);
}

void MainFrame::open_export(const QString& path) {
    trace_.line(path.toStdString());
    // Shown as the system writes paths: with "\" on Windows, which a dialog's answer lacks.
    entry_abk->setText(shown_path(path));
    opened_path_ = entry_abk->text();
    try {
        preview_lines = preview_loader(path.toStdString());
        show_preview();
    } catch (const std::exception& error) {
        trace_.line(error.what());
    }
    if (!path.isEmpty()) choose_recognised_vendor(path.toStdString());
}

void MainFrame::open_typed_export(const QString& path) {
    opened_path_ = path;
    trace_.line(path.toStdString());
    try {
        preview_lines = preview_loader(path.toStdString());
        show_preview();
    } catch (const std::exception& error) {
        trace_.line(error.what());
        show_preview_failure(error.what());
    }
    if (!path.isEmpty()) choose_recognised_vendor(path.toStdString());
}

void MainFrame::show_preview_failure(const std::string& description) {
    preview_lines.clear();
    txt_preview->setPlainText("No preview: " + q(description));
}

void MainFrame::choose_recognised_vendor(const std::string& file_name) {
    const std::string maker = controller_.maker_after_opening(file_name, exported_from);
    if (maker.empty()) {
        if (exported_from.empty()) return;
        dropMenu1->setCurrentIndex(-1);
        exported_from.clear();
        dropVar = dropMenu1->placeholderText();
        return;
    }
    dropMenu1->setCurrentIndex(dropMenu1->findText(q(maker)));
    if (exported_from != maker) om_vendor(q(maker));
}

void MainFrame::show_preview() {
    txt_preview->setReadOnly(false);
    QString text;
    for (int number = 1; number <= kPreviewLines; ++number) {
        const std::string& line = preview_lines[static_cast<std::size_t>(number - 1)];
        trace_.line(preview_trace_line(number, line));
        text += q(std::string(first_code_points(line, kPreviewWidth))) + "\n";
    }
    txt_preview->setPlainText(text);
    txt_preview->setReadOnly(true);
}

void MainFrame::clicked_filesave_csv() {
    // An empty field gives the working directory, whose folder is its parent.
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(entry_abk->text()));
    const QString folder = QFileInfo(absolute).absolutePath();
    const QString path = dialogs_.save_file(this, "Save as ...", folder, "CSV File (*.csv)");
    trace_.line(path.toStdString());
    entry_csv->setText(shown_path(path));
}

bool MainFrame::output_may_be_replaced(MainForm& form) {
    while (const std::optional<ImportOfAnother> another = controller_.import_of_another(form)) {
        const QString question =
            shown_path(q(another->output)) + "\nholds the import written earlier for " +
            shown_path(q(another->earlier_export)) + ".\nReplace it with the contacts of " +
            shown_path(q(another->input)) + "?";
        switch (dialogs_.replace_question(master, question, true)) {
            case ReplaceAnswer::replace:
                return true;
            case ReplaceAnswer::cancel:
                return false;
            case ReplaceAnswer::choose_another:
                clicked_filesave_csv();
                if (entry_csv->text().isEmpty()) return false;
                form.output = entry_csv->text().trimmed().toStdString();
                break;
        }
    }
    return true;
}

void MainFrame::start_clicked() {
    // Typed fields are trimmed: a space typed or pasted at an end is no part of a path.
    MainForm form{entry_abk->text().trimmed().toStdString(),
                  exported_from,
                  abk_to_speed,
                  entry_addrname->text().toStdString(),
                  entry_csv->text().trimmed().toStdString(),
                  encoding_menu->currentData().toString().toStdString()};
    if (!output_may_be_replaced(form)) return;
    show_outcome(convert_under_busy_cursor(form));
}

RunOutcome MainFrame::convert_under_busy_cursor(const MainForm& form) {
    WindowRunUi ui;
    master->setCursor(Qt::WaitCursor);
    ui.keep_responsive();
    RunOutcome outcome = controller_.convert(form, ui);
    master->unsetCursor();
    ui.keep_responsive();
    return outcome;
}

void MainFrame::show_outcome(const RunOutcome& outcome) {
    if (!outcome.failure.empty()) {
        dialogs_.error_box(master, kErrorTitle, q(outcome.failure));
        return;
    }
    if (!outcome.report) return;
    const ConversionReport& report = *outcome.report;
    // An output of no contacts is a success to look at twice.
    const bool warning = report.rows_written == 0;
    const bool wanted =
        dialogs_.info_box(master, result_message(outcome), q(report_summary(report)),
                          q(report_details(report)), warning, true);
    if (wanted) save_report_of_outcome(outcome);
}

// The page first, proposed beside the import; the CSV for a name that does not end in ".html".
void MainFrame::save_report_of_outcome(const RunOutcome& outcome) {
    const QString path =
        dialogs_.save_file(master, "Save report as ...", shown_path(q(proposed_report(outcome))),
                           "Report page (*.html);;CSV File (*.csv)");
    if (path.isEmpty()) return;
    try {
        save_report_of(outcome, path.toStdString());
    } catch (const std::exception& error) {
        dialogs_.error_box(master, kErrorTitle, q(error.what()));
    }
}

}  // namespace ondrel
