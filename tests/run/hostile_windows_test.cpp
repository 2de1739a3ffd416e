// The POSIX cases of outputs that are no plain files have no counterpart on Windows.
#include <windows.h>

#include <filesystem>
#include <string_view>

#include "hostile_fixture.h"
#include "platform/atomic_file.h"
#include "support/temp_dir.h"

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
    testing::make_read_only(output);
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

// NUL takes output as /dev/null does; the other device names would print or dial it.
TEST_F(HostileTest, DeviceNamesOfWindows) {
    EXPECT_EQ(run("NUL"), RunResult::succeeded);
    EXPECT_EQ(run(dir.file("nul.csv")), RunResult::succeeded);
    struct Case {
        const char* name;
        const char* device;
    };
    for (const Case c : {Case{"CON", "CON"}, Case{"aux.csv", "AUX"}, Case{"COM1", "COM1"},
                         Case{"lpt1.txt", "LPT1"}, Case{"PRN", "PRN"}}) {
        const std::string path = dir.file(c.name);
        EXPECT_EQ(run(path), RunResult::conversion_failed) << c.name;
        EXPECT_EQ(errors.str(), path + ": cannot write the output file: " + c.device +
                                    " is a device name on Windows\n");
    }
    EXPECT_EQ(dir.listing(), "book.abk\n");
}

// The temporary file beside the output is hidden while it exists; the output is not.
TEST_F(HostileTest, TheTemporaryFileIsHidden) {
    const std::string output = dir.file("out.csv");
    {
        AtomicFile file(output, "output file");
        bool found = false;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            if (!entry.path().filename().string().starts_with(".ondrel-")) continue;
            found = true;
            const DWORD attributes = GetFileAttributesW(entry.path().wstring().c_str());
            EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
        }
        EXPECT_TRUE(found);
        const std::string_view rows[] = {"a\r\n"};
        file.write(rows);
        file.commit();
    }
    const DWORD attributes = GetFileAttributesW(std::filesystem::path(output).wstring().c_str());
    EXPECT_FALSE(attributes & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(testing::read_file(output), "a\r\n");
}

}  // namespace
}  // namespace ondrel
