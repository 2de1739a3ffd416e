/*
 * Tests the command-line converter through testing::cli, which returns the exit status and the
 * text of both streams. It covers argument forms, exit statuses, messages, reports, maker
 * recognition, help and version, and ends with the built program run through a shell. The cases
 * show status 0 for success, 2 for a usage or form error and 3 for a failed conversion. Each test
 * works in its own temporary folder and checks what is left there.
 */
#include "cli/cli.h"
#include "run_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/version.h"
#include "converters/makers.h"
#include "support/temp_dir.h"
#include "support/test_system.h"

namespace ondrel {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Two Canon records: one with a dial number and an e-mail address, one with an e-mail address
// only. The second has no fax, so the speed layout leaves it out while normal keeps both.
const std::string kBook =
    "subdbid: 1\nuuid: u1\ncn: Front Desk\ndialdata: 111\nmailaddress: f@x.org\n"
    "subdbid: 1\nuuid: u2\ncn: Mail Only\nmailaddress: m@x.org\n";

using testing::cli;
using testing::Outcome;

// Without -o the output goes beside the input with ".kovalt.csv" added. stderr gets the summary
// and a --report hint because one contact was left out; stdout gets the trace.
TEST(Cli, ConvertsWithTheWindowsRun) {
    testing::TempDir dir;
    const std::string book = dir.write("book.abk", kBook);
    const Outcome result = cli({"--vendor", "Canon", "--type", "speed", book});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "Succeed!\n1 of 2 contacts converted, 1 left out; written to " + book +
                              ".kovalt.csv\nsee --report FILE for the list\n");
    EXPECT_EQ(result.out, "Canon converter created!\n  --> Saving converted contacts in " + book +
                              ".kovalt.csv\nRecordType,DisplayName,Furigana,FaxSpeedDialCode,Notes,"
                              "FaxSpeedDialEntries\nFaxSpeedDial,Front Desk,,0,,111|\n"
                              "Finished successfully!\n");
}

TEST(Cli, ShortAndLongFormsSetTheForm) {
    testing::TempDir dir;
    const std::string book = dir.write("book.abk", kBook);
    // Short options, "--opt=value" and options after the input all yield the same form, and each
    // run rewrites a.csv.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"-v", "Canon", "-t", "normal", "-n", "Sales", "-o", dir.file("a.csv"), book},
             {"--vendor=Canon", "--type=normal", "--name=Sales", "--output=" + dir.file("a.csv"),
              book},
             {book, "--name", "Sales", "--output", dir.file("a.csv"), "--type", "normal",
              "--vendor", "Canon"}}) {
        EXPECT_EQ(cli(args).status, 0);
        EXPECT_THAT(testing::read_file(dir.file("a.csv")),
                    HasSubstr("Single,u2,Mail Only,,,,,m@x.org,,,21,NA,,,,,,Custom,Sales,,\r\n"));
    }
    EXPECT_EQ(dir.listing(), "a.csv\nbook.abk\n");
}

// Form errors exit 2 with one "Error:" line. A failed conversion exits 3, and its reason appears
// twice: once alone, then after "Error: Conversion failed:".
TEST(Cli, ExitStatusFollowsTheResult) {
    testing::TempDir dir;
    const std::string book = dir.write("book.abk", kBook);
    const std::string bad = dir.write("bad.abk", "cn=Sales\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {{"-v", "Canon", "-t", "normal", dir.file("none")},
         2,
         "Error: File or Folder doesn't exist\n"},
        {{"-t", "normal", book}, 2, "Error: Vendor must be selected\n"},
        {{"-v", "Canon", book}, 2, "Error: Export type must be selected\n"},
        {{"-v", "Canon", "-t", "normal", "-o", book, book},
         2,
         "Error: Output file must differ from the input file\n"},
        {{"-v", "Canon", "-t", "normal", bad},
         3,
         bad + ": line 1: no \": \" in \"cn=Sales\"\nError: Conversion failed: " + bad +
             ": line 1: no \": \" in \"cn=Sales\"\n"},
    };
    for (const auto& c : cases) {
        const Outcome result = cli(c.args);
        EXPECT_EQ(result.status, c.status) << c.err;
        EXPECT_EQ(result.err, c.err);
    }
    EXPECT_EQ(dir.listing(), "bad.abk\nbook.abk\n");
}

TEST(Cli, UsageErrorsExitTwo) {
    // An empty command, a misspelt maker or type, an unknown encoding, an unknown option and an
    // option without its value each count as usage errors.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"-v", "kanon", "-t", "normal", "a.abk"},
        {"-v", "Canon", "-t", "normal", "--encoding", "utf-8", "a.abk"},
        {"-v", "xerox", "-t", "normal", "--encoding", "NO-SUCH-ENCODING", "a.abk"},
        {"-v", "xerox", "-t", "normal", "-o", "no-such-folder", "a.csv", "b.csv"},
        {"--type", "normaal", "a.abk"},
        {"--colour", "a.abk"},
        {"a.abk", "--vendor"},
        {"-x"},
    };
    for (const auto& args : cases) {
        const Outcome result = cli(args);
        EXPECT_EQ(result.status, 2);
        // One line on what is wrong, then where to read more.
        EXPECT_THAT(result.err, StartsWith("ondrel-convert: "));
        EXPECT_THAT(result.err,
                    ::testing::EndsWith("\nTry 'ondrel-convert --help' for more information.\n"));
        // Exactly two newlines: the line on what is wrong and the help hint.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

// As makers' names, the output types ignore case.
TEST(Cli, TheOutputTypeIgnoresCase) {
    // The maker is given in lower case too; -q is passed in every case.
    testing::TempDir dir;
    const std::string book =
        dir.write("book.abk", "subdbid: 1\nuuid: u1\ncn: Desk\ndialdata: 0301234567\n");
    for (const char* type : {"Normal", "NORMAL", "Speed", "sPeEd"}) {
        const Outcome result =
            cli({"-q", "-v", "canon", "-t", type, "-o", dir.file("out.csv"), book});
        EXPECT_EQ(result.status, 0) << type << ": " << result.err;
    }
}

// The null device may take the output and the report of one run: nothing is kept there.
TEST(Cli, TheNullDeviceTakesTheOutputAndTheReportAtOnce) {
    // The null device is accepted as both the output and the report of one run, with and without
    // --merge, though a report may not otherwise name the output.
    testing::TempDir dir;
    const std::string book =
        dir.write("book.abk", "subdbid: 1\nuuid: u1\ncn: Desk\ndialdata: 0301234567\n");
    const std::string null_device = testing::null_device();
    const Outcome one = cli(
        {"-q", "-v", "canon", "-t", "normal", "-o", null_device, "--report", null_device, book});
    EXPECT_EQ(one.status, 0) << one.err;
    const Outcome merged = cli({"-q", "--merge", "-v", "canon", "-t", "normal", "-o", null_device,
                                "--report", null_device, book});
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(dir.listing(), "book.abk\n");
}

TEST(Cli, HelpListsTheVendorsAndVersionPrints) {
    // The help must name every maker's label in double quotes; -h must print the same text.
    const Outcome help = cli({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const Maker* maker : kMakers) {
        // Built from a string, not a literal: GCC 12 warns wrongly of the other (-Wrestrict).
        const std::string quote = "\"";
        EXPECT_THAT(help.out, HasSubstr(quote + maker->label + quote));
    }
    EXPECT_EQ(cli({"-h"}).out, help.out);
    EXPECT_EQ(cli({"--version"}).out,
              "ondrel-convert " + std::string(ondrel::kVersionNumber) +
                  "\nFax numbers read by libphonenumber on " + ONDREL_PHONE_ENGINE +
                  ".\nCopyright (C) 2026 the Ondrel developers. Proprietary "
                  "software: all rights reserved.\n");
}

// After "--" an input whose name begins with "-" is taken as a file, not an option.
TEST(Cli, DoubleDashEndsTheOptions) {
    testing::TempDir dir;
    const std::string book = dir.write("-book.abk", kBook);
    const Outcome result = cli({"-v", "Canon", "-t", "speed", "--", book});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "Succeed!\n1 of 2 contacts converted, 1 left out; written to " + book +
                              ".kovalt.csv\nsee --report FILE for the list\n");
    EXPECT_EQ(testing::read_file(book + ".kovalt.csv"),
              "RecordType,DisplayName,Furigana,FaxSpeedDialCode,Notes,FaxSpeedDialEntries\r\n"
              "FaxSpeedDial,Front Desk,,0,,111|\r\n");
}

TEST(Cli, ReportListsTheContactsLeftOut) {
    testing::TempDir dir;
    const std::string book = dir.write("book.abk", kBook);
    const Outcome result =
        cli({"-v", "Canon", "-t", "speed", "--report", dir.file("left.csv"), book});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(testing::read_file(dir.file("left.csv")),
              "line,display name,reason,fax number,e-mail address,other fax number,other e-mail "
              "address\r\n6,Mail Only,no fax number,,,,\r\n");
    // Nothing left out: the header alone.
    cli({"-v", "Canon", "-t", "normal", "--report=" + dir.file("left.csv"), book});
    EXPECT_EQ(testing::read_file(dir.file("left.csv")),
              "line,display name,reason,fax number,e-mail address,other fax number,other e-mail "
              "address\r\n");
}

// A failed conversion exits 3 without a report. A report naming the input or the default output is
// refused with status 2 before anything is written.
TEST(Cli, ReportIsNotWrittenWhenTheConversionFailsOrPointsAtTheFiles) {
    testing::TempDir dir;
    const std::string book = dir.write("book.abk", kBook);
    const std::string bad = dir.write("bad.abk", "cn=Sales\n");
    EXPECT_EQ(cli({"-v", "Canon", "-t", "speed", "--report", dir.file("left.csv"), bad}).status, 3);
    for (const std::string& target : {book, book + ".kovalt.csv"}) {
        const Outcome result = cli({"-v", "Canon", "-t", "speed", "--report", target, book});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, "Error: Report file must differ from the input and output files\n");
    }
    EXPECT_EQ(testing::read_file(book), kBook);
    EXPECT_EQ(dir.listing(), "bad.abk\nbook.abk\n");
}

// Hard links reach the same files under other names, and they are refused all the same.
TEST(Cli, AReportThatIsAHardLinkToTheInputOrOutputIsRefused) {
    testing::TempDir dir;
    const std::string book = dir.write("book.abk", kBook);
    const std::string output = dir.write("out.csv", "old output");
    std::filesystem::create_hard_link(book, dir.file("book-link.csv"));
    std::filesystem::create_hard_link(output, dir.file("out-link.csv"));
    for (const char* link : {"book-link.csv", "out-link.csv"}) {
        const Outcome result =
            cli({"-v", "Canon", "-t", "speed", "-o", output, "--report", dir.file(link), book});
        EXPECT_EQ(result.status, 2) << link;
        EXPECT_EQ(result.err, "Error: Report file must differ from the input and output files\n");
    }
    EXPECT_EQ(testing::read_file(book), kBook);
    EXPECT_EQ(testing::read_file(output), "old output");
}

// With "auto" the trace first names the recognised maker. A file no maker matches exits 2, and a
// missing file gets the same message as without auto.
TEST(Cli, AutoRecognisesTheMaker) {
    testing::TempDir dir;
    const std::string fixtures = ONDREL_FIXTURES;
    const Outcome result = cli({"-v", "auto", "-t", "normal", "-o", dir.file("out.csv"),
                                fixtures + "/fujixerox/book.csv"});
    EXPECT_EQ(result.status, 0);
    EXPECT_THAT(result.out, StartsWith("Recognised: Fuji Xerox\nFuji Xerox converter created!\n"));
    EXPECT_EQ(testing::read_file(dir.file("out.csv")),
              testing::read_file(fixtures + "/fujixerox/expected-normal.csv"));

    const Outcome unknown = cli({"-v", "auto", "-t", "normal", dir.write("notes.txt", "notes\n")});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err,
              "Error: Cannot tell which maker exported this file; choose one with --vendor\n");
    EXPECT_EQ(cli({"-v", "auto", "-t", "normal", dir.file("missing")}).err,
              "Error: File or Folder doesn't exist\n");
}

// The real program: streams, buffering and exit status as a shell sees them.
TEST(CliProcess, RunsEndToEnd) {
    testing::TempDir dir;
    const std::string book = dir.write("book.abk", kBook);
    const std::string convert = testing::shell_path(ONDREL_CONVERT);
    // No region: the figures are not the machine's (Wine gives the user one).
    const std::string command = convert + " -v Canon -t normal --region none " + book + " > " +
                                dir.file("stdout") + " 2> " + dir.file("stderr");
    EXPECT_EQ(testing::shell_exit_code(command), 0);
    // Nothing is left out, so no --report hint follows the summary.
    EXPECT_EQ(
        testing::read_file(dir.file("stderr")),
        "Succeed!\n2 of 2 contacts converted, 0 left out; written to " + book + ".kovalt.csv\n");
    EXPECT_THAT(testing::read_file(dir.file("stdout")), HasSubstr("Finished successfully!\n"));
    EXPECT_THAT(testing::read_file(book + ".kovalt.csv"),
                HasSubstr("Single,u1,Front Desk,,,,111,f@x.org,,,21,NA,,,,,,Local,Local,,\r\n"));

    const std::string failing = convert + " -v Canon -t normal " + dir.write("bad.abk", "x\n") +
                                " > " + dir.file("stdout") + " 2> " + dir.file("stderr");
    // A line without ": " fails the conversion, which the shell sees as exit status 3.
    EXPECT_EQ(testing::shell_exit_code(failing), 3);
}

}  // namespace
}  // namespace ondrel
