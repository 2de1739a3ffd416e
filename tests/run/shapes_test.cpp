// Shapes of export that once cost far more time or memory than their size: each still gives
// the result it should (their cost is measured by scripts/bench.sh shapes, not here).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "converters/ConvCanon.h"
#include "run/conversion_run.h"
#include "support/fake_run_ui.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace ondrel {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Each call writes `bytes` to the file "export", converts it as one export to out.csv with a
// report in report.csv, and presents the outcome to `ui`. `errors` is cleared first so it holds
// only this run's messages.
struct Shapes : ::testing::Test {
    RunOutcome run(const std::string& vendor, const std::string& bytes,
                   const std::string& type = "Normal") {
        errors.str("");
        const std::string input = dir.write("export", bytes);
        RunSettings settings{type, "Local", dir.file("out.csv")};
        settings.report = dir.file("report.csv");
        return testing::run_shown({{input, vendor}}, settings, ui, capture.trace, errors);
    }

    testing::TempDir dir;
    testing::FakeUi ui;
    testing::TraceCapture capture;
    std::ostringstream errors;
};

// The Canon reader is called directly, with its own trace. The record holds subdbid, uuid and cn,
// then k1..k20000, then dialdata: 3 + 20000 + 1 = 20004 names. The second "cn" does not add a
// name; it only replaces the value, so cn stays at index 2 and dialdata is at index 20003.
TEST_F(Shapes, ACanonRecordWithManyDistinctKeys) {
    std::string text = "subdbid: 1\nuuid: u\ncn: First\n";
    for (int i = 1; i <= 20000; ++i) {
        const std::string number = std::to_string(i);
        text.append("k").append(number).append(": v").append(number).append("\n");
    }
    text += "cn: Last\ndialdata: 123\n";
    testing::TraceCapture trace;
    CanonConverter converter(kCanonMaker.label, trace.trace);
    const RecordList records = converter.csv_to_dictlist(dir.write("book.abk", text));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].size(), 20004u);
    // A repeated key keeps its place and takes the later value.
    EXPECT_EQ(records[0].names()[2], "cn");
    EXPECT_EQ(records[0].find("cn"), "Last");
    EXPECT_EQ(records[0].find("k19999"), "v19999");
    EXPECT_EQ(records[0].names()[20003], "dialdata");
}

// The lines end in a bare CR. Each row "A" fills only the display name, so all 50000 contacts are
// left out and the output holds none.
TEST_F(Shapes, ManyOneLetterRowsWithCarriageReturns) {
    std::string text = "DisplayName,LastName,FirstName,FaxNumber,E-mailAddress,Company\r";
    for (int i = 0; i < 50000; ++i) text += "A\r";
    const RunOutcome outcome = run("Xerox", text);
    EXPECT_EQ(outcome.result, RunResult::succeeded);
    EXPECT_EQ(ui.last_summary, "0 of 50000 contacts converted, 50000 left out; written to " +
                                   dir.file("out.csv") + ", which holds no contacts");
    const std::string report = testing::read_file(dir.file("report.csv"));
    EXPECT_THAT(report, StartsWith("line,display name,reason,fax number,e-mail address,other fax "
                                   "number,other e-mail address\r\n2,A,no fax number or e-mail "
                                   "address,,,,\r\n3,A,no fax number or e-mail address,,,,\r\n"));
    EXPECT_THAT(report, HasSubstr("\r\n50001,A,no fax number or e-mail address,,,,\r\n"));
}

// A Speed run, with rows alternating between "A" and "B". The reason given is "no fax number"
// alone, unlike the Normal run above, which names the e-mail address too.
TEST_F(Shapes, ManyShortRowsThatTheFilterLeavesOut) {
    std::string text = "DisplayName,FaxNumber,E-mailAddress\r\n";
    for (int i = 0; i < 30000; ++i) text += (i % 2 ? "B\r\n" : "A\r\n");
    const RunOutcome outcome = run("Xerox", text, "Speed");
    EXPECT_EQ(outcome.result, RunResult::succeeded);
    EXPECT_EQ(ui.last_summary, "0 of 30000 contacts converted, 30000 left out; written to " +
                                   dir.file("out.csv") + ", which holds no contacts");
    EXPECT_THAT(ui.last_details, StartsWith("line 2: \"A\": no fax number\nline 3: \"B\": no fax "
                                            "number\n"));
    // The box shows the first thousand; the report keeps them all.
    EXPECT_THAT(ui.last_details, ::testing::EndsWith("line 1001: \"B\": no fax number\n"
                                                     "... and 29000 more contacts left out\n"));
    ASSERT_TRUE(outcome.report);
    ASSERT_EQ(outcome.report->parts.size(), 1u);
    ASSERT_EQ(outcome.report->parts[0].left_out.size(), 30000u);
    EXPECT_EQ(outcome.report->parts[0].left_out[29999].line, 30001u);
}

TEST_F(Shapes, AHeaderOfManyEmptyNames) {
    const std::string input_text = std::string(100000, ',') + "\nA,1\n";
    EXPECT_EQ(run("Xerox", input_text).result, RunResult::conversion_failed);
    EXPECT_EQ(errors.str(), dir.file("export") +
                                ": line 1: the header has none of the columns of a Xerox export "
                                "(DisplayName, FaxNumber, E-mailAddress, ...)\n");
}

}  // namespace
}  // namespace ondrel
