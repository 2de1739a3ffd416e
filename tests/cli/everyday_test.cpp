// What a technician converting a whole site uses: maker names, the wrong maker caught, several
// exports at once, a quiet trace, the export's encoding, and the manual.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "cli/cli.h"
#include "converters/makers.h"
#include "run_command.h"
#include "support/maker_fixtures.h"
#include "support/temp_dir.h"

namespace ondrel {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string kFixtures = ONDREL_FIXTURES;

using testing::cli;
using testing::Outcome;

std::string fixture(const std::string& folder, const std::string& name) {
    return kFixtures + "/" + folder + "/" + name;
}

// Each name, in any case or as a label such as "Samsung (XOA)", must give an import byte-identical
// to the chosen folder's expected-normal.csv; the label with a space and parentheses reaches the
// program as one argument.
TEST(MakerNames, LabelsInAnyCaseAndShortNamesChooseTheMaker) {
    struct Case {
        const char* name;
        const char* folder;
        const char* file;
    };
    // Each case pairs a name with the folder whose export that maker reads; Canon's export is the
    // only one that is an .abk file rather than a CSV.
    const Case cases[] = {
        {"canon", "canon", "book.abk"},
        {"CANON", "canon", "book.abk"},
        {"km", "km", "book.csv"},
        {"Lexmark", "lexmark", "book.csv"},
        {"lexmark", "lexmark", "book.csv"},
        {"samsung", "samsung", "book.csv"},
        {"Samsung (XOA)", "samsung", "book.csv"},
        {"samsung (xoa)", "samsung", "book.csv"},
        {"xerox", "xerox", "book.csv"},
        {"Fuji Xerox", "fujixerox", "book.csv"},
        {"fujixerox", "fujixerox", "book.csv"},
        {"fuji-xerox", "fujixerox", "book.csv"},
        {"Sharp", "sharp", "book.csv"},
        {"SHARP", "sharp", "book.csv"},
    };
    testing::TempDir dir;
    // Every case writes the same out.csv, so each comparison is made right after its own run,
    // before the next case overwrites it.
    for (const Case& c : cases) {
        const Outcome result = cli(
            {"-v", c.name, "-t", "normal", "-o", dir.file("out.csv"), fixture(c.folder, c.file)});
        EXPECT_EQ(result.status, 0) << c.name << result.err;
        EXPECT_EQ(testing::read_file(dir.file("out.csv")),
                  testing::read_file(fixture(c.folder, "expected-normal.csv")))
            << c.name;
    }
}

// An unknown name fails as a usage error (status 2), and the message lists every command name of
// every maker in kMakers.
TEST(MakerNames, AnUnknownNameIsAUsageErrorListingTheMakers) {
    // No maker is ever called so: a name with a character no command name has.
    const Outcome result = cli({"-v", "no maker!", "-t", "normal", "book.csv"});
    // The names are joined with ", " in kMakers order and then each maker's command_names order,
    // which is the order the message must list them in for StartsWith to match.
    std::string names;
    for (const Maker* maker : kMakers) {
        for (const char* name : maker->command_names)
            names += (names.empty() ? "" : ", ") + std::string(name);
    }
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err,
                StartsWith("ondrel-convert: unknown maker \"no maker!\"; the makers are " + names +
                           " (or their labels, or auto)\n"));
    // This pins the start of the list, so a reordered or empty kMakers cannot still pass by
    // rebuilding the same string.
    EXPECT_THAT(names, HasSubstr("canon, km, "));
}

// A maker chosen for an export it cannot read fails with status 3. The description is printed
// once, then again after "Error: Conversion failed: ", and no output file is written.
TEST(WrongMaker, AnExportWithNoneOfTheMakersColumnsFails) {
    testing::TempDir dir;
    const std::string sharp = fixture("sharp", "book.csv");
    const std::string blank_first = dir.write("blank.csv", "\nDisplayName,FaxNumber\nA,1\n");
    struct Case {
        std::vector<std::string> args;
        std::string description;
    };
    // The columns listed depend on the type: speed names only DisplayName and FaxNumber. Canon
    // reads "key: value" lines, so a CSV header fails on the missing ": ", and a file of keys
    // fails on having none of Canon's.
    const Case cases[] = {
        {{"-v", "xerox", "-t", "normal", "-o", dir.file("out.csv"), sharp},
         sharp + ": line 1: the header has none of the columns of a Xerox export (DisplayName, "
                 "FaxNumber, E-mailAddress, ...); it looks like a Sharp export"},
        {{"-v", "xerox", "-t", "speed", "-o", dir.file("out.csv"), sharp},
         sharp + ": line 1: the header has none of the columns of a Xerox export (DisplayName, "
                 "FaxNumber, ...); it looks like a Sharp export"},
        {{"-v", "xerox", "-t", "normal", "-o", dir.file("out.csv"), blank_first},
         blank_first + ": line 1: the header has none of the columns of a Xerox export "
                       "(DisplayName, FaxNumber, E-mailAddress, ...)"},
        {{"-v", "canon", "-t", "normal", "-o", dir.file("out.csv"), sharp},
         sharp + ": line 1: no \": \" in \"search-string,name,fax-number,mail-address,category\"; "
                 "it looks like a Sharp export"},
        {{"-v", "canon", "-t", "speed", "-o", dir.file("out.csv"),
          dir.write("keys.abk", "subdbid: 1\nphone: 1\n")},
         dir.file("keys.abk") + ": line 1: the records have none of the keys of a Canon export "
                                "(cn, cnread, dialdata, mailaddress)"},
    };
    for (const Case& c : cases) {
        const Outcome result = cli(c.args);
        EXPECT_EQ(result.status, 3) << c.description;
        EXPECT_EQ(result.err,
                  c.description + "\nError: Conversion failed: " + c.description + "\n");
    }
    // Only the two inputs the test wrote remain, so no case left an out.csv behind.
    EXPECT_EQ(dir.listing(), "blank.csv\nkeys.abk\n");
}

// Xerox records with neither a fax number nor an e-mail address are left out. The run still
// succeeds with status 0 and says the written file holds no contacts.
TEST(WrongMaker, RecordsOfTheRightMakerLeftOutStillSucceed) {
    testing::TempDir dir;
    const Outcome result =
        cli({"-v", "xerox", "-t", "normal", "-o", dir.file("out.csv"),
             dir.write("book.csv", "DisplayName,FaxNumber,E-mailAddress\nA,,\nB,,\n")});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "Succeed!\n0 of 2 contacts converted, 2 left out; written to " +
                              dir.file("out.csv") +
                              ", which holds no contacts\nsee --report FILE for the list\n");
}

// Three exports in one run: the one with an unclosed quote fails and makes the status 3, but the
// other two are still written into the folder as their file name plus ".kovalt.csv".
TEST(Batch, EachExportConvertsAsIfAlone) {
    testing::TempDir dir;
    // The output folder must already exist. -o and --report both name it, so each import and its
    // report go inside it, named after the input.
    std::filesystem::create_directory(dir.path() / "out");
    const std::string canon = dir.write("a.abk", testing::read_file(fixture("canon", "book.abk")));
    const std::string sharp = dir.write("b.csv", testing::read_file(fixture("sharp", "book.csv")));
    const std::string bad = dir.write("c.csv", "name,fax-number\n\"open\n");
    const std::string out = dir.file("out");
    const Outcome result =
        cli({"-v", "auto", "-t", "normal", "-q", "-o", out, "--report", out, canon, sharp, bad});
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, "");
    // In a batch every message is prefixed with its export's path: "Succeed!" and then the summary
    // line.
    EXPECT_THAT(result.err, HasSubstr(canon + ": Succeed!\n" + canon + ": "));
    EXPECT_THAT(result.err, HasSubstr(sharp + ": Succeed!\n" + sharp + ": "));
    EXPECT_THAT(result.err, HasSubstr(bad + ": Error: Conversion failed: " + bad +
                                      ": line 2: a quoted value is never closed\n"));
    EXPECT_THAT(result.err, HasSubstr("2 of 3 exports converted, "));
    EXPECT_EQ(testing::read_file(out + "/a.abk.kovalt.csv"),
              testing::read_file(fixture("canon", "expected-normal.csv")));
    EXPECT_EQ(testing::read_file(out + "/b.csv.kovalt.csv"),
              testing::read_file(fixture("sharp", "expected-normal.csv")));
    // The report header ends in CRLF.
    EXPECT_THAT(testing::read_file(out + "/b.csv.report.csv"),
                StartsWith("line,display name,reason,fax number,e-mail address,other fax "
                           "number,other e-mail address\r\n"));
    // The failed export leaves no import in the folder.
    EXPECT_FALSE(std::filesystem::exists(out + "/c.csv.kovalt.csv"));
}

// With one INPUT, messages carry no path prefix and there is no "exports converted" batch summary.
TEST(Batch, OneInputPrintsAsBefore) {
    testing::TempDir dir;
    const Outcome result = cli(
        {"-v", "sharp", "-t", "speed", "-o", dir.file("out.csv"), fixture("sharp", "book.csv")});
    EXPECT_EQ(result.status, 0);
    EXPECT_THAT(result.err, StartsWith("Succeed!\n"));
    EXPECT_THAT(result.err, ::testing::Not(HasSubstr("exports converted")));
}

// Both spellings keep stdout empty, while stderr still opens with "Succeed!".
TEST(Quiet, NoTraceButTheSameMessages) {
    testing::TempDir dir;
    for (const char* flag : {"-q", "--quiet"}) {
        const Outcome result = cli({flag, "-v", "xerox", "-t", "normal", "-o", dir.file("out.csv"),
                                    fixture("xerox", "book.csv")});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, "");
        EXPECT_THAT(result.err, StartsWith("Succeed!\n"));
    }
}

// The export is in a single-byte encoding, not UTF-8. Each encoding name must read it, a run
// without --encoding must fail naming the encoding found, and --encoding is a usage error for a
// fixed-encoding maker or an unknown name.
TEST(Encoding, NamesTheEncodingOfACommaSeparatedExport) {
    testing::TempDir dir;
    const std::string book =
        dir.write("book.csv", "name,fax-number,mail-address\nM\xFCller,1,\nCaf\xE9,2,\n");
    // \xC3\xBC is ü in UTF-8: the 0xFC byte of the input comes out re-encoded, with 1 as the fax
    // number.
    const std::string expected_row = "Single,,M\xC3\xBCller,,,,1,,,,21,NA,,,,,,Local,Local,,\r\n";
    // Windows-1252 and ISO-8859-1 agree on 0xFC and 0xE9, so all four names must give the same
    // row.
    for (const char* name : {"windows-1252", "CP1252", "ISO-8859-1", "latin1"}) {
        const Outcome result = cli(
            {"-v", "sharp", "-t", "normal", "--encoding", name, "-o", dir.file("out.csv"), book});
        EXPECT_EQ(result.status, 0) << name << result.err;
        EXPECT_THAT(testing::read_file(dir.file("out.csv")), HasSubstr(expected_row)) << name;
    }
    const Outcome undecodable =
        cli({"-v", "sharp", "-t", "normal", "-o", dir.file("other.csv"), book});
    EXPECT_EQ(undecodable.status, 3);
    // Offset 30 counts from the file's start: the header line "name,fax-number,mail-address\n" is
    // 29 bytes (0–28), "M" is byte 29, and 0xFC is byte 30.
    EXPECT_THAT(undecodable.err,
                StartsWith(book + ": line 2: byte 0xFC at offset 30 is not valid UTF-8 (it looks "
                                  "like windows-1252: --encoding windows-1252 reads it so)\n"));
    // KM exports have a fixed encoding, so --encoding is refused as a usage error (status 2)
    // rather than a failed conversion.
    const Outcome fixed = cli({"-v", "km", "-t", "normal", "--encoding", "utf-8", book});
    EXPECT_EQ(fixed.status, 2);
    EXPECT_THAT(fixed.err, StartsWith("ondrel-convert: --encoding is for comma-separated exports; "
                                      "KM exports have a fixed encoding\n"));
    const Outcome unknown = cli({"-v", "sharp", "-t", "normal", "--encoding", "klingon", book});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_THAT(unknown.err, StartsWith("ondrel-convert: unknown text encoding \"klingon\"\n"));
}

// The options printed by --help must be exactly the listed set, and each must appear in the man
// page once roff escapes are stripped.
TEST(Manual, EveryOptionOfTheHelpIsInTheManPage) {
    const std::string help = cli({"--help"}).out;
    std::ifstream page(ONDREL_MAN_PAGE);
    ASSERT_TRUE(page) << ONDREL_MAN_PAGE;
    const std::string manual((std::istreambuf_iterator<char>(page)), {});
    // Roff writes each hyphen of an option as "\-" and switches fonts with "\fB", "\fR".
    const std::string plain = std::regex_replace(
        std::regex_replace(manual, std::regex(R"(\\-)"), "-"), std::regex(R"(\\f[BIRP])"), "");
    // An option counts only after the start of the text, a space, a comma or "["; group 2 is the
    // option itself. "  -o, --output FILE" gives "-o" and "--output", and "[--dry-run]" gives
    // "--dry-run".
    const std::regex option(R"((^|[ ,\[])(--?[a-z][a-z-]*))");
    std::set<std::string> options;
    for (std::sregex_iterator it(help.begin(), help.end(), option), end; it != end; ++it) {
        options.insert((*it)[2]);
    }
    // A new option in --help fails here until it is added to this set and to the man page.
    EXPECT_EQ(options,
              (std::set<std::string>{"--dry-run", "--encoding", "--help", "--merge", "--name",
                                     "--output", "--quiet", "--region", "--report", "--type",
                                     "--vendor", "--version", "-h", "-n", "-o", "-q", "-t", "-v"}));
    // Each as a word of its own: "-v" inside "--vendor" does not count.
    for (const std::string& name : options) {
        // Letters, digits and hyphens on either side rule out matches inside longer words, so "-n"
        // is not found inside "--name".
        const std::regex word("(^|[^A-Za-z0-9-])" + name + "($|[^A-Za-z0-9-])");
        EXPECT_TRUE(std::regex_search(plain, word)) << name;
    }
}

// EXPECT rather than ASSERT: a missing file yields empty text, so every HasSubstr on it fails too,
// each reporting the path.
std::string text_of(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    return std::string((std::istreambuf_iterator<char>(file)), {});
}

// The files that list the makers in prose: a new maker fails here until each names it.
TEST(MakerList, EveryMakerIsNamedWhereTheMakersAreListed) {
    const std::string source = ONDREL_SOURCE_DIR;
    const std::string listings[] = {
        source + "/README.md", source + "/data/ondrel-convert.1",
        source + "/data/org.ondrel.Ondrel.metainfo.xml",
        source + "/CMakeLists.txt",  // the package's description
    };
    // Every maker's label must appear in each listing file.
    for (const std::string& listing : listings) {
        const std::string text = text_of(listing);
        for (const Maker* maker : kMakers) {
            EXPECT_THAT(text, HasSubstr(maker->label)) << listing;
        }
    }
    // Each maker's fixture folder must hold both expected imports, so a new maker needs normal and
    // speed fixtures.
    for (const Maker* maker : kMakers) {
        const std::string folder = kFixtures + "/" + testing::fixture_folder(*maker);
        for (const char* expected : {"/expected-normal.csv", "/expected-speed.csv"}) {
            EXPECT_TRUE(std::filesystem::exists(folder + expected)) << folder + expected;
        }
    }
}

// The completion is a shell script of its own: it must keep up with the makers.
TEST(Manual, TheCompletionOffersEveryMakerName) {
    std::ifstream script(ONDREL_COMPLETION);
    ASSERT_TRUE(script) << ONDREL_COMPLETION;
    const std::string text((std::istreambuf_iterator<char>(script)), {});
    for (const Maker* maker : kMakers) {
        for (const char* name : maker->command_names) {
            // A space is required on each side, so a name only counts as a whole word of the
            // completion's space-separated list.
            EXPECT_THAT(text, HasSubstr(std::string(" ") + name + " ")) << name;
        }
    }
}

}  // namespace
}  // namespace ondrel
