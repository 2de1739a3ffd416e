// The POSIX cases of outputs that are no plain files have no counterpart on Windows.
#include <filesystem>

#include "hostile_fixture.h"
#include "temp_dir.h"

namespace ondrel {
namespace {

TEST_F(HostileTest, DevicesAndFifosAreWrittenStraightInto) {
    GTEST_SKIP() << "Windows has no device nodes or FIFOs in its file system";
}

TEST_F(HostileTest, WhatIsNoRegularFileFailsBeforeAnythingIsRead) {
    GTEST_SKIP() << "Windows has no sockets or block devices in its file system";
}

TEST_F(HostileTest, ALinkIsWrittenThroughAndStays) {
    GTEST_SKIP() << "symbolic links on Windows need a privilege that tests do not have";
}

TEST_F(HostileTest, TheLongestNamesWork) {
    GTEST_SKIP() << "Windows paths are limited to 260 characters, not names to 255 bytes";
}

TEST_F(HostileTest, AReplacedOutputKeepsItsOwnerAndGroup) {
    GTEST_SKIP() << "Windows files have an owner that replacing does not change";
}

TEST_F(HostileTest, AnOutputNamingAnOwnDescriptorIsWrittenThroughIt) {
    GTEST_SKIP() << "Windows has no names for a process's own descriptors";
}

// A read-only output cannot be replaced: the report goes with it.
TEST_F(HostileTest, AReportIsDiscardedWhenTheOutputCannotBeReplaced) {
    namespace fs = std::filesystem;
    const std::string output = dir.write("out.csv", "old output\r\n");
    const std::string report = dir.write("report.csv", "old report\r\n");
    fs::permissions(output,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(run(output, report), RunResult::conversion_failed);
    EXPECT_EQ(testing::read_file(output), "old output\r\n");
    EXPECT_EQ(testing::read_file(report), "old report\r\n");
    fs::remove(report);
    EXPECT_EQ(run(output, report), RunResult::conversion_failed);
    EXPECT_EQ(dir.listing(), "book.abk\nout.csv\n");
    fs::permissions(output, fs::perms::owner_write, fs::perm_options::add);
}

// Windows file systems ignore case: names that differ only in it are one file, also before
// either exists.
TEST_F(HostileTest, NamesThatDifferOnlyInCaseAreOneFile) {
    EXPECT_TRUE(names_same_file(dir.file("r1.csv"), dir.file("R1.CSV")));
    EXPECT_TRUE(names_same_file(book, dir.file("BOOK.ABK")));
    EXPECT_FALSE(names_same_file(dir.file("r1.csv"), dir.file("r2.csv")));
    EXPECT_EQ(run(dir.file("Book.Abk")), RunResult::form_error);
    EXPECT_EQ(ui.events.back(), "error Error: Output file must differ from the input file");
    EXPECT_EQ(testing::read_file(book), kBook);
}

}  // namespace
}  // namespace ondrel
