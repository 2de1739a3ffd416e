/*
 * A dialog that gathers many address-book exports (files, folders, drops), recognises each one's
 * maker and dry-runs them ("looks") to fill the export list's counts and a table of the rows that
 * would be written. It then converts them into one merged import or into one import per export,
 * and can save the reports. Each change calls schedule_look, which queues run_looks on a zero
 * timer; a look under way is stopped through look_cancel_, which LookUi hands to the run as its
 * cancel request. Exports are kept in exports_ with an id that survives removals, so a look that
 * finishes after the list changed finds its export again. A conversion waits for any look to stop,
 * locks the controls through show_busy and marks the exports it wrote as converted.
 */
#include "app/window/FleetDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "app/run/conversion_run.h"
#include "app/run/export_names.h"
#include "app/window/fleet_table.h"
#include "app/window/focus_frame.h"
#include "converters/layouts.h"
#include "converters/makers.h"
#include "converters/recognise.h"
#include "platform/files.h"
#include "reading/text.h"

namespace ondrel {
namespace {

// The events are handled, and the progress shown, at most this often while a run reads: each
// time costs a layout of the dialog, which a batch of a thousand contacts does not.
constexpr qint64 kResponsiveEveryMs = 25;

// Handles the events now and then while a run reads: at its first batch, so that a click made
// before the run began is seen however fast the run is, and then every kResponsiveEveryMs.
class EventPump {
public:
    // True when it is time: the events were handled.
    bool pump() {
        // The clock is invalid until its first restart, so the first call handles the events at
        // once; after that only a call 25 ms or more later does: calls at 0, 10 and 30 ms pump at
        // 0 and 30.
        if (clock_.isValid() && clock_.elapsed() < kResponsiveEveryMs) return false;
        // Clicks and edits handled here may set the cancel flags that the run asks for next.
        QApplication::processEvents();
        clock_.restart();
        return true;
    }

private:
    QElapsedTimer clock_;
};

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Paths as the system writes them: with "\" on Windows.
QString shown_path(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The bytes of the exports, which their look's rows take about as many of.
std::size_t total_size(const std::vector<ConversionForm>& forms) {
    // QFileInfo gives 0 for a file it cannot find, and the max keeps any negative size from
    // wrapping in the unsigned sum.
    std::size_t bytes = 0;
    for (const ConversionForm& form : forms) {
        bytes +=
            static_cast<std::size_t>(std::max<qint64>(0, QFileInfo(q(form.input_path)).size()));
    }
    return bytes;
}

// "Book.CSV" and "list.abk" pass; "Book.csv.kovalt.csv" and "Book.report.csv" do not, as imports
// and reports written earlier.
bool is_export_name(const QString& name) {
    const QString lower = name.toLower();
    if (!lower.endsWith(".csv") && !lower.endsWith(".abk")) return false;
    return !is_written_name(name.toStdString());
}

// The exports in a folder and the folders in it (a technician keeps one per printer), in
// name order; earlier imports are no exports.
QStringList exports_in_folder(const QString& folder) {
    QStringList found;
    // Walks the subfolders too, taking only readable files.
    QDirIterator files(folder, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // A file is taken only when its name looks like an export's and is_kovalt_import rejects
        // its path.
        if (is_export_name(files.fileName()) && !is_kovalt_import(path.toStdString())) {
            found << path;
        }
    }
    // Sorted so that the order of the list does not depend on the order the file system gives.
    found.sort();
    return found;
}

QString state_text(const FleetExport& fleet_export) {
    switch (fleet_export.state) {
        case FleetExport::State::unread:
            return "looking...";
        case FleetExport::State::ready:
            return "ready";
        case FleetExport::State::failed:
            return "failed: " + fleet_export.message;
        case FleetExport::State::converted:
            return "converted";
    }
    // Reached only for a value outside the four states.
    return {};
}

// The path column, the one that takes the spare width.
constexpr int kExportColumn = 0;

// The output of a look: it writes nothing, and where the import will go is checked when it is
// converted ("-", standard output, which a dry run takes as it is).
const std::string kNoFile = "-";

}  // namespace

// Looks run while the dialog stays usable: any change stops the look, which starts anew.
struct FleetDialog::LookUi : RunUi {
    // The look is a dry run: errors are kept for the export's state, and the result box is never
    // shown.
    explicit LookUi(FleetDialog& dialog) : dialog_(dialog) {}
    void show_error(const std::string&, const std::string& message) override { error = message; }
    void show_info(const std::string&, const std::string&, const std::function<std::string()>&,
                   const ResultCounts&) override {}
    void set_busy(bool) override {}
    // pumped_ records whether this call handled the events, so the label below is set only then,
    // at most every 25 ms.
    void keep_responsive() override { pumped_ = pump_.pump(); }
    void show_progress(std::size_t, const std::string& name, std::size_t contacts) override {
        if (!pumped_) return;
        dialog_.progress_label->setText(
            QString("Looking at %1: %2 contacts").arg(shown_path(q(name))).arg(contacts));
    }
    // Set by schedule_look, convert_clicked and reject while a look is under way.
    bool cancel_requested() override { return dialog_.look_cancel_; }

    FleetDialog& dialog_;
    std::string error;
    EventPump pump_;
    bool pumped_ = false;
};

// A conversion shows its progress and may be cancelled; its boxes wait for its end.
struct FleetDialog::ConvertUi : RunUi {
    // `exports` is the count shown as "of N" in the progress text.
    ConvertUi(FleetDialog& dialog, std::size_t exports) : dialog_(dialog), exports_(exports) {}
    void show_error(const std::string&, const std::string& message) override { error = message; }
    void show_info(const std::string&, const std::string& line,
                   const std::function<std::string()>& more, const ResultCounts& counts) override {
        summary = line;
        // The details are made at once, as the dialog shows one box after all runs and joins each
        // run's details.
        details = more();
        // The last run's count; convert tells info_box whether it was zero.
        written = counts.written;
    }
    void set_busy(bool busy) override {
        if (busy) {
            dialog_.setCursor(Qt::BusyCursor);
        } else {
            dialog_.unsetCursor();
        }
    }
    void keep_responsive() override { pumped_ = pump_.pump(); }
    void show_progress(std::size_t index, const std::string& name, std::size_t contacts) override {
        if (!pumped_) return;
        // In per-export mode every run starts its index at 0 and first_ is the place in the list;
        // in a merge first_ stays 0 and the index counts the merge's exports. The third of five
        // single runs: first_ 2, index 0, bar at 2, "3 of 5".
        const std::size_t done = first_ + index;
        dialog_.progress_bar->setValue(static_cast<int>(done));
        dialog_.progress_label->setText(QString("Converting %1 (%2 of %3): %4 contacts read")
                                            .arg(shown_path(q(name)))
                                            .arg(done + 1)
                                            .arg(exports_)
                                            .arg(contacts));
    }
    bool cancel_requested() override { return dialog_.convert_cancel_; }
    // The next run converts the export of this place in the list.
    void next_export(std::size_t first) {
        // Cleared for each run so that `note` never takes an earlier run's message or summary for
        // this one.
        first_ = first;
        error.clear();
        summary.clear();
        details.clear();
        written = 0;
    }

    FleetDialog& dialog_;
    std::size_t exports_;
    std::size_t first_ = 0;
    std::string error, summary, details;
    std::size_t written = 0;
    EventPump pump_;
    bool pumped_ = false;
};

// The forms of the chosen exports, in the order chosen, with the layout and book name they share.
struct FleetDialog::Forms {
    std::vector<ConversionForm> exports;
    ConversionForm shared;
    // What each export's files are named in a folder.
    std::vector<std::string> names;
};

FleetDialog::FleetDialog(QWidget* parent, WindowDialogs& dialogs, Trace& trace,
                         std::ostream& errors)
    : QDialog(parent), dialogs_(dialogs), trace_(trace), errors_(errors) {
    setWindowTitle("Ondrel: several exports");
    setAcceptDrops(true);
    build();
    set_up_keyboard();
    fit_on_screen();
    show_exports();
}

FleetDialog::~FleetDialog() = default;

void FleetDialog::fit_on_screen() {
    // As large as the screen allows, but never past it (a laptop at 150% has 910 by 512), in
    // its middle.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // The size asked for when there is no screen, and the most it grows to.
    QSize size(960, 640);
    if (!screen) {
        resize(size);
        return;
    }
    const QRect available = screen->availableGeometry();
    // At most nine tenths of the free area, yet never below the dialog's minimum: 910 by 512 free
    // gives 819 by 460.
    size = size.boundedTo(available.size() * 9 / 10).expandedTo(minimumSizeHint());
    resize(size);
    move(available.center() - QPoint(size.width() / 2, size.height() / 2));
}

// Fitted again when it first shows: only then is its screen surely the one it shows on.
void FleetDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first showing refits, so a size the user gave it later is kept.
    if (shown_before_) return;
    shown_before_ = true;
    fit_on_screen();
}

void FleetDialog::build() {
    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Vertical);
    // Neither the export list nor the table can be dragged shut.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(build_exports());
    splitter->addWidget(build_table());
    // The table takes two thirds of any spare height.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);
    layout->addWidget(build_import());
    layout->addWidget(build_actions());
}

QWidget* FleetDialog::build_exports() {
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel("E&xports (add files or folders, or drop them here):");
    // Seven columns, one for each cell show_exports fills.
    export_list = new QTableWidget(0, 7);
    export_list->setHorizontalHeaderLabels(
        {"Export", "Maker", "Contacts", "Left out", "Duplicates", "Warnings", "State"});
    export_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    export_list->setSelectionMode(QAbstractItemView::SingleSelection);
    export_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    export_list->verticalHeader()->setVisible(false);
    export_list->horizontalHeader()->setSectionResizeMode(kExportColumn, QHeaderView::Stretch);
    // Tab leaves the list for the next control in the order set_up_keyboard gives, rather than
    // moving between cells.
    export_list->setTabKeyNavigation(false);
    // Rows of one line, and room for three of them at the least: a small screen keeps its
    // space for the table.
    const int row_height = export_list->fontMetrics().height() + 6;
    export_list->verticalHeader()->setDefaultSectionSize(row_height);
    // Three rows and a few pixels of frame.
    export_list->setMinimumHeight(row_height * 3 + 4);
    // One line a row, and of a long path the end, where the file's name is.
    export_list->setWordWrap(false);
    export_list->setTextElideMode(Qt::ElideLeft);
    label->setBuddy(export_list);
    add_files_button = new QPushButton("Add &files...");
    add_folder_button = new QPushButton("Add fol&der...");
    remove_button = new QPushButton("&Remove");
    auto* maker_label = new QLabel("&Maker:");
    maker_menu = new QComboBox;
    // Shown when no row is selected or its maker is not in the menu (index -1).
    maker_menu->setPlaceholderText("Select the vendor");
    for (const Maker* maker : kMakers) maker_menu->addItem(maker->label);
    maker_label->setBuddy(maker_menu);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add_files_button);
    buttons->addWidget(add_folder_button);
    buttons->addWidget(remove_button);
    buttons->addSpacing(8);
    buttons->addWidget(maker_label);
    buttons->addWidget(maker_menu);
    buttons->addStretch(1);
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(export_list, 1, 0);
    grid->addLayout(buttons, 1, 1);
    connect(add_files_button, &QPushButton::clicked, this, [this] { add_files_clicked(); });
    connect(add_folder_button, &QPushButton::clicked, this, [this] { add_folder_clicked(); });
    connect(remove_button, &QPushButton::clicked, this, [this] { remove_clicked(); });
    // activated comes only from the user's choice, not from setCurrentIndex in selection_changed,
    // so selecting a row never rewrites its maker.
    connect(maker_menu, &QComboBox::activated, this, [this](int index) { maker_chosen(index); });
    connect(export_list, &QTableWidget::itemSelectionChanged, this,
            [this] { selection_changed(); });
    return box;
}

QWidget* FleetDialog::build_import() {
    auto* box = new QWidget;
    auto* form = new QFormLayout(box);
    form->setContentsMargins(0, 0, 0, 0);
    type_menu = new QComboBox;
    for (const LayoutInfo& layout : kLayouts)
        type_menu->addItem(layout.menu_label, layout.window_value);
    book_name = new QLineEdit("Local");
    merge_choice = new QRadioButton("One import for &all exports (duplicates left out)");
    per_export_choice = new QRadioButton("One import &per export");
    merge_choice->setChecked(true);
    auto* choices = new QHBoxLayout;
    choices->addWidget(merge_choice);
    choices->addWidget(per_export_choice);
    choices->addStretch(1);
    output_path = new QLineEdit;
    browse_button = new QPushButton("Bro&wse...");
    auto* output_row = new QHBoxLayout;
    output_row->addWidget(output_path, 1);
    output_row->addWidget(browse_button);
    form->addRow("Output &type:", type_menu);
    form->addRow("Address &book name:", book_name);
    form->addRow("Write:", choices);
    auto* output_label = new QLabel("&Output:");
    output_label->setBuddy(output_path);
    form->addRow(output_label, output_row);
    // The book name is editable only for layouts that name one; a new layout changes every
    // export's counts, so all are looked at again.
    const auto changed = [this] {
        book_name->setEnabled(layout_with_window_value(output_type())->names_a_book);
        schedule_look(true);
    };
    connect(type_menu, &QComboBox::activated, this, changed);
    // editingFinished, not each keystroke: one look per finished edit.
    connect(book_name, &QLineEdit::editingFinished, this, [this] { schedule_look(false); });
    const auto mode_changed = [this] {
        // A merge wants the file of its import, per-export mode a folder, so an output typed for
        // one mode is dropped on a switch.
        output_path->clear();
        output_path->setPlaceholderText(merging() ? "the file of the one import"
                                                  : "a folder (empty: beside each export)");
        schedule_look(false);
    };
    connect(merge_choice, &QRadioButton::toggled, this, mode_changed);
    // Sets the placeholder for the checked merge mode and queues the first look, which captions
    // the empty table.
    mode_changed();
    connect(browse_button, &QPushButton::clicked, this, [this] { browse_clicked(); });
    return box;
}

QWidget* FleetDialog::build_table() {
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel("What will be wr&itten:");
    table_caption = new QLabel;
    table_caption->setTextFormat(Qt::PlainText);
    table_caption->setWordWrap(true);
    only_problems = new QCheckBox("Only problem&s");
    table = new FleetTable(this);
    table_view = new QTableView;
    table_view->setModel(table);
    table_view->setSortingEnabled(true);
    // No sort column at the start: the rows stay in their import order until a header is clicked.
    table_view->sortByColumn(-1, Qt::AscendingOrder);
    table_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_view->setTabKeyNavigation(false);
    table_view->setWordWrap(false);
    table_view->verticalHeader()->setDefaultSectionSize(table_view->fontMetrics().height() + 6);
    table_view->setMinimumHeight((table_view->fontMetrics().height() + 6) * 3 + 4);
    table_view->horizontalHeader()->setDefaultSectionSize(
        table_view->fontMetrics().averageCharWidth() * 18);
    label->setBuddy(table_view);
    grid->addWidget(label, 0, 0);
    grid->addWidget(only_problems, 0, 1, Qt::AlignRight);
    grid->addWidget(table_caption, 1, 0, 1, 2);
    grid->addWidget(table_view, 2, 0, 1, 2);
    connect(only_problems, &QCheckBox::toggled, this,
            [this](bool on) { table->set_only_problems(on); });
    return box;
}

QWidget* FleetDialog::build_actions() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    progress_label = new QLabel;
    progress_label->setTextFormat(Qt::PlainText);
    // A long path in it must not widen the dialog past the screen.
    progress_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    progress_bar = new QProgressBar;
    // Shown only while a conversion runs (show_busy).
    progress_bar->setVisible(false);
    convert_button = new QPushButton("&Convert");
    cancel_button = new QPushButton("Cance&l");
    // Enabled by show_busy for the length of a conversion.
    cancel_button->setEnabled(false);
    save_report_button = new QPushButton("Save r&eport...");
    // Enabled once a conversion has left reports to save.
    save_report_button->setEnabled(false);
    close_button = new QPushButton("Close");
    row->addWidget(progress_label, 1);
    row->addWidget(progress_bar);
    row->addWidget(convert_button);
    row->addWidget(cancel_button);
    row->addWidget(save_report_button);
    row->addWidget(close_button);
    connect(convert_button, &QPushButton::clicked, this, [this] { convert_clicked(); });
    connect(cancel_button, &QPushButton::clicked, this, [this] { cancel_clicked(); });
    connect(save_report_button, &QPushButton::clicked, this, [this] { save_report_clicked(); });
    // Through reject, which during a conversion only asks it to stop.
    connect(close_button, &QPushButton::clicked, this, [this] { reject(); });
    return box;
}

// Tab through the controls in reading order; Alt and the underlined letter; Ctrl+W closes.
void FleetDialog::set_up_keyboard() {
    // Reading order; each widget gets the focus from Tab and from a click, and the list chains the
    // tab order below.
    const std::vector<QWidget*> order = {
        export_list,        add_files_button, add_folder_button, remove_button,  maker_menu,
        only_problems,      table_view,       type_menu,         book_name,      merge_choice,
        per_export_choice,  output_path,      browse_button,     convert_button, cancel_button,
        save_report_button, close_button};
    for (QWidget* widget : order) widget->setFocusPolicy(Qt::StrongFocus);
    show_focus_frame(export_list);
    show_focus_frame(table_view);
    // No button is drawn as the default one, which styles draw as if it had the focus: Enter
    // converts through keyPressEvent.
    for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
    // Links each widget to the next, so Tab follows the order of the list.
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    connect(new QShortcut(QKeySequence("Ctrl+W"), this), &QShortcut::activated, this,
            [this] { reject(); });
    // Delete removes the selected export, as the Remove button does.
    connect(new QShortcut(QKeySequence(QKeySequence::Delete), export_list), &QShortcut::activated,
            this, [this] { remove_clicked(); });
}

void FleetDialog::add_exports(const QStringList& paths) {
    // The list stays as it is while its exports convert.
    if (converting_) return;
    bool added = false;
    for (const QString& given : paths) {
        const QFileInfo info(given);
        // A folder is replaced by the exports found in it and its subfolders; a file is taken as
        // it is.
        const QStringList files = info.isDir() ? exports_in_folder(given) : QStringList{given};
        for (const QString& file : files) {
            // Made absolute so that a file given by a relative and by an absolute path has one
            // file_key and is listed once.
            const QString path = QFileInfo(file).absoluteFilePath();
            const std::string key = file_key(path.toStdString());
            const bool listed = std::any_of(exports_.begin(), exports_.end(), [&](const auto& e) {
                return file_key(e.path.toStdString()) == key;
            });
            if (listed) continue;
            FleetExport fleet_export;
            // The id stays with the export through removals, so a look that finishes later still
            // finds it.
            fleet_export.id = next_id_++;
            fleet_export.path = shown_path(path);
            // An export whose maker is not recognised keeps an empty maker; the look fails it
            // until one is chosen.
            if (const auto maker = recognise_maker(path.toStdString())) {
                fleet_export.maker = q(*maker);
            }
            exports_.push_back(std::move(fleet_export));
            added = true;
        }
    }
    // Nothing new: no redraw and no look.
    if (!added) return;
    show_exports();
    // A selected row gives the maker menu and the per-export table an export to show.
    if (export_list->currentRow() < 0) export_list->selectRow(0);
    // true: the new exports are unread and must be looked at.
    schedule_look(true);
}

void FleetDialog::add_files_clicked() {
    // An empty list (the dialog cancelled) adds nothing.
    const QStringList files = dialogs_.open_files(this, "Choose the address book files", "./",
                                                  "Address Book File (*.abk *.csv)");
    add_exports(files);
}

void FleetDialog::add_folder_clicked() {
    const QString folder = dialogs_.open_folder(this, "Choose a folder of exports", "./");
    if (!folder.isEmpty()) add_exports({folder});
}

void FleetDialog::remove_clicked() {
    const int row = selected_export();
    // No export is removed while the exports convert.
    if (row < 0 || converting_) return;
    exports_.erase(exports_.begin() + row);
    show_exports();
    const int last = static_cast<int>(exports_.size()) - 1;
    // The selection stays at the same place, or moves to the new last row: removing row 4 of five
    // selects row 3.
    if (last >= 0) export_list->selectRow(row < last ? row : last);
    // The other exports keep their figures; only the table is looked at again.
    schedule_look(false);
}

void FleetDialog::maker_chosen(int index) {
    const int row = selected_export();
    if (row < 0 || index < 0) return;
    FleetExport& chosen = exports_[static_cast<std::size_t>(row)];
    chosen.maker = maker_menu->itemText(index);
    // Unread again, so that the next look reads it with the new maker.
    chosen.state = FleetExport::State::unread;
    show_exports();
    schedule_look(true);
}

void FleetDialog::browse_clicked() {
    const QString folder =
        exports_.empty() ? QString("./") : QFileInfo(exports_.front().path).absolutePath();
    const QString chosen =
        merging() ? dialogs_.save_file(this, "Save the import as ...", folder, "CSV File (*.csv)")
                  : dialogs_.open_folder(this, "Choose the folder of the imports", folder);
    if (!chosen.isEmpty()) output_path->setText(shown_path(chosen));
}

void FleetDialog::selection_changed() {
    const int row = selected_export();
    // findText gives -1 for an empty maker, which shows the placeholder.
    maker_menu->setCurrentIndex(row < 0 ? -1
                                        : maker_menu->findText(exports_[std::size_t(row)].maker));
    // Per export, the table shows the selected export and must change with it; the merge table
    // covers every export already.
    if (!merging()) schedule_look(false);
}

int FleetDialog::selected_export() const {
    const int row = export_list->currentRow();
    // -1 also when currentRow points past exports_, as it may after a removal.
    return row >= 0 && row < static_cast<int>(exports_.size()) ? row : -1;
}

bool FleetDialog::merging() const {
    return merge_choice->isChecked();
}

std::string FleetDialog::output_type() const {
    // The layout's window value, not the menu's label.
    return type_menu->currentData().toString().toStdString();
}

void FleetDialog::show_exports() {
    const int selected = selected_export();
    // Rebuilding and reselecting the rows must not call selection_changed, which would schedule
    // yet another look.
    const QSignalBlocker blocker(export_list);
    export_list->setRowCount(static_cast<int>(exports_.size()));
    const auto count = [](std::size_t n) { return QString::number(n); };
    for (std::size_t i = 0; i < exports_.size(); ++i) {
        const FleetExport& e = exports_[i];
        // Counts exist only once a look or a conversion has read the export.
        const bool counted =
            e.state == FleetExport::State::ready || e.state == FleetExport::State::converted;
        const QStringList cells = {e.path,
                                   e.maker.isEmpty() ? QString("not recognised") : e.maker,
                                   counted ? count(e.contacts) : QString(),
                                   counted ? count(e.left_out) : QString(),
                                   counted && e.duplicates ? count(*e.duplicates) : QString(),
                                   counted ? count(e.warnings) : QString(),
                                   state_text(e)};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setToolTip(cells[column]);
            // The four count columns.
            if (column >= 2 && column <= 5)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            export_list->setItem(static_cast<int>(i), column, item);
        }
    }
    if (selected >= 0 && selected < static_cast<int>(exports_.size()))
        export_list->selectRow(selected);
    export_list->resizeColumnsToContents();
    // Sizing to the contents resets the path column, so it is set to stretch again.
    export_list->horizontalHeader()->setSectionResizeMode(kExportColumn, QHeaderView::Stretch);
}

void FleetDialog::schedule_look(bool exports_too) {
    if (exports_too) {
        for (FleetExport& e : exports_) {
            // A failed export with a maker may succeed with the new settings; one without a maker
            // would only fail again, so it stays failed.
            if (e.state != FleetExport::State::failed || !e.maker.isEmpty()) {
                e.state = FleetExport::State::unread;
            }
        }
        look_exports_pending_ = true;
    }
    look_pending_ = true;
    // The look under way stops at its next cancel request; run_looks then starts the pending one.
    if (looking_) look_cancel_ = true;
    // Once the events that caused it are through: a change typed in one go looks once.
    QTimer::singleShot(0, this, [this] { run_looks(); });
}

void FleetDialog::run_looks() {
    // A look started from the events a look handles, or during a conversion, only leaves its
    // request pending for the running loop.
    if (looking_ || converting_ || !look_pending_) return;
    looking_ = true;
    while (look_pending_) {
        // Both flags are cleared before the run, so any change made during it sets them again and
        // the loop goes round once more.
        look_pending_ = false;
        look_cancel_ = false;
        if (look_exports_pending_) {
            look_exports_pending_ = false;
            // The merge's look tells each export's figures at once; only when it fails are the
            // exports looked at one by one, to tell which fails.
            if (merging()) {
                const Look merged = look_at_table(true);
                // A stopped merge look leaves the exports to look at; when a change stopped it,
                // look_pending_ is set and the loop starts over.
                if (merged == Look::stopped) look_exports_pending_ = true;
                // A shown merge look has already filled the table; only a failed one falls through
                // to the one-by-one looks.
                if (merged != Look::failed) continue;
            }
            // false when cancelled: the exports still unread are looked at in the next round.
            if (!look_at_exports()) {
                look_exports_pending_ = true;
                continue;
            }
        }
        // Shows the exports ready so far, merged or the selected one.
        look_at_table(false);
    }
    progress_label->clear();
    looking_ = false;
}

bool FleetDialog::look_at_exports() {
    // A stream with no buffer drops all it is given: the looks log and report nothing.
    std::ostream nowhere(nullptr);
    Trace silent(nowhere);
    for (std::size_t i = 0; i < exports_.size(); ++i) {
        // Exports read before, or failed without a change since, are skipped.
        if (exports_[i].state != FleetExport::State::unread) continue;
        const std::uint64_t id = exports_[i].id;
        // Worked on as a copy: the events handled during the run may change or remove exports_
        // entries.
        FleetExport looked = exports_[i];
        // Only a merge's look counts duplicates, so a single look clears the old count.
        looked.duplicates.reset();
        if (looked.maker.isEmpty()) {
            fail_for_want_of_maker(looked);
        } else {
            ConversionForm form{looked.path.toStdString(), looked.maker.toStdString(),
                                output_type(), book_name->text().toStdString(), kNoFile};
            form.dry_run = true;
            LookUi ui(*this);
            // A dry run into "-": nothing is written.
            const RunOutcome outcome = run_conversion(form, ui, silent, nowhere);
            // A cancelled run leaves the export unread in exports_, as the copy is dropped.
            if (look_cancel_ || outcome.result == RunResult::cancelled) return false;
            if (outcome.report) {
                looked.state = FleetExport::State::ready;
                looked.contacts = outcome.report->records_read;
                looked.left_out = outcome.report->left_out_count();
                looked.warnings = outcome.report->warnings_count();
            } else if (outcome.result == RunResult::no_rows) {
                looked.state = FleetExport::State::failed;
                looked.message = "nothing to convert";
            } else {
                looked.state = FleetExport::State::failed;
                looked.message = q(ui.error);
            }
        }
        // The list may have changed while it was looked at: the export is found again.
        const auto at = std::find_if(exports_.begin(), exports_.end(),
                                     [id](const FleetExport& e) { return e.id == id; });
        // An export removed during its look is left out; the result goes nowhere.
        if (at != exports_.end()) *at = looked;
        // Redrawn after each export, so the list fills in as the looks finish.
        show_exports();
    }
    return true;
}

void FleetDialog::fail_for_want_of_maker(FleetExport& e) {
    e.state = FleetExport::State::failed;
    e.message = "cannot tell which maker exported this file; choose one";
}

std::vector<std::size_t> FleetDialog::ready_exports() const {
    std::vector<std::size_t> ready;
    for (std::size_t i = 0; i < exports_.size(); ++i) {
        const FleetExport::State state = exports_[i].state;
        // Converted exports can be converted again.
        if (state == FleetExport::State::ready || state == FleetExport::State::converted) {
            ready.push_back(i);
        }
    }
    return ready;
}

FleetDialog::Forms FleetDialog::forms_of(const std::vector<std::size_t>& chosen) const {
    Forms forms;
    // Layout and book name go into shared first, so each export's form below copies them.
    forms.shared.output_type = output_type();
    forms.shared.addr_name = book_name->text().toStdString();
    const std::string output = output_path->text().trimmed().toStdString();
    std::vector<std::string> inputs;
    for (const std::size_t i : chosen) inputs.push_back(exports_[i].path.toStdString());
    // Named over the chosen exports only, so a name clash with an unchosen export adds no folder
    // prefix.
    forms.names = names_in_folders(inputs);
    const std::vector<std::string>& names = forms.names;
    for (std::size_t n = 0; n < chosen.size(); ++n) {
        ConversionForm form = forms.shared;
        form.input_path = inputs[n];
        form.vendor = exports_[chosen[n]].maker.toStdString();
        // Named as the command names them in a folder.
        if (!merging() && !output.empty()) {
            // With the folder "out" and the name "a-AddressBook.csv" the import is
            // "out/a-AddressBook.csv.kovalt.csv"; with no folder the path stays empty and
            // resolve_form puts the import beside the export.
            form.output_path = import_in_folder(output, names[n]);
        }
        forms.exports.push_back(std::move(form));
    }
    // A merge writes one import, named only on shared.
    if (merging()) forms.shared.output_path = output;
    return forms;
}

FleetDialog::Look FleetDialog::look_at_table(bool unread_too) {
    std::ostream nowhere(nullptr);
    Trace silent(nowhere);
    std::vector<std::size_t> chosen = ready_exports();
    // The merge look of run_looks takes unread exports too: each export without a maker is failed
    // first, every other one not failed is looked at.
    if (unread_too) {
        chosen.clear();
        for (std::size_t i = 0; i < exports_.size(); ++i) {
            FleetExport& e = exports_[i];
            if (e.state == FleetExport::State::unread && e.maker.isEmpty())
                fail_for_want_of_maker(e);
            if (e.state != FleetExport::State::failed) chosen.push_back(i);
        }
    }
    // Per export, the table shows the selected export, and only when it is among those chosen.
    if (!merging()) {
        const int row = selected_export();
        const bool ready =
            row >= 0 && std::find(chosen.begin(), chosen.end(), std::size_t(row)) != chosen.end();
        chosen = ready ? std::vector<std::size_t>{std::size_t(row)} : std::vector<std::size_t>{};
    }
    // Nothing to look at: the table is emptied and the caption says why.
    if (chosen.empty()) {
        table->clear();
        table_caption->setText(exports_.empty() ? "Add the exports of the printers."
                                                : "No export is ready.");
        show_exports();
        return Look::shown;
    }
    Forms forms = forms_of(chosen);
    // The export column names each as its import would be named in a folder: short, and
    // telling apart the exports of one name.
    QStringList names;
    for (const std::string& name : forms.names) names << q(name);
    const std::string header = layout_with_window_value(output_type())->header;
    // Only a merge's table has a column telling which export a row came from.
    ImportLook look(header, merging() ? names : QStringList{});
    look.reserve(total_size(forms.exports));
    LookUi ui(*this);
    // no_rows stands until one of the runs below replaces it.
    RunOutcome outcome{RunResult::no_rows, {}};
    if (merging()) {
        forms.shared.dry_run = true;
        forms.shared.watcher = &look;
        forms.shared.output_path = kNoFile;
        outcome = run_merge(forms.exports, forms.shared, ui, silent, nowhere);
    } else {
        ConversionForm form = forms.exports.front();
        form.dry_run = true;
        form.watcher = &look;
        form.output_path = kNoFile;
        outcome = run_conversion(form, ui, silent, nowhere);
    }
    // Stopped: the caller decides whether to look again.
    if (look_cancel_ || outcome.result == RunResult::cancelled) return Look::stopped;
    if (!outcome.report) {
        // A failed merge of unread exports: run_looks looks at them one by one to tell which
        // fails.
        if (unread_too) return Look::failed;
        table->clear();
        table_caption->setText(ui.error.empty() ? QString("Nothing to convert.") : q(ui.error));
        return Look::shown;
    }
    ConversionReport& report = *outcome.report;
    // A merged report has one part per export in the order given, so part n belongs to chosen[n].
    if (report.merged()) {
        for (std::size_t n = 0; n < chosen.size(); ++n) {
            FleetExport& e = exports_[chosen[n]];
            const ExportPart& part = report.parts[n];
            // Unread becomes ready; a converted export stays converted.
            if (e.state == FleetExport::State::unread) e.state = FleetExport::State::ready;
            e.contacts = part.records_read;
            e.left_out = part.left_out.size();
            e.warnings = part.findings.warnings.size();
            e.duplicates = part.findings.duplicates.size();
        }
        show_exports();
    }
    look.add_left_out(report);
    report.output_path.clear();
    table_caption->setText(q(report_summary(report)) + ".");
    table->show_look(std::move(look));
    const int char_width = table_view->fontMetrics().averageCharWidth();
    for (int column = 0; column < table->columnCount(); ++column) {
        // Each column is as wide as the characters FleetTable counts for it.
        table_view->setColumnWidth(column, table->column_chars(column) * char_width);
    }
    const QHeaderView* header_view = table_view->horizontalHeader();
    // A sort the user chose is applied to the new rows; with none (-1) they keep their import
    // order.
    if (header_view->sortIndicatorSection() >= 0) {
        table->sort(header_view->sortIndicatorSection(), header_view->sortIndicatorOrder());
    }
    return Look::shown;
}

QStringList FleetDialog::output_files() const {
    QStringList outputs;
    // The outputs of the exports a conversion would take now.
    const Forms forms = forms_of(ready_exports());
    if (merging()) {
        // A merge has one output, or none before it is typed.
        if (!forms.shared.output_path.empty()) outputs << q(forms.shared.output_path);
        return outputs;
    }
    for (const ConversionForm& form : forms.exports) {
        // resolve_form fills in the default path beside each export that has no folder.
        outputs << shown_path(q(resolve_form(form).output_path));
    }
    return outputs;
}

bool FleetDialog::outputs_may_be_written(const QStringList& outputs) {
    QStringList existing;
    for (const QString& output : outputs) {
        for (const FleetExport& e : exports_) {
            // An import may never replace a listed export: this is refused without a question.
            if (names_same_file(output.toStdString(), e.path.toStdString())) {
                dialogs_.error_box(
                    this, "Error",
                    output + " is an export of the list and would be replaced by an import");
                return false;
            }
        }
        if (QFileInfo::exists(output)) existing << output;
    }
    // One question covers all the existing files: refused, nothing is written.
    if (existing.isEmpty()) return true;
    const QString question =
        (existing.size() == 1 ? QString("This file exists already and would be replaced:\n")
                              : QString("These files exist already and would be replaced:\n")) +
        existing.join('\n');
    return dialogs_.replace_question(this, question, false) == ReplaceAnswer::replace;
}

void FleetDialog::convert_clicked() {
    if (converting_) return;
    // Cleared on each click; set again only when this click waits for a look.
    convert_requested_ = false;
    if (looking()) {
        // The look in hand stops first; the conversion follows it.
        look_cancel_ = true;
        convert_requested_ = true;
        QTimer::singleShot(0, this, [this] { convert_clicked(); });
        return;
    }
    // Only exports that are ready or converted; unread and failed ones are left out.
    const std::vector<std::size_t> chosen = ready_exports();
    if (chosen.empty()) {
        dialogs_.error_box(this, "Error", "No export is ready to convert");
        return;
    }
    const QString output = output_path->text().trimmed();
    if (merging() && output.isEmpty()) {
        dialogs_.error_box(this, "Error", "Choose the file of the one import (Output)");
        return;
    }
    // Per export, the output must be an existing folder, or empty for imports beside their
    // exports.
    if (!merging() && !output.isEmpty() && !QFileInfo(output).isDir()) {
        dialogs_.error_box(this, "Error",
                           output + " is no folder; choose the folder of the imports");
        return;
    }
    if (!outputs_may_be_written(output_files())) return;
    convert(chosen);
}

void FleetDialog::show_busy(bool running) {
    // converting_ is what keeps looks, list changes and drops away during the run.
    converting_ = running;
    for (QWidget* widget : std::initializer_list<QWidget*>{
             export_list, add_files_button, add_folder_button, remove_button, maker_menu, type_menu,
             book_name, merge_choice, per_export_choice, output_path, browse_button, convert_button,
             save_report_button, close_button}) {
        widget->setEnabled(!running);
    }
    // The book name comes back only when the layout names a book.
    if (!running) book_name->setEnabled(layout_with_window_value(output_type())->names_a_book);
    cancel_button->setEnabled(running);
    progress_bar->setVisible(running);
    // The focus on Cancel lets Enter or Space stop the run.
    if (running) cancel_button->setFocus();
}

void FleetDialog::convert(const std::vector<std::size_t>& chosen) {
    Forms forms = forms_of(chosen);
    // reports_ is cleared at the start: Save report offers this run's reports only.
    convert_cancel_ = false;
    reports_.clear();
    // One step per export; a merge moves the bar with its exports through show_progress.
    progress_bar->setRange(0, static_cast<int>(chosen.size()));
    progress_bar->setValue(0);
    show_busy(true);
    ConvertUi ui(*this, chosen.size());
    QStringList written, failures, summaries;
    QString details;
    bool cancelled = false;
    std::vector<std::uint64_t> converted_ids;
    // Sorts each outcome into written, failed or cancelled; `name` heads its lines (empty in a
    // merge), and `report_name` names its report in a folder.
    const auto note = [&](const RunOutcome& outcome, const QString& output, const QString& name,
                          const std::string& report_name) {
        if (outcome.result == RunResult::cancelled) {
            cancelled = true;
        } else if (outcome.report) {
            written << shown_path(output);
            summaries << (name.isEmpty() ? q(ui.summary) : name + ": " + q(ui.summary));
            details += q(ui.details);
            reports_.emplace_back(report_name, *outcome.report);
        } else if (outcome.result == RunResult::no_rows) {
            failures << (name.isEmpty() ? QString("nothing to convert")
                                        : name + ": nothing to convert");
        } else {
            failures << (name.isEmpty() ? q(ui.error) : name + ": " + q(ui.error));
        }
    };
    if (merging()) {
        // One run for all; the exports turn converted only when the import was written.
        const RunOutcome outcome = run_merge(forms.exports, forms.shared, ui, trace_, errors_);
        note(outcome, q(forms.shared.output_path), {}, "");
        if (outcome.report) {
            for (const std::size_t i : chosen) converted_ids.push_back(exports_[i].id);
        }
    } else {
        // The loop stops after a cancelled run, keeping the imports written before it.
        for (std::size_t n = 0; n < chosen.size() && !cancelled; ++n) {
            ui.next_export(n);
            const ConversionForm& form = forms.exports[n];
            const RunOutcome outcome = run_conversion(form, ui, trace_, errors_);
            const FleetExport& e = exports_[chosen[n]];
            // The path the run wrote to, with the default filled in as the run fills it.
            note(outcome, q(resolve_form(form).output_path), e.path, forms.names[n]);
            if (outcome.report) converted_ids.push_back(e.id);
        }
    }
    trace_.flush();
    errors_.flush();
    // Marked by id, so the marks land on the right exports however the list is ordered.
    for (FleetExport& e : exports_) {
        if (std::find(converted_ids.begin(), converted_ids.end(), e.id) != converted_ids.end()) {
            e.state = FleetExport::State::converted;
        }
    }
    show_busy(false);
    show_exports();
    save_report_button->setEnabled(!reports_.empty());
    if (cancelled) {
        progress_label->setText(written.isEmpty()
                                    ? "Cancelled: nothing was written."
                                    : "Cancelled: only the imports listed were written.");
    } else {
        progress_label->setText(QString("%1 of %2 imports written.")
                                    .arg(written.size())
                                    .arg(merging() ? 1 : chosen.size()));
    }
    if (!written.isEmpty()) {
        const QString message =
            (written.size() == 1 ? QString("1 import written:\n")
                                 : QString("%1 imports written:\n").arg(written.size())) +
            written.join('\n');
        QStringList lines = summaries;
        for (const QString& failure : failures) lines << "failed: " + failure;
        // The last argument is true when any export failed or the last run wrote no contacts.
        dialogs_.info_box(this, message, lines.join('\n'), details,
                          !failures.isEmpty() || ui.written == 0);
    } else if (!failures.isEmpty()) {
        // Nothing written: the failures go to an error box.
        dialogs_.error_box(this, "Error", "Conversion failed: " + failures.join('\n'));
    }
}

void FleetDialog::cancel_clicked() {
    // The run sees the flag at its next cancel request and writes nothing more.
    if (converting_) convert_cancel_ = true;
}

void FleetDialog::reject() {
    // While converting, closing only stops the conversion; the dialog stays open.
    if (converting_) {
        convert_cancel_ = true;
        return;
    }
    // A look under way stops before the dialog closes.
    look_cancel_ = true;
    QDialog::reject();
}

void FleetDialog::save_report_clicked() {
    if (reports_.empty()) return;
    const QString folder =
        exports_.empty() ? QString("./") : QFileInfo(exports_.front().path).absolutePath();
    try {
        // One report is saved to a file the user names; several go to a folder.
        if (reports_.size() == 1) {
            const QString path =
                dialogs_.save_file(this, "Save report as ...", folder, "CSV File (*.csv)");
            if (path.isEmpty()) return;
            save_report(reports_.front().second, path.toStdString());
            progress_label->setText("Report written to " + shown_path(path) + ".");
            return;
        }
        const QString chosen =
            dialogs_.open_folder(this, "Choose the folder of the reports", folder);
        if (chosen.isEmpty()) return;
        QStringList paths;
        for (const auto& [name, report] : reports_) {
            // A report named "a-AddressBook.csv" becomes "a-AddressBook.csv.report.csv" in the
            // chosen folder.
            paths << shown_path(q(report_in_folder(chosen.toStdString(), name)));
        }
        // The same check as for imports: no listed export is replaced, and existing reports only
        // on consent.
        if (!outputs_may_be_written(paths)) return;
        for (std::size_t i = 0; i < reports_.size(); ++i) {
            save_report(reports_[i].second, paths[static_cast<qsizetype>(i)].toStdString());
        }
        progress_label->setText(
            QString("%1 reports written to %2.").arg(paths.size()).arg(shown_path(chosen)));
    } catch (const std::exception& error) {
        // A failed save is shown; reports saved before it stay written.
        dialogs_.error_box(this, "Error", q(error.what()));
    }
}

// Enter presses the button that has the focus, and converts anywhere else.
void FleetDialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter with any modifier other than the keypad's goes to QDialog.
    if (!enter || event->modifiers() & ~Qt::KeypadModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    // A button with the focus is clicked; elsewhere Enter converts.
    if (auto* button = qobject_cast<QAbstractButton*>(focusWidget())) {
        button->click();
    } else {
        convert_clicked();
    }
}

void FleetDialog::dragEnterEvent(QDragEnterEvent* event) {
    // Drops are taken only with URLs and not during a conversion.
    if (event->mimeData()->hasUrls() && !converting_) event->acceptProposedAction();
}

void FleetDialog::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Only local files and folders; other URLs are dropped.
        if (url.isLocalFile()) paths << url.toLocalFile();
    }
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    add_exports(paths);
}

}  // namespace ondrel
