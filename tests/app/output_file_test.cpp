#include "output_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "conversion_error.h"
#include "temp_dir.h"

namespace ondrel {
namespace {

TEST(OutputFile, WritesRowsWithCrLfAndTracesThem) {
    testing::TempDir dir;
    std::ostringstream text;
    Trace trace(text);
    const std::string path = dir.file("out.csv");
    write_output_file(path, {"h1,h2", "M\xC3\xBCller,2"}, trace);
    EXPECT_EQ(testing::read_file(path), "h1,h2\r\nM\xC3\xBCller,2\r\n");
    trace.flush();
    EXPECT_EQ(text.str(),
              "  --> Saving converted contacts in " + path + "\nh1,h2\nM\xC3\xBCller,2\n");
    EXPECT_EQ(dir.listing(), "out.csv\n");
}

TEST(OutputFile, LargeOutputsArriveWhole) {
    testing::TempDir dir;
    std::ostringstream text;
    Trace trace(text);
    Rows rows;
    for (int i = 0; i < 20000; ++i) rows.push_back(std::string(40, 'x'));
    write_output_file(dir.file("big.csv"), rows, trace);
    EXPECT_EQ(testing::read_file(dir.file("big.csv")).size(), 20000u * 42u);
}

TEST(OutputFile, AReplacedFileKeepsItsPermissions) {
    testing::TempDir dir;
    std::ostringstream text;
    Trace trace(text);
    const std::string path = dir.write("out.csv", "old");
    ::chmod(path.c_str(), 0640);
    write_output_file(path, {"new"}, trace);
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(testing::read_file(path), "new\r\n");
}

}  // namespace
}  // namespace ondrel
