// Names in any script, and paths past the 260 characters that Windows once allowed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_command.h"
#include "support/temp_dir.h"
#include "support/test_system.h"

namespace ondrel {
namespace {

namespace fs = std::filesystem;
using testing::cli;
using testing::Outcome;
using testing::read_file;

// ONDREL_FIXTURES is a macro from the build that names the folder holding the fixture exports and
// their expected imports.
const std::string kFixtures = ONDREL_FIXTURES;

TEST(Names, ExportsAndImportsNamedInAnyScriptConvert) {
    const testing::TempDir dir;
    const std::string book = read_file(kFixtures + "/canon/book.abk");
    // Each name is used for both the input and the -o output. The second run has no -o, so it
    // writes beside the input as input + ".kovalt.csv".
    for (const std::string name : {"Кириллица", "日本語"}) {
        const std::string input = dir.write(name + ".abk", book);
        const Outcome named =
            cli({"-q", "-v", "canon", "-t", "normal", "-o", dir.file(name + ".csv"), input});
        EXPECT_EQ(named.status, 0) << name << ": " << named.err;
        EXPECT_EQ(read_file(dir.file(name + ".csv")),
                  read_file(kFixtures + "/canon/expected-normal.csv"))
            << name;
        const Outcome beside = cli({"-q", "-v", "canon", "-t", "speed", input});
        EXPECT_EQ(beside.status, 0) << name << ": " << beside.err;
        EXPECT_EQ(read_file(input + ".kovalt.csv"),
                  read_file(kFixtures + "/canon/expected-speed.csv"))
            << name;
    }
}

TEST(Names, APathOfMoreThan260CharactersConverts) {
    const testing::TempDir dir;
    fs::path deep = dir.path();
    // Each segment is 36 characters plus a one- or two-digit number and a separator. Sixteen of
    // them give 9×38 + 7×39 = 615 characters beneath the temporary folder.
    for (int i = 1; i <= 16; ++i) {
        deep /= "a-folder-with-a-name-of-some-length-" + std::to_string(i);
    }
    fs::create_directories(deep);
    const fs::path input = deep / "book.csv";
    fs::copy_file(kFixtures + "/xerox/book.csv", input);
    ASSERT_GT(input.string().size(), 260u);
    // long_path_forms gives several spellings of the same path. The earlier output is removed
    // before each one, so every form must write its own file.
    for (const std::string& given : testing::long_path_forms(input.string())) {
        fs::remove(deep / "book.csv.kovalt.csv");
        const Outcome result = cli({"-q", "-v", "xerox", "-t", "speed", given});
        EXPECT_EQ(result.status, 0) << given.size() << " characters: " << result.err;
        EXPECT_EQ(read_file((deep / "book.csv.kovalt.csv").string()),
                  read_file(kFixtures + "/xerox/expected-speed.csv"))
            << given.size() << " characters";
    }
}

// A path is taken as given when it names a file, and only otherwise without the white space
// around it: "book.csv " beside "book.csv" is a file of its own.
TEST(Names, APathEndingInASpaceIsTheFileOfThatName) {
    // The test is skipped where the system cannot hold a name that ends in a space, with the
    // reason reported.
    if (const auto reason = testing::no_spaces_at_the_end_of_names()) GTEST_SKIP() << *reason;
    const testing::TempDir dir;
    const std::string sharp = read_file(kFixtures + "/sharp/book.csv");
    const std::string xerox = read_file(kFixtures + "/xerox/book.csv");
    dir.write("book.csv", sharp);
    // "book.csv " holds the Xerox export and "book.csv" holds the Sharp one, so the output
    // comparison shows which file was read.
    const std::string spaced = dir.write("book.csv ", xerox);
    // "out.csv " already exists, so the second run must write that file as named instead of
    // trimming it to "out.csv".
    const std::string earlier = dir.write("out.csv ", "earlier\r\n");
    const Outcome read =
        cli({"-q", "-v", "xerox", "-t", "speed", "-o", dir.file("out.csv"), spaced});
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read_file(dir.file("out.csv")), read_file(kFixtures + "/xerox/expected-speed.csv"));
    const Outcome written =
        cli({"-q", "-v", "sharp", "-t", "speed", "-o", earlier, dir.file("book.csv")});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(read_file(earlier), read_file(kFixtures + "/sharp/expected-speed.csv"));
    // Where the path as given names nothing, the spaces go.
    const Outcome trimmed =
        cli({"-q", "-v", "sharp", "-t", "speed", "-o", " " + dir.file("new.csv") + " ",
             " " + dir.file("book.csv") + "  "});
    // Neither padded path names a file, so both are trimmed: "new.csv" is made and the Sharp
    // export in "book.csv" is read.
    EXPECT_EQ(trimmed.status, 0) << trimmed.err;
    EXPECT_EQ(read_file(dir.file("new.csv")), read_file(kFixtures + "/sharp/expected-speed.csv"));
}

}  // namespace
}  // namespace ondrel
