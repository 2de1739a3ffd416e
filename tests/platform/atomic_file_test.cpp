// The one file writer on its own: a file appears whole at commit or not at all.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/failure.h"
#include "support/temp_dir.h"
#include "support/test_system.h"

namespace ondrel {
namespace {

using testing::failure_of;
using testing::read_file;
using testing::TempDir;

// Passes the one string_view as a list of one piece, given as pointer and count, which is the form
// AtomicFile::write takes.
void write(AtomicFile& file, std::string_view text) {
    file.write({&text, 1});
}

TEST(AtomicFileTest, ACommittedFileHoldsWhatWasWrittenAndNothingElseStays) {
    const TempDir dir;
    const std::string path = dir.file("out.csv");
    {
        AtomicFile file(path, "output file");
        // A regular file path is not a stream.
        EXPECT_FALSE(file.is_stream());
        write(file, "a\r\n");
        write(file, "b\r\n");
        std::string back;
        // read_back hands the written text back in pieces before commit, and the callback joins
        // them.
        file.read_back([&back](std::string_view piece) { back += piece; });
        EXPECT_EQ(back, "a\r\nb\r\n");
        // Before commit nothing exists at the target path, so the written text is held somewhere
        // else.
        EXPECT_FALSE(std::filesystem::exists(path));
        file.commit();
    }
    EXPECT_EQ(read_file(path), "a\r\nb\r\n");
    // After commit the listing shows out.csv alone, with no leftover temporary file.
    EXPECT_EQ(dir.listing(), "out.csv\n");
}

TEST(AtomicFileTest, AFileNotCommittedLeavesTheOldOneAsItWas) {
    const TempDir dir;
    const std::string path = dir.write("out.csv", "earlier\r\n");
    {
        AtomicFile file(path, "output file");
        write(file, "later\r\n");
    }
    // The writer went out of scope without commit, so the earlier text is unchanged.
    EXPECT_EQ(read_file(path), "earlier\r\n");
    EXPECT_EQ(dir.listing(), "out.csv\n");
}

TEST(AtomicFileTest, TheNullDeviceTakesWhatIsWritten) {
    // The null device counts as a stream, and commit on it must not throw.
    AtomicFile file(testing::null_device(), "output file");
    EXPECT_TRUE(file.is_stream());
    write(file, "gone\r\n");
    EXPECT_NO_THROW(file.commit());
}

TEST(AtomicFileTest, AReadOnlyFileIsRefusedBeforeAnythingIsWritten) {
    const TempDir dir;
    const std::string path = dir.write("out.csv", "kept\r\n");
    testing::make_read_only(path);
    const std::string expected = path + ": cannot replace the output file: it is read-only";
    EXPECT_EQ(failure_of([&] { AtomicFile file(path, "output file"); }), expected);
    // The static check must refuse with the constructor's exact message. It must do so without
    // creating or changing anything.
    EXPECT_EQ(failure_of([&] { AtomicFile::check(path, "output file"); }), expected);
    EXPECT_EQ(read_file(path), "kept\r\n");
    EXPECT_EQ(dir.listing(), "out.csv\n");
}

TEST(AtomicFileTest, AMissingFolderIsRefusedByTheCheckAsByTheWriter) {
    const TempDir dir;
    const std::string path = dir.file("no-such-folder/out.csv");
    // The exact wording is not fixed here. The check only has to give the constructor's message
    // word for word.
    const std::string made = failure_of([&] { AtomicFile file(path, "output file"); });
    EXPECT_NE(made, "no error");
    EXPECT_EQ(failure_of([&] { AtomicFile::check(path, "output file"); }), made);
    // Neither call creates the missing folder or anything else in the directory.
    EXPECT_EQ(dir.listing(), "");
}

}  // namespace
}  // namespace ondrel
