// The main window's controller driven without any widget: the maker recognised in an opened
// export, the form as the run takes it, and the rule for an import written for another export.
#include <QtTest>
#include <sstream>

#include "support/temp_dir.h"
#include "window/main_controller.h"

using ondrel::MainController;
using ondrel::MainForm;

namespace {

const std::string kFixtures = ONDREL_FIXTURES;

}  // namespace

class MainControllerTest : public QObject {
    Q_OBJECT

private:
    std::ostringstream trace_text, errors;
    ondrel::Trace trace{trace_text};

private slots:
    // Each opened export is recognised anew; one that shows no maker unchooses a maker that was
    // recognised, and keeps one chosen by hand.
    void theMakerFollowsWhatTheExportShows() {
        const ondrel::testing::TempDir dir;
        const std::string notes = dir.write("notes.txt", "just some notes\n");
        MainController controller(trace, errors);
        struct Step {
            std::string path;
            std::string shown;
            bool by_hand;
            std::string after;
        };
        const Step steps[] = {
            {notes, "", false, ""},
            {kFixtures + "/sharp/book.csv", "", false, "Sharp"},
            {kFixtures + "/km/book.csv", "Sharp", false, "KM"},
            {notes, "KM", false, ""},
            {"", "", false, ""},
            {kFixtures + "/sharp/book.csv", "", false, "Sharp"},
            {notes, "Xerox", true, "Xerox"},
            {kFixtures + "/canon/book.abk", "Xerox", true, "Canon"},
            {notes, "Canon", false, ""},
        };
        for (const Step& step : steps) {
            if (step.by_hand) controller.maker_chosen_by_hand();
            QCOMPARE(controller.maker_after_opening(step.path, step.shown), step.after);
        }
    }

    void theFormReadsItsExportAsTheWindowsMenuSays() {
        const MainForm form{"book.csv", "Xerox", "Speed", "Sales", "out.csv", "windows-1252"};
        const ondrel::ExportInput input = MainController::input_of(form);
        QCOMPARE(input.path, std::string("book.csv"));
        QCOMPARE(input.maker, std::string("Xerox"));
        QCOMPARE(input.encoding, std::string("windows-1252"));
        const ondrel::RunSettings settings = MainController::settings_of(form);
        QCOMPARE(settings.layout, std::string("Speed"));
        QCOMPARE(settings.book_name, std::string("Sales"));
        QCOMPARE(settings.output, std::string("out.csv"));
        QVERIFY(settings.encoding_hint == ondrel::EncodingHint::menu);
        QCOMPARE(settings.menu_hint, std::string("choose it as the Encoding"));
        QVERIFY(!settings.merge);
    }

    // The import written for one export is another's only while it is still there and the
    // export differs.
    void anImportWrittenForAnotherExportIsAskedAbout() {
        const ondrel::testing::TempDir dir;
        const std::string output = dir.file("import.csv");
        const std::string canon = kFixtures + "/canon/book.abk";
        const std::string km = kFixtures + "/km/book.csv";
        MainController controller(trace, errors);
        MainForm form{canon, "Canon", "Normal", "Local", output, ""};
        QVERIFY(!controller.import_of_another(form));
        ondrel::RunUi ui;
        QVERIFY(controller.convert(form, ui).report);
        QVERIFY(!controller.import_of_another(form));  // its own export

        MainForm next{km, "KM", "Normal", "Local", output, ""};
        const std::optional<ondrel::ImportOfAnother> another = controller.import_of_another(next);
        QVERIFY(another);
        QCOMPARE(another->output, output);
        QCOMPARE(another->earlier_export, canon);
        QCOMPARE(another->input, km);
        next.output = dir.file("other.csv");
        QVERIFY(!controller.import_of_another(next));

        // A failed run into the same output writes nothing, and the import stays the Canon
        // export's.
        next.output = output;
        MainForm failing = next;
        failing.maker = "Canon";
        QVERIFY(!controller.convert(failing, ui).report);
        QVERIFY(controller.import_of_another(next));
        QCOMPARE(controller.import_of_another(next)->earlier_export, canon);

        std::filesystem::remove(output);
        QVERIFY(!controller.import_of_another(next));
    }

    // The form's errors in the order the run checks them, each the box's text; nothing written.
    void eachFormErrorIsTheOutcomesFailure() {
        const ondrel::testing::TempDir dir;
        const std::string book = dir.write("book.abk", "subdbid: 1\nuuid: u1\n");
        struct Case {
            MainForm form;
            const char* failure;
        };
        const Case cases[] = {
            {{"", "", "", "Local", "", ""}, "File or Folder doesn't exist"},
            {{book, "", "", "Local", "", ""}, "Vendor must be selected"},
            {{book, "Canon", "", "Local", "", ""}, "Export type must be selected"},
            {{book, "Canon", "Speed", "Local", book, ""},
             "Output file must differ from the input file"},
        };
        MainController controller(trace, errors);
        ondrel::RunUi ui;
        for (const Case& c : cases) {
            const ondrel::RunOutcome outcome = controller.convert(c.form, ui);
            QVERIFY(outcome.result == ondrel::RunResult::form_error);
            QCOMPARE(outcome.failure, std::string(c.failure));
        }
        QCOMPARE(dir.listing(), std::string("book.abk\n"));
    }

    // An export in another encoding than it is read in says which to choose in the window's
    // menu; chosen, it reads the export.
    void theEncodingChosenReadsTheExport() {
        const ondrel::testing::TempDir dir;
        const std::string book = kFixtures + "/encodings/shift_jis.csv";
        MainController controller(trace, errors);
        ondrel::RunUi ui;
        MainForm form{book, "Sharp", "Normal", "Local", dir.file("out.csv"), ""};
        const ondrel::RunOutcome failed = controller.convert(form, ui);
        QVERIFY(failed.result == ondrel::RunResult::conversion_failed);
        QVERIFY2(failed.failure.ends_with("(it looks like shift_jis: choose it as the Encoding)"),
                 failed.failure.c_str());
        QCOMPARE(dir.listing(), std::string());
        form.encoding = "shift_jis";
        QVERIFY(controller.convert(form, ui).result == ondrel::RunResult::succeeded);
        QVERIFY(ondrel::testing::read_file(dir.file("out.csv"))
                    .find(",\xE5\xB1\xB1\xE7\x94\xB0\xE3\x80\x80\xE5\xA4\xAA\xE9\x83\x8E,") !=
                std::string::npos);
    }
};

QTEST_GUILESS_MAIN(MainControllerTest)
#include "main_controller_test.moc"
