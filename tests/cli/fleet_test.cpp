// An office's exports in one run: merged into one import, or converted side by side when they
// share a name, with earlier imports left out of the run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_command.h"
#include "support/office_fixture.h"
#include "support/temp_dir.h"

namespace ondrel {
namespace {

namespace fs = std::filesystem;
using testing::cli;
using ::testing::HasSubstr;
using testing::Outcome;
using ::testing::StartsWith;

// Each test gets a fresh copy of the fleet fixtures in its own temporary folder, so runs can write
// imports beside the inputs without touching the fixtures.
class Fleet : public ::testing::Test {
protected:
    Fleet() {
        fs::copy(fs::path(ONDREL_FIXTURES) / "fleet", dir.path(), fs::copy_options::recursive);
    }
    std::string file(const std::string& name) const { return dir.file(name); }

    testing::TempDir dir;
};

// Two Xerox exports and a Canon export are merged. Of the 13 contacts read, 8 are converted, 2 are
// left out and 3 are dropped as duplicates (8 + 2 + 3 = 13).
TEST_F(Fleet, MergeGivesOneImportOfTheWholeOffice) {
    const Outcome result = cli({"-q", "--merge", "-v", "auto", "-t", "speed", "--region", "DE",
                                "-o", file("office.csv"), file("floor1/AddressBook.csv"),
                                file("floor2/AddressBook.csv"), file("reception.abk")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(testing::read_file(file("office.csv")),
              testing::read_file(file("expected-speed.csv")));
    EXPECT_EQ(result.err,
              "Succeed!\n8 of 13 contacts from 3 exports converted, 2 left out, 3 "
              "duplicates, 2 warnings, fax numbers as dialled in DE; written to " +
                  file("office.csv") + "\nsee --report FILE for the list\n");
}

// Twelve printers of three makers, in the order the window's fleet dialog lists them too: the
// dialog's merge is checked against the same files.
TEST(Office, MergeOfTwelveExportsGivesTheExpectedImport) {
    const fs::path office = fs::path(ONDREL_FIXTURES) / "office";
    const std::vector<std::string> exports = testing::office_exports(office.string());
    ASSERT_EQ(exports.size(), 12u);
    testing::TempDir dir;
    // The same twelve exports are merged once per type, each compared with that type's expected
    // file.
    for (const std::string type : {"normal", "speed"}) {
        const Outcome result = cli({"-q", "--merge", "-v", "auto", "-t", type, "--region", "DE",
                                    "-o", dir.file("office.csv")},
                                   exports);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(testing::read_file(dir.file("office.csv")),
                  testing::read_file((office / ("expected-" + type + ".csv")).string()))
            << type;
    }
}

// Each case gets the common "-v auto -t normal" prepended and must fail as a usage error (status
// 2) with its message right after the program name.
TEST_F(Fleet, MergeUsageErrors) {
    const std::string a = file("floor1/AddressBook.csv");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The cases cover the rules for --merge: it needs -o FILE, -o and --report must name files
    // rather than a folder, no INPUT may also be the import, and the import and report must
    // differ.
    const Case cases[] = {
        {{"--merge", a}, "--merge needs -o FILE"},
        {{"--merge", "-o", dir.path().string(), a},
         "with --merge, --output and --report name files; \"" + dir.path().string() +
             "\" is a folder"},
        {{"--merge", "-o", a, a, file("reception.abk")},
         "\"" + a + "\" is an INPUT and would also be written as the import of the merge"},
        {{"--merge", "-o", file("o.csv"), "--report", file("o.csv"), a},
         "the import and the report of the merge would be one file, \"" + file("o.csv") + "\""},
    };
    for (const Case& c : cases) {
        const Outcome result = cli({"-v", "auto", "-t", "normal"}, c.args);
        EXPECT_EQ(result.status, 2) << c.message;
        EXPECT_THAT(result.err, StartsWith("ondrel-convert: " + c.message + "\n"));
    }
}

// Printers all write "AddressBook.csv": in an output folder, each is named after its folder.
TEST_F(Fleet, SameNamedExportsAreNamedAfterTheirFolders) {
    // The output folder must exist; both inputs are called AddressBook.csv, so each output name is
    // prefixed with the input's folder name.
    fs::create_directory(file("out"));
    const Outcome result =
        cli({"-q", "-v", "xerox", "-t", "normal", "--region", "DE", "-o", file("out"), "--report",
             file("out"), file("floor1/AddressBook.csv"), file("floor2/AddressBook.csv")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(testing::TempDir::listing_of(file("out")),
              "floor1-AddressBook.csv.kovalt.csv\nfloor1-AddressBook.csv.report.csv\n"
              "floor2-AddressBook.csv.kovalt.csv\nfloor2-AddressBook.csv.report.csv\n");
    // Each export's summary is prefixed with its path and names the file written inside the output
    // folder.
    EXPECT_THAT(
        result.err,
        HasSubstr(file("floor2/AddressBook.csv") +
                  ": 5 of 5 contacts "
                  "converted, 0 left out, 2 warnings; written to " +
                  (fs::path(file("out")) / "floor2-AddressBook.csv.kovalt.csv").string() + "\n"));
}

// "*.csv" run again matches the imports of the last run: they are skipped, not refused.
TEST_F(Fleet, EarlierImportsInABatchAreSkipped) {
    const std::string a = file("floor1/AddressBook.csv");
    const std::string b = file("floor2/AddressBook.csv");
    // With no -o, the first run writes each import beside its input as the input's name plus
    // ".kovalt.csv", which are the files the second run passes in.
    ASSERT_EQ(cli({"-q", "-v", "xerox", "-t", "normal", a, b}).status, 0);
    const Outcome again =
        cli({"-q", "-v", "xerox", "-t", "normal", a, a + ".kovalt.csv", b, b + ".kovalt.csv"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_THAT(again.err, StartsWith(a +
                                      ".kovalt.csv: skipped: the file is already a Kovalt "
                                      "Teravane import\n" +
                                      b +
                                      ".kovalt.csv: skipped: the file is already a Kovalt "
                                      "Teravane import\n"));
    // The skipped imports are not counted among the exports: two are converted out of the two real
    // ones.
    EXPECT_THAT(again.err, HasSubstr("2 of 2 exports converted"));
    // The one INPUT still fails as before.
    EXPECT_EQ(cli({"-q", "-v", "xerox", "-t", "normal", a + ".kovalt.csv"}).status, 3);
}

}  // namespace
}  // namespace ondrel
