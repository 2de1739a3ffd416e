// The command as the tools people know have taught them: getopt_long's options, a dry run, a
// folder as the output, the result naming the output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "run_command.h"
#include "support/temp_dir.h"

namespace ondrel {
namespace {

using testing::cli;
using ::testing::HasSubstr;
using testing::Outcome;
using ::testing::StartsWith;

// kBook is one contact in "key: value" lines, and kSpeed is the speed-dial CSV, with CRLF line
// ends, that the Canon speed conversion of it is expected to write.
const std::string kBook = "subdbid: 1\nuuid: u1\ncn: Front Desk\ndialdata: 111\n";
const std::string kSpeed =
    "RecordType,DisplayName,Furigana,FaxSpeedDialCode,Notes,FaxSpeedDialEntries\r\n"
    "FaxSpeedDial,Front Desk,,0,,111|\r\n";

// The four spellings cover clustered short flags, values attached to short options, unique long
// prefixes ("--vend", "--ty", "--qu"), "=" values and a capitalised vendor. Each spelling must
// exit 0 and write the same bytes.
TEST(Options, AsGetoptLongReadsThem) {
    testing::TempDir dir;
    const std::string book = dir.write("book.abk", kBook);
    const std::string out = dir.file("out.csv");
    const std::vector<std::vector<std::string>> spellings = {
        {"-qv", "canon", "-t", "speed", "-o", out, book},
        {"-qvcanon", "-tspeed", "-o" + out, book},
        {"-q", "--vend=canon", "--ty", "speed", "--out", out, book},
        {"--qu", "--vendor=Canon", "--type=speed", "--output=" + out, book},
    };
    for (const auto& args : spellings) {
        // Removing the output first makes the check read this spelling's file rather than one left
        // by the previous loop pass.
        std::filesystem::remove(out);
        const Outcome result = cli(args);
        EXPECT_EQ(result.status, 0) << args[0] << result.err;
        // With -q nothing reaches standard output, so the file is the only result checked here.
        EXPECT_EQ(result.out, "") << args[0];
        EXPECT_EQ(testing::read_file(out), kSpeed) << args[0];
    }
}

TEST(Options, UsageErrorsSayWhatIsWrongInOneLine) {
    struct Case {
        std::vector<std::string> args;
        std::string what;
    };
    // "--ve" is a prefix of two long options, so both are listed. In "-qx" the cluster is split
    // and only "-x" is named. In "a.abk -v" the option after the operand is still parsed and has
    // no value left. "-" beside another INPUT is refused.
    const Case cases[] = {
        {{"--ve", "a.abk"}, "option \"--ve\" is ambiguous: --vendor, --version"},
        {{"--quiet=yes", "a.abk"}, "option \"--quiet\" takes no value"},
        {{"-qx", "a.abk"}, "unknown option \"-x\""},
        {{"--colour", "a.abk"}, "unknown option \"--colour\""},
        {{"a.abk", "-v"}, "option \"-v\" needs a value"},
        {{"-v", "canon", "-t", "speed", "-", "b.abk"},
         "standard input (-) can only be the one INPUT"},
    };
    for (const Case& c : cases) {
        const Outcome result = cli(c.args);
        // Every usage error exits 2, and the error stream holds only the one-line message followed
        // by the pointer to --help.
        EXPECT_EQ(result.status, 2) << c.what;
        EXPECT_EQ(result.err, "ondrel-convert: " + c.what +
                                  "\nTry 'ondrel-convert --help' for more information.\n");
    }
}

TEST(Options, TheHelpFitsEightyColumns) {
    std::istringstream help(cli({"--help"}).out);
    std::size_t lines = 0;
    // The loop counts the lines while it checks each width, so the count below shows that the help
    // was not empty or cut short.
    for (std::string line; std::getline(help, line); ++lines) {
        EXPECT_LE(line.size(), 80u) << line;
    }
    EXPECT_GT(lines, 20u);
    EXPECT_THAT(cli({"--help"}).out, HasSubstr("--dry-run"));
}

// The result says where the contacts went, and where the ones left out can be listed.
TEST(Result, NamesTheOutputAndTheReport) {
    testing::TempDir dir;
    // A second record with only a name is appended; the expected messages count it as the one left
    // out, giving "1 of 2".
    const std::string book = dir.write("book.abk", kBook + "subdbid: 1\ncn: Mail\n");
    const std::string out = dir.file("out.csv");
    const std::string report = dir.file("report.csv");
    struct Case {
        std::vector<std::string> extra;
        std::string err;
    };
    // Without --report the result adds a line pointing at --report; with a report file given, that
    // line is dropped.
    const Case cases[] = {
        {{},
         "Succeed!\n1 of 2 contacts converted, 1 left out; written to " + out +
             "\nsee --report FILE for the list\n"},
        {{"--report", report},
         "Succeed!\n1 of 2 contacts converted, 1 left out; written to " + out + "\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-q", "-v", "canon", "-t", "speed", "-o", out};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        args.push_back(book);
        const Outcome result = cli(args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, c.err);
    }
}

TEST(DryRun, ConvertsAndChecksButWritesNothing) {
    testing::TempDir dir;
    const std::string book = dir.write("book.abk", kBook + "subdbid: 1\ncn: Mail\n");
    // The output already holds "old\r\n", so the later checks can tell that a dry run left it
    // untouched.
    const std::string out = dir.write("out.csv", "old\r\n");
    const Outcome result = cli({"--dry-run", "-v", "canon", "-t", "speed", "-o", out, "--report",
                                dir.file("report.csv"), book});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err,
              "Succeed!\n1 of 2 contacts converted, 1 left out; would write 1 "
              "contacts to " +
                  out + "\n");
    // Without -q the trace still goes to standard output during a dry run.
    EXPECT_EQ(result.out, "Canon converter created!\nFinished successfully!\n");
    EXPECT_EQ(testing::read_file(out), "old\r\n");
    // The listing shows that no report.csv was made, although --report named one.
    EXPECT_EQ(dir.listing(), "book.abk\nout.csv\n");
    // What fails, fails as it would.
    const std::string bad = dir.write("bad.abk", "cn=Sales\n");
    // "cn=Sales" lacks the ": " separator, so the dry run fails with status 3 and the same
    // line-numbered message a real run gives.
    const Outcome failed = cli({"-q", "--dry-run", "-v", "canon", "-t", "speed", bad});
    EXPECT_EQ(failed.status, 3);
    EXPECT_THAT(failed.err, StartsWith(bad + ": line 1: no \": \" in \"cn=Sales\"\n"));
    EXPECT_EQ(dir.listing(), "bad.abk\nbook.abk\nout.csv\n");
}

// A dry run fails where the real run would fail before reading (the output's or the report's
// folder missing, a read-only file), with the same message.
TEST(DryRun, ChecksTheFilesAsTheRealRunWould) {
    testing::TempDir dir;
    const std::string book = dir.write("book.abk", kBook);
    const std::string read_only = dir.write("kept.csv", "kept\r\n");
    testing::make_read_only(read_only);
    // Each case names a missing folder or the read-only file, once as the output and once as the
    // report.
    const std::vector<std::vector<std::string>> cases = {
        {"-o", dir.file("none/x.csv")},
        {"-o", dir.file("out.csv"), "--report", dir.file("none/report.csv")},
        {"-o", read_only},
        {"-o", dir.file("out.csv"), "--report", read_only},
    };
    for (const auto& files : cases) {
        std::vector<std::string> args = {"-q", "-v", "canon", "-t", "speed"};
        args.insert(args.end(), files.begin(), files.end());
        args.push_back(book);
        // The dry run uses the same arguments with --dry-run put first, so any difference in
        // status or message comes from that flag alone.
        std::vector<std::string> dry = args;
        dry.insert(dry.begin(), "--dry-run");
        const Outcome real = cli(args);
        const Outcome checked = cli(dry);
        EXPECT_EQ(real.status, 3) << files[1];
        EXPECT_EQ(checked.status, real.status) << files[1];
        EXPECT_EQ(checked.err, real.err) << files[1];
    }
    // Neither the real runs nor the dry runs leave any file behind; kept.csv is the read-only file
    // made above.
    EXPECT_EQ(dir.listing(), "book.abk\nkept.csv\n");
    std::filesystem::permissions(read_only, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

TEST(OneExport, AFolderAsTheOutputTakesTheConversionByName) {
    testing::TempDir dir;
    std::filesystem::create_directory(dir.path() / "out");
    const std::string book = dir.write("book.abk", kBook + "subdbid: 1\ncn: Mail\n");
    // The same folder is given to -o and to --report, and each file inside it is named after the
    // input.
    const Outcome result = cli({"-q", "-v", "canon", "-t", "speed", "-o", dir.file("out"),
                                "--report", dir.file("out"), book});
    EXPECT_EQ(result.status, 0) << result.err;
    // The converted file's name is the input's file name followed by ".kovalt.csv", and the
    // report's name adds ".report.csv".
    const std::string converted = (dir.path() / "out" / "book.abk.kovalt.csv").string();
    EXPECT_EQ(testing::read_file(converted), kSpeed);
    EXPECT_THAT(testing::read_file((dir.path() / "out" / "book.abk.report.csv").string()),
                StartsWith("line,display name,reason,fax number,e-mail address,other fax "
                           "number,other e-mail address\r\n"));
    // The result message names the full path of the file made inside the folder, not the folder
    // itself.
    EXPECT_THAT(result.err, HasSubstr("; written to " + converted + "\n"));
}

}  // namespace
}  // namespace ondrel
