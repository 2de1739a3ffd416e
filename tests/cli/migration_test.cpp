// The paths a real migration takes around the conversions: batches of same-named exports, the
// wrong maker, exports in another encoding, a folder converted twice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "run_command.h"
#include "support/temp_dir.h"

namespace ondrel {
namespace {

using testing::cli;
using ::testing::HasSubstr;
using testing::Outcome;
using ::testing::StartsWith;

namespace fs = std::filesystem;

const std::string kFixtures = ONDREL_FIXTURES;

std::string fixture(const std::string& folder, const std::string& name) {
    return kFixtures + "/" + folder + "/" + name;
}

// A file in a folder as the command names it, with the system's separator.
std::string in_folder(const std::string& folder, const std::string& name) {
    return (fs::path(folder) / name).string();
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Several exports whose files would be one file: refused before anything is read or written.
TEST(SharedFiles, ExportsWhoseFilesWouldBeOneAreRefused) {
    testing::TempDir dir;
    for (const char* folder : {"a", "b", "out", "t", "t/in", "t/out", "p", "p/a", "q", "q/a"}) {
        fs::create_directory(dir.path() / folder);
    }
    const std::string sharp = testing::read_file(fixture("sharp", "book.csv"));
    const std::string a = dir.write("a/book.csv", sharp);
    const std::string b = dir.write("b/book.csv", sharp);
    // Exports of one name are named after their folders too: folders of one name still clash.
    const std::string pa = dir.write("p/a/book.csv", sharp);
    const std::string qa = dir.write("q/a/book.csv", sharp);
    const std::string in = dir.write("t/in/book.csv", sharp);
    const std::string converted = dir.write("t/out/book.csv.kovalt.csv", sharp);
    const std::string out = dir.file("out");
    const std::string later = "; convert such exports in separate runs, or one at a time with -o";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"-o", out, pa, qa},
         "the output of " + quoted(pa) + " and the output of " + quoted(qa) +
             " would be one file, " + quoted(in_folder(out, "a-book.csv.kovalt.csv")) + later},
        {{"-o", dir.file("t/out"), in, converted},
         quoted(converted) + " is an INPUT and would also be written as the output of " +
             quoted(in) + "; convert it in a run of its own"},
        {{"-o", dir.file("t/out"), converted, in},
         quoted(converted) + " is an INPUT and would also be written as the output of " +
             quoted(in) + "; convert it in a run of its own"},
    };
    const std::string before = dir.listing();
    for (const Case& c : cases) {
        const Outcome result = cli({"-v", "auto", "-t", "normal"}, c.args);
        EXPECT_EQ(result.status, 2) << c.message;
        EXPECT_THAT(result.err, StartsWith("ondrel-convert: " + c.message + "\n"));
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(dir.listing(), before) << c.message;
    }
    // Each folder in a run of its own converts.
    EXPECT_EQ(cli({"-q", "-v", "auto", "-t", "normal", "-o", out + "/a.csv", a}).status, 0);
    EXPECT_EQ(cli({"-q", "-v", "auto", "-t", "normal", "-o", out + "/b.csv", b}).status, 0);
}

// One export under two names, or in a folder given as well, is converted once.
TEST(SharedFiles, TheSameExportGivenTwiceIsTakenOnce) {
    testing::TempDir dir;
    for (const char* folder : {"a", "out"}) fs::create_directory(dir.path() / folder);
    const std::string a = dir.write("a/book.csv", testing::read_file(fixture("sharp", "book.csv")));
    const std::string again = dir.file("a/../a/book.csv");
    for (const std::vector<std::string>& inputs :
         {std::vector<std::string>{a, a}, {a, again}, {dir.file("a"), a}}) {
        const Outcome result =
            cli({"-q", "-v", "sharp", "-t", "normal", "-o", dir.file("out")}, inputs);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_THAT(result.err, HasSubstr(inputs[1] + ": the same export as "));
        EXPECT_THAT(result.err, HasSubstr(", taken once\n"));
        EXPECT_EQ(testing::TempDir::listing_of(dir.file("out")), "book.csv.kovalt.csv\n");
        fs::remove(dir.file("out/book.csv.kovalt.csv"));
    }
}

TEST(SharedFiles, OneReportForTwoExportsIsRefused) {
    testing::TempDir dir;
    for (const char* folder : {"r", "p", "p/a", "q", "q/a"})
        fs::create_directory(dir.path() / folder);
    const std::string sharp = testing::read_file(fixture("sharp", "book.csv"));
    const std::string a = dir.write("p/a/book.csv", sharp);
    const std::string b = dir.write("q/a/book.csv", sharp);
    const Outcome result = cli({"-v", "sharp", "-t", "normal", "--report", dir.file("r"), a, b});
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, StartsWith("ondrel-convert: the report of " + quoted(a) +
                                       " and the report of " + quoted(b) + " would be one file, " +
                                       quoted(in_folder(dir.file("r"), "a-book.csv.report.csv"))));
    EXPECT_EQ(dir.listing(), "p\nq\nr\n");
    EXPECT_TRUE(fs::is_empty(dir.file("r")));
}

// Another maker's export fails while it is read, or gives no record: the failure says whose
// export it looks like, and gives no encoding hint then.
TEST(WrongMakerEarly, TheFailureNamesTheMakerTheFileLooksLike) {
    testing::TempDir dir;
    // "Ő" is C5 90 in UTF-8: 0x90 is no Windows-1252 character.
    const std::string sharp = dir.write(
        "sharp.csv", "search-string,name,fax-number,mail-address\r\nx,\xC5\x90rs,0301,\r\n");
    const std::string canon = dir.write("canon.abk",
                                        "subdbid: 1\r\nuuid: u1\r\ncn: M\xFCller\r\n"
                                        "dialdata: 1\r\n");
    const std::string xerox = fixture("xerox", "book.csv");
    struct Case {
        const char* vendor;
        std::string input;
        std::string description;
    };
    const Case cases[] = {
        {"canon", sharp,
         sharp + ": line 2: byte 0x90 at offset 47 is not valid Windows-1252; it looks like a "
                 "Sharp export"},
        {"sharp", canon,
         canon + ": line 3: byte 0xFC at offset 27 is not valid UTF-8; it looks like a Canon "
                 "export"},
        {"km", canon,
         canon + ": line 1: the export is not UTF-16 text; a KM export is UTF-16 little-endian; "
                 "it looks like a Canon export"},
        {"km", xerox,
         xerox + ": line 1: the export is not UTF-16 text; a KM export is UTF-16 little-endian; "
                 "it looks like a Xerox export"},
    };
    const std::string output = dir.write("out.csv", "good earlier output\r\n");
    for (const Case& c : cases) {
        const Outcome result = cli({"-q", "-v", c.vendor, "-t", "normal", "-o", output, c.input});
        EXPECT_EQ(result.status, 3) << c.description;
        EXPECT_EQ(result.err,
                  c.description + "\nError: Conversion failed: " + c.description + "\n");
        EXPECT_EQ(testing::read_file(output), "good earlier output\r\n");
    }
}

// The hint names the encoding the export looks like and the option that reads it so; valid
// UTF-8 is read as UTF-8 whatever encoding is given for every export.
TEST(Encodings, TheHintSuggestsAnEncodingOtherThanTheOneThatFailed) {
    testing::TempDir dir;
    const std::string header = "name,fax-number,mail-address\r\n";
    // "Á" is C3 81 in UTF-8; 0x81 is no Windows-1252 character, 0xFC is "ü" there.
    const std::string utf8 = dir.write("utf8.csv", header + "\xC3\x81gi,0301,\r\n");
    const std::string latin = dir.write("latin.csv", header + "M\xFCller,0301,\r\n");
    const std::string neither = dir.write("neither.csv", header + "\x01\x81\xFC,0301,\r\n");
    struct Case {
        std::vector<std::string> options;
        std::string input;
        std::string description;  // "" for a conversion that succeeds
    };
    const Case cases[] = {
        {{},
         latin,
         latin + ": line 2: byte 0xFC at offset 31 is not valid UTF-8 (it looks like "
                 "windows-1252: --encoding windows-1252 reads it so)"},
        {{"--encoding", "windows-1252"}, utf8, ""},
        {{"--encoding", "ascii"}, utf8, ""},
        {{"--encoding", utf8 + "=windows-1252"},
         utf8,
         utf8 + ": line 2: byte 0x81 at offset 31 is not valid Windows-1252 (it looks like "
                "utf-8: --encoding utf-8 reads it so)"},
        {{"--encoding", "windows-1252"},
         neither,
         neither + ": line 2: byte 0x81 at offset 31 is not valid Windows-1252"},
        {{"--encoding", "us-ascii"},
         latin,
         latin + ": line 2: byte 0xFC at offset 31 is not valid ASCII (it looks like "
                 "windows-1252: --encoding windows-1252 reads it so)"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-q", "-v", "sharp", "-t", "normal"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(c.input);
        const Outcome result = cli(args);
        if (c.description.empty()) {
            EXPECT_EQ(result.status, 0) << result.err;
            continue;
        }
        EXPECT_EQ(result.status, 3) << c.description;
        EXPECT_EQ(result.err,
                  c.description + "\nError: Conversion failed: " + c.description + "\n");
    }
}

// The header of a Windows-1252 export is plain ASCII: recognition does not depend on the body.
TEST(Encodings, AutoRecognisesAnExportInAnotherEncoding) {
    testing::TempDir dir;
    const std::string latin =
        dir.write("latin.csv", "name,fax-number,mail-address\r\nM\xFCller,0301,\r\n");
    const Outcome plain = cli({"-v", "auto", "-t", "normal", latin});
    EXPECT_EQ(plain.status, 3);
    EXPECT_THAT(plain.out, StartsWith("Recognised: Sharp\n"));
    EXPECT_THAT(plain.err, HasSubstr("not valid UTF-8 (it looks like windows-1252"));
    const Outcome given = cli({"-v", "auto", "-t", "normal", "--encoding", "windows-1252", latin});
    EXPECT_EQ(given.status, 0) << given.err;
    EXPECT_THAT(testing::read_file(latin + ".kovalt.csv"), HasSubstr("Single,,Müller,,,,0301,"));
}

// A folder converted twice: the imports of the first run are no exports.
TEST(KovaltImport, AnImportGivenAsTheExportIsRefused) {
    testing::TempDir dir;
    const std::string normal =
        dir.write("normal.csv", testing::read_file(fixture("xerox", "expected-normal.csv")));
    const std::string speed = dir.write(
        "speed.csv", "\xEF\xBB\xBF" + testing::read_file(fixture("xerox", "expected-speed.csv")));
    const std::string before = dir.listing();
    for (const std::string& input : {normal, speed}) {
        for (const char* vendor : {"auto", "xerox", "canon", "km"}) {
            const Outcome result = cli({"-v", vendor, "-t", "normal", input});
            const std::string description =
                input +
                ": line 1: the file is already a Kovalt Teravane import, not a printer's export";
            EXPECT_EQ(result.status, 3) << vendor << input;
            EXPECT_EQ(result.err,
                      description + "\nError: Conversion failed: " + description + "\n");
            EXPECT_EQ(dir.listing(), before);
        }
    }
}

}  // namespace
}  // namespace ondrel
