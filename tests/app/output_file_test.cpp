/*
 * Tests write_output_file: it ends every row with CRLF, and the trace gets a saving line with the
 * path followed by the rows. Large outputs arrive whole, and a file that is replaced keeps its
 * permission bits. The first two tests also check that only the output is left in the folder.
 */
#include "output_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "conversion_error.h"
#include "temp_dir.h"
#include "trace_capture.h"

namespace ondrel {
namespace {

TEST(OutputFile, WritesRowsWithCrLfAndTracesThem) {
    testing::TempDir dir;
    testing::TraceCapture capture;
    const std::string path = dir.file("out.csv");
    write_output_file(path, {"h1,h2", "M\xC3\xBCller,2"}, capture.trace);
    EXPECT_EQ(testing::read_file(path), "h1,h2\r\nM\xC3\xBCller,2\r\n");
    // In the trace the rows end with a plain newline, not with CRLF.
    EXPECT_EQ(capture.take(),
              "  --> Saving converted contacts in " + path + "\nh1,h2\nM\xC3\xBCller,2\n");
    EXPECT_EQ(dir.listing(), "out.csv\n");
}

TEST(OutputFile, LargeOutputsArriveWhole) {
    testing::TempDir dir;
    testing::TraceCapture capture;
    // Rows that differ from one another, so that a piece written twice or left out shows.
    Rows rows;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        // Each row is its index, a comma and i % 97 "x"s, so lengths cycle from 0 to 96. With CRLF
        // the whole file comes to 1,108,179 bytes.
        const std::string row =
            std::to_string(i) + "," + std::string(static_cast<std::size_t>(i % 97), 'x');
        rows.push_back(row);
        expected += row + "\r\n";
    }
    write_output_file(dir.file("big.csv"), rows, capture.trace);
    EXPECT_EQ(testing::read_file(dir.file("big.csv")), expected);
    EXPECT_EQ(dir.listing(), "big.csv\n");
}

TEST(OutputFile, AReplacedFileKeepsItsPermissions) {
    testing::TempDir dir;
    testing::TraceCapture capture;
    const std::string path = dir.write("out.csv", "old");
    ::chmod(path.c_str(), 0640);
    write_output_file(path, {"new"}, capture.trace);
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(testing::read_file(path), "new\r\n");
}

}  // namespace
}  // namespace ondrel
