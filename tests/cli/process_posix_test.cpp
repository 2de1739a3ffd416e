// The real program under signals and a closed standard output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "run_command.h"
#include "support/signal_while_writing_posix.h"
#include "support/temp_dir.h"
#include "support/test_system.h"

namespace ondrel {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// A Xerox export large enough that its conversion takes a noticeable time.
std::string large_export(std::size_t rows) {
    std::string text = "DisplayName,FaxNumber,E-mailAddress\n";
    for (std::size_t i = 0; i < rows; ++i) {
        text += "Contact " + std::to_string(i) + ",0312" + std::to_string(i) + ",c" +
                std::to_string(i) + "@example.org\n";
    }
    return text;
}

TEST(CliProcess, ASignalRemovesTheTemporaryFile) {
    testing::TempDir dir;
    const std::string book = dir.write("book.csv", large_export(400000));
    const std::string other = dir.write("other.csv", large_export(1000));
    const std::vector<std::vector<std::string>> runs = {
        {ONDREL_CONVERT, "-q", "-v", "xerox", "-t", "normal", "-o", dir.file("out.csv"), book},
        {ONDREL_CONVERT, "-q", "--merge", "-v", "xerox", "-t", "normal", "-o", dir.file("out.csv"),
         book, other},
    };
    for (const int signal_number :
         {SIGINT, SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1,  SIGUSR2,      SIGALRM,
          SIGBUS, SIGXCPU,   SIGSEGV, SIGABRT, SIGILL,   SIGTRAP,      SIGFPE,
          SIGSYS, SIGSTKFLT, SIGPROF, SIGPWR,  SIGRTMIN, SIGRTMIN + 7, SIGRTMAX}) {
        for (const std::vector<std::string>& run : runs) {
            const int status = testing::signal_while_writing(run, dir.path(), signal_number);
            ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signal_number << " came too late";
            EXPECT_EQ(WTERMSIG(status), signal_number);
            EXPECT_EQ(dir.listing(), "book.csv\nother.csv\n")
                << "signal " << signal_number << " to " << run[3];
        }
    }
}

TEST(CliProcess, AClosedStandardOutputDoesNotStopTheConversion) {
    testing::TempDir dir;
    const std::string book = dir.write("book.csv", large_export(20000));
    const std::string command =
        "bash -c '\"$0\" -v xerox -t normal \"$1\" 2>\"$2\" | head -c 1 "
        ">/dev/null; exit ${PIPESTATUS[0]}' " +
        std::string(ONDREL_CONVERT) + " " + book + " " + dir.file("stderr");
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(testing::read_file(dir.file("stderr")),
              "The trace cannot be written (standard output is closed); the conversion goes on "
              "without it\nSucceed!\n20000 of 20000 contacts converted, 0 left out; written to " +
                  book + ".kovalt.csv\n");
    EXPECT_THAT(testing::read_file(book + ".kovalt.csv"),
                HasSubstr("Single,,Contact 19999,,,,031219999,c19999@example.org,"));
}

// The exit code of a bash command line, run with the program as $0.
int bash(const std::string& script, const std::vector<std::string>& args = {}) {
    std::string command = "bash -c '" + script + "' " + std::string(ONDREL_CONVERT);
    for (const std::string& arg : args) command += " '" + arg + "'";
    return testing::shell_exit_code(command).value_or(-1);
}

// As from cron or a service: a temporary output that took descriptor 1 would receive the trace.
TEST(CliProcess, ClosedStandardDescriptorsKeepTheTraceOutOfTheOutput) {
    testing::TempDir dir;
    const std::string book = dir.write("book.csv", large_export(20000));
    const std::string expected = dir.file("expected.csv");
    ASSERT_EQ(bash("\"$0\" -q -v xerox -t normal -o \"$1\" \"$2\"", {expected, book}), 0);
    for (const char* closing : {">&-", ">&- 2>&-", "<&- >&- 2>&-"}) {
        const std::string out = dir.file("out.csv");
        const int status =
            bash("\"$0\" -v xerox -t normal -o \"$1\" \"$2\" " + std::string(closing), {out, book});
        EXPECT_EQ(status, 0) << closing;
        EXPECT_EQ(testing::read_file(out), testing::read_file(expected)) << closing;
    }
}

// "-o /dev/stdout >> all.csv": the output goes where the redirection says, after what is there.
TEST(CliProcess, AnOutputNamingAnOwnDescriptorIsWrittenThroughIt) {
    testing::TempDir dir;
    const std::string book = dir.write("book.csv", large_export(3));
    const std::string expected = dir.file("expected.csv");
    ASSERT_EQ(bash("\"$0\" -q -v xerox -t normal -o \"$1\" \"$2\"", {expected, book}), 0);
    const std::string converted = testing::read_file(expected);
    struct Case {
        const char* script;
        std::string old_content;
        std::string messages = {};
    };
    const Case cases[] = {
        {"\"$0\" -q -v xerox -t normal -o /dev/stdout \"$2\" >>\"$1\"", "earlier rows\r\n"},
        {"\"$0\" -q -v xerox -t normal -o /dev/fd/1 \"$2\" >>\"$1\"", "earlier rows\r\n"},
        {"\"$0\" -q -v xerox -t normal -o /proc/self/fd/5 \"$2\" 5>>\"$1\"", "earlier\r\n"},
        {"\"$0\" -q -v xerox -t normal -o /dev/stderr \"$2\" 2>>\"$1\"", "",
         "Succeed!\n3 of 3 contacts converted, 0 left out; written to /dev/stderr\n"},
        {"ln -sf /dev/stdout \"$1.link\"; \"$0\" -q -v xerox -t normal -o \"$1.link\" \"$2\" "
         ">>\"$1\"",
         "linked\r\n"},
    };
    for (const Case& c : cases) {
        const std::string all = dir.write("all.csv", c.old_content);
        EXPECT_EQ(bash(c.script, {all, book}), 0) << c.script;
        EXPECT_EQ(testing::read_file(all), c.old_content + converted + c.messages) << c.script;
        EXPECT_FALSE(testing::has_temporary_file(dir.path())) << c.script;
    }
}

// Memory the system refuses ends in a failure that names the export.
TEST(CliProcess, AnExportTooLargeForTheMemoryFailsNamingIt) {
    if (const auto reason = testing::no_memory_limit()) GTEST_SKIP() << *reason;
    testing::TempDir dir;
    // A record is held whole, however the export is read.
    const std::string book =
        dir.write("blank.csv", "DisplayName,FaxNumber\n" + std::string(24u << 20, 'x') + ",1\n");
    const std::string err = dir.file("err");
    const int status =
        bash("ulimit -v 110000; \"$0\" -q -v xerox -t normal \"$1\" 2>\"$2\"", {book, err});
    EXPECT_EQ(status, 3);
    const std::string what = book + ": out of memory: the export is too large to convert\n";
    EXPECT_EQ(testing::read_file(err), what + "Error: Conversion failed: " + what);
    EXPECT_EQ(dir.listing(), "blank.csv\nerr\n");
    // In a merge, the contacts of the exports before take memory too.
    const std::string other = dir.write("other.csv", "DisplayName,FaxNumber\nAda,1\n");
    EXPECT_EQ(bash("ulimit -v 110000; \"$0\" -q --merge -v xerox -t normal -o - \"$1\" \"$3\" "
                   ">/dev/null 2>\"$2\"",
                   {other, err, book}),
              3);
    EXPECT_THAT(testing::read_file(err),
                HasSubstr("Error: Conversion failed: " + book +
                          ": out of memory: the merge is too large to convert (it ran out at this "
                          "export)\n"));
}

// Past the file-size limit, or into a pipe that was closed, a write fails as any write does:
// a message naming the output, no temporary file, an old output kept.
TEST(CliProcess, AWriteThatFailsNamesTheOutput) {
    testing::TempDir dir;
    const std::string book = dir.write("book.csv", large_export(200000));
    const std::string out = dir.write("out.csv", "earlier\r\n");
    const std::string err = dir.file("err");
    struct Case {
        const char* script;
        std::string message;
    };
    const Case cases[] = {
        {"ulimit -f 1024; \"$0\" -q -v xerox -t normal -o \"$1\" \"$2\" 2>\"$3\"",
         out + ": cannot write the output file: File too large\n"},
        // Standard output's rows and standard input wait in temporary files, under the limit too.
        {"ulimit -f 1024; \"$0\" -q -v xerox -t normal -o - \"$2\" 2>\"$3\" >/dev/null",
         "-: cannot write the output file: File too large\n"},
        {"ulimit -f 1024; \"$0\" -q -v xerox -t normal -o \"$1\" - <\"$2\" 2>\"$3\"",
         "-: cannot keep standard input: File too large\n"},
        {"\"$0\" -q -v xerox -t normal -o - \"$2\" 2>\"$3\" | head -c 10 >/dev/null; "
         "exit ${PIPESTATUS[0]}",
         "-: cannot write the output file: Broken pipe\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bash(c.script, {out, book, err}), 3) << c.script;
        EXPECT_THAT(testing::read_file(err), StartsWith(c.message));
        EXPECT_EQ(testing::read_file(out), "earlier\r\n");
        EXPECT_FALSE(testing::has_temporary_file(dir.path()));
    }
}

// A name of standard input is standard input, also when it is a pipe; a closed one is said
// to be closed rather than read as an empty export.
TEST(CliProcess, StandardInputByAnyOfItsNames) {
    testing::TempDir dir;
    const std::string book = dir.write("book.csv", large_export(3));
    const std::string expected = dir.file("expected.csv");
    ASSERT_EQ(bash("\"$0\" -q -v xerox -t normal -o \"$1\" \"$2\"", {expected, book}), 0);
    const std::string out = dir.file("out.csv");
    for (const char* name : {"/dev/stdin", "/proc/self/fd/0", "/dev/fd/0"}) {
        std::filesystem::remove(out);
        EXPECT_EQ(bash("cat \"$2\" | \"$0\" -q -v xerox -t normal -o \"$1\" " + std::string(name),
                       {out, book}),
                  0)
            << name;
        EXPECT_EQ(testing::read_file(out), testing::read_file(expected)) << name;
    }
    const std::string err = dir.file("err");
    EXPECT_EQ(bash("\"$0\" -q -v xerox -t normal -o \"$1\" - <&- 2>\"$2\"", {out, err}), 3);
    EXPECT_EQ(testing::read_file(err), "-: standard input is closed\n");
}

// An export many times the memory the process may have converts, to every kind of output, in
// every encoding and with any line ends, and a bad byte at its end is found with its line:
// nothing of it is held whole.
TEST(CliProcess, ALargeExportConvertsWithinALowMemoryLimit) {
    if (const auto reason = testing::no_memory_limit()) GTEST_SKIP() << *reason;
    testing::TempDir dir;
    std::string text = large_export(1200000);
    const std::string book = dir.write("book.csv", text);
    std::string cr_only = text;
    std::replace(cr_only.begin(), cr_only.end(), '\n', '\r');
    const std::string latin = dir.write("latin.csv", cr_only);
    const std::string bad = dir.write("bad.csv", text + "x\xFF\n");
    const std::string err = dir.file("err");
    struct Case {
        const char* what;
        std::string script;
        int status;
        std::string message;
    };
    const std::string limit = "ulimit -v 110000; ";
    const Case cases[] = {
        {"to a file", limit + "\"$0\" -q -v xerox -t normal -o \"$3\" \"$1\" 2>\"$4\"", 0,
         "Succeed!\n"},
        {"to standard output",
         limit + "\"$0\" -q -v xerox -t normal -o - \"$1\" 2>\"$4\" >/dev/null", 0, "Succeed!\n"},
        {"CR line ends through iconv",
         limit + "\"$0\" -q -v xerox -t normal --encoding iso-8859-15 -o /dev/null \"$2\" 2>\"$4\"",
         0, "Succeed!\n"},
        {"a bad byte at the end",
         limit + "\"$0\" -q -v xerox -t normal -o /dev/null \"$5\" 2>\"$4\"", 3,
         bad + ": line 1200002: byte 0xFF at offset " + std::to_string(text.size() + 1) +
             " is not valid UTF-8"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bash(c.script, {book, latin, dir.file("out.csv"), err, bad}), c.status) << c.what;
        EXPECT_THAT(testing::read_file(err), StartsWith(c.message)) << c.what;
    }
}

// "-" as INPUT is standard input, "-o -" standard output: the import is then exactly the
// bytes on standard output, and the trace goes to the error stream.
TEST(CliProcess, DashIsTheStandardStreams) {
    testing::TempDir dir;
    const std::string book = dir.write("book.csv", large_export(3));
    const std::string expected = dir.file("expected.csv");
    ASSERT_EQ(bash("\"$0\" -q -v xerox -t normal -o \"$1\" \"$2\"", {expected, book}), 0);
    const std::string converted = testing::read_file(expected);
    const std::string out = dir.file("out"), err = dir.file("err");
    const char* scripts[] = {
        "\"$0\" -v xerox -t normal - <\"$3\" >\"$1\" 2>\"$2\"",
        "\"$0\" -v auto -t normal -o - \"$3\" >\"$1\" 2>\"$2\"",
        "cat \"$3\" | TMPDIR=\"$4\" \"$0\" -q -v xerox -t normal -o \"$1\" - 2>\"$2\"",
    };
    for (const char* script : scripts) {
        EXPECT_EQ(bash(script, {out, err, book, dir.path().string()}), 0) << script;
        EXPECT_EQ(testing::read_file(out), converted) << script;
        EXPECT_THAT(testing::read_file(err), HasSubstr("Succeed!\n3 of 3 contacts converted"))
            << script;
    }
    EXPECT_THAT(testing::read_file(err), HasSubstr("; written to " + out + "\n"));
    ASSERT_EQ(bash("\"$0\" -v xerox -t normal - <\"$3\" >\"$1\" 2>\"$2\"", {out, err, book}), 0);
    EXPECT_THAT(testing::read_file(err), StartsWith("Xerox converter created!\n"));
    EXPECT_THAT(testing::read_file(err), HasSubstr("; written to standard output\n"));
    // A failure names the input as it was given, and nothing stays behind.
    const std::string bad = dir.write("bad.csv", "DisplayName,FaxNumber\n\"open\n");
    EXPECT_EQ(bash("cat \"$3\" | TMPDIR=\"$2\" \"$0\" -q -v xerox -t normal - >/dev/null 2>\"$1\"",
                   {err, dir.path().string(), bad}),
              3);
    EXPECT_EQ(testing::read_file(err),
              "-: line 2: a quoted value is never closed\nError: "
              "Conversion failed: -: line 2: a quoted value is never "
              "closed\n");
    EXPECT_EQ(dir.listing(), "bad.csv\nbook.csv\nerr\nexpected.csv\nout\n");
}

// Standard output by any of its names is one stream: the import and the report cannot both go
// there, as with -o - --report -.
TEST(CliProcess, TheOutputAndTheReportOnOneStreamAreRefused) {
    testing::TempDir dir;
    const std::string book = dir.write("book.csv", large_export(3));
    const std::pair<const char*, const char*> pairs[] = {
        {"-", "-"},
        {"/dev/stdout", "-"},
        {"-", "/dev/stdout"},
        {"/dev/stdout", "/dev/fd/1"},
        {"/dev/fd/1", "/proc/self/fd/1"},
    };
    for (const auto& [output, report] : pairs) {
        const testing::Outcome result = testing::cli(
            {"-q", "-v", "xerox", "-t", "normal", "-o", output, "--report", report, book});
        EXPECT_EQ(result.status, 2) << output << " " << report;
        EXPECT_EQ(result.err, "Error: Report file must differ from the input and output files\n")
            << output << " " << report;
        EXPECT_EQ(result.out, "") << output << " " << report;
    }
}

// A temporary folder that does not exist, or is a file, fails the run that needs it (standard
// input kept, rows waiting for standard output), naming the folder, and nothing is written.
TEST(CliProcess, ATemporaryFolderThatCannotBeUsedIsNamed) {
    testing::TempDir dir;
    const std::string book = dir.write("book.csv", large_export(3));
    const std::string a_file = dir.write("a-file", "");
    const std::string out = dir.file("out.csv"), err = dir.file("err");
    const std::pair<std::string, std::string> folders[] = {
        {dir.file("no-such-folder"), "No such file or directory"},
        {a_file, "Not a directory"},
    };
    const char* scripts[] = {
        "TMPDIR=\"$3\" \"$0\" -q -v xerox -t normal -o \"$1\" - <\"$4\" 2>\"$2\"",
        "TMPDIR=\"$3\" \"$0\" -q --merge -v xerox -t normal -o \"$1\" - <\"$4\" 2>\"$2\"",
        "TMPDIR=\"$3\" \"$0\" -q -v xerox -t normal -o - \"$4\" >\"$1\" 2>\"$2\"",
    };
    for (const auto& [folder, reason] : folders) {
        for (const char* script : scripts) {
            std::filesystem::remove(out);
            EXPECT_EQ(bash(script, {out, err, folder, book}), 3) << script;
            EXPECT_THAT(testing::read_file(err), HasSubstr(": cannot use the temporary folder \"" +
                                                           folder + "\": " + reason + "\n"))
                << script;
            EXPECT_TRUE(!std::filesystem::exists(out) || std::filesystem::file_size(out) == 0)
                << script;
        }
    }
    // A folder in which no file can be made, even by root: the folder is named too.
    for (const char* script : scripts) {
        std::filesystem::remove(out);
        EXPECT_EQ(bash(script, {out, err, "/proc", book}), 3) << script;
        EXPECT_THAT(testing::read_file(err),
                    HasSubstr(": cannot use the temporary folder \"/proc\": "))
            << script;
    }
}

// A report whose device fails once it is written (a full disk) fails the run before the
// output replaces the earlier one, or reaches standard output.
TEST(CliProcess, AReportThatFailsOnItsDeviceLeavesTheOutputAsItWas) {
    testing::TempDir dir;
    const std::string book = dir.write("book.csv", large_export(3));
    const std::string out = dir.write("out.csv", "earlier\r\n");
    const std::string err = dir.file("err"), stdout_file = dir.file("stdout");
    const char* scripts[] = {
        "\"$0\" -q -v xerox -t normal -o \"$1\" --report /dev/full \"$3\" 2>\"$2\"",
        "\"$0\" -q -v xerox -t normal -o - --report /dev/full \"$3\" >\"$4\" 2>\"$2\"",
    };
    for (const char* script : scripts) {
        EXPECT_EQ(bash(script, {out, err, book, stdout_file}), 3) << script;
        EXPECT_EQ(testing::read_file(err),
                  "/dev/full: cannot write the report file: No space left on device\nError: "
                  "Conversion failed: /dev/full: cannot write the report file: No space left on "
                  "device\n")
            << script;
        EXPECT_EQ(testing::read_file(out), "earlier\r\n") << script;
    }
    EXPECT_EQ(testing::read_file(stdout_file), "");
}

// A FIFO among several INPUTs, with no writer, is never opened for a look (an earlier import,
// the maker): the run does not wait for it, and the FIFO fails as what is no regular file.
TEST(CliProcess, AFifoAmongTheInputsIsNotOpenedForALook) {
    testing::TempDir dir;
    const std::string book = dir.write("book.csv", large_export(3));
    const std::string fifo = dir.file("pipe.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.path() / "out");
    const std::string err = dir.file("err");
    for (const char* vendor : {"xerox", "auto"}) {
        EXPECT_EQ(bash(std::string("timeout 20 \"$0\" -q -v ") + vendor +
                           " -t normal -o \"$1\" \"$2\" \"$3\" 2>\"$4\"",
                       {dir.file("out"), book, fifo, err}),
                  2)
            << vendor;
        EXPECT_THAT(testing::read_file(err),
                    HasSubstr(fifo + ": Error: File or Folder doesn't exist\n"))
            << vendor;
        EXPECT_THAT(testing::read_file(err), HasSubstr("1 of 2 exports converted")) << vendor;
    }
}

// What is no regular file fails with the words every missing INPUT gets, after a line that
// says what it is.
TEST(CliProcess, AnInputThatIsNoFileIsSaidWhatItIs) {
    testing::TempDir dir;
    std::filesystem::create_directory(dir.path() / "folder");
    ASSERT_TRUE(testing::make_fifo(dir.file("pipe.csv")));
    const std::string err = dir.file("err");
    const std::pair<std::string, std::string> cases[] = {
        {"folder", "folder: is a folder, not an export file\n"},
        {"pipe.csv", "pipe.csv: is a FIFO, not a regular file\n"},
        {"/dev/zero", "/dev/zero: is a device, not an export file\n"},
        {"/dev/null", "/dev/null: is a device, not an export file\n"},
        {"/dev/fd/3", "/dev/fd/3: is a device, not an export file\n"},
        {"missing.csv", ""},
    };
    for (const auto& [input, what] : cases) {
        EXPECT_EQ(bash("cd \"$1\" && timeout 20 \"$0\" -q -v xerox -t normal -o out.csv \"$2\" "
                       "3</dev/null 2>\"$3\"",
                       {dir.path().string(), input, err}),
                  2)
            << input;
        EXPECT_EQ(testing::read_file(err), what + "Error: File or Folder doesn't exist\n") << input;
    }
}

// Zeros fail at their first byte, whether they come from a sparse file of 100 GB or from
// /dev/zero on standard input: nothing waits for a line end that never comes, in memory or
// in the kept copy of standard input.
TEST(CliProcess, ZerosFailAtTheFirstNul) {
    testing::TempDir dir;
    const std::string sparse = dir.file("sparse.csv");
    { std::ofstream(sparse) << "DisplayName,FaxNumber\nAda,1\n"; }
    std::filesystem::resize_file(sparse, std::uintmax_t(100) << 30);
    const std::string out = dir.file("out.csv"), err = dir.file("err");
    const std::pair<const char*, std::string> cases[] = {
        {"\"$0\" -q -v xerox -t normal -o \"$1\" \"$3\" 2>\"$2\"", sparse + ": line 3: "},
        {"\"$0\" -v xerox -t normal -o \"$1\" \"$3\" >/dev/null 2>\"$2\"", sparse + ": line 3: "},
        {"\"$0\" -q -v xerox -t normal -o \"$1\" - </dev/zero 2>\"$2\"", "-: line 1: "},
        {"\"$0\" -q -v km -t normal -o \"$1\" - </dev/zero 2>\"$2\"", "-: line 1: "},
        {"\"$0\" -q --encoding utf-16le -v xerox -t normal -o - - </dev/zero >\"$1\" 2>\"$2\"",
         "-: line 1: "},
    };
    for (const auto& [script, where] : cases) {
        // Memory that grew with the zeros would fail otherwise, and later.
        const std::string limit = testing::no_memory_limit() ? "" : "ulimit -v 1000000; ";
        EXPECT_EQ(bash(limit + script, {out, err, sparse}), 3) << script;
        EXPECT_THAT(testing::read_file(err), HasSubstr(where + "NUL character at column 1\n"))
            << script;
        EXPECT_TRUE(!std::filesystem::exists(out) || std::filesystem::file_size(out) == 0)
            << script;
    }
}

}  // namespace
}  // namespace ondrel
