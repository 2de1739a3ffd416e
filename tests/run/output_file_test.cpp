/*
 * Tests RowsFile, which writes Rows to a path with CRLF line ends, echoes each row to a Trace with
 * a bare newline, and puts the file at its path only on commit. Rows can spill part of themselves
 * into the file's early sink while they are being built. write then sends the rest, and traces the
 * spilled rows back from the file, in order and once. The tests check the file's contents, the
 * trace, that the folder holds only the final file, and that a replaced file keeps its permission
 * bits.
 */
#include "run/output_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "errors/conversion_error.h"
#include "support/temp_dir.h"
#include "support/test_system.h"
#include "support/trace_capture.h"

namespace ondrel {
namespace {

// Writes the rows through a RowsFile and puts the file in place.
void write_rows(const std::string& path, Rows rows, Trace* trace) {
    RowsFile file(path, "output file");
    file.write(rows, trace);
    // commit must follow write: before it the path does not exist, as the early-sink test checks.
    file.commit();
}

TEST(OutputFile, WritesRowsWithCrLfAndTracesThem) {
    testing::TempDir dir;
    testing::TraceCapture capture;
    const std::string path = dir.file("out.csv");
    write_rows(path, {"h1,h2", "M\xC3\xBCller,2"}, &capture.trace);
    EXPECT_EQ(testing::read_file(path), "h1,h2\r\nM\xC3\xBCller,2\r\n");
    // The trace has no carriage returns, while the file has CRLF after every row, the last one
    // included.
    EXPECT_EQ(capture.take(), "h1,h2\nM\xC3\xBCller,2\n");
    // The listing holds only the target, so no other file is left beside it after commit.
    EXPECT_EQ(dir.listing(), "out.csv\n");
}

// Rows sent to the file as they are made are traced back from it, in order, once.
TEST(OutputFile, RowsSentEarlyAreTracedFromTheFile) {
    testing::TempDir dir;
    testing::TraceCapture capture;
    const std::string path = dir.file("out.csv");
    RowsFile file(path, "output file");
    ASSERT_NE(file.early_sink(), nullptr);
    Rows rows;
    rows.spill_into(file.early_sink());
    std::string expected_file, expected_trace;
    // 30000 rows with 0 to 60 extra characters (i % 61) are enough to make Rows spill, which the
    // assertion after the loop requires; without a spill the early path would go untested.
    for (int i = 0; i < 30000; ++i) {
        const std::string row =
            "row " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 61), 'y');
        rows.push_back(row);
        expected_file += row + "\r\n";
        expected_trace += row + "\n";
    }
    ASSERT_GT(rows.spilled(), 0u);
    // write is given the whole Rows, spilled part included, and must neither repeat nor drop the
    // rows already sent.
    file.write(rows, &capture.trace);
    // Not in place before the commit.
    EXPECT_FALSE(std::filesystem::exists(path));
    file.commit();
    EXPECT_EQ(testing::read_file(path), expected_file);
    EXPECT_EQ(capture.take(), expected_trace);
    EXPECT_EQ(dir.listing(), "out.csv\n");
}

// A quiet trace makes no text: the rows sent early are not read back for it.
TEST(OutputFile, AQuietTraceMakesNoText) {
    testing::QuietTrace quiet_trace;
    Trace& quiet = quiet_trace.trace;
    std::ostringstream sink;
    Trace loud(sink);
    EXPECT_TRUE(quiet.silent());
    EXPECT_FALSE(loud.silent());
    testing::TempDir dir;
    const std::string path = dir.file("out.csv");
    RowsFile file(path, "output file");
    Rows rows;
    rows.spill_into(file.early_sink());
    std::string expected;
    for (int i = 0; i < 30000; ++i) {
        const std::string row = "row " + std::to_string(i) + std::string(40, 'z');
        rows.push_back(row);
        expected += row + "\r\n";
    }
    // Only the file is checked here: a silent trace leaves no text to compare.
    file.write(rows, &quiet);
    file.commit();
    EXPECT_EQ(testing::read_file(path), expected);
}

TEST(OutputFile, LargeOutputsArriveWhole) {
    testing::TempDir dir;
    testing::TraceCapture capture;
    // Rows that differ from one another, so that a piece written twice or left out shows.
    Rows rows;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        const std::string row =
            std::to_string(i) + "," + std::string(static_cast<std::size_t>(i % 97), 'x');
        rows.push_back(row);
        expected += row + "\r\n";
    }
    write_rows(dir.file("big.csv"), rows, &capture.trace);
    EXPECT_EQ(testing::read_file(dir.file("big.csv")), expected);
    EXPECT_EQ(dir.listing(), "big.csv\n");
}

TEST(OutputFile, AReplacedFileKeepsItsPermissions) {
    testing::TempDir dir;
    // On a system without permission bits the test is skipped, with the helper's reason.
    if (const auto reason = testing::no_permission_bits()) GTEST_SKIP() << *reason;
    testing::TraceCapture capture;
    const std::string path = dir.write("out.csv", "old");
    namespace fs = std::filesystem;
    // This mode is 0640 in octal; replacing the file must leave it unchanged.
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(path, mode);
    write_rows(path, {"new"}, &capture.trace);
    EXPECT_EQ(fs::status(path).permissions(), mode);
    EXPECT_EQ(testing::read_file(path), "new\r\n");
}

}  // namespace
}  // namespace ondrel
