/*
 * Tests whole conversion runs through testing::run_shown. A form's input and settings are checked
 * first, then a converter is made for the vendor label and its rows are written to the output. The
 * run reports through a FakeUi's events, a captured trace and an error stream. RunTest keeps these
 * three, a TempDir and the last RunOutcome. Its run method clears them before each call, so every
 * assertion sees only that run. The cases cover form errors and their order, trimming, address
 * book names, replaced and unwritable outputs, exports of another maker, large exports and the
 * report's details.
 */
#include "run/conversion_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "converters/ConvXerox.h"
#include "converters/layouts.h"
#include "run/conversion_report.h"
#include "run/report_box.h"
#include "support/encode.h"
#include "support/fake_run_ui.h"
#include "support/temp_dir.h"
#include "support/test_system.h"
#include "support/trace_capture.h"

namespace ondrel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using testing::FakeUi;

// Two Canon records after a first line starting with "#". The second name holds a comma, so its
// row must be quoted.
const std::string kCanonBook =
    "# export\r\nsubdbid: 1\r\nuuid: u1\r\ncn: Front Desk\r\ndialdata: 111\r\n"
    "subdbid: 1\r\nuuid: u2\r\ncn: Acme, Inc.\r\nmailaddress: a@x\r\n";

// One export and the settings of its run.
struct Form {
    ExportInput input;
    RunSettings settings;
};

class RunTest : public ::testing::Test {
protected:
    // take discards the earlier trace, and the error stream and events are emptied. The whole
    // outcome is kept for tests that check its failure text.
    RunResult run(const Form& form) {
        capture.take();
        errors.str("");
        ui.events.clear();
        outcome = testing::run_shown({form.input}, form.settings, ui, capture.trace, errors);
        return outcome.result;
    }
    // An empty output asks for the default path beside the input. "Local" is the address book
    // name.
    Form canon_form(const std::string& type = "Normal") {
        return {{dir.write("book.abk", kCanonBook), "Canon"}, {type, "Local", ""}};
    }
    std::string trace_lines() { return capture.take(); }

    testing::TempDir dir;
    FakeUi ui;
    // Holds form_error with no failure text until the first run.
    RunOutcome outcome{RunResult::form_error, {}};
    testing::TraceCapture capture;
    std::ostringstream errors;
};

TEST_F(RunTest, ConvertsToTheDefaultOutputBesideTheInput) {
    const Form form = canon_form();
    EXPECT_EQ(run(form), RunResult::succeeded);
    // The default output is the input path with ".kovalt.csv" appended.
    const std::string output = form.input.path + ".kovalt.csv";
    EXPECT_EQ(testing::read_file(output),
              std::string(kNormalHeader) + "\r\n" +
                  "Single,u1,Front Desk,,,,111,,,,21,NA,,,,,,Local,Local,,\r\n"
                  "Single,u2,\"Acme, Inc.\",,,,,a@x,,,21,NA,,,,,,Local,Local,,\r\n");
    // The same rows appear in the trace, ending in "\n" where the file's rows end in "\r\n".
    EXPECT_EQ(trace_lines(),
              "Canon converter created!\n"
              "  --> Saving converted contacts in " +
                  output + "\n" + kNormalHeader +
                  "\n"
                  "Single,u1,Front Desk,,,,111,,,,21,NA,,,,,,Local,Local,,\n"
                  "Single,u2,\"Acme, Inc.\",,,,,a@x,,,21,NA,,,,,,Local,Local,,\n"
                  "Finished successfully!\n");
    EXPECT_THAT(ui.events, ElementsAre("info Succeed!"));
    // The listing also shows that no other file was left in the folder.
    EXPECT_EQ(dir.listing(), "book.abk\nbook.abk.kovalt.csv\n");
}

TEST_F(RunTest, FormErrorsInOrderBeforeAnythingHappens) {
    const std::string book = dir.write("book.abk", kCanonBook);
    struct Case {
        Form form;
        std::string message;
    };
    // Each form breaks at its first field, so the order of the checks shows: path, then vendor,
    // then type, then the output clash. A folder counts as a missing file. An output that names
    // the input after trimming and through "/./" is still the input.
    const Case cases[] = {
        {{{"", ""}, {"", "Local", ""}}, "File or Folder doesn't exist"},
        {{{dir.file("missing.abk"), "Canon"}, {"Normal", "Local", ""}},
         "File or Folder doesn't exist"},
        {{{dir.path().string(), "Canon"}, {"Normal", "Local", ""}}, "File or Folder doesn't exist"},
        {{{book, ""}, {"", "Local", ""}}, "Vendor must be selected"},
        {{{book, "Canon"}, {"", "Local", ""}}, "Export type must be selected"},
        {{{book, "Canon"}, {"Normal", "Local", book}},
         "Output file must differ from the input file"},
        {{{book, "Canon"}, {"Speed", "", " " + dir.path().string() + "/./book.abk "}},
         "Output file must differ from the input file"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.form), RunResult::form_error) << c.message;
        EXPECT_THAT(ui.events, ElementsAre("error Error: " + c.message));
        EXPECT_EQ(outcome.failure, c.message);
        // A form error traces only "Error", because nothing was converted.
        EXPECT_EQ(trace_lines(), "Error\n");
    }
    EXPECT_EQ(testing::read_file(book), kCanonBook);
    EXPECT_EQ(dir.listing(), "book.abk\n");
}

TEST_F(RunTest, PathsAreTrimmedBeforeUse) {
    Form form = canon_form("Speed");
    form.input.path = " \t" + form.input.path + " ";
    EXPECT_EQ(run(form), RunResult::succeeded);
    EXPECT_EQ(dir.listing(), "book.abk\nbook.abk.kovalt.csv\n");

    // An explicit output is trimmed and then used as given, with no extension added.
    form.settings.output = "  " + dir.file("dials") + "\t";
    EXPECT_EQ(run(form), RunResult::succeeded);
    EXPECT_EQ(testing::read_file(dir.file("dials")),
              std::string(kSpeedHeader) + "\r\nFaxSpeedDial,Front Desk,,0,,111|\r\n");
}

TEST_F(RunTest, AddressBookNameRules) {
    struct Case {
        std::string typed, tail;
    };
    // "local" in any case, after trimming, gives "Local,Local". Any other name gives "Custom" with
    // the trimmed name, a blank name leaves that field empty, and a name holding a comma is
    // quoted.
    const Case cases[] = {
        {"Local", "Local,Local,,"},  {"LOCAL", "Local,Local,,"}, {" local ", "Local,Local,,"},
        {"Sales", "Custom,Sales,,"}, {"", "Custom,,,"},          {"  ", "Custom,,,"},
        {"A,B", "Custom,\"A,B\",,"},
    };
    for (const auto& c : cases) {
        Form form = canon_form();
        form.settings.book_name = c.typed;
        ASSERT_EQ(run(form), RunResult::succeeded);
        const std::string out = testing::read_file(form.input.path + ".kovalt.csv");
        EXPECT_THAT(out, HasSubstr(",21,NA,,,,,," + c.tail + "\r\n")) << c.typed;
    }
}

TEST_F(RunTest, ReplacesAnExistingOutput) {
    Form form = canon_form("Speed");
    // The old content is longer than the new, so leftover bytes would show if the file were not
    // replaced whole.
    form.settings.output =
        dir.write("out.csv", "old content that is longer than the new one......");
    EXPECT_EQ(run(form), RunResult::succeeded);
    EXPECT_EQ(testing::read_file(form.settings.output),
              std::string(kSpeedHeader) + "\r\nFaxSpeedDial,Front Desk,,0,,111|\r\n");
}

TEST_F(RunTest, AnUnknownOutputTypeWritesNothing) {
    Form form = canon_form("Sideways");
    // An unknown type yields no rows: the run shows no box and leaves no file.
    EXPECT_EQ(run(form), RunResult::no_rows);
    EXPECT_EQ(trace_lines(), "Canon converter created!\nError!!\nERRRRRRRRORRRRRR2\n");
    EXPECT_THAT(ui.events, IsEmpty());
    EXPECT_EQ(dir.listing(), "book.abk\n");
}

TEST_F(RunTest, AnExportWithoutContactsWritesTheHeaderAndFails) {
    // A KM export is UTF-16LE and tab-separated, with two lines before the header and a "Total"
    // line after the contacts. With no contacts, the header is still written but the run fails.
    const std::string book =
        dir.write("km.csv", testing::utf16le("pre\r\npre\r\nSendMode\tName\r\nTotal 0\r\n"));
    EXPECT_EQ(run({{book, "KM"}, {"Normal", "Local", ""}}), RunResult::failed);
    EXPECT_EQ(testing::read_file(book + ".kovalt.csv"), std::string(kNormalHeader) + "\r\n");
    const std::string lines = trace_lines();
    EXPECT_THAT(lines, HasSubstr("ERRRRRRRRORRRRRR1\n  --> Saving converted contacts in "));
    EXPECT_THAT(lines, HasSubstr("Finished unsuccessfully\n"));
    EXPECT_THAT(ui.events, ElementsAre("info Failed!"));
}

TEST_F(RunTest, KMExportsConvertToBothLayouts) {
    // The text starts with the bytes EF BB BF, which are not counted as a line. Contacts whose
    // SendMode is Email keep only their address.
    const std::string book = dir.write(
        "km.csv",
        testing::utf16le("\xEF\xBB\xBFpre\r\npre\r\nSendMode\tName\tFaxPhoneNo\tMailAddress\r\n"
                         "Fax\tM\xC3\xBCller, Anna\t111\t\r\nEmail\tSales\t\ts@x\r\nTotal 2\r\n"));
    EXPECT_EQ(run({{book, "KM"}, {"Speed", "Local", dir.file("speed.csv")}}), RunResult::succeeded);
    EXPECT_EQ(testing::read_file(dir.file("speed.csv")),
              std::string(kSpeedHeader) + "\r\nFaxSpeedDial,\"M\xC3\xBCller, Anna\",,0,,111|\r\n");
    // With the book name "Sales", the Normal rows end "Custom,Sales" and repeat the name in the
    // sixth field.
    EXPECT_EQ(run({{book, "KM"}, {"Normal", "Sales", dir.file("normal.csv")}}),
              RunResult::succeeded);
    EXPECT_EQ(testing::read_file(dir.file("normal.csv")),
              std::string(kNormalHeader) + "\r\n" +
                  "Single,,\"M\xC3\xBCller, Anna\",,,\"M\xC3\xBCller, "
                  "Anna\",111,,,,21,NA,,,,,,Custom,Sales,,\r\n"
                  "Single,,Sales,,,Sales,,s@x,,,21,NA,,,,,,Custom,Sales,,\r\n");
    EXPECT_EQ(dir.listing(), "km.csv\nnormal.csv\nspeed.csv\n");
}

TEST_F(RunTest, ALabelWithoutConverterIsAProgramError) {
    Form form = canon_form();
    // Vendor labels match by case: "canon" finds no converter, so the run fails as a program error
    // rather than a form error.
    form.input.maker = "canon";
    EXPECT_EQ(run(form), RunResult::no_converter);
    EXPECT_EQ(trace_lines(),
              "Need to check vendor!!\ntarget class is not created: \n"
              "no converter for the vendor label \"canon\"\n");
    EXPECT_THAT(ui.events, ElementsAre("error Error: Program Error! - vendor"));
}

TEST_F(RunTest, AFailedConversionTellsWhyAndWritesNothing) {
    const std::string book = dir.write("bad.abk", "subdbid: 1\r\ncn=Sales\r\n");
    const std::string old_output = dir.write("out.csv", "keep me");
    struct Case {
        Form form;
        std::string description;
    };
    const Case cases[] = {
        {{{book, "Canon"}, {"Normal", "Local", ""}}, book + ": line 2: no \": \" in \"cn=Sales\""},
        {{{book, "Canon"}, {"Speed", "Local", old_output}},
         book + ": line 2: no \": \" in \"cn=Sales\""},
        {{{dir.write("nouuid.abk", "subdbid: 1\ncn: A\n"), "Canon"},
          {"Normal", "Local", old_output}},
         dir.file("nouuid.abk") + ": line 1: the record has no \"uuid\" value"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.form), RunResult::conversion_failed);
        EXPECT_EQ(errors.str(), c.description + "\n");
        EXPECT_THAT(ui.events, ElementsAre("error Error: Conversion failed: " + c.description));
        // The outcome says it too, for a caller that shows no box.
        EXPECT_EQ(outcome.failure, "Conversion failed: " + c.description);
    }
    // A failed run leaves the earlier output as it was and writes no new file.
    EXPECT_EQ(testing::read_file(old_output), "keep me");
    EXPECT_EQ(dir.listing(), "bad.abk\nnouuid.abk\nout.csv\n");
}

TEST_F(RunTest, AnOutputThatCannotBeWrittenFails) {
    Form form = canon_form();
    // A missing folder means the output cannot be created. Naming a folder as the output means it
    // cannot be replaced.
    form.settings.output = dir.file("no-such-folder/out.csv");
    EXPECT_EQ(run(form), RunResult::conversion_failed);
    EXPECT_THAT(errors.str(), HasSubstr(form.settings.output + ": cannot create the output file"));

    form.settings.output = dir.path().string();
    EXPECT_EQ(run(form), RunResult::conversion_failed);
    EXPECT_THAT(errors.str(), HasSubstr(form.settings.output + ": cannot replace the output file"));
    EXPECT_EQ(dir.listing(), "book.abk\n");
}

TEST_F(RunTest, AReadOnlyFolderLeavesNoFile) {
    // When modes do not bind the user running the tests, a read-only folder proves nothing, so the
    // test is skipped.
    if (const auto reason = testing::root_ignores_modes()) GTEST_SKIP() << *reason;
    Form form = canon_form();
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_EQ(run(form), RunResult::conversion_failed);
    // Write permission is given back before the listing is checked.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(dir.listing(), "book.abk\n");
}

TEST_F(RunTest, AnExportOfAnotherMakerFailsAndWritesNothing) {
    const std::string fixtures = ONDREL_FIXTURES;
    struct Case {
        std::string input, vendor, type, reason;
    };
    const Case cases[] = {
        {fixtures + "/sharp/book.csv", "Xerox", "Normal",
         "line 1: the header has none of the columns of a Xerox export (DisplayName, FaxNumber, "
         "E-mailAddress, ...); it looks like a Sharp export"},
        {fixtures + "/xerox/book.csv", "Sharp", "Speed",
         "line 1: the header has none of the columns of a Sharp export (name, fax-number); it "
         "looks like a Xerox export"},
        {fixtures + "/lexmark/book.csv", "Samsung (XOA)", "Normal",
         "line 1: the header has none of the columns of a Samsung (XOA) export (User Name, Fax, "
         "Email); it looks like a Lexmark export"},
        {dir.write("blank.csv", "\nFaxNumber\n1\n"), "Xerox", "Speed",
         "line 1: the header has none of the columns of a Xerox export (DisplayName, FaxNumber, "
         "...)"},
        {testing::utf16le_file(dir, "km.csv", "a\r\nb\r\nKind\tWho\r\nFax\tA\r\nend\r\n"), "KM",
         "Normal",
         "line 3: the header has none of the columns of a KM export (Name, FaxPhoneNo, "
         "MailAddress, ...)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run({{c.input, c.vendor}, {c.type, "Local", dir.file("out.csv")}}),
                  RunResult::conversion_failed)
            << c.reason;
        EXPECT_EQ(errors.str(), c.input + ": " + c.reason + "\n");
        EXPECT_THAT(ui.events,
                    ElementsAre("error Error: Conversion failed: " + c.input + ": " + c.reason));
    }
    // None of these runs created out.csv.
    EXPECT_EQ(dir.listing(), "blank.csv\nkm.csv\n");
}

// Rows of a large conversion go to the file as they are made: the file and the trace are the
// same as for rows kept in memory.
TEST_F(RunTest, ALargeConversionWritesAndTracesEveryRowInOrder) {
    // Every seventh contact has no fax number, so both kinds of rows are present.
    std::string text = "DisplayName,FaxNumber,E-mailAddress,Company\n";
    for (int i = 0; i < 40000; ++i) {
        text += "Contact " + std::to_string(i) +
                (i % 7 == 0 ? ",," : ",0312" + std::to_string(i) + ",") + "c" + std::to_string(i) +
                "@example.org,\"Acme, Inc.\"\n";
    }
    const std::string book = dir.write("big.csv", text);
    testing::TraceCapture reference;
    XeroxConverter converter(kXeroxMaker.label, reference.trace);
    // The expected rows come from the converter itself, run on the same file, outside of
    // run_shown.
    const Rows rows = converter.dict_to_normal(converter.csv_to_dictlist(book), "Local");
    std::string expected_file, expected_trace;
    for (const std::string_view row : rows) {
        expected_file.append(row).append("\r\n");
        expected_trace.append(row).append("\n");
    }
    // Over 3 MiB of rows, far more than Rows holds before it spills, so the file is written in
    // many pieces.
    ASSERT_GT(expected_file.size(), 3u << 20);

    EXPECT_EQ(run({{book, "Xerox"}, {"Normal", "Local", dir.file("out.csv")}}),
              RunResult::succeeded);
    EXPECT_EQ(testing::read_file(dir.file("out.csv")), expected_file);
    const std::string traced = trace_lines();
    const std::string saving = "  --> Saving converted contacts in " + dir.file("out.csv") + "\n";
    ASSERT_THAT(traced, HasSubstr(saving));
    // After the "Saving" line, the trace holds every row in order and then the closing line.
    EXPECT_EQ(traced.substr(traced.find(saving) + saving.size()),
              expected_trace + "Finished successfully!\n");
    EXPECT_EQ(dir.listing(), "big.csv\nout.csv\n");
}

// A run leaves nothing behind that a later one would see: the same form gives the same output,
// trace and boxes again.
TEST_F(RunTest, ConversionsFollowOneAnother) {
    // The second run replaces the first run's output and must produce the same bytes, trace and
    // events.
    const Form form = canon_form();
    const std::string output = form.input.path + ".kovalt.csv";
    EXPECT_EQ(run(form), RunResult::succeeded);
    const std::string first_output = testing::read_file(output);
    const std::string first_trace = trace_lines();
    const std::vector<std::string> first_events = ui.events;
    EXPECT_EQ(run(form), RunResult::succeeded);
    EXPECT_EQ(testing::read_file(output), first_output);
    EXPECT_EQ(trace_lines(), first_trace);
    EXPECT_EQ(ui.events, first_events);
    EXPECT_THAT(ui.events, ElementsAre("info Succeed!"));
    EXPECT_THAT(first_trace, ::testing::StartsWith("Canon converter created!\n"));
}

// The result box lists the first contacts left out, and how many more there are.
TEST(ReportDetails, ListTheFirstContactsLeftOutAndCountTheRest) {
    // report_details is called with 2, so it lists two contacts. Three left out give "1 more
    // contact", in the singular. Five give "3 more contacts".
    struct Case {
        std::size_t left_out;
        std::string details;
    };
    const Case cases[] = {
        {2, "line 2: \"A2\": no fax\nline 3: \"A3\": no fax\n"},
        {3, "line 2: \"A2\": no fax\nline 3: \"A3\": no fax\n... and 1 more contact left out\n"},
        {5, "line 2: \"A2\": no fax\nline 3: \"A3\": no fax\n... and 3 more contacts left out\n"},
    };
    for (const Case& c : cases) {
        ConversionReport report;
        // One part is enough: the details are built from its left-out list.
        report.parts.resize(1);
        for (std::size_t line = 2; line < 2 + c.left_out; ++line) {
            // Built by appending: GCC 12 at -O3 warns wrongly of a literal before a string.
            std::string name = "A";
            name += std::to_string(line);
            report.parts[0].left_out.add(line, name, "no fax");
        }
        EXPECT_EQ(report_details(report, 2), c.details) << c.left_out;
    }
}

}  // namespace
}  // namespace ondrel
