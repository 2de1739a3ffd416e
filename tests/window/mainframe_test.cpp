// The window with its real widgets on the offscreen platform; only the modal dialogs and
// message boxes are answered by the test.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QUrl>
#include <QtTest>
#include <deque>
#include <sstream>

#include "app/version.h"
#include "fake_dialogs.h"
#include "reading/codesets.h"
#include "support/temp_dir.h"
#include "support/test_system.h"
#include "window/MainFrame.h"
#include "window/screen_placement.h"
#include "window/window_dialogs.h"

using ondrel::MainFrame;

using ondrel::testing::FakeDialogs;

namespace {

// A text as the window shows it: "&" marks the next letter as the one Alt reaches the
// control with, "&&" shows one "&".
QString shown(QString text) {
    // The character 1 holds each doubled "&" while the single markers are removed; without it
    // remove('&') would also delete the escaped ones. Example: "Save && &Quit" becomes "Save \1
    // &Quit", then "Save \1 Quit", then "Save & Quit".
    text.replace("&&", QChar(1));
    text.remove('&');
    return text.replace(QChar(1), '&');
}

}  // namespace

// Each test gets a fresh window, fake dialogs, trace and temporary folder from init(), and
// cleanup() tears them down, so no state carries from one test to the next.
class MainFrameTest : public QObject {
    Q_OBJECT

private:
    // The top-level widget is the MainFrame's parent, so resetting it destroys the frame; that is
    // why frame is only a raw pointer.
    std::unique_ptr<QWidget> root;
    // Holds the queued answers for the open, save, report and replace dialogs, and records what
    // the window asked and which boxes it showed.
    std::unique_ptr<FakeDialogs> dialogs;
    // Held by pointer so init() can give each test new streams; trace_text receives the trace,
    // errors what the window writes as errors (checked by the FIFO and failed-conversion tests).
    std::unique_ptr<std::ostringstream> trace_text, errors;
    std::unique_ptr<ondrel::Trace> trace;
    // Created with new and parented to root in init(); never deleted here, since root's
    // destruction takes it along.
    MainFrame* frame = nullptr;
    // Created in init(), so it exists only while a test runs and not in its _data function.
    std::unique_ptr<ondrel::testing::TempDir> dir;

    // Trace lines written since the last call.
    QStringList trace_lines() {
        // Flushed first so buffered trace text reaches the stream before it is read.
        trace->flush();
        QStringList lines = QString::fromStdString(trace_text->str()).split('\n');
        // The text ends in a newline, so split leaves an empty last piece; with no trace at all it
        // yields one empty string, which removal turns into an empty list, as stateAtStart
        // expects.
        lines.removeLast();
        // Emptying the stream makes the next call return only lines written after this one.
        trace_text->str("");
        return lines;
    }
    void open(const std::string& path) {
        // The answer is queued before the click because the fake hands out answers when the dialog
        // is asked; an empty path is the cancelled answer.
        dialogs->open_answers.push_back(QString::fromStdString(path));
        // Clicking the real button runs the same path a user's click does: dialog, field, preview,
        // maker recognition.
        QTest::mouseClick(frame->button_abk, Qt::LeftButton);
    }
    void choose_vendor(const QString& label) {
        // The popup is opened and Return pressed in its view so the choice arrives as a user's
        // does, which is what traces "After: ..." and counts as chosen by hand.
        frame->dropMenu1->showPopup();
        QAbstractItemView* view = frame->dropMenu1->view();
        view->setCurrentIndex(view->model()->index(frame->dropMenu1->findText(label), 0));
        QTest::keyClick(view, Qt::Key_Return);
    }

private slots:
    // Fitted once for the whole run, to the same 500 by 400 size init() fixes the window at.
    void initTestCase() { ondrel::fit_application_font(QSize(500, 400)); }

    void init() {
        root = std::make_unique<QWidget>();
        root->setFixedSize(500, 400);
        dialogs = std::make_unique<FakeDialogs>();
        trace_text = std::make_unique<std::ostringstream>();
        errors = std::make_unique<std::ostringstream>();
        trace = std::make_unique<ondrel::Trace>(*trace_text);
        // The window keeps references to the dialogs, trace and error stream, so each must outlive
        // it; cleanup() destroys root before them.
        frame = new MainFrame(root.get(), *dialogs, *trace, *errors);
        // Shown before any test so clicks, key presses, focus and grabs act on visible widgets.
        root->show();
        dir = std::make_unique<ondrel::testing::TempDir>();
    }
    void cleanup() {
        // The window refers to the trace, and the trace to its stream.
        root.reset();
        // The trace goes while its stream still exists; trace_text is only replaced in the next
        // init(), after this trace is gone.
        trace.reset();
        // The temporary folder and its files go last, after the window that may still name paths
        // in it.
        dir.reset();
    }

    // A new window is fixed in size, has empty fields, no vendor or output type chosen, "Local" as
    // the book name, and has traced nothing.
    void stateAtStart() {
        QCOMPARE(root->windowTitle(), QString("Ondrel ") + ondrel::kVersion);
        QCOMPARE(root->size(), QSize(500, 400));
        QCOMPARE(root->minimumSize(), root->maximumSize());
        QVERIFY(frame->entry_abk->text().isEmpty());
        QVERIFY(frame->txt_preview->toPlainText().isEmpty());
        QVERIFY(frame->txt_preview->isReadOnly());
        // Index -1 means no vendor is chosen, so the menu shows its placeholder text instead.
        QCOMPARE(frame->dropMenu1->currentIndex(), -1);
        QCOMPARE(frame->dropMenu1->placeholderText(), QString("Select the vendor"));
        QCOMPARE(frame->dropVar, QString("Select the vendor"));
        QStringList labels;
        for (int i = 0; i < frame->dropMenu1->count(); ++i) labels << frame->dropMenu1->itemText(i);
        QStringList makers;
        // The menu must list the labels of kMakers in the same order, one item each.
        for (const ondrel::Maker* maker : ondrel::kMakers) makers << maker->label;
        QCOMPARE(labels, makers);
        QCOMPARE(frame->exported_from, std::string());
        QVERIFY(!frame->radio_normal->isChecked() && !frame->radio_speed->isChecked());
        QCOMPARE(frame->abk_to_speed, std::string());
        QVERIFY(frame->entry_addrname->isEnabled());
        QCOMPARE(frame->entry_addrname->text(), QString("Local"));
        QVERIFY(frame->entry_csv->text().isEmpty());
        QVERIFY(frame->preview_lines.empty());
        QVERIFY(trace_lines().isEmpty());
    }

    // Every listed control must lie fully inside the fixed 500 by 400 window, so none is cut off.
    void widgetsStayInsideTheWindow() {
        const QRect window(QPoint(0, 0), root->size());
        for (QWidget* widget : std::initializer_list<QWidget*>{
                 frame->button_abk, frame->entry_abk, frame->txt_preview, frame->dropMenu1,
                 frame->radio_normal, frame->radio_speed, frame->entry_addrname, frame->button_csv,
                 frame->entry_csv, frame->button_start}) {
            // mapTo gives the control's corner in root's coordinates, so controls nested in
            // layouts are measured where they really show.
            const QRect area(widget->mapTo(root.get(), QPoint(0, 0)), widget->size());
            QVERIFY2(window.contains(area), qPrintable(widget->metaObject()->className()));
        }
    }

    // Each choice in the menu traces "After: " with its label, even when the same vendor is chosen
    // again, as the second trace check shows.
    void vendorMenuShowsAndTracesTheChoice() {
        choose_vendor("Fuji Xerox");
        QCOMPARE(frame->dropMenu1->currentText(), QString("Fuji Xerox"));
        QCOMPARE(frame->dropVar, QString("Fuji Xerox"));
        QCOMPARE(frame->exported_from, std::string("Fuji Xerox"));
        QCOMPARE(trace_lines(), QStringList({"After: Fuji Xerox"}));
        choose_vendor("Fuji Xerox");
        QCOMPARE(trace_lines(), QStringList({"After: Fuji Xerox"}));
        choose_vendor("Samsung (XOA)");
        QCOMPARE(frame->exported_from, std::string("Samsung (XOA)"));
        QCOMPARE(trace_lines(), QStringList({"After: Samsung (XOA)"}));
    }

    // Speed disables the book name field but keeps its text for a later switch back to Normal;
    // each click traces the type, the repeated Speed click included.
    void radioButtonsChooseTheOutputType() {
        frame->entry_addrname->setText("Sales");
        QTest::mouseClick(frame->radio_speed, Qt::LeftButton);
        QCOMPARE(frame->abk_to_speed, std::string("Speed"));
        QVERIFY(!frame->entry_addrname->isEnabled());
        QCOMPARE(frame->entry_addrname->text(), QString("Sales"));
        QTest::mouseClick(frame->radio_speed, Qt::LeftButton);
        QTRY_VERIFY(frame->radio_speed->isChecked());  // a shortcut clicks after a moment
        QTest::mouseClick(frame->radio_normal, Qt::LeftButton);
        QVERIFY(frame->radio_normal->isChecked() && !frame->radio_speed->isChecked());
        QCOMPARE(frame->abk_to_speed, std::string("Normal"));
        QVERIFY(frame->entry_addrname->isEnabled());
        QCOMPARE(frame->entry_addrname->text(), QString("Sales"));
        QCOMPARE(trace_lines(), QStringList({"Speed", "Speed", "Normal"}));
    }

    // An empty answer still records the dialog's title, starting folder and filter.
    void openDialogAsksForAnAddressBook() {
        open("");
        QCOMPARE(dialogs->opened.size(), std::size_t(1));
        QCOMPARE(dialogs->opened[0].title, QString("Choose the address book file"));
        QCOMPARE(dialogs->opened[0].folder, QString("./"));
        QCOMPARE(dialogs->opened[0].filter, QString("Address Book File (*.abk *.csv)"));
    }

    // Rows give the file's bytes, the text the preview box must show and the trace lines; the box
    // always has five lines, blanks padding a short file, and each is cut to 55 characters while
    // the trace keeps it whole.
    void previewShowsFiveTrimmedLines_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("traced");
        const QString long_line = QString("0123456789").repeated(8);
        // CRLF and LF both end a line; three blank lines pad the two to five, each followed by a
        // newline.
        QTest::newRow("two lines") << QByteArray("first\r\nsecond\n") << "first\nsecond\n\n\n\n"
                                   << QStringList({"add: (1.0)first", "add: (2.0)second",
                                                   "add: (3.0)", "add: (4.0)", "add: (5.0)"});
        // An 80-character line shows as its first 55 characters but is traced in full.
        QTest::newRow("long line") << long_line.toUtf8() << long_line.left(55) + "\n\n\n\n\n"
                                   << QStringList({"add: (1.0)" + long_line, "add: (2.0)",
                                                   "add: (3.0)", "add: (4.0)", "add: (5.0)"});
        // Blanks around each line are trimmed, inner ones kept; a lone CR ends "c", CR CR LF adds
        // an empty line, the bytes before "d" are trimmed as blank, and "7" falls beyond the fifth
        // line.
        QTest::newRow("blanks around") << QByteArray(
                                              " \t a b \t\rc\r\r\n\xE3\x80\x80"
                                              "d\n6\n7\n")
                                       << "a b\nc\n\nd\n6\n"
                                       << QStringList({"add: (1.0)a b", "add: (2.0)c", "add: (3.0)",
                                                       "add: (4.0)d", "add: (5.0)6"});
        // Sixty two-byte characters are cut to 55 characters, not 55 bytes, so no character is
        // split.
        QTest::newRow("non-ASCII cut on characters")
            << QString("\u00fc").repeated(60).toUtf8()
            << QString("\u00fc").repeated(55) + "\n\n\n\n\n"
            << QStringList({"add: (1.0)" + QString("\u00fc").repeated(60), "add: (2.0)",
                            "add: (3.0)", "add: (4.0)", "add: (5.0)"});
    }
    void previewShowsFiveTrimmedLines() {
        QFETCH(QByteArray, content);
        QFETCH(QString, shown);
        QFETCH(QStringList, traced);
        const std::string path = dir->write("book.csv", content.toStdString());
        open(path);
        QCOMPARE(frame->entry_abk->text(), QString::fromStdString(path));
        QCOMPARE(frame->txt_preview->toPlainText(), shown);
        QVERIFY(frame->txt_preview->isReadOnly());
        // The path is traced first, then one "add:" line for each of the five preview lines.
        QCOMPARE(trace_lines(), QStringList({QString::fromStdString(path)}) + traced);
        // After a successful open preview_lines always holds five entries, blank ones included.
        QCOMPARE(frame->preview_lines.size(), std::size_t(5));
    }

    // The second open replaces the whole preview: none of a.csv's six lines remains beside "x".
    void aSecondFileReplacesTheFirst() {
        open(dir->write("a.csv", "1\n2\n3\n4\n5\n6\n"));
        open(dir->write("b.csv", "x\n"));
        QCOMPARE(frame->txt_preview->toPlainText(), QString("x\n\n\n\n\n"));
    }

    // Rows for opens that fail; the trace shows the path and then the path, ": " and the reason,
    // while the previous preview stays.
    void aFailedPreviewLeavesTheBoxAsItWas_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");  // traced after the path and ": "
        QTest::newRow("cancelled")
            << QString() << QString("cannot open the file: No such file or directory");
        QTest::newRow("missing") << QString("/no/such/book.csv")
                                 << QString("cannot open the file: No such file or directory");
        // A folder opens but fails when read, giving a different reason than a missing file.
        QTest::newRow("folder") << QDir::tempPath()
                                << QString("cannot read the file: Is a directory");
        // Not valid in the system's encoding: UTF-8, or code page 1252 on Windows (under Wine).
        QTest::newRow("undecodable")
            << QString("bad")
            << QString::fromStdString("line 2: byte 0x81 at offset 4 is not valid " +
                                      std::string(ondrel::system_encoding_name() == "UTF-8"
                                                      ? "UTF-8"
                                                      : "Windows-1252"));
    }
    // A failed open must keep the preview of the file opened before it.
    void aFailedPreviewLeavesTheBoxAsItWas() {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        // A good file is opened first so there is a preview to keep; the next call drops its trace
        // lines.
        open(dir->write("good.csv", "kept\n"));
        trace_lines();
        // The undecodable file is written here, in this test's temporary folder, so the row
        // carries only the marker "bad".
        if (path == "bad") path = QString::fromStdString(dir->write("bad.csv", "ok\nM\x81ller\n"));
        open(path.toStdString());
        // The field shows the path as the system writes it ("\\" on Windows).
        QCOMPARE(frame->entry_abk->text(), QDir::toNativeSeparators(path));
        // Both the box and preview_lines still hold the good file's content.
        QCOMPARE(frame->txt_preview->toPlainText(), QString("kept\n\n\n\n\n"));
        QCOMPARE(frame->preview_lines.front(), std::string("kept"));
        const QStringList lines = trace_lines();
        // Exactly two lines: the path and the failure, with no "add:" lines.
        QCOMPARE(lines.size(), 2);
        // The trace keeps the path as given, unlike the field, which shows native separators.
        QCOMPARE(lines[0], path);
        QCOMPARE(lines[1], path + ": " + reason);
    }

    // The save dialog starts in the input's folder: the parent of the current folder for an empty
    // field, the current folder for a bare name, and the cleaned folder for a path with ".." or
    // ".", here "/data/export".
    void saveDialogStartsBesideTheInput_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("folder");
        QDir parent = QDir::current();
        parent.cdUp();
        QTest::newRow("empty field") << QString() << parent.absolutePath();
        // A path from the root is on the current folder's drive on Windows.
        const QString export_folder = QFileInfo("/data/export").absoluteFilePath();
        QTest::newRow("full path") << QString("/data/export/book.abk") << export_folder;
        QTest::newRow("bare name") << QString("book.abk") << QDir::currentPath();
        QTest::newRow("unnormalised") << QString("/data/x/../export/./book.abk") << export_folder;
    }
    void saveDialogStartsBesideTheInput() {
        QFETCH(QString, input);
        QFETCH(QString, folder);
        frame->entry_abk->setText(input);
        // Only one answer is queued, so the second click below gets the cancelled answer.
        dialogs->save_answers.push_back("/data/out");
        QTest::mouseClick(frame->button_csv, Qt::LeftButton);
        QCOMPARE(dialogs->saved.back().folder, folder);
        QCOMPARE(dialogs->saved.back().title, QString("Save as ..."));
        QCOMPARE(dialogs->saved.back().filter, QString("CSV File (*.csv)"));
        QCOMPARE(frame->entry_csv->text(), QDir::toNativeSeparators("/data/out"));
        QCOMPARE(trace_lines(), QStringList({"/data/out"}));
        QTest::mouseClick(frame->button_csv, Qt::LeftButton);  // cancelled
        // Cancelling clears the output field and traces an empty line, rather than keeping the
        // earlier path.
        QVERIFY(frame->entry_csv->text().isEmpty());
        QCOMPARE(trace_lines(), QStringList({""}));
    }

    // A full run from the window: with no output chosen the import goes beside the export as its
    // name plus ".kovalt.csv", and the book name is trimmed of its spaces.
    void startConvertsTheForm() {
        const std::string book =
            dir->write("book.abk", "subdbid: 1\nuuid: u1\ncn: Front Desk\ndialdata: 111\n");
        open(book);
        choose_vendor("Canon");
        QTest::mouseClick(frame->radio_normal, Qt::LeftButton);
        frame->entry_addrname->setText(" sales ");
        trace_lines();
        QTest::mouseClick(frame->button_start, Qt::LeftButton);
        // The fake records each box as its kind and title, so exactly one information box was
        // shown.
        QCOMPARE(dialogs->boxes, QStringList({"info Succeed!"}));
        QCOMPARE(dialogs->info_summary,
                 QString::fromStdString("1 of 1 contacts converted, 0 left out; written to " +
                                        book + ".kovalt.csv"));
        QCOMPARE(QString::fromStdString(ondrel::testing::read_file(book + ".kovalt.csv"))
                     .split("\r\n")[1],
                 QString("Single,u1,Front Desk,,,,111,,,,21,NA,,,,,,Custom,sales,,"));
        const QStringList lines = trace_lines();
        QCOMPARE(lines.front(), QString("Canon converter created!"));
        QCOMPARE(lines.back(), QString("Finished successfully!"));
        // The busy cursor set during the run is back to the arrow afterwards.
        QCOMPARE(root->cursor().shape(), Qt::ArrowCursor);
        // The form stays as it was for another run.
        QCOMPARE(frame->entry_abk->text(), QString::fromStdString(book));
        QCOMPARE(frame->exported_from, std::string("Canon"));
    }

    // The result box offers the report: the page beside the import, or the CSV; never onto
    // the export or the import.
    void theResultBoxOffersTheReportPage() {
        // Ada's fax field is empty, so she is left out and is what the report lists.
        const std::string book = dir->write("book.csv", "DisplayName,FaxNumber\nAda,,\nBob,1\n");
        open(book);
        choose_vendor("Xerox");
        QTest::mouseClick(frame->radio_normal, Qt::LeftButton);
        // Two runs, each offered the report and accepting it: the first run's save answer is the
        // export itself, which is refused with an error box; the second run writes the page beside
        // the import.
        dialogs->report_answers = {true, true};
        dialogs->save_answers = {QString::fromStdString(book),
                                 QString::fromStdString(dir->file("book.report.html"))};
        QTest::mouseClick(frame->button_start, Qt::LeftButton);
        QVERIFY(dialogs->report_offered);
        // The suggestion is a whole file name: the import's name with ".report.html" in place of
        // ".csv".
        QCOMPARE(dialogs->saved.back().folder,
                 QDir::toNativeSeparators(QString::fromStdString(book + ".kovalt.report.html")));
        QCOMPARE(dialogs->saved.back().filter, QString("Report page (*.html);;CSV File (*.csv)"));
        QCOMPARE(dialogs->boxes.back(),
                 QString("error Error: Report file must differ from the input and output files"));
        QTest::mouseClick(frame->button_start, Qt::LeftButton);
        const std::string page = ondrel::testing::read_file(dir->file("book.report.html"));
        QVERIFY(page.find("<td>Ada</td>") != std::string::npos);
        // The page names the export by its bare file name.
        QVERIFY(page.find("<td>book.csv</td>") != std::string::npos);
    }

    // Opening a recognised export chooses its maker in the menu and traces "After: " as a hand
    // choice does.
    void openingAnExportChoosesItsMaker() {
        const std::string fixtures = ONDREL_FIXTURES;
        open(fixtures + "/sharp/book.csv");
        QCOMPARE(frame->exported_from, std::string("Sharp"));
        QCOMPARE(frame->dropMenu1->currentText(), QString("Sharp"));
        QCOMPARE(trace_lines().last(), QString("After: Sharp"));
        // Each opened file is recognised anew.
        open(fixtures + "/km/book.csv");
        QCOMPARE(frame->exported_from, std::string("KM"));
        QCOMPARE(trace_lines().last(), QString("After: KM"));
        open(fixtures + "/canon/book.abk");
        QCOMPARE(frame->exported_from, std::string("Canon"));
        QCOMPARE(frame->dropMenu1->currentText(), QString("Canon"));
        // A file that shows no maker unchooses the one recognised for the previous file.
        open(dir->write("notes.txt", "just some notes\n"));
        QCOMPARE(frame->exported_from, std::string());
        QCOMPARE(frame->dropMenu1->currentIndex(), -1);
    }

    // A hand choice survives a file that shows no maker, but a file that shows one replaces it.
    void aMakerChosenByHandStaysUntilTheNextFile() {
        const std::string fixtures = ONDREL_FIXTURES;
        open(fixtures + "/sharp/book.csv");
        choose_vendor("Xerox");
        QCOMPARE(frame->exported_from, std::string("Xerox"));
        // A file that shows no maker keeps the hand's choice; one that shows a maker takes it.
        open(dir->write("notes.txt", "just some notes\n"));
        QCOMPARE(frame->exported_from, std::string("Xerox"));
        QCOMPARE(frame->dropMenu1->currentText(), QString("Xerox"));
        open(fixtures + "/km/book.csv");
        QCOMPARE(frame->exported_from, std::string("KM"));
    }

    // A drop as the window receives it from the desktop.
    bool drop(QWidget* target, const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        // (5, 5) lies just inside any target widget.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }

    // A dropped file is opened as if chosen in the dialog: field, preview, maker and trace.
    void droppingAFileOpensItAsTheDialogDoes() {
        const std::string fixtures = ONDREL_FIXTURES;
        const std::string path = fixtures + "/xerox/book.csv";
        // Shown whole, with its drive on Windows.
        const auto shown = [](const std::string& file) {
            return QDir::toNativeSeparators(
                QFileInfo(QString::fromStdString(file)).absoluteFilePath());
        };
        QVERIFY(drop(frame, {QUrl::fromLocalFile(QString::fromStdString(path))}));
        QCOMPARE(frame->entry_abk->text(), shown(path));
        QCOMPARE(frame->preview_lines.front(),
                 std::string("DisplayName,LastName,FirstName,FaxNumber,E-mailAddress,Company"));
        QVERIFY(frame->txt_preview->toPlainText().startsWith("DisplayName,LastName"));
        QCOMPARE(frame->exported_from, std::string("Xerox"));
        const QStringList lines = trace_lines();
        QCOMPARE(lines.first(), shown(path));
        QCOMPARE(lines.last(), QString("After: Xerox"));
        // Onto the path field too, recognised anew; what is no local file is refused.
        QVERIFY(drop(frame->entry_abk,
                     {QUrl::fromLocalFile(QString::fromStdString(fixtures + "/sharp/book.csv"))}));
        QCOMPARE(frame->exported_from, std::string("Sharp"));
        // A URL that is no local file is refused at enter, so the field keeps the Sharp path.
        QVERIFY(!drop(frame, {QUrl("https://example.org/book.csv")}));
        QCOMPARE(frame->entry_abk->text(), shown(fixtures + "/sharp/book.csv"));
    }

    // Neither a file without a maker nor a cancelled dialog chooses one.
    void anUnknownFormatChoosesNoMaker() {
        open(dir->write("notes.txt", "just some notes\n"));
        QCOMPARE(frame->exported_from, std::string());
        QCOMPARE(frame->dropMenu1->currentIndex(), -1);
        open("");
        QCOMPARE(frame->exported_from, std::string());
    }

    // The run checks the export against the vendor chosen and names the maker the header looks
    // like.
    void anExportOfAnotherMakerShowsAFailureBox() {
        const std::string fixtures = ONDREL_FIXTURES;
        const std::string sharp = fixtures + "/sharp/book.csv";
        // The message names the file as the field shows it.
        const std::string shown =
            QDir::toNativeSeparators(QString::fromStdString(sharp)).toStdString();
        // Chosen by hand after opening: the choice stays until the next file.
        open(sharp);
        choose_vendor("Xerox");
        QTest::mouseClick(frame->radio_normal, Qt::LeftButton);
        frame->entry_csv->setText(QString::fromStdString(dir->file("out.csv")));
        QTest::mouseClick(frame->button_start, Qt::LeftButton);
        QCOMPARE(dialogs->boxes,
                 QStringList({QString::fromStdString(
                     "error Error: Conversion failed: " + shown +
                     ": line 1: the header has none of the columns of a Xerox export "
                     "(DisplayName, FaxNumber, E-mailAddress, ...); it looks like a Sharp "
                     "export")}));
        // The failed run created no output file: the folder stays empty.
        QCOMPARE(QString::fromStdString(dir->listing()), QString());
    }

    // An export in another encoding than the one it is read in fails and says what reads it;
    // the encoding chosen reads it.
    void theEncodingChosenReadsTheExport() {
        // The fixture is in an encoding that the default reading cannot decode, as the failure
        // message shows.
        const std::string book = std::string(ONDREL_FIXTURES) + "/encodings/shift_jis.csv";
        open(book);
        choose_vendor("Sharp");
        QTest::mouseClick(frame->radio_normal, Qt::LeftButton);
        frame->entry_csv->setText(QString::fromStdString(dir->file("out.csv")));
        // "as read" is the menu's first choice, used until another is picked.
        QCOMPARE(frame->encoding_menu->currentText(), QString("as read"));
        QTest::mouseClick(frame->button_start, Qt::LeftButton);
        // Exactly one box, ending with the encoding to choose.
        QCOMPARE(dialogs->boxes.size(), 1);
        QVERIFY2(
            dialogs->boxes.front().endsWith("(it looks like shift_jis: choose it as the Encoding)"),
            qPrintable(dialogs->boxes.front()));
        // The failed run wrote nothing.
        QCOMPARE(QString::fromStdString(dir->listing()), QString());
        // findData selects by the item's data, "shift_jis", not by its shown label.
        frame->encoding_menu->setCurrentIndex(frame->encoding_menu->findData("shift_jis"));
        QTest::mouseClick(frame->button_start, Qt::LeftButton);
        QVERIFY(ondrel::testing::read_file(dir->file("out.csv"))
                    .find(",\xE5\xB1\xB1\xE7\x94\xB0\xE3\x80\x80\xE5\xA4\xAA\xE9\x83\x8E,") !=
                std::string::npos);
    }

    void theResultBoxListsWhatWasLeftOut() {
        const std::string book =
            dir->write("book.abk", "subdbid: 1\ncn: A\ndialdata: 111\nsubdbid: 1\ncn: Mail Only\n");
        open(book);
        // No vendor is chosen by hand: the run succeeding shows the opened file chose one; with no
        // output chosen the import goes beside the export.
        QTest::mouseClick(frame->radio_speed, Qt::LeftButton);
        QTest::mouseClick(frame->button_start, Qt::LeftButton);
        QCOMPARE(dialogs->boxes, QStringList({"info Succeed!"}));
        QCOMPARE(dialogs->info_summary,
                 QString::fromStdString("1 of 2 contacts converted, 1 left out; written to " +
                                        book + ".kovalt.csv"));
        QCOMPARE(dialogs->info_details, QString("line 4: \"Mail Only\": no fax number\n"));
    }

    // The window repaints while a large export converts, under the busy cursor, and its result
    // box lists the first thousand contacts left out.
    void aLargeConversionKeepsTheWindowResponsiveAndItsBoxShort() {
        std::string text = "DisplayName,FaxNumber,E-mailAddress\n";
        for (int n = 1; n <= 60000; ++n) {
            text += n % 40 == 0 ? "Nobody " + std::to_string(n) + ",,\n" : "Name,111,\n";
        }
        open(dir->write("big.csv", text));
        choose_vendor("Xerox");
        QTest::mouseClick(frame->radio_normal, Qt::LeftButton);
        // A zero-interval timer fires only when the event loop runs, so ticks under the wait
        // cursor count how often the run let the window process events.
        int busy_ticks = 0;
        QTimer timer;
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout,
                [&] { busy_ticks += root->cursor().shape() == Qt::WaitCursor; });
        timer.start();
        QTest::mouseClick(frame->button_start, Qt::LeftButton);
        // The click returns only after the run, since the fake answers the result box at once.
        timer.stop();
        // Once as the cursor changes, then again for each batch of records read.
        QVERIFY2(busy_ticks >= 4, std::to_string(busy_ticks).c_str());
        QCOMPARE(dialogs->boxes, QStringList({"info Succeed!"}));
        QStringList lines = dialogs->info_details.split('\n');
        // Drops the empty piece after the final newline.
        lines.removeLast();
        // The first 1000 contacts left out plus one line for the other 500 (1500 minus 1000).
        QCOMPARE(lines.size(), 1001);
        QCOMPARE(lines.first(), QString("line 41: \"Nobody 40\": no fax number or e-mail address"));
        QCOMPARE(lines.last(), QString("... and 500 more contacts left out"));
    }

    // Every contact left out is still "Succeed!", but the box warns that the output is empty.
    void aConversionOfNoContactsShowsAWarning() {
        // The only record has no fax number, so nothing is converted.
        const std::string book = dir->write("book.abk", "subdbid: 1\ncn: Mail Only\n");
        open(book);
        QTest::mouseClick(frame->radio_speed, Qt::LeftButton);
        QTest::mouseClick(frame->button_start, Qt::LeftButton);
        QCOMPARE(dialogs->boxes, QStringList({"warning Succeed!"}));
        QCOMPARE(dialogs->info_summary,
                 QString::fromStdString("0 of 1 contacts converted, 1 left out; written to " +
                                        book + ".kovalt.csv, which holds no contacts"));
        // The last argument of make_info_box picks the warning icon when true and the information
        // icon when false.
        const auto box = ondrel::make_info_box(root.get(), "Succeed!", "", "", true);
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QCOMPARE(ondrel::make_info_box(root.get(), "Succeed!", "", "", false)->icon(),
                 QMessageBox::Information);
    }

    // Start is clicked once more after each field is filled, so the boxes follow the order the run
    // checks the form in; the path's surrounding spaces are trimmed before it is checked.
    void startReportsEachFormError() {
        QTest::mouseClick(frame->button_start, Qt::LeftButton);
        const std::string book = dir->write("book.abk", "subdbid: 1\nuuid: u1\n");
        frame->entry_abk->setText(QString::fromStdString(" " + book + " "));
        QTest::mouseClick(frame->button_start, Qt::LeftButton);
        choose_vendor("Canon");
        QTest::mouseClick(frame->button_start, Qt::LeftButton);
        QTest::mouseClick(frame->radio_speed, Qt::LeftButton);
        // The output set to the input file is the last error the form can give here.
        frame->entry_csv->setText(QString::fromStdString(book));
        QTest::mouseClick(frame->button_start, Qt::LeftButton);
        QCOMPARE(dialogs->boxes,
                 QStringList({"error Error: File or Folder doesn't exist",
                              "error Error: Vendor must be selected",
                              "error Error: Export type must be selected",
                              "error Error: Output file must differ from the input file"}));
        // No run of the four wrote a file beside the book.
        QCOMPARE(dir->listing(), std::string("book.abk\n"));
    }

    // A FIFO is never opened for a look: the window neither waits for a writer nor takes its
    // data, and the run says what it is.
    void aFifoIsNotOpenedForALook() {
        // Skipped where make_fifo fails.
        const std::string fifo = dir->file("pipe.csv");
        if (!ondrel::testing::make_fifo(fifo)) QSKIP("no FIFOs on this system");
        open(fifo);
        QCOMPARE(frame->entry_abk->text(), QString::fromStdString(fifo));
        // Opening never read from the pipe, so there is no preview.
        QVERIFY(frame->preview_lines.empty());
        choose_vendor("Xerox");
        QTest::mouseClick(frame->radio_normal, Qt::LeftButton);
        QTest::mouseClick(frame->button_start, Qt::LeftButton);
        QCOMPARE(dialogs->boxes, QStringList({"error Error: File or Folder doesn't exist"}));
        // The reason goes to the error stream, while the box only says the file doesn't exist.
        QCOMPARE(QString::fromStdString(errors->str()),
                 QString::fromStdString(fifo + ": is a FIFO, not a regular file\n"));
    }

    void aFailedConversionSaysWhyAndTheWindowStaysUsable() {
        const std::string bad = dir->write("bad.abk", "cn=Sales\n");
        frame->entry_abk->setText(QString::fromStdString(bad));
        choose_vendor("Canon");
        QTest::mouseClick(frame->radio_speed, Qt::LeftButton);
        QTest::mouseClick(frame->button_start, Qt::LeftButton);
        const QString description =
            QString::fromStdString(bad) + ": line 1: no \": \" in \"cn=Sales\"";
        QCOMPARE(dialogs->boxes, QStringList({"error Error: Conversion failed: " + description}));
        QCOMPARE(QString::fromStdString(errors->str()), description + "\n");
        // The fake records the cursor while the box is up: the busy cursor is gone before the box
        // shows.
        QCOMPARE(dialogs->cursor_during_box, Qt::ArrowCursor);
        QCOMPARE(root->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(dir->listing(), std::string("bad.abk\n"));
        // The file is fixed in place and Start clicked again with the same form: the window took
        // no lasting harm from the failure.
        dir->write("bad.abk", "subdbid: 1\ndialdata: 1\n");
        QTest::mouseClick(frame->button_start, Qt::LeftButton);
        QCOMPARE(dialogs->boxes.back(), QString("info Succeed!"));
    }

    // A path typed (or pasted) into the field opens on Enter or when the field is left.
    void aTypedPathOpensAsTheDialogDoes() {
        // Typing and leaving the field need real keyboard focus, hence the wait for an active
        // window.
        const std::string fixtures = ONDREL_FIXTURES;
        const QString sharp = QString::fromStdString(fixtures + "/sharp/book.csv");
        root->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(root.get()));
        frame->entry_abk->setFocus();
        QTest::keyClicks(frame->entry_abk, sharp);
        // Typing alone opens nothing; only Enter or leaving the field does.
        QVERIFY(frame->preview_lines.empty());
        QTest::keyClick(frame->entry_abk, Qt::Key_Return);
        QCOMPARE(frame->exported_from, std::string("Sharp"));
        QVERIFY(frame->txt_preview->toPlainText().startsWith("search-string,name"));
        QCOMPARE(trace_lines().first(), sharp);
        // The next lines open by focus loss: setText then moving focus away.
        QVERIFY(dialogs->boxes.isEmpty());  // Enter in the field opens, it does not start
        // Leaving the field opens what it holds; leaving it unchanged opens nothing again.
        const QString km = QString::fromStdString(fixtures + "/km/book.csv");
        frame->entry_abk->setFocus();
        frame->entry_abk->setText(km);
        frame->entry_addrname->setFocus();
        QCOMPARE(frame->exported_from, std::string("KM"));
        trace_lines();
        // Entering and leaving the field again without a change traces nothing.
        frame->entry_abk->setFocus();
        frame->entry_addrname->setFocus();
        QCOMPARE(trace_lines(), QStringList());
    }

    // A typed path that cannot be shown clears the preview and says why there: the trace is
    // nowhere to be seen when the window was started from a menu.
    void aTypedPathThatCannotBeShownSaysWhyInThePreview_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        // A missing file shows the open failure's prefix; the undecodable row checks only the path
        // and ": ".
        QTest::newRow("missing") << QString("missing.csv") << "cannot open the file: ";
        QTest::newRow("undecodable") << QString("bad") << "";
    }
    void aTypedPathThatCannotBeShownSaysWhyInThePreview() {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        open(dir->write("good.csv", "kept\n"));
        if (path == "bad") path = QString::fromStdString(dir->write("bad.csv", "ok\nM\x81ller\n"));
        root->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(root.get()));
        frame->entry_abk->setFocus();
        frame->entry_abk->setText(path);
        QTest::keyClick(frame->entry_abk, Qt::Key_Return);
        // Unlike a failed open from the dialog, a failed typed path clears preview_lines.
        QVERIFY(frame->preview_lines.empty());
        const QString shown = frame->txt_preview->toPlainText();
        QVERIFY2(shown.startsWith("No preview: " + path + ": " + reason), qPrintable(shown));
        QVERIFY(frame->txt_preview->isReadOnly());
        // The reason shows in the preview only; no box is raised.
        QVERIFY(dialogs->boxes.isEmpty());
    }

    // The output path stays when the next export is opened: the import written for the first
    // export is replaced by the next one's only when the user says so.
    void anImportWrittenForAnotherExportIsReplacedOnlyWhenAsked() {
        // The output field keeps its path across opens, so the second export's run would overwrite
        // the first's import.
        const std::string fixtures = ONDREL_FIXTURES;
        const QString output = QString::fromStdString(dir->file("import.csv"));
        const QString other = QString::fromStdString(dir->file("other.csv"));
        open(fixtures + "/canon/book.abk");
        QTest::mouseClick(frame->radio_normal, Qt::LeftButton);
        frame->entry_csv->setText(output);
        QTest::mouseClick(frame->button_start, Qt::LeftButton);
        const std::string canon = ondrel::testing::read_file(output.toStdString());
        // Writing again for the same export into its own import asks nothing.
        QTest::mouseClick(frame->button_start, Qt::LeftButton);  // its own export: no question
        QVERIFY(dialogs->questions.isEmpty());

        open(fixtures + "/km/book.csv");
        QCOMPARE(frame->entry_csv->text(), output);
        // Cancel leaves the import exactly as the Canon run wrote it.
        dialogs->replace_answers = {ondrel::ReplaceAnswer::cancel};
        QTest::mouseClick(frame->button_start, Qt::LeftButton);
        QCOMPARE(dialogs->questions.size(), 1);
        QVERIFY(dialogs->questions.front().contains("canon"));
        // Records that the question offered choosing another file.
        QCOMPARE(dialogs->offered_another, std::vector<bool>({true}));
        QCOMPARE(ondrel::testing::read_file(output.toStdString()), canon);

        // Choosing another asks the save dialog, puts its answer in the field and writes there,
        // leaving the Canon import untouched.
        dialogs->replace_answers = {ondrel::ReplaceAnswer::choose_another};
        dialogs->save_answers.push_back(other);
        QTest::mouseClick(frame->button_start, Qt::LeftButton);
        QCOMPARE(frame->entry_csv->text(), other);
        QCOMPARE(ondrel::testing::read_file(output.toStdString()), canon);
        const std::string km = ondrel::testing::read_file(other.toStdString());
        QVERIFY(km != canon);

        // With the field back on the Canon import, Replace overwrites it with the KM import, the
        // same content written to other.csv.
        frame->entry_csv->setText(output);
        dialogs->replace_answers = {ondrel::ReplaceAnswer::replace};
        QTest::mouseClick(frame->button_start, Qt::LeftButton);
        QCOMPARE(ondrel::testing::read_file(output.toStdString()), km);
    }

    // A KM export is UTF-16: its preview shows its first lines, not a decoding failure.
    void aUtf16ExportHasItsPreview() {
        const std::string fixtures = ONDREL_FIXTURES;
        open(fixtures + "/km/book.csv");
        // The first line decoded from the UTF-16 export is not empty.
        QVERIFY(!frame->preview_lines.front().empty());
        QVERIFY(!frame->preview_lines.front().starts_with("\xEF\xBB\xBF"));
        // Builds a big-endian UTF-16 file by hand: the two bytes FE FF, then each ASCII character
        // as a zero byte followed by the character.
        std::string big_endian = "\xFE\xFF";
        for (const char c : std::string("@Book\r\nName\tSendMode\r\n")) {
            big_endian += '\0';
            big_endian += c;
        }
        open(dir->write("be.csv", big_endian));
        // CRLF ends each line, and the tab inside the second line is kept.
        QCOMPARE(frame->preview_lines[0], std::string("@Book"));
        QCOMPARE(frame->preview_lines[1], std::string("Name\tSendMode"));
    }

    // Enter starts the conversion once the form is complete; Ctrl+W and Ctrl+Q close.
    void theKeyboardWorksTheWindow() {
        // The book's record has dialdata, so once an output type is chosen the run can succeed.
        const std::string book = dir->write("book.abk", "subdbid: 1\ncn: A\ndialdata: 1\n");
        open(book);
        root->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(root.get()));
        // Every control in reading order, each with Tab (once an output type is chosen, Tab
        // reaches the pair of choices at the chosen one, as in any radio group).
        const QList<QWidget*> order = {
            frame->button_abk,    frame->entry_abk,    frame->txt_preview, frame->dropMenu1,
            frame->encoding_menu, frame->radio_normal, frame->radio_speed, frame->entry_addrname,
            frame->button_csv,    frame->entry_csv,    frame->button_start};
        // Skips widgets in the focus chain that Tab does not stop at; the next stop must be the
        // next control in the list.
        for (qsizetype i = 0; i + 1 < order.size(); ++i) {
            QWidget* next = order[i]->nextInFocusChain();
            while (!(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
            QCOMPARE(next, order[i + 1]);
        }
        frame->radio_speed->setFocus();
        // With no output type chosen Return starts nothing, not even a form error box.
        QTest::keyClick(frame->radio_speed, Qt::Key_Return);
        QVERIFY(dialogs->boxes.isEmpty());  // no output type chosen yet
        QTest::keySequence(frame->radio_speed, QKeySequence("Alt+S"));
        QTRY_VERIFY(frame->radio_speed->isChecked());  // a shortcut clicks after a moment
        // Now the form is complete, so Return starts the run.
        QTest::keyClick(frame->radio_speed, Qt::Key_Return);
        QCOMPARE(dialogs->boxes, QStringList({"info Succeed!"}));
        QCOMPARE(frame->button_abk->shortcut(), QKeySequence("Alt+I"));
        QCOMPARE(frame->button_start->shortcut(), QKeySequence("Alt+C"));
        QCOMPARE(shown(frame->button_abk->text()), QString("Input File (*.abk, *.csv)"));
        // The window is shown again before each key sequence, since the first closes it.
        for (const char* keys : {"Ctrl+W", "Ctrl+Q"}) {
            root->show();
            root->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(root.get()));
            QTest::keySequence(root.get(), QKeySequence(keys));
            QVERIFY2(!root->isVisible(), keys);
        }
    }

    // Each text shows as it always has, with one letter underlined that Alt reaches its
    // control with; a label's letter reaches its field.
    void theTextsShowWithTheirAltLetters() {
        // Each button's text without its markers, and the Alt shortcut its marked letter gives.
        struct Button {
            QAbstractButton* button;
            QString shown;
            QString keys;
        };
        const Button buttons[] = {
            {frame->button_abk, "Input File (*.abk, *.csv)", "Alt+I"},
            {frame->radio_normal, "convert to Normal Address Book", "Alt+N"},
            {frame->radio_speed, "convert to SpeedDial(s)", "Alt+S"},
            {frame->button_csv, "Output File (*.csv)", "Alt+O"},
            {frame->button_start, "Convert to a .csv file for Kovalt!", "Alt+C"},
            {frame->button_fleet, "Fleet...", "Alt+F"},
        };
        for (const Button& b : buttons) {
            QCOMPARE(shown(b.button->text()), b.shown);
            QCOMPARE(b.button->shortcut(), QKeySequence(b.keys));
        }
        const std::pair<QString, QWidget*> labels[] = {
            {"Exported from ...", frame->dropMenu1},
            {"Address Book Name", frame->entry_addrname},
        };
        // Finds the label by its shown text; its buddy is the field its Alt letter moves the focus
        // to.
        for (const auto& [text, field] : labels) {
            QLabel* label = nullptr;
            for (QLabel* candidate : frame->findChildren<QLabel*>()) {
                if (shown(candidate->text()) == text) label = candidate;
            }
            QVERIFY2(label, qPrintable(text));
            // The raw text differs from the shown one, so it holds a "&" marker.
            QVERIFY(label->text() != text);  // a letter is marked
            QCOMPARE(label->buddy(), field);
        }
    }

    // Every control that Tab stops at looks otherwise while it has the focus.
    void theFocusShowsOnEveryControl() {
        // Focus drawing is compared on real grabs, which needs an active window.
        root->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(root.get()));
        // Styles draw the focus once the keyboard has moved it.
        frame->button_start->setFocus();
        // Moving focus with Tab first makes styles draw the focus for the later setFocus calls.
        QTest::keyClick(frame->button_start, Qt::Key_Tab);
        QTRY_VERIFY(frame->button_fleet->hasFocus());
        for (QWidget* widget : std::initializer_list<QWidget*>{
                 frame->button_abk, frame->entry_abk, frame->txt_preview, frame->dropMenu1,
                 frame->radio_normal, frame->entry_addrname, frame->button_csv, frame->entry_csv,
                 frame->button_start}) {
            // Each control is grabbed without the focus, then with it; the two images must differ.
            const QImage without = widget->grab().toImage();
            widget->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(widget->hasFocus());
            const QImage with = widget->grab().toImage();
            QVERIFY2(with != without, qPrintable(widget->metaObject()->className() + QString(" ") +
                                                 widget->property("text").toString()));
            // Focus goes back to the fleet button so the next control's first grab shows it
            // unfocused.
            frame->button_fleet->setFocus(Qt::TabFocusReason);
        }
    }

    // At (100, 100) as always, unless the window would run past the screen's bottom or right
    // edge there: then as far up or left as it must.
    void theWindowStaysOnTheScreen_data() {
        // Each size is placed at (100, 100); the rows say whether it must end up moved to stay on
        // the screen.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("moved");
        QTest::newRow("fits") << QSize(500, 400) << false;
        QTest::newRow("too high") << QSize(500, 2000) << true;
        QTest::newRow("too wide") << QSize(3000, 400) << true;
    }
    void theWindowStaysOnTheScreen() {
        QFETCH(QSize, size);
        QFETCH(bool, moved);
        // A separate window, so the test's fixed 500 by 400 window is not moved.
        QWidget window;
        window.setFixedSize(size);
        window.show();
        ondrel::place_on_screen(&window, QPoint(100, 100));
        // A window manager (Wine's) may tell the frame only a moment later.
        if (!moved) {
            // Only the unmoved row waits for the frame to report (100, 100); a moved window has no
            // fixed place to wait for.
            QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry().topLeft(), QPoint(100, 100), 5000);
        }
        const QRect available = window.screen()->availableGeometry();
        const QRect frame = window.frameGeometry();
        QCOMPARE(frame.topLeft() != QPoint(100, 100), moved);
        // The bottom and right edges are checked only when the frame fits the available area; the
        // top and left edges always must stay inside it.
        if (frame.height() <= available.height()) QVERIFY(frame.bottom() <= available.bottom());
        if (frame.width() <= available.width()) QVERIFY(frame.right() <= available.right());
        QVERIFY(frame.top() >= available.top() && frame.left() >= available.left());
    }

    // On Windows the window takes the style of Windows 10 and 11, from the plugin beside it.
    void theWindowTakesTheSystemsStyle() {
        // Skipped on every platform but Windows.
        if (QGuiApplication::platformName() != "windows")
            QSKIP("the Windows style is Windows' own");
        QCOMPARE(QApplication::style()->name(), QString("windowsvista"));
    }

    // The result box's title is "Ondrel" whatever its text.
    void theResultBoxIsTitledOndrel() {
        QCOMPARE(ondrel::make_info_box(root.get(), "Succeed!", "1 of 1", "")->windowTitle(),
                 QString("Ondrel"));
    }

    // Paths show as the system writes them, whatever the dialog answered.
    void aChosenPathShowsWithTheSystemsSeparators() {
        // The dialog's answers use "/"; the fields must still show them with the system's
        // separators.
        const std::string book =
            dir->write("book.abk", "subdbid: 1\ncn: A\ndialdata: 0301234567\n");
        open(book);
        QCOMPARE(frame->entry_abk->text(), QDir::toNativeSeparators(QString::fromStdString(book)));
        dialogs->save_answers.push_back(QString::fromStdString(dir->file("sub/out.csv")));
        QTest::mouseClick(frame->button_csv, Qt::LeftButton);
        QCOMPARE(frame->entry_csv->text(),
                 QDir::toNativeSeparators(QString::fromStdString(dir->file("sub/out.csv"))));
    }

    // "--quiet" sets quiet and is not kept among the files; the other arguments stay in order.
    void theCommandLineAsksForQuietAndFiles() {
        const ondrel::WindowArguments quiet =
            ondrel::window_arguments({"--quiet", "a.csv", "b.abk"});
        QVERIFY(quiet.quiet);
        QCOMPARE(quiet.files, QStringList({"a.csv", "b.abk"}));
        const ondrel::WindowArguments traced = ondrel::window_arguments({"a.csv"});
        QVERIFY(!traced.quiet);
        QCOMPARE(traced.files, QStringList({"a.csv"}));
    }

    // An export's value in a message must not become a heading or a link.
    void theBoxesShowTheirTextsAsPlainText() {
        // Markup as an export's value might hold it: a heading and a link.
        const QString markup = "<h1>BIG</h1><a href=\"https://example.org\">click here</a>";
        const std::unique_ptr<QMessageBox> boxes[] = {
            ondrel::make_error_box(root.get(), "Error", "Conversion failed: " + markup),
            ondrel::make_info_box(root.get(), "Succeed!", markup, "line 2: " + markup),
        };
        // In each box exactly one label quotes the markup, and it is plain text, so no heading or
        // link is drawn.
        for (const auto& box : boxes) {
            const QList<QLabel*> labels = box->findChildren<QLabel*>();
            int quoting = 0;
            for (const QLabel* label : labels) {
                if (!label->text().contains(markup)) continue;
                ++quoting;
                QCOMPARE(label->textFormat(), Qt::PlainText);
            }
            QCOMPARE(quoting, 1);
        }
    }
};

// QTEST_MAIN creates the application the widgets need, unlike the controller test's GUI-less main.
QTEST_MAIN(MainFrameTest)
#include "mainframe_test.moc"
