// The fleet dialog with its real widgets on the offscreen platform; only the modal dialogs and
// message boxes are answered by the test.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <sstream>

#include "fake_dialogs.h"
#include "support/office_fixture.h"
#include "support/temp_dir.h"
#include "support/test_system.h"
#include "window/FleetDialog.h"
#include "window/MainFrame.h"
#include "window/fleet_table.h"

using ondrel::FleetDialog;
using ondrel::FleetExport;
using ondrel::testing::FakeDialogs;
namespace fs = std::filesystem;

namespace {

const QString kFixtures = ONDREL_FIXTURES;

QStringList fixture_paths(const QString& folder, const QStringList& names) {
    QStringList paths;
    for (const QString& name : names)
        paths << QDir::toNativeSeparators(kFixtures + "/" + folder + "/" + name);
    return paths;
}

std::string read(const QString& path) {
    return ondrel::testing::read_file(path.toStdString());
}

}  // namespace

class FleetDialogTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FakeDialogs> dialogs;
    std::unique_ptr<std::ostringstream> trace_text, errors;
    std::unique_ptr<ondrel::Trace> trace;
    std::unique_ptr<FleetDialog> dialog;
    std::unique_ptr<ondrel::testing::TempDir> dir;

    // The dialog's control of that name, as a user finds it by its place.
    template <typename Widget>
    Widget* widget(const char* name) const {
        Widget* found = dialog->findChild<Widget*>(name);
        if (!found) qFatal("no %s in the dialog", name);
        return found;
    }
    QString file(const std::string& name) const { return QString::fromStdString(dir->file(name)); }
    void add(const QStringList& paths) {
        dialog->add_exports(paths);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->looking(), 20000);
    }
    void select(int row) {
        widget<QTableView>("export_list")->selectRow(row);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->looking(), 20000);
    }
    void choose(QComboBox* menu, const QString& text) {
        menu->setCurrentIndex(menu->findText(text));
        emit menu->activated(menu->currentIndex());
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->looking(), 20000);
    }
    QString list_cell(int row, int column) const {
        const ondrel::ExportList& list = dialog->controller().exports();
        return list.data(list.index(row, column), Qt::DisplayRole).toString();
    }
    // The table's column of that title, shown as the view shows it.
    int column_of(const QString& title) const {
        for (int c = 0; c < dialog->controller().table().columnCount(); ++c) {
            if (dialog->controller()
                    .table()
                    .headerData(c, Qt::Horizontal, Qt::DisplayRole)
                    .toString() == title)
                return c;
        }
        return -1;
    }
    QString table_cell(int row, const QString& title) const {
        return dialog->controller()
            .table()
            .data(dialog->controller().table().index(row, column_of(title)), Qt::DisplayRole)
            .toString();
    }
    // Keys typed into the dialog, made the active window first.
    void press(const char* keys) {
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QTest::keySequence(dialog.get(), QKeySequence(keys));
    }
    void convert() {
        QTest::mouseClick(widget<QPushButton>("convert_button"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->converting() && !dialog->looking(), 20000);
    }

private slots:
    // The region chosen is remembered where a test's settings go, not the user's.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        dialogs = std::make_unique<FakeDialogs>();
        trace_text = std::make_unique<std::ostringstream>();
        errors = std::make_unique<std::ostringstream>();
        trace = std::make_unique<ondrel::Trace>(*trace_text);
        dialog = std::make_unique<FleetDialog>(nullptr, *dialogs, *trace, *errors);
        dialog->show();
        dir = std::make_unique<ondrel::testing::TempDir>();
        // The figures do not hang on the region of the machine the tests run on.
        choose(widget<QComboBox>("region_menu"), "DE (Germany)");
        QCOMPARE(widget<QComboBox>("region_menu")->currentData().toString(), QString("DE"));
    }
    void cleanup() {
        dialog.reset();
        trace.reset();
        dir.reset();
    }

    void theListShowsEachExportWithItsMakerAndFigures() {
        add(fixture_paths("fleet", {"floor1/AddressBook.csv", "floor2/AddressBook.csv",
                                    "reception.abk", "floor1/AddressBook.csv"}));
        const std::vector<FleetExport>& exports = dialog->exports();
        QCOMPARE(exports.size(), std::size_t(3));  // the one listed twice, once
        const QStringList makers = {"Xerox", "Xerox", "Canon"};
        const QStringList contacts = {"5", "5", "3"};
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(list_cell(row, 1), makers[row]);
            QCOMPARE(list_cell(row, 2), contacts[row]);
            QCOMPARE(list_cell(row, 6), QString("ready"));
        }
        QCOMPARE(list_cell(0, 5), QString("2"));  // warnings
        QCOMPARE(list_cell(1, 4), QString("2"));  // floor1's contacts again
        // The selected export's maker shows in the menu once its look has found it.
        QCOMPARE(widget<QComboBox>("maker_menu")->currentText(), QString("Xerox"));
        // Another maker chosen by hand: the export fails, and says whose it looks like.
        select(2);
        choose(widget<QComboBox>("maker_menu"), "Sharp");
        QCOMPARE(exports[2].state, FleetExport::State::failed);
        QVERIFY2(list_cell(2, 6).contains("looks like a Canon export"),
                 qPrintable(list_cell(2, 6)));
        // A file no maker wrote waits for its maker.
        add({QString::fromStdString(dir->write("notes.csv", "hello\n"))});
        QCOMPARE(list_cell(3, 1), QString("not recognised"));
        QVERIFY(list_cell(3, 6).startsWith("failed: cannot tell which maker"));
        QTest::mouseClick(widget<QPushButton>("remove_button"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->looking(), 20000);
        QCOMPARE(dialog->exports().size(), std::size_t(3));
    }

    // Left to find it, the merge's look shows the region its exports' numbers name, by name.
    void theHomeRegionFoundInTheExportsIsShown() {
        QComboBox* regions = widget<QComboBox>("region_menu");
        QVERIFY(regions->itemText(0).startsWith("Found in the exports, else the system's ("));
        choose(regions, regions->itemText(0));
        widget<QRadioButton>("merge_choice")->click();
        QVERIFY(dialog->controller().choices().merging);
        add(fixture_paths("fleet",
                          {"floor1/AddressBook.csv", "floor2/AddressBook.csv", "reception.abk"}));
        QCOMPARE(regions->currentIndex(), 0);
        QCOMPARE(regions->itemText(0),
                 QString("DE (Germany), found in the exports: 4 of 4 numbers written with a "
                         "country code"));
        QVERIFY(regions->findText("FR (France)") > 0);
    }

    // A FIFO is listed without a look into it, which would wait for a writer.
    void aFifoIsListedWithoutWaitingForIt() {
        const std::string fifo = dir->file("pipe.csv");
        if (!ondrel::testing::make_fifo(fifo)) QSKIP("no FIFOs on this system");
        const std::string book = dir->write("book.csv", "DisplayName,FaxNumber\nAda,1\n");
        add({QString::fromStdString(fifo), QString::fromStdString(book)});
        QCOMPARE(dialog->exports().size(), std::size_t(2));
        QCOMPARE(list_cell(1, 6), QString("ready"));
        QVERIFY2(list_cell(0, 6).startsWith("failed"), qPrintable(list_cell(0, 6)));
    }

    // A folder adds the exports in it and its folders, but not the imports written there.
    void aFolderAddsTheExportsInIt() {
        fs::copy(fs::path(ONDREL_FIXTURES) / "fleet", dir->path() / "fleet",
                 fs::copy_options::recursive);
        dialogs->folder_answers.push_back(file("fleet"));
        QTest::mouseClick(widget<QPushButton>("add_folder_button"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->looking(), 20000);
        QStringList names;
        for (const FleetExport& e : dialog->exports()) names << QFileInfo(e.path).fileName();
        // expected-normal.csv and expected-speed.csv are imports; the reports are listed
        // and wait for a maker.
        QCOMPARE(names, QStringList({"expected-report-normal.csv", "expected-report-speed.csv",
                                     "AddressBook.csv", "AddressBook.csv", "reception.abk"}));
    }

    void theTableShowsWhatWillBeWrittenWithItsProblems() {
        add(fixture_paths("fleet",
                          {"floor1/AddressBook.csv", "floor2/AddressBook.csv", "reception.abk"}));
        // The merge: every contact written, with the duplicates left out, greyed, and why.
        QCOMPARE(dialog->controller().table().rowCount(), 13);
        QCOMPARE(table_cell(0, "Export"), QString("floor1-AddressBook.csv"));
        QCOMPARE(table_cell(0, "DisplayName"), QString("Reception"));
        QCOMPARE(table_cell(0, "FaxNumber"), QString("+49 30 1234567"));
        QVERIFY(widget<QLabel>("table_caption")
                    ->text()
                    .startsWith("9 of 13 contacts from 3 exports converted"));
        int duplicates = 0, warnings = 0;
        for (int row = 0; row < dialog->controller().table().rowCount(); ++row) {
            const QString problem = table_cell(row, "Problem");
            if (problem.startsWith("duplicate of ")) {
                ++duplicates;
                QVERIFY(dialog->controller()
                            .table()
                            .data(dialog->controller().table().index(row, 0), Qt::ForegroundRole)
                            .isValid());
            }
            if (problem.contains(
                    "warning: FaxNumber \"12\" is a local number of DE without its area code"))
                ++warnings;
        }
        QCOMPARE(duplicates, 3);
        QCOMPARE(warnings, 1);
        // Only the problems: the rows without one go.
        QTest::mouseClick(widget<QCheckBox>("only_problems"), Qt::LeftButton);
        const int problems = dialog->controller().table().rowCount();
        QVERIFY(problems > 3 && problems < 13);
        for (int row = 0; row < problems; ++row) QVERIFY(!table_cell(row, "Problem").isEmpty());
        QTest::mouseClick(widget<QCheckBox>("only_problems"), Qt::LeftButton);
        // Sorted by name, case ignored.
        widget<QTableView>("table_view")
            ->sortByColumn(column_of("DisplayName"), Qt::AscendingOrder);
        for (int row = 0; row + 1 < dialog->controller().table().rowCount(); ++row) {
            QVERIFY(table_cell(row, "DisplayName").toCaseFolded() <=
                    table_cell(row + 1, "DisplayName").toCaseFolded());
        }
        QVERIFY(table_cell(0, "DisplayName") != "Reception");  // the import's first row
        // One import per export: the selected export's rows, without an export column.
        QTest::mouseClick(widget<QRadioButton>("per_export_choice"), Qt::LeftButton);
        select(2);
        QCOMPARE(column_of("Export"), -1);
        QCOMPARE(dialog->controller().table().rowCount(), 3);
        // Speed dials: the layout's own columns.
        choose(widget<QComboBox>("type_menu"), "Speed dials");
        QVERIFY(column_of("FaxSpeedDialEntries") >= 0);
        QVERIFY(!widget<QLineEdit>("book_name")->isEnabled());
    }

    // The goal of the dialog: one import of the office, byte for byte the command's.
    void aMergeGivesTheBytesOfTheCommand_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expected");
        QTest::newRow("normal") << "Normal address book"
                                << "expected-normal.csv";
        QTest::newRow("speed") << "Speed dials"
                               << "expected-speed.csv";
    }
    void aMergeGivesTheBytesOfTheCommand() {
        QFETCH(QString, type);
        QFETCH(QString, expected);
        QStringList office;
        for (const std::string& path :
             ondrel::testing::office_exports(kFixtures.toStdString() + "/office"))
            office << QDir::toNativeSeparators(QString::fromStdString(path));
        QCOMPARE(office.size(), 12);
        add(office);
        QCOMPARE(dialog->exports().size(), std::size_t(12));
        choose(widget<QComboBox>("type_menu"), type);
        dialogs->save_answers.push_back(file("office.csv"));
        QTest::mouseClick(widget<QPushButton>("browse_button"), Qt::LeftButton);
        QCOMPARE(widget<QLineEdit>("output_path")->text(),
                 QDir::toNativeSeparators(file("office.csv")));
        convert();
        QCOMPARE(read(file("office.csv")), read(kFixtures + "/office/" + expected));
        QCOMPARE(dialogs->boxes, QStringList({"info 1 import written:\n" +
                                              QDir::toNativeSeparators(file("office.csv"))}));
        QVERIFY(dialogs->info_summary.contains("from 12 exports converted"));
        for (const FleetExport& e : dialog->exports())
            QCOMPARE(e.state, FleetExport::State::converted);
        // The report of the merge, as the command's --report writes it.
        QVERIFY(widget<QPushButton>("save_report_button")->isEnabled());
        dialogs->save_answers.push_back(file("report.csv"));
        QTest::mouseClick(widget<QPushButton>("save_report_button"), Qt::LeftButton);
        QVERIFY(read(file("report.csv"))
                    .starts_with("export,line,display name,reason,fax number,e-mail address,other "
                                 "fax number,other e-mail address\r\n"));
        QVERIFY(trace_text->str().find("Finished successfully!") != std::string::npos);
    }

    void oneImportPerExportIsNamedAsTheCommandNamesThem() {
        add(fixture_paths("fleet",
                          {"floor1/AddressBook.csv", "floor2/AddressBook.csv", "reception.abk"}));
        QTest::mouseClick(widget<QRadioButton>("per_export_choice"), Qt::LeftButton);
        fs::create_directory(dir->path() / "out");
        dialogs->folder_answers.push_back(file("out"));
        QTest::mouseClick(widget<QPushButton>("browse_button"), Qt::LeftButton);
        convert();
        QCOMPARE(
            ondrel::testing::TempDir::listing_of(dir->file("out")),
            std::string("floor1-AddressBook.csv.kovalt.csv\nfloor2-AddressBook.csv.kovalt.csv\n"
                        "reception.abk.kovalt.csv\n"));
        QCOMPARE(dialogs->boxes.size(), 1);
        QVERIFY(dialogs->boxes.front().startsWith("info 3 imports written:\n"));
        // Reports, one for each, in a folder.
        dialogs->folder_answers.push_back(file("out"));
        QTest::mouseClick(widget<QPushButton>("save_report_button"), Qt::LeftButton);
        QVERIFY(ondrel::testing::TempDir::listing_of(dir->file("out"))
                    .find("floor2-AddressBook.csv.report.csv") != std::string::npos);
    }

    // An export of the list that failed stops the merge and the batch alike: nothing is
    // written, the box names the export and why; removed, the others convert.
    void anExportThatFailedWritesNothing() {
        add(fixture_paths("fleet", {"floor1/AddressBook.csv", "reception.abk"}));
        widget<QLineEdit>("output_path")->setText(file("office.csv"));
        convert();
        QCOMPARE(dialog->exports()[0].state, FleetExport::State::converted);
        fs::remove(dir->path() / "office.csv");
        const QString broken = QString::fromStdString(
            dir->write("broken.csv", "DisplayName,FaxNumber\r\n\"never closed,0301234567\r\n"));
        add({broken});
        select(2);
        choose(widget<QComboBox>("maker_menu"), "Xerox");
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->looking(), 20000);
        QCOMPARE(dialog->exports()[2].state, FleetExport::State::failed);
        widget<QLineEdit>("output_path")->setText(file("office.csv"));
        for (const char* choice : {"merge_choice", "per_export_choice"}) {
            QTest::mouseClick(widget<QRadioButton>(choice), Qt::LeftButton);
            if (QString(choice) == "per_export_choice") {
                widget<QLineEdit>("output_path")->setText(dir->path().string().c_str());
            }
            dialogs->boxes.clear();
            convert();
            QCOMPARE(dialogs->boxes.size(), 1);
            const QString box = dialogs->boxes.front();
            QVERIFY2(box.startsWith("error Error: Nothing was written: an export of the list "
                                    "failed.\n" +
                                    broken + ": "),
                     qPrintable(box));
            QVERIFY2(box.contains("never closed"), qPrintable(box));
            QCOMPARE(ondrel::testing::TempDir::listing_of(dir->path().string()),
                     std::string("broken.csv\n"));
            // Nothing of the run before is told as if this one had converted it.
            QCOMPARE(dialog->exports()[0].state, FleetExport::State::ready);
        }
        select(2);
        QTest::mouseClick(widget<QPushButton>("remove_button"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->looking(), 20000);
        dialogs->boxes.clear();
        convert();
        QCOMPARE(dialogs->boxes.size(), 1);
        QVERIFY2(dialogs->boxes.front().startsWith("info 2 imports written:"),
                 qPrintable(dialogs->boxes.front()));
    }

    // Each export's encoding is in the list: found for it when it is not valid in its own,
    // or chosen by hand, which reads it so.
    void eachExportHasItsEncodingInTheList() {
        const QString fixtures = kFixtures + "/encodings/";
        add({fixtures + "office-utf8.csv", fixtures + "shift_jis.csv"});
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->looking(), 20000);
        QCOMPARE(list_cell(0, 7), QString("as read"));
        QCOMPARE(list_cell(1, 7), QString("shift_jis (found)"));
        QCOMPARE(list_cell(1, 6), QString("ready"));
        // Chosen by hand, it reads the export: a wrong one fails, and says what reads it.
        select(0);
        choose(widget<QComboBox>("encoding_menu"), "shift_jis");
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->looking(), 20000);
        QCOMPARE(list_cell(0, 7), QString("shift_jis (chosen)"));
        QVERIFY2(list_cell(0, 6).endsWith("(it looks like utf-8: choose "
                                          "it as the export's Encoding in the list)"),
                 qPrintable(list_cell(0, 6)));
        select(1);
        QCOMPARE(widget<QComboBox>("encoding_menu")->currentText(), QString("as read"));
        select(0);
        QCOMPARE(widget<QComboBox>("encoding_menu")->currentText(), QString("shift_jis"));
        choose(widget<QComboBox>("encoding_menu"), "as read");
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->looking(), 20000);
        QCOMPARE(list_cell(0, 6), QString("ready"));
        // The merge reads each in its own, as the command does.
        widget<QLineEdit>("output_path")->setText(file("office.csv"));
        convert();
        const std::string written = read(file("office.csv"));
        QVERIFY2(written.find(",\xE5\xB1\xB1\xE7\x94\xB0\xE3\x80\x80\xE5\xA4\xAA\xE9\x83\x8E,") !=
                     std::string::npos,
                 written.c_str());
        QVERIFY(dialogs->info_summary.contains("shift_jis.csv read as shift_jis"));
    }

    // The table sorts from the keyboard as by a click on a column's title.
    void theTableSortsFromTheKeyboard() {
        add(fixture_paths("fleet",
                          {"floor1/AddressBook.csv", "floor2/AddressBook.csv", "reception.abk"}));
        auto* view = widget<QTableView>("table_view");
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        view->setFocus();
        view->setCurrentIndex(dialog->controller().table().index(0, column_of("DisplayName")));
        QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(view->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(view->horizontalHeader()->sortIndicatorSection(), column_of("DisplayName"));
        const QString last = table_cell(0, "DisplayName");
        QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(view->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
        const int rows = dialog->controller().table().rowCount();
        QCOMPARE(table_cell(rows - 1, "DisplayName"), last);
        QVERIFY(table_cell(0, "DisplayName") != last);
    }

    // The one import's name follows the output type: a merge into speed dials never names
    // the normal import written before.
    void theImportsNameFollowsTheOutputType() {
        add(fixture_paths("fleet", {"floor1/AddressBook.csv", "reception.abk"}));
        widget<QLineEdit>("output_path")->setText(file("office.csv"));
        choose(widget<QComboBox>("type_menu"), "Speed dials");
        QCOMPARE(widget<QLineEdit>("output_path")->text(), file("office-speed.csv"));
        choose(widget<QComboBox>("type_menu"), "Normal address book");
        QCOMPARE(widget<QLineEdit>("output_path")->text(), file("office.csv"));
    }

    // One name with two numbers: the person picks which to keep, in the table's list.
    void aConflictIsDecidedInTheTable() {
        const char* header = "DisplayName,LastName,FirstName,FaxNumber,E-mailAddress,Company\r\n";
        const QString a = QString::fromStdString(
            dir->write("first.csv", std::string(header) + "Anna,,,030 1111111,,\r\n"));
        const QString b = QString::fromStdString(
            dir->write("second.csv", std::string(header) + "Anna,,,030 2222222,,\r\n"));
        add({a, b});
        ondrel::FleetTable& table = dialog->controller().table();
        const int choice = table.choice_column();
        QVERIFY(choice >= 0);
        QCOMPARE(table.rowCount(), 2);
        QCOMPARE(table_cell(1, "Conflict"), QString("keep both"));
        QVERIFY(!(table.flags(table.index(0, choice)) & Qt::ItemIsEditable));
        // By keyboard: F2 opens the list on the conflict's row, Down and Return pick.
        auto* view = widget<QTableView>("table_view");
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        view->setFocus();
        view->setCurrentIndex(table.index(1, choice));
        QTest::keyClick(view, Qt::Key_F2);
        QComboBox* typed = view->findChild<QComboBox*>("choice_menu");
        QVERIFY(typed);
        QTest::keyClick(typed, Qt::Key_Down);
        QTest::keyClick(typed, Qt::Key_Return);
        QTRY_COMPARE(table_cell(1, "Conflict"), QString("keep this one"));
        // By mouse: what is picked in the list is the choice.
        view->setCurrentIndex(table.index(1, choice));
        view->edit(table.index(1, choice));
        auto* menu = view->findChild<QComboBox*>("choice_menu");
        QVERIFY(menu);
        menu->setCurrentText("keep the other");
        view->itemDelegate()->setModelData(menu, &table, table.index(1, choice));
        QCOMPARE(table_cell(1, "Conflict"), QString("keep the other"));
        const QString output = QString::fromStdString(dir->file("office.csv"));
        widget<QLineEdit>("output_path")->setText(output);
        convert();
        const std::string written = read(output);
        QVERIFY2(written.find("030 1111111") != std::string::npos, written.c_str());
        QVERIFY2(written.find("030 2222222") == std::string::npos, written.c_str());
    }

    void anExistingImportIsReplacedOnlyWhenTheUserSaysSo() {
        add(fixture_paths("fleet", {"floor1/AddressBook.csv", "reception.abk"}));
        const QString output = QString::fromStdString(dir->write("office.csv", "earlier\r\n"));
        widget<QLineEdit>("output_path")->setText(output);
        dialogs->replace_answers.push_back(ondrel::ReplaceAnswer::cancel);
        convert();
        QCOMPARE(dialogs->questions.size(), 1);
        QVERIFY(dialogs->questions.front().contains(output));
        QCOMPARE(read(output), std::string("earlier\r\n"));
        QVERIFY(dialogs->boxes.isEmpty());
        dialogs->replace_answers.push_back(ondrel::ReplaceAnswer::replace);
        convert();
        QVERIFY(read(output).starts_with("RecordType,"));
        // An export of the list is never an import's file.
        widget<QLineEdit>("output_path")
            ->setText(QDir::toNativeSeparators(kFixtures + "/fleet/reception.abk"));
        convert();
        QVERIFY(dialogs->boxes.back().contains("is an export of the list"));
    }

    // "Save report..." never replaces an export of the list or the import just written.
    void theReportNeverReplacesAnExportOrTheImport() {
        add(fixture_paths("fleet", {"floor1/AddressBook.csv", "reception.abk"}));
        widget<QLineEdit>("output_path")->setText(file("office.csv"));
        convert();
        const std::string import = read(file("office.csv"));
        const QString export_file = dialog->exports()[1].path;
        const std::string export_bytes = read(export_file);
        for (const QString& target : {export_file, file("office.csv")}) {
            dialogs->boxes.clear();
            dialogs->save_answers.push_back(target);
            QTest::mouseClick(widget<QPushButton>("save_report_button"), Qt::LeftButton);
            QCOMPARE(dialogs->boxes.size(), 1);
            QVERIFY2(dialogs->boxes.front().contains("would be replaced by a report"),
                     qPrintable(dialogs->boxes.front()));
        }
        QCOMPARE(read(file("office.csv")), import);
        QCOMPARE(read(export_file), export_bytes);
    }

    // The page is offered first, beside the import, and once saved it opens in the browser;
    // the result box offers the report too.
    void theReportPageIsProposedBesideTheImportAndOpens() {
        add(fixture_paths("fleet", {"floor1/AddressBook.csv", "reception.abk"}));
        widget<QLineEdit>("output_path")->setText(file("office.kovalt.csv"));
        QVERIFY(!widget<QPushButton>("open_report_button")->isEnabled());
        dialogs->report_answers.push_back(true);
        dialogs->save_answers.push_back(file("office.kovalt.report.html"));
        convert();
        QVERIFY(dialogs->report_offered);
        QCOMPARE(dialogs->saved.back().folder,
                 QDir::toNativeSeparators(file("office.kovalt.report.html")));
        QCOMPARE(dialogs->saved.back().filter, QString("Report page (*.html);;CSV File (*.csv)"));
        const std::string page = read(file("office.kovalt.report.html"));
        QVERIFY(page.starts_with("<!DOCTYPE html>"));
        QVERIFY(page.find("Conflicts to decide") != std::string::npos);
        QPushButton* open = widget<QPushButton>("open_report_button");
        QVERIFY(open->isEnabled());
        QTest::mouseClick(open, Qt::LeftButton);
        QCOMPARE(dialogs->in_browser, QStringList({file("office.kovalt.report.html")}));
        // Another name is the CSV, and opens nothing new.
        dialogs->save_answers.push_back(file("office.report.csv"));
        QTest::mouseClick(widget<QPushButton>("save_report_button"), Qt::LeftButton);
        QVERIFY(read(file("office.report.csv")).starts_with("export,line,display name"));
    }

    // A run that fails says so once, as its box text has it.
    void aFailedRunSaysConversionFailedOnce() {
        add(fixture_paths("fleet", {"floor1/AddressBook.csv", "reception.abk"}));
        widget<QLineEdit>("output_path")->setText(file("missing/office.csv"));
        convert();
        QCOMPARE(dialogs->boxes.size(), 1);
        const QString box = dialogs->boxes.front();
        QVERIFY2(box.startsWith("error Error: Conversion failed: "), qPrintable(box));
        QVERIFY2(!box.contains("Conversion failed: Conversion failed"), qPrintable(box));
    }

    // Cancelled halfway, the conversion writes nothing, and the dialog stays usable.
    void cancellingAConversionWritesNothing() {
        std::string big = "DisplayName,LastName,FirstName,FaxNumber,E-mailAddress,Company\r\n";
        for (int i = 0; i < 20000; ++i) {
            big += "Contact " + std::to_string(i) + ",,,030 " + std::to_string(1000000 + i) + ",c" +
                   std::to_string(i) + "@acme.example,Acme\r\n";
        }
        add({QString::fromStdString(dir->write("big.csv", big))});
        widget<QLineEdit>("output_path")->setText(file("office.csv"));
        QTimer::singleShot(0, widget<QPushButton>("cancel_button"), [this] {
            QVERIFY(dialog->converting());
            QVERIFY(widget<QPushButton>("cancel_button")->isEnabled());
            QVERIFY(!widget<QPushButton>("convert_button")->isEnabled());
            QTest::mouseClick(widget<QPushButton>("cancel_button"), Qt::LeftButton);
        });
        convert();
        QVERIFY(!QFileInfo::exists(file("office.csv")));
        QCOMPARE(dir->listing(), std::string("big.csv\n"));
        QVERIFY(dialogs->boxes.isEmpty());
        QCOMPARE(widget<QLabel>("progress_label")->text(),
                 QString("Cancelled: nothing was written."));
        QCOMPARE(dialog->exports().front().state, FleetExport::State::ready);
        QVERIFY(widget<QPushButton>("convert_button")->isEnabled());
        convert();
        QVERIFY(QFileInfo::exists(file("office.csv")));
    }

    // A large export's table comes while the dialog keeps repainting; every row is there.
    void aLargeExportsTableHoldsEveryRow() {
        std::string big = "DisplayName,LastName,FirstName,FaxNumber,E-mailAddress,Company\r\n";
        for (int i = 0; i < 30000; ++i) {
            big += "Contact " + std::to_string(i) + ",,,030 " + std::to_string(1000000 + i) +
                   ",,Acme\r\n";
        }
        add({QString::fromStdString(dir->write("big.csv", big))});
        QCOMPARE(dialog->controller().table().rowCount(), 30000);
        QCOMPARE(table_cell(29999, "DisplayName"), QString("Contact 29999"));
        widget<QTableView>("table_view")
            ->sortByColumn(column_of("DisplayName"), Qt::DescendingOrder);
        QCOMPARE(table_cell(0, "DisplayName"), QString("Contact 9999"));
    }

    // The main window opens the dialog: its button, several files, a folder.
    void severalFilesOrAFolderOpenTheDialog() {
        FakeDialogs dialogs;
        std::ostringstream trace_text;
        ondrel::Trace trace(trace_text);
        QWidget root;
        root.setFixedSize(500, 400);
        auto* frame = new ondrel::MainFrame(&root, dialogs, trace, trace_text);
        root.show();
        QVERIFY(frame->fleet_dialog() == nullptr);
        QTest::mouseClick(frame->button_fleet, Qt::LeftButton);
        QVERIFY(frame->fleet_dialog() && frame->fleet_dialog()->isVisible());
        frame->fleet_dialog()->hide();
        // Dropped: two files at once.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(kFixtures + "/fleet/reception.abk"),
                      QUrl::fromLocalFile(kFixtures + "/fleet/floor1/AddressBook.csv")});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(frame, &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame, &drop);
        QVERIFY(frame->fleet_dialog()->isVisible());
        QCOMPARE(frame->fleet_dialog()->exports().size(), std::size_t(2));
        QVERIFY(frame->entry_abk->text().isEmpty());  // the form is untouched
        // A folder.
        frame->open_fleet({kFixtures + "/fleet/floor2"});
        QCOMPARE(frame->fleet_dialog()->exports().size(), std::size_t(3));
        QTRY_VERIFY_WITH_TIMEOUT(!frame->fleet_dialog()->looking(), 20000);
    }

    void theKeyboardWorksTheDialog() {
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QList<QWidget*> order;
        for (const char* name :
             {"export_list", "add_files_button", "add_folder_button", "remove_button", "maker_menu",
              "encoding_menu", "only_problems", "table_view", "type_menu", "book_name",
              "region_menu", "merge_choice", "per_export_choice", "output_path", "browse_button",
              "convert_button"}) {
            order << widget<QWidget>(name);
        }
        for (qsizetype i = 0; i + 1 < order.size(); ++i) {
            QWidget* next = order[i]->nextInFocusChain();
            while (!(next->focusPolicy() & Qt::TabFocus) || !next->isEnabled())
                next = next->nextInFocusChain();
            QCOMPARE(next, order[i + 1]);
        }
        // Each control looks otherwise while it has the focus (the styles draw it once the
        // keyboard has moved it).
        QTest::keyClick(widget<QTableView>("export_list"), Qt::Key_Tab);
        QPushButton* close = widget<QPushButton>("close_button");
        for (QWidget* control : order) {
            close->setFocus(Qt::TabFocusReason);
            const QImage without = control->grab().toImage();
            control->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(control->hasFocus());
            QVERIFY2(control->grab().toImage() != without, control->metaObject()->className());
        }
        // Enter converts, unless a button has the focus.
        widget<QLineEdit>("output_path")->setFocus();
        QTest::keyClick(widget<QLineEdit>("output_path"), Qt::Key_Return);
        QCOMPARE(dialogs->boxes, QStringList({"error Error: No export is ready to convert"}));
        // Alt and the underlined letter.
        dialogs->open_files_answers.push_back(fixture_paths("fleet", {"reception.abk"}));
        QTest::keySequence(dialog.get(), QKeySequence("Alt+F"));
        QTRY_COMPARE(dialog->exports().size(), std::size_t(1));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->looking(), 20000);
        // The file dialog, even answered at once, may have taken the activation, and under Wine
        // another test's window on the same desktop may take it at any time: each key goes to
        // the dialog active.
        press("Alt+P");
        QTRY_VERIFY_WITH_TIMEOUT(widget<QRadioButton>("per_export_choice")->isChecked(), 20000);
        press("Alt+O");
        QTRY_VERIFY_WITH_TIMEOUT(widget<QLineEdit>("output_path")->hasFocus(), 20000);
        QTest::keySequence(dialog.get(), QKeySequence("Ctrl+W"));
        QVERIFY(!dialog->isVisible());
    }
};

QTEST_MAIN(FleetDialogTest)
#include "fleet_dialog_test.moc"
