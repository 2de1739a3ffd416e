/*
 * A dialog that gathers several exports, the maker and encoding of each, and the import settings
 * they share, and runs their conversion through its FleetController. The build methods make the
 * widgets and route their signals to controller_; connect_controller routes the controller's
 * signals back into show_state, show_table, the caption and the progress row. A conversion goes
 * convert_clicked, conversion_refusal, outputs_may_be_written, convert and show_conversion, which
 * may hand on to save_report_clicked. shown_before_ and last_page_ are the dialog's own state:
 * whether it has been fitted on its real screen, and the last report page saved for Open report.
 */
#include "window/FleetDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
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
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <initializer_list>

#include "converters/layouts.h"
#include "converters/makers.h"
#include "run/conversion_run.h"
#include "run/export_names.h"
#include "run/report_page.h"
#include "window/encoding_menu.h"
#include "window/fleet_table_view.h"
#include "window/focus_frame.h"
#include "window/region_menu.h"
#include "window/shown_text.h"

namespace ondrel {
namespace {

constexpr int kExportColumn = 0;

// Named, so that a test finds it as a user would by its place.
template <typename Widget>
Widget* named(Widget* widget, const char* name) {
    // Returns the widget itself, so a new widget can be named inside the expression that stores
    // it.
    widget->setObjectName(name);
    return widget;
}

// Rows of one line, and room for three of them at the least: a small screen keeps its space
// for the table.
// The table's sort from the keyboard too: Ctrl+Shift+Up sorts by the current cell's column,
// A to Z, Ctrl+Shift+Down Z to A, as a click on its title does.
}  // namespace

FleetDialog::FleetDialog(QWidget* parent, WindowDialogs& dialogs, Trace& trace,
                         std::ostream& errors)
    : QDialog(parent), dialogs_(dialogs), controller_(trace, errors) {
    setWindowTitle("Ondrel: several exports");
    setAcceptDrops(true);
    // Widgets first: the keyboard order, the controller's connections and the fitting all use the
    // built widgets, and fit_on_screen needs their minimum size hint.
    build();
    set_up_keyboard();
    connect_controller();
    fit_on_screen();
    // Sets every control's enabled state once before any conversion has run.
    show_state();
    table_caption_->setText("Add the exports of the printers.");
}

FleetDialog::~FleetDialog() = default;

void FleetDialog::fit_on_screen() {
    // As large as the screen allows, but never past it (a laptop at 150% has 910 by 512), in
    // its middle.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    QSize size(960, 640);
    if (!screen) {
        resize(size);
        return;
    }
    const QRect available = screen->availableGeometry();
    // The default 960 by 640 shrinks to nine tenths of the free area: 910 by 512 gives 819 by 461.
    // The minimum size hint then wins over that, so the controls never get squeezed below it.
    size = size.boundedTo(available.size() * 9 / 10).expandedTo(minimumSizeHint());
    resize(size);
    // Moves the top-left corner so the window's centre lands on the free area's centre.
    move(available.center() - QPoint(size.width() / 2, size.height() / 2));
}

// Fitted again when it first shows: only then is its screen surely the one it shows on.
void FleetDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_before_) return;
    shown_before_ = true;
    fit_on_screen();
}

void FleetDialog::build() {
    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Vertical);
    // Neither the export list nor the table can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(build_exports());
    splitter->addWidget(build_table());
    splitter->setStretchFactor(0, 1);
    // Extra height goes two parts to the table for one part to the export list.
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
    export_list_ = named(new QTableView, "export_list");
    export_list_->setModel(&controller_.exports());
    export_list_->setSelectionMode(QAbstractItemView::SingleSelection);
    export_list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    export_list_->verticalHeader()->setVisible(false);
    show_rows_of_one_line(export_list_);
    // Of a long path the end, where the file's name is.
    export_list_->setTextElideMode(Qt::ElideLeft);
    // Columns fit to the first rows' contents: measuring thousands of rows would stop the
    // window painting.
    export_list_->horizontalHeader()->setResizeContentsPrecision(100);
    label->setBuddy(export_list_);
    add_files_button_ = named(new QPushButton("Add &files..."), "add_files_button");
    add_folder_button_ = named(new QPushButton("Add fol&der..."), "add_folder_button");
    remove_button_ = named(new QPushButton("&Remove"), "remove_button");
    auto* maker_label = new QLabel("&Maker:");
    maker_menu_ = named(new QComboBox, "maker_menu");
    maker_menu_->setPlaceholderText("Select the vendor");
    for (const Maker* maker : kMakers) maker_menu_->addItem(maker->label);
    maker_label->setBuddy(maker_menu_);
    auto* encoding_label = new QLabel("E&ncoding:");
    encoding_menu_ = named(new QComboBox, "encoding_menu");
    fill_encoding_menu(encoding_menu_);
    encoding_label->setBuddy(encoding_menu_);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add_files_button_);
    buttons->addWidget(add_folder_button_);
    buttons->addWidget(remove_button_);
    buttons->addSpacing(8);
    // Each menu beside its label: the column stays as short as the list may be on a small
    // screen.
    auto* menus = new QFormLayout;
    menus->setContentsMargins(0, 0, 0, 0);
    menus->addRow(maker_label, maker_menu_);
    menus->addRow(encoding_label, encoding_menu_);
    buttons->addLayout(menus);
    buttons->addStretch(1);
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(export_list_, 1, 0);
    grid->addLayout(buttons, 1, 1);
    connect(add_files_button_, &QPushButton::clicked, this, [this] { add_files_clicked(); });
    connect(add_folder_button_, &QPushButton::clicked, this, [this] { add_folder_clicked(); });
    connect(remove_button_, &QPushButton::clicked, this, [this] { remove_clicked(); });
    // activated comes only from the user, not from setCurrentIndex, so showing a selected export's
    // maker does not send a choice back to the controller. No selection or no item means nothing
    // is chosen.
    connect(maker_menu_, &QComboBox::activated, this, [this](int index) {
        const int row = selected_row();
        if (row >= 0 && index >= 0) {
            controller_.choose_maker(std::size_t(row), maker_menu_->itemText(index));
        }
    });
    connect(encoding_menu_, &QComboBox::activated, this, [this](int index) {
        const int row = selected_row();
        if (row >= 0 && index >= 0) {
            // The menu's item data is the value the controller stores; show_selected_choices finds
            // it with findData, while the maker is matched by its text.
            controller_.choose_encoding(std::size_t(row),
                                        encoding_menu_->itemData(index).toString());
        }
    });
    connect(export_list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selection_changed(); });
    return box;
}

QWidget* FleetDialog::build_import() {
    auto* box = new QWidget;
    auto* form = new QFormLayout(box);
    form->setContentsMargins(0, 0, 0, 0);
    type_menu_ = named(new QComboBox, "type_menu");
    for (const LayoutInfo& layout : kLayouts) {
        // Each item shows its menu label and carries its window value, which the controller
        // receives as the output type.
        type_menu_->addItem(layout.menu_label, layout.window_value);
    }
    book_name_ = named(new QLineEdit(q(controller_.choices().book_name)), "book_name");
    merge_choice_ = named(new QRadioButton("One import for &all exports (duplicates left out)"),
                          "merge_choice");
    per_export_choice_ = named(new QRadioButton("One import &per export"), "per_export_choice");
    merge_choice_->setChecked(controller_.choices().merging);
    per_export_choice_->setChecked(!controller_.choices().merging);
    auto* choices = new QHBoxLayout;
    choices->addWidget(merge_choice_);
    choices->addWidget(per_export_choice_);
    choices->addStretch(1);
    output_path_ = named(new QLineEdit, "output_path");
    browse_button_ = named(new QPushButton("Bro&wse..."), "browse_button");
    auto* output_row = new QHBoxLayout;
    output_row->addWidget(output_path_, 1);
    output_row->addWidget(browse_button_);
    form->addRow("Output &type:", type_menu_);
    form->addRow("Address &book name:", book_name_);
    form->addRow("Home re&gion:", build_region_menu());
    form->addRow("Write:", choices);
    auto* output_label = new QLabel("&Output:");
    output_label->setBuddy(output_path_);
    form->addRow(output_label, output_row);
    connect(type_menu_, &QComboBox::activated, this, [this] {
        controller_.set_output_type(type_menu_->currentData().toString().toStdString());
        // The one import's name follows the type, so that the next Convert does not name the
        // import of the other type.
        const LayoutInfo* layout = layout_with_window_value(controller_.choices().output_type);
        const QString output = output_path_->text().trimmed();
        if (controller_.choices().merging && layout && !output.isEmpty()) {
            // Changing the text also fires textChanged, so the controller gets the renamed output
            // too. One import per export keeps its folder as it is.
            output_path_->setText(QString::fromStdString(
                import_named_for_layout(output.toStdString(), layout->layout)));
        }
        // The book's name field depends on whether the new layout names a book.
        show_state();
    });
    connect(book_name_, &QLineEdit::editingFinished, this,
            [this] { controller_.set_book_name(book_name_->text().toStdString()); });
    const auto show_output_hint = [this] {
        output_path_->setPlaceholderText(controller_.choices().merging
                                             ? "the file of the one import"
                                             : "a folder (empty: beside each export)");
    };
    // The two radio buttons exclude each other, so this one handler sees both switches: on for the
    // merge, off for one import per export.
    connect(merge_choice_, &QRadioButton::toggled, this, [this, show_output_hint](bool on) {
        controller_.set_merging(on);
        // A merge's output is a file and the other choice's output is a folder, so the old text
        // would name the wrong kind; clearing it also sends an empty output through textChanged.
        output_path_->clear();
        show_output_hint();
    });
    show_output_hint();
    connect(output_path_, &QLineEdit::textChanged, this,
            [this](const QString& text) { controller_.set_output(text); });
    connect(browse_button_, &QPushButton::clicked, this, [this] { browse_clicked(); });
    return box;
}

// Where fax numbers without a country code are dialled: the region found in a merge's exports
// (else the system's), none, or one chosen, remembered between starts.
QComboBox* FleetDialog::build_region_menu() {
    region_menu_ = named(new QComboBox, "region_menu");
    region_menu_->setToolTip(
        "Fax numbers without a country code are read as dialled in this region, to tell when "
        "two entries hold one number");
    // Its first item grows with what a look finds: the dialog keeps its width all the same.
    region_menu_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    region_menu_->setMinimumContentsLength(24);
    fill_region_menu(region_menu_);
    const auto choose = [this] {
        const RegionChoice choice = chosen_region(region_menu_);
        controller_.set_home_region(choice.region, choice.find);
    };
    // currentIndexChanged also passes on changes made by code, not only by the user.
    connect(region_menu_, &QComboBox::currentIndexChanged, this, choose);
    // Sends the menu's first choice at once, so the controller has a region before any change.
    choose();
    return region_menu_;
}

QWidget* FleetDialog::build_table() {
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel("What will be wr&itten:");
    table_caption_ = named(new QLabel, "table_caption");
    table_caption_->setTextFormat(Qt::PlainText);
    table_caption_->setWordWrap(true);
    only_problems_ = named(new QCheckBox("Only problem&s"), "only_problems");
    table_view_ = named(new QTableView, "table_view");
    show_fleet_table(table_view_, controller_.table());
    label->setBuddy(table_view_);
    grid->addWidget(label, 0, 0);
    grid->addWidget(only_problems_, 0, 1, Qt::AlignRight);
    grid->addWidget(table_caption_, 1, 0, 1, 2);
    grid->addWidget(table_view_, 2, 0, 1, 2);
    connect(only_problems_, &QCheckBox::toggled, this,
            [this](bool on) { controller_.table().set_only_problems(on); });
    return box;
}

QWidget* FleetDialog::build_actions() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    progress_label_ = named(new QLabel, "progress_label");
    progress_label_->setTextFormat(Qt::PlainText);
    // A long path in it must not widen the dialog past the screen.
    progress_label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    progress_bar_ = named(new QProgressBar, "progress_bar");
    convert_button_ = named(new QPushButton("&Convert"), "convert_button");
    cancel_button_ = named(new QPushButton("Cance&l"), "cancel_button");
    save_report_button_ = named(new QPushButton("Save r&eport..."), "save_report_button");
    // Both report buttons stay off until show_state finds a report or a saved page.
    save_report_button_->setEnabled(false);
    open_report_button_ = named(new QPushButton("Open report"), "open_report_button");
    open_report_button_->setEnabled(false);
    close_button_ = named(new QPushButton("Close"), "close_button");
    row->addWidget(progress_label_, 1);
    row->addWidget(progress_bar_);
    row->addWidget(convert_button_);
    row->addWidget(cancel_button_);
    row->addWidget(save_report_button_);
    row->addWidget(open_report_button_);
    row->addWidget(close_button_);
    connect(convert_button_, &QPushButton::clicked, this, [this] { convert_clicked(); });
    connect(cancel_button_, &QPushButton::clicked, this, [this] {
        // Cancel does nothing unless a conversion runs.
        if (controller_.converting()) controller_.stop();
    });
    connect(save_report_button_, &QPushButton::clicked, this, [this] { save_report_clicked(); });
    connect(open_report_button_, &QPushButton::clicked, this,
            [this] { dialogs_.open_in_browser(this, last_page_); });
    connect(close_button_, &QPushButton::clicked, this, [this] { reject(); });
    return box;
}

// Tab through the controls in reading order; Alt and the underlined letter; Ctrl+W closes.
void FleetDialog::set_up_keyboard() {
    const std::vector<QWidget*> order = {
        export_list_,       add_files_button_,   add_folder_button_,  remove_button_,
        maker_menu_,        encoding_menu_,      only_problems_,      table_view_,
        type_menu_,         book_name_,          region_menu_,        merge_choice_,
        per_export_choice_, output_path_,        browse_button_,      convert_button_,
        cancel_button_,     save_report_button_, open_report_button_, close_button_};
    // StrongFocus lets both Tab and a click focus each control, so every control in the order can
    // be reached from the keyboard.
    for (QWidget* widget : order) widget->setFocusPolicy(Qt::StrongFocus);
    show_focus_frame(export_list_);
    show_focus_frame(table_view_);
    // No button is drawn as the default one, which styles draw as if it had the focus: Enter
    // converts through keyPressEvent.
    for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
    // Chains each control to the next, in the order the list gives them.
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    connect(new QShortcut(QKeySequence("Ctrl+W"), this), &QShortcut::activated, this,
            [this] { reject(); });
    // Goes through remove_clicked, which ignores the key when no export is selected or a
    // conversion runs.
    connect(new QShortcut(QKeySequence(QKeySequence::Delete), export_list_), &QShortcut::activated,
            this, [this] { remove_clicked(); });
}

void FleetDialog::connect_controller() {
    ExportList& list = controller_.exports();
    // Fitted once for all the changes of an event-loop turn: a look changes every row of a
    // list of thousands, and each fitting measures every row.
    auto* fitting = new QTimer(this);
    fitting->setSingleShot(true);
    // A zero-interval single shot that restarts on each start() fires once when the event loop is
    // free, however many rows changed before that.
    fitting->setInterval(0);
    connect(fitting, &QTimer::timeout, this, [this] {
        export_list_->resizeColumnsToContents();
        // After fitting every column, the export column takes whatever width is left over.
        export_list_->horizontalHeader()->setSectionResizeMode(kExportColumn, QHeaderView::Stretch);
    });
    const auto fit_columns = [fitting] { fitting->start(); };
    connect(&list, &ExportList::rowsInserted, this, fit_columns);
    connect(&list, &ExportList::dataChanged, this, fit_columns);
    connect(&list, &ExportList::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) {
                const int row = selected_row();
                // The menus are refreshed only when the changed rows include the selected one, for
                // example when a look has found its maker.
                if (row >= first.row() && row <= last.row()) show_selected_choices();
            });
    connect(&controller_, &FleetController::state_changed, this, [this] { show_state(); });
    connect(&controller_, &FleetController::caption_changed, table_caption_, &QLabel::setText);
    connect(&controller_, &FleetController::table_shown, this, [this] { show_table(); });
    connect(&controller_, &FleetController::home_region_found, this,
            [this](const QString& found) { show_found_region(region_menu_, found.toStdString()); });
    connect(&controller_, &FleetController::progress, this,
            [this](const QString& text, int done, int of) {
                progress_label_->setText(text);
                // A progress of zero steps updates only the text and keeps the bar's last range.
                if (of > 0) {
                    progress_bar_->setRange(0, of);
                    progress_bar_->setValue(done);
                }
            });
    // A request from the controller takes the same path and the same checks as the Convert button.
    connect(&controller_, &FleetController::conversion_wanted, this, [this] { convert_clicked(); });
}

void FleetDialog::add_exports(const QStringList& paths) {
    controller_.add(paths);
    // Selects the first export when nothing is selected, so the maker and encoding menus have a
    // row to act on.
    if (selected_row() < 0 && !controller_.exports().empty()) select_row(0);
}

void FleetDialog::add_files_clicked() {
    const QStringList files = dialogs_.open_files(this, "Choose the address book files", "./",
                                                  "Address Book File (*.abk *.csv)");
    add_exports(files);
}

void FleetDialog::add_folder_clicked() {
    const QString folder = dialogs_.open_folder(this, "Choose a folder of exports", "./");
    if (!folder.isEmpty()) add_exports({folder});
}

void FleetDialog::remove_clicked() {
    const int row = selected_row();
    if (row < 0 || controller_.converting()) return;
    controller_.remove(std::size_t(row));
    const int last = static_cast<int>(controller_.exports().size()) - 1;
    // Keeps the same index, which now holds the next export, or the new last one: removing row 4
    // of 5 selects row 3, and removing row 2 selects the former row 3. An emptied list selects
    // nothing.
    if (last >= 0) select_row(row < last ? row : last);
}

QString FleetDialog::export_folder() const {
    const ExportList& list = controller_.exports();
    // The first export's folder is where the file and folder choosers start; "./" for an empty
    // list.
    return list.empty() ? QString("./") : QFileInfo(list[0].path).absolutePath();
}

void FleetDialog::browse_clicked() {
    const QString chosen =
        controller_.choices().merging
            ? dialogs_.save_file(this, "Save the import as ...", export_folder(),
                                 "CSV File (*.csv)")
            : dialogs_.open_folder(this, "Choose the folder of the imports", export_folder());
    if (!chosen.isEmpty()) output_path_->setText(shown_path(chosen));
}

void FleetDialog::selection_changed() {
    // The menus are updated before the controller learns of the new row.
    show_selected_choices();
    controller_.select(selected_row());
}

// The menus show the selected export's maker and encoding, also once its look has found them.
void FleetDialog::show_selected_choices() {
    const int row = selected_row();
    maker_menu_->setCurrentIndex(
        row < 0 ? -1 : maker_menu_->findText(controller_.exports()[std::size_t(row)].maker));
    encoding_menu_->setCurrentIndex(
        row < 0 ? -1 : encoding_menu_->findData(controller_.exports()[std::size_t(row)].encoding));
}

void FleetDialog::select_row(int row) {
    export_list_->selectRow(row);
}

int FleetDialog::selected_row() const {
    const QModelIndexList rows = export_list_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return -1;
    const int row = rows.front().row();
    // Gives -1 for a row that is not below the list's size, so callers can index exports() with
    // any result that is not negative.
    return row < static_cast<int>(controller_.exports().size()) ? row : -1;
}

// What may be used while the exports convert: nothing but Cancel.
void FleetDialog::show_state() {
    const bool running = controller_.state() == FleetController::State::converting;
    for (QWidget* widget : std::initializer_list<QWidget*>{
             export_list_, add_files_button_, add_folder_button_, remove_button_, maker_menu_,
             encoding_menu_, type_menu_, region_menu_, merge_choice_, per_export_choice_,
             output_path_, browse_button_, convert_button_, save_report_button_, close_button_}) {
        // The list disables and enables them all together; the lines below then set again the
        // controls whose rule depends on more than running.
        widget->setEnabled(!running);
    }
    const LayoutInfo* layout = layout_with_window_value(controller_.choices().output_type);
    // On only when the chosen layout names an address book; with no layout chosen it stays off.
    book_name_->setEnabled(!running && layout && layout->names_a_book);
    save_report_button_->setEnabled(!running && !controller_.reports().empty());
    open_report_button_->setEnabled(!running && !last_page_.isEmpty());
    cancel_button_->setEnabled(running);
    progress_bar_->setVisible(running);
    if (running) {
        setCursor(Qt::BusyCursor);
        // With the focus on Cancel, Enter and space stop the run.
        cancel_button_->setFocus();
    } else {
        unsetCursor();
    }
}

// The table's columns as wide as what they show, and its order as the user chose it.
void FleetDialog::show_table() {
    FleetTable& table = controller_.table();
    const int char_width = table_view_->fontMetrics().averageCharWidth();
    for (int column = 0; column < table.columnCount(); ++column) {
        // Width in pixels is the column's character count times the font's average character
        // width: 12 characters at 7 pixels give 84.
        table_view_->setColumnWidth(column, table.column_chars(column) * char_width);
    }
    const QHeaderView* header_view = table_view_->horizontalHeader();
    if (header_view->sortIndicatorSection() >= 0) {
        // A refreshed table is sorted again by the header's indicator, so it keeps the order the
        // user chose; a section below zero means no sort was chosen.
        table.sort(header_view->sortIndicatorSection(), header_view->sortIndicatorOrder());
    }
}

// Says so when the controller refuses to write `written` ("an import") at one of the paths.
bool FleetDialog::refuses_writing(const QStringList& paths, FleetController::Written written) {
    // An empty refusal means the controller allows the writing.
    const QString refusal = controller_.writing_refusal(paths, written);
    if (refusal.isEmpty()) return false;
    dialogs_.error_box(this, "Error", refusal);
    return true;
}

bool FleetDialog::outputs_may_be_written(const QStringList& outputs) {
    if (refuses_writing(outputs, FleetController::Written::import)) return false;
    QStringList existing;
    for (const QString& output : outputs) {
        if (QFileInfo::exists(output)) existing << output;
    }
    if (existing.isEmpty()) return true;
    const QString question =
        (existing.size() == 1 ? QString("This file exists already and would be replaced:\n")
                              : QString("These files exist already and would be replaced:\n")) +
        existing.join('\n');
    // One question covers every existing file, and only a replace answer lets the writing go on.
    return dialogs_.replace_question(this, question, false) == ReplaceAnswer::replace;
}

void FleetDialog::convert_clicked() {
    // Does nothing while a conversion runs or while the controller says to wait for its looks.
    if (controller_.converting() || controller_.wait_for_looks()) return;
    const QString refusal = controller_.conversion_refusal(output_path_->text());
    if (!refusal.isEmpty()) {
        dialogs_.error_box(this, "Error", refusal);
        return;
    }
    // Files are written only after both the controller's checks and the question about existing
    // files pass.
    if (!outputs_may_be_written(controller_.output_files())) return;
    show_conversion(controller_.convert());
}

void FleetDialog::show_conversion(const FleetConversion& done) {
    // Three outcomes, checked in order: a refused export means nothing was written; written
    // imports are listed with their summaries and failures; only failures get an error box. None
    // of these shows nothing.
    if (!done.refused.isEmpty()) {
        dialogs_.error_box(this, "Error",
                           "Nothing was written: " +
                               QString(done.refused.size() == 1 ? "an export of the list failed"
                                                                : "exports of the list failed") +
                               ".\n" + done.refused.join('\n') +
                               "\nRemove it from the list, or mend it, and convert again.");
    } else if (!done.written.isEmpty()) {
        const QString message =
            (done.written.size() == 1 ? QString("1 import written:\n")
                                      : QString("%1 imports written:\n").arg(done.written.size())) +
            done.written.join('\n');
        QStringList lines = done.summaries;
        for (const QString& failure : done.failures) lines << "failed: " + failure;
        // The box offers the report too, as the dialog's own button does.
        if (dialogs_.info_box(this, message, lines.join('\n'), done.details,
                              !done.failures.isEmpty() || done.wrote_no_contacts,
                              !controller_.reports().empty())) {
            save_report_clicked();
        }
    } else if (!done.failures.isEmpty()) {
        // Each failure is the box text of its run, "Conversion failed: ..." already.
        dialogs_.error_box(this, "Error", done.failures.join('\n'));
    }
}

// Esc or Close while converting stops the conversion; otherwise it closes the dialog too.
void FleetDialog::reject() {
    const bool converting = controller_.converting();
    // Stop is asked in either case; only a dialog that was not converting closes. Esc arrives here
    // through QDialog's own key handling.
    controller_.stop();
    if (!converting) QDialog::reject();
}

void FleetDialog::save_report_clicked() {
    const auto& reports = controller_.reports();
    if (reports.empty()) return;
    try {
        // One report is saved as a file chosen by name; several are saved into one folder, one
        // file each.
        if (reports.size() == 1) {
            // The page first, proposed beside the import; the CSV for another name.
            const QString path = dialogs_.save_file(this, "Save report as ...",
                                                    controller_.proposed_report(export_folder()),
                                                    "Report page (*.html);;CSV File (*.csv)");
            if (path.isEmpty() || refuses_writing({path}, FleetController::Written::report)) return;
            save_report(reports.front().second, path.toStdString());
            progress_label_->setText("Report written to " + shown_path(path) + ".");
            // Only a page becomes the one Open report shows; a CSV report leaves the last page as
            // it was.
            if (is_report_page(path.toStdString())) {
                last_page_ = path;
                open_report_button_->setEnabled(true);
            }
            return;
        }
        const QString chosen =
            dialogs_.open_folder(this, "Choose the folder of the reports", export_folder());
        if (chosen.isEmpty()) return;
        // The paths come in the order of the reports, so paths[i] receives reports[i].
        const QStringList paths = controller_.reports_in(chosen);
        if (refuses_writing(paths, FleetController::Written::report) ||
            !outputs_may_be_written(paths))
            return;
        for (std::size_t i = 0; i < reports.size(); ++i) {
            save_report(reports[i].second, paths[static_cast<qsizetype>(i)].toStdString());
        }
        progress_label_->setText(
            QString("%1 reports written to %2.").arg(paths.size()).arg(shown_path(chosen)));
    } catch (const std::exception& error) {
        // A failing save stops there and shows its message; reports saved before it stay written.
        dialogs_.error_box(this, "Error", q(error.what()));
    }
}

// Enter presses the button that has the focus, and converts anywhere else.
void FleetDialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter with any modifier other than the keypad one, and every other key, gets the dialog's
    // usual handling, which includes Esc going to reject.
    if (!enter || event->modifiers() & ~Qt::KeypadModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    // A button with the focus is pressed by Enter, as a click would press it; anywhere else Enter
    // starts a conversion.
    if (auto* button = qobject_cast<QAbstractButton*>(focusWidget())) {
        button->click();
    } else {
        convert_clicked();
    }
}

void FleetDialog::dragEnterEvent(QDragEnterEvent* event) {
    // An unaccepted drag enter means the drop is never delivered, so nothing can be dropped while
    // converting.
    if (event->mimeData()->hasUrls() && !controller_.converting()) event->acceptProposedAction();
}

void FleetDialog::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Only local files are taken; other URLs are skipped, and a drop with no local file is not
        // accepted.
        if (url.isLocalFile()) paths << url.toLocalFile();
    }
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    add_exports(paths);
}

}  // namespace ondrel
