// A fleet in one import: the exports of an office's printers, of several makers, merged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run/conversion_run.h"
#include "support/fake_run_ui.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace ondrel {
namespace {

namespace fs = std::filesystem;

const fs::path kFleet = fs::path(ONDREL_FIXTURES) / "fleet";

// The settings of a merge into fleet.csv.
RunSettings merged(const std::string& type) {
    RunSettings settings{type, "Local", "fleet.csv"};
    settings.merge = true;
    return settings;
}

class Merge : public ::testing::Test {
protected:
    Merge() {
        fs::copy(kFleet, dir.path() / "fleet", fs::copy_options::recursive);
        fs::current_path(dir.path() / "fleet");
    }
    ~Merge() override { fs::current_path(dir.path().parent_path()); }

    // The exports, with their makers.
    std::vector<ExportInput> exports(
        const std::vector<std::pair<std::string, std::string>>& inputs) {
        std::vector<ExportInput> forms;
        for (const auto& [input, vendor] : inputs) forms.push_back({input, vendor});
        return forms;
    }
    const std::vector<std::pair<std::string, std::string>> office = {
        {"floor1/AddressBook.csv", "Xerox"},
        {"floor2/AddressBook.csv", "Xerox"},
        {"reception.abk", "Canon"}};

    RunOutcome merge(const std::vector<ExportInput>& forms, const std::string& type, Trace& trace) {
        RunSettings shared = merged(type);
        shared.report = "report.csv";
        shared.region = "DE";
        return testing::run_shown(forms, shared, ui, trace, errors);
    }

    testing::TempDir dir;
    testing::FakeUi ui;
    std::ostringstream errors;
};

TEST_F(Merge, AnOfficeOfThreeExportsGivesOneImport) {
    struct Case {
        const char* type;
        const char* expected;
        const char* report;
        const char* summary;
    };
    const Case cases[] = {
        {"Normal", "expected-normal.csv", "expected-report-normal.csv",
         "9 of 13 contacts from 3 exports converted, 0 left out, 4 duplicates, 4 warnings, fax "
         "numbers as dialled in DE; written to fleet.csv"},
        {"Speed", "expected-speed.csv", "expected-report-speed.csv",
         "8 of 13 contacts from 3 exports converted, 2 left out, 3 duplicates, 2 warnings, fax "
         "numbers as dialled in DE; written to fleet.csv"},
    };
    for (const Case& c : cases) {
        for (const bool quiet : {true, false}) {
            testing::QuietTrace quiet_trace;
            testing::TraceCapture capture;
            const RunOutcome outcome =
                merge(exports(office), c.type, quiet ? quiet_trace.trace : capture.trace);
            EXPECT_EQ(outcome.result, RunResult::succeeded) << errors.str();
            EXPECT_EQ(ui.last_summary, c.summary);
            EXPECT_EQ(testing::read_file("fleet.csv"), testing::read_file(c.expected)) << c.type;
            EXPECT_EQ(testing::read_file("report.csv"), testing::read_file(c.report)) << c.type;
            if (quiet) continue;
            // Each export's lines as its conversion writes them, then the rows once.
            const std::string trace = capture.take();
            EXPECT_EQ(trace.find("  --> Fax numbers compared as dialled in DE\nXerox converter "
                                 "created!\n"),
                      0u);
            const std::size_t canon = trace.find("Canon converter created!\n");
            const std::size_t saving = trace.find("  --> Saving converted contacts in fleet.csv\n");
            EXPECT_LT(trace.find("Xerox converter created!\n", 1), canon);
            EXPECT_LT(canon, saving);
            EXPECT_EQ(trace.find("  --> Saving", saving + 1), std::string::npos);
        }
    }
}

TEST_F(Merge, AMergeOfOneExportLeavesOutItsOwnDuplicates) {
    testing::QuietTrace quiet;
    merge(exports({{"floor1/AddressBook.csv", "Xerox"}}), "Normal", quiet.trace);
    EXPECT_EQ(ui.last_summary,
              "4 of 5 contacts from 1 export converted, 0 left out, 1 duplicate, 2 warnings, fax "
              "numbers as dialled in DE; written to fleet.csv");
}

// Exports named by absolute paths (as the window names them) are told from the report's
// folder when they are in it or below; others keep their paths.
TEST_F(Merge, TheReportTellsExportsBesideItFromItsFolder) {
    testing::QuietTrace quiet;
    const std::string floor1 = fs::absolute("floor1/AddressBook.csv").string();
    const std::string reception = fs::absolute("reception.abk").string();
    RunSettings shared = merged("Normal");
    shared.report = fs::absolute("report.csv").string();
    testing::run_shown(exports({{floor1, "Xerox"}, {reception, "Canon"}}), shared, ui, quiet.trace,
                       errors);
    const std::string report = testing::read_file("report.csv");
    // As the system writes paths ("floor1\\AddressBook.csv" on Windows).
    const std::string from_report = fs::path("floor1/AddressBook.csv").make_preferred().string();
    EXPECT_NE(
        report.find("\r\n" + from_report + ",6,Reception,duplicate of " + from_report + " line 2,"),
        std::string::npos)
        << report;
    EXPECT_NE(report.find("\r\nreception.abk,2,Reception,"), std::string::npos) << report;
    EXPECT_EQ(report.find(fs::current_path().string()), std::string::npos) << report;
    // A report elsewhere: the paths as given.
    fs::create_directory("reports");
    shared.report = "reports/report.csv";
    testing::run_shown(exports({{floor1, "Xerox"}, {reception, "Canon"}}), shared, ui, quiet.trace,
                       errors);
    EXPECT_NE(testing::read_file("reports/report.csv").find("\r\n" + reception + ",2,"),
              std::string::npos);
}

// Each export is looked at before any is read: with thousands of them a window paints
// meanwhile, and a cancel there writes nothing.
TEST_F(Merge, TheChecksBeforeTheReadingKeepTheWindowResponsive) {
    struct CancellingUi : testing::FakeUi {
        int turns = 0;
        void keep_responsive() override { ++turns; }
        bool cancel_requested() override { return turns == 2; }
    } cancelling;
    testing::QuietTrace quiet;
    RunSettings shared = merged("Normal");
    const RunOutcome outcome =
        testing::run_shown(exports(office), shared, cancelling, quiet.trace, errors);
    EXPECT_EQ(outcome.result, RunResult::cancelled);
    EXPECT_EQ(cancelling.turns, 2);
    EXPECT_FALSE(fs::exists("fleet.csv"));
}

// Without a home region the trace and the result line say so, in words.
TEST_F(Merge, AMergeWithoutAHomeRegionSaysSo) {
    testing::TraceCapture capture;
    RunSettings shared = merged("Normal");
    testing::run_shown(exports({{"floor1/AddressBook.csv", "Xerox"}}), shared, ui, capture.trace,
                       errors);
    EXPECT_EQ(ui.last_summary,
              "4 of 5 contacts from 1 export converted, 0 left out, 1 duplicate, 2 warnings, no "
              "home region for fax numbers; written to fleet.csv");
    EXPECT_EQ(capture.take().find("  --> No home region: fax numbers without a country code "
                                  "compared as written\n"),
              0u);
}

// Without a region given, the merge takes the country most of its numbers written with a
// country code name, when it holds a clear majority, and says so; else the computer's region,
// with a warning that it may not be the office's.
TEST_F(Merge, TheHomeRegionIsFoundInTheExports) {
    const std::string header = "DisplayName,LastName,FirstName,FaxNumber,E-mailAddress,Company\r\n";
    const struct Case {
        const char* numbers[4];
        const char* computer;
        const char* said;
    } cases[] = {
        {{"+49 30 1111111", "0049 30 2222222", "+33 1 23 45 67 89", "030 3333333"},
         "US",
         "DE, found in the exports: 2 of 3 numbers written with a country code"},
        {{"+49 30 1111111", "+33 1 23 45 67 89", "030 3333333", "030 4444444"},
         "US",
         "US, the computer's region, which may not be the office's: no country holds most of "
         "the 2 numbers written with a country code"},
        {{"030 1111111", "030 2222222", "030 3333333", "030 4444444"},
         "FR",
         "FR, the computer's region, which may not be the office's: no number is written with "
         "a country code"},
    };
    for (const Case& c : cases) {
        std::ofstream out("book.csv", std::ios::binary);
        out << header;
        for (int i = 0; i < 4; ++i) out << "P" << i << ",,," << c.numbers[i] << ",,\r\n";
        out.close();
        RunSettings shared = merged("Normal");
        shared.region = c.computer;
        shared.find_region = true;
        shared.report = "report.csv";
        testing::TraceCapture capture;
        testing::run_shown(exports({{"book.csv", "Xerox"}}), shared, ui, capture.trace, errors);
        EXPECT_NE(ui.last_summary.find(std::string("fax numbers as dialled in ") + c.said + ";"),
                  std::string::npos)
            << ui.last_summary;
        EXPECT_EQ(capture.take().find(std::string("  --> Home region ") + c.said + "\n"), 0u);
        const std::string report = testing::read_file("report.csv");
        EXPECT_NE(report.find(std::string("home region ") + c.said), std::string::npos) << report;
    }
    // A region given is the region.
    RunSettings given = merged("Normal");
    given.region = "FR";
    testing::TraceCapture capture;
    testing::run_shown(exports({{"book.csv", "Xerox"}}), given, ui, capture.trace, errors);
    EXPECT_NE(ui.last_summary.find("fax numbers as dialled in FR; "), std::string::npos);
}

// A person's choice of a conflict: the earlier entry's row goes, in the import and in the count
// of a dry run alike.
TEST_F(Merge, AConflictDecidedByHandLeavesTheOtherOut) {
    const std::string header = "DisplayName,LastName,FirstName,FaxNumber,E-mailAddress,Company\r\n";
    dir.write("fleet/first.csv", header + "Anna,,,030 1111111,,\r\nBen,,,030 3333333,,\r\n");
    dir.write("fleet/second.csv", header + "Anna,,,030 2222222,,\r\n");
    testing::QuietTrace quiet;
    for (const bool dry_run : {true, false}) {
        RunSettings shared = merged("Normal");
        shared.region = "DE";
        shared.dry_run = dry_run;
        shared.decisions = {{1, 2, Keep::this_one}};
        const RunOutcome outcome = run(exports({{"first.csv", "Xerox"}, {"second.csv", "Xerox"}}),
                                       shared, ui, quiet.trace, errors);
        ASSERT_TRUE(outcome.report) << errors.str();
        EXPECT_EQ(outcome.report->rows_written, 2u) << dry_run;
        EXPECT_EQ(outcome.report->left_out_count(), 1u);
    }
    const std::string written = testing::read_file("fleet.csv");
    EXPECT_EQ(written.find("030 1111111"), std::string::npos) << written;
    EXPECT_NE(written.find("030 2222222"), std::string::npos) << written;
    EXPECT_NE(written.find("030 3333333"), std::string::npos) << written;
}

// Nothing of the merge is written when one of its exports fails, and the failure names it.
TEST_F(Merge, AnExportThatFailsInTheMiddleFailsTheMergeAndWritesNothing) {
    dir.write("fleet/fleet.csv", "the earlier import\r\n");
    dir.write("fleet/broken.csv", "DisplayName,FaxNumber\r\n\"never closed,0301234567\r\n");
    testing::QuietTrace quiet;
    const RunOutcome outcome = merge(exports({{"floor1/AddressBook.csv", "Xerox"},
                                              {"broken.csv", "Xerox"},
                                              {"reception.abk", "Canon"}}),
                                     "Normal", quiet.trace);
    EXPECT_EQ(outcome.result, RunResult::conversion_failed);
    EXPECT_EQ(errors.str(), "broken.csv: line 2: a quoted value is never closed\n");
    EXPECT_EQ(testing::read_file("fleet.csv"), "the earlier import\r\n");
    EXPECT_FALSE(fs::exists("report.csv"));
    // A missing export is said of that export, before anything is read.
    merge(exports({{"floor1/AddressBook.csv", "Xerox"}, {"missing.csv", "Xerox"}}), "Normal",
          quiet.trace);
    EXPECT_EQ(ui.events.back(), "error Error: missing.csv: File or Folder doesn't exist");
}

}  // namespace
}  // namespace ondrel

namespace ondrel {
namespace {

// What the report says of an entry left out of a merge, by what it added to the contact.
TEST(DuplicateReason, SaysWhatTheEntryBroughtIn) {
    const struct Case {
        std::uint8_t added;
        const char* reason;
    } cases[] = {
        {0, "duplicate of a.csv line 7"},
        {DuplicateOf::email_address, "brought into a.csv line 7, adding its e-mail address"},
        {DuplicateOf::fax_as_dialled | DuplicateOf::display_name,
         "brought into a.csv line 7, adding the spelling of its name and its fax number as a fax "
         "dials it"},
        {DuplicateOf::other_order,
         "brought into a.csv line 7: the same name in another order, with its fax number or "
         "e-mail address"},
        {DuplicateOf::other_order | DuplicateOf::display_name,
         "brought into a.csv line 7, adding the spelling of its name; the same name in another "
         "order, with its fax number or e-mail address"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(duplicate_reason(DuplicateOf{0, 7, c.added}, "a.csv"), c.reason);
    }
}

}  // namespace
}  // namespace ondrel
