// Paths and contents that a careless or hostile user may give: nothing that is not ours is
// replaced, and every message stays one harmless line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "conversion_run.h"
#include "decoding.h"
#include "fake_run_ui.h"
#include "temp_dir.h"
#include "trace_capture.h"

namespace ondrel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// The smallest Canon book used here: one record with a name and a dial number.
const std::string kBook = "subdbid: 1\nuuid: u1\ncn: Desk\ndialdata: 111\n";
// What that book gives in the speed layout: CRLF-ended rows, with the dial number followed by "|".
const std::string kOutput =
    "RecordType,DisplayName,Furigana,FaxSpeedDialCode,Notes,FaxSpeedDialEntries\r\n"
    "FaxSpeedDial,Desk,,0,,111|\r\n";

class HostileTest : public ::testing::Test {
protected:
    // Converts book, or input when it is given, into output with Canon as the maker and Speed as
    // the type, and with report when it is not empty. Only the result is returned; the events, the
    // error text and the trace are left for the test to check.
    RunResult run(const std::string& output, const std::string& report = "",
                  const std::string& input = "") {
        // Clearing the events, the error stream and the trace first lets each check see this run
        // alone, which matters in tests that call run more than once.
        ui.events.clear();
        errors.str("");
        capture.take();
        ConversionForm form{input.empty() ? book : input, "Canon", "Speed", "Local", output};
        form.report_path = report;
        return run_conversion(form, ui, capture.trace, errors).result;
    }

    testing::TempDir dir;
    // Members are initialised in declaration order, so dir exists before book is written into it.
    std::string book = dir.write("book.abk", kBook);
    testing::FakeUi ui;
    testing::TraceCapture capture;
    std::ostringstream errors;
};

TEST_F(HostileTest, DevicesAndFifosAreWrittenStraightInto) {
    EXPECT_EQ(run("/dev/null"), RunResult::succeeded);
    struct stat info;
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));

    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // The FIFO needs a reader on another thread, or both opens would block.
    std::thread reader([&] {
        std::ifstream in(fifo, std::ios::binary);
        received.assign(std::istreambuf_iterator<char>(in), {});
    });
    EXPECT_EQ(run(fifo), RunResult::succeeded);
    reader.join();
    EXPECT_EQ(received, kOutput);
    ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(dir.listing(), "book.abk\npipe\n");
}

TEST_F(HostileTest, WhatIsNoRegularFileFailsBeforeAnythingIsRead) {
    fs::create_directory(dir.path() / "folder");
    const std::string socket_path = dir.file("socket");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket_path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    struct Case {
        std::string output, reason;
    };
    const Case cases[] = {
        {dir.file("folder"), "cannot replace the output file: Is a directory"},
        {socket_path,
         "cannot replace the output file: it is neither a regular file nor a FIFO or character "
         "device"},
        {dir.file("none/out.csv"), "cannot create the output file: No such file or directory"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.output), RunResult::conversion_failed) << c.output;
        // Each error is the output path, ": " and the reason, on a single line.
        EXPECT_EQ(errors.str(), c.output + ": " + c.reason + "\n");
        // Only the converter was made: no record was read.
        EXPECT_EQ(capture.take(), "Canon converter created!\n");
    }
    ::close(fd);
    EXPECT_EQ(dir.listing(), "book.abk\nfolder\nsocket\n");
}

TEST_F(HostileTest, ALinkIsWrittenThroughAndStays) {
    fs::create_directory(dir.path() / "real");
    const std::string target = dir.write("real/out.csv", "old");
    fs::create_symlink("real/out.csv", dir.path() / "link.csv");
    fs::create_symlink(dir.path() / "real" / "new.csv", dir.path() / "dangling.csv");
    EXPECT_EQ(run(dir.file("link.csv")), RunResult::succeeded);
    // The link's target does not exist yet; the run creates real/new.csv through it.
    EXPECT_EQ(run(dir.file("dangling.csv")), RunResult::succeeded);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.csv"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "dangling.csv"));
    EXPECT_EQ(testing::read_file(target), kOutput);
    EXPECT_EQ(testing::read_file(dir.file("real/new.csv")), kOutput);
    EXPECT_EQ(dir.listing(), "book.abk\ndangling.csv\nlink.csv\nreal\n");
}

TEST_F(HostileTest, TheLongestNamesWork) {
    for (const std::size_t length : {200u, 248u, 255u}) {
        const std::string name(length, 'n');
        // The error text goes into the failure message, so a name that fails shows its reason.
        EXPECT_EQ(run(dir.file(name)), RunResult::succeeded) << length << errors.str();
        EXPECT_EQ(testing::read_file(dir.file(name)), kOutput);
        fs::remove(dir.file(name));
    }
    EXPECT_EQ(dir.listing(), "book.abk\n");
}

// A report in a missing folder fails the whole run before any output is made: the UI goes busy,
// then normal, then shows the error. Once the report can be created, a run that leaves nothing out
// writes only the header.
TEST_F(HostileTest, AReportThatCannotBeWrittenStopsEverything) {
    EXPECT_EQ(run(dir.file("out.csv"), dir.file("none/report.csv")), RunResult::conversion_failed);
    EXPECT_EQ(errors.str(), dir.file("none/report.csv") +
                                ": cannot create the report file: No such file or directory\n");
    EXPECT_THAT(ui.events,
                ElementsAre("busy", "normal",
                            "error Error: Conversion failed: " + dir.file("none/report.csv") +
                                ": cannot create the report file: No such file or "
                                "directory"));
    // Neither the output nor the report was created.
    EXPECT_EQ(dir.listing(), "book.abk\n");
    EXPECT_EQ(run(dir.file("out.csv"), dir.file("report.csv")), RunResult::succeeded);
    EXPECT_EQ(testing::read_file(dir.file("report.csv")), "line,display name,reason\r\n");
}

TEST_F(HostileTest, ANulInACanonValueFails) {
    const std::string bad = dir.write("nul.abk", std::string("subdbid: 1\ncn: De\0sk\n", 21));
    EXPECT_EQ(run(dir.file("out.csv"), "", bad), RunResult::conversion_failed);
    EXPECT_EQ(errors.str(), bad + ": line 2: NUL character at column 7\n");
}

TEST_F(HostileTest, ControlCharactersInMessagesAreEscaped) {
    struct Case {
        std::string file_name;
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"new\nline.abk", "cn=Sales\n", "new\\nline.abk: line 1: no \": \" in \"cn=Sales\""},
        {"book.abk", "cn\x1B[2J=Sales\n", "book.abk: line 1: no \": \" in \"cn\\x1B[2J=Sales\""},
        {"c1\xC2\x9B.abk", "cn\t\x7F\n", "c1\\u009B.abk: line 1: no \": \" in \"cn\\t\\x7F\""},
    };
    for (const Case& c : cases) {
        const std::string input = dir.write(c.file_name, c.bytes);
        EXPECT_EQ(run(dir.file("out.csv"), "", input), RunResult::conversion_failed);
        // The message starts with the full path, so in the first case the escaped newline appears
        // within the path itself.
        EXPECT_EQ(errors.str(), dir.path().string() + "/" + c.shown + "\n");
    }
}

TEST(ShiftJis, SystemsNamingShiftJisDecodeAsCodePage932) {
    // Each of these spellings comes out of canonical_codeset as "CP932".
    for (const char* name : {"SHIFT_JIS", "SJIS", "Shift-JIS", "windows-31j"}) {
        EXPECT_EQ(canonical_codeset(name), "CP932") << name;
    }
    // "~" and "\" stay themselves, and kanji decode.
    EXPECT_EQ(
        decode_with_codeset("taro~1@example.jp \\ \x93\xFA\x96\x7B", canonical_codeset("SJIS")),
        "taro~1@example.jp \\ \xE6\x97\xA5\xE6\x9C\xAC");
}

}  // namespace
}  // namespace ondrel
