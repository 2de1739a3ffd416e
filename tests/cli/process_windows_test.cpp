// Signals and closed pipes as POSIX has them do not exist on Windows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "run_command.h"
#include "support/temp_dir.h"

namespace ondrel {
namespace {

// GTEST_SKIP ends each of these tests at once and reports it as skipped with the streamed reason,
// rather than as passed.
TEST(CliProcess, ASignalRemovesTheTemporaryFile) {
    GTEST_SKIP() << "Windows has no SIGTERM or SIGHUP to send to a process";
}

TEST(CliProcess, AClosedStandardOutputDoesNotStopTheConversion) {
    GTEST_SKIP() << "Windows pipes have no SIGPIPE";
}

TEST(CliProcess, ClosedStandardDescriptorsKeepTheTraceOutOfTheOutput) {
    GTEST_SKIP() << "cmd cannot start a program with its standard handles closed";
}

TEST(CliProcess, AnOutputNamingAnOwnDescriptorIsWrittenThroughIt) {
    GTEST_SKIP() << "Windows has no names for a process's own descriptors";
}

TEST(CliProcess, DashIsTheStandardStreams) {
    GTEST_SKIP() << "Wine's cmd does not carry binary pipes through a test";
}

TEST(CliProcess, AnExportTooLargeForTheMemoryFailsNamingIt) {
    GTEST_SKIP() << "Windows has no ulimit to make memory run out";
}

// Names that differ only in case are one file on Windows, also when neither exists yet.
TEST(SharedFilesOnWindows, NamesThatDifferOnlyInCaseAreOneFile) {
    // create_directory makes only one level, so each parent comes before its child in the list.
    // "p/a" and "q/A" differ only in case but sit under different parents, so both are made.
    testing::TempDir dir;
    for (const char* folder : {"a", "b", "out", "p", "p/a", "q", "q/A"}) {
        std::filesystem::create_directory(dir.path() / folder);
    }
    // Both inputs carry the same fixture bytes, so only their names decide whether the outputs
    // clash.
    const std::string sharp = testing::read_file(std::string(ONDREL_FIXTURES) + "/sharp/book.csv");
    const std::string lower = dir.write("a/book.csv", sharp);
    const std::string upper = dir.write("b/BOOK.csv", sharp);
    // Of one name without case: each is named after its folder as well.
    const testing::Outcome named =
        testing::cli({"-q", "-v", "sharp", "-t", "normal", "-o", dir.file("out"), lower, upper});
    EXPECT_EQ(named.status, 0) << named.err;
    // The base names differ only in case, yet the outputs are separate: "a/book.csv" becomes
    // "a-book.csv.kovalt.csv".
    EXPECT_EQ(testing::TempDir::listing_of(dir.file("out")),
              "a-book.csv.kovalt.csv\nb-BOOK.csv.kovalt.csv\n");
    // In folders of one name without case, they still clash.
    const std::string in_a = dir.write("p/a/book.csv", sharp);
    // With the folder prefix these would give "a-book.csv..." and "A-BOOK.csv...", which still
    // differ only in case, so status 2 is expected.
    const std::string in_upper_a = dir.write("q/A/BOOK.csv", sharp);
    // Taken after the first run's outputs exist; the last check compares against it to show that
    // neither failing run changed the folder.
    const std::string before = dir.listing();
    const testing::Outcome batch =
        testing::cli({"-v", "sharp", "-t", "normal", "-o", dir.file("out"), in_a, in_upper_a});
    EXPECT_EQ(batch.status, 2);
    EXPECT_THAT(batch.err, ::testing::StartsWith("ondrel-convert: the output of \"" + in_a +
                                                 "\" and the output of \"" + in_upper_a +
                                                 "\" would be one file, "));
    // The report name "R1.CSV" differs from the output "r1.csv" only in case, and is refused as
    // the same file.
    const testing::Outcome report =
        testing::cli({"-v", "sharp", "-t", "normal", "-o", dir.file("r1.csv"), "--report",
                      dir.file("R1.CSV"), lower});
    EXPECT_EQ(report.status, 2);
    EXPECT_EQ(report.err, "Error: Report file must differ from the input and output files\n");
    EXPECT_EQ(dir.listing(), before);
}

// cmd hands "*.csv" over as it is: the program expands it, in name order.
TEST(WildcardsOnWindows, APatternConvertsEveryFileItMatches) {
    testing::TempDir dir;
    std::filesystem::create_directory(dir.path() / "out");
    const std::string sharp = testing::read_file(std::string(ONDREL_FIXTURES) + "/sharp/book.csv");
    // b.csv is written before a.csv, so the a-then-b order checked below comes from the program's
    // name ordering, not from creation order.
    dir.write("b.csv", sharp);
    dir.write("a.csv", sharp);
    // notes.txt does not match "*.csv", so only two exports are counted; the two identical fixture
    // copies give 6 contacts, three each.
    dir.write("notes.txt", "not an export\n");
    const testing::Outcome result = testing::cli(
        {"-q", "-v", "sharp", "-t", "normal", "-o", dir.file("out"), dir.file("*.csv")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.err, ::testing::StartsWith(dir.file("a.csv") + ": Succeed!\n"));
    EXPECT_THAT(result.err, ::testing::HasSubstr(dir.file("b.csv") + ": Succeed!\n"));
    EXPECT_THAT(result.err, ::testing::EndsWith("2 of 2 exports converted, 6 contacts in all\n"));
    // A pattern that matches nothing is a usage error, with status 2 and the help hint.
    const testing::Outcome none = testing::cli({"-v", "sharp", "-t", "normal", dir.file("*.abk")});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, "ondrel-convert: no file matches \"" + dir.file("*.abk") +
                            "\"\nTry 'ondrel-convert --help' for more information.\n");
    EXPECT_EQ(testing::cli({"/?"}).out, testing::cli({"--help"}).out);
}

}  // namespace
}  // namespace ondrel
