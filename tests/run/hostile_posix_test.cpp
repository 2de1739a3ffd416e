// Outputs that are no plain files, on POSIX systems: nothing that is not ours is replaced.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "hostile_fixture.h"
#include "support/test_system.h"

namespace ondrel {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

TEST_F(HostileTest, DevicesAndFifosAreWrittenStraightInto) {
    // `/dev/null` takes the output and stays a character device; it is not swapped for a regular
    // file.
    EXPECT_EQ(run("/dev/null"), RunResult::succeeded);
    struct stat info;
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));

    const std::string fifo = dir.file("pipe");
    // Opening a FIFO for writing blocks until a reader opens it, so the reader starts on its own
    // thread before the run.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] {
        std::ifstream in(fifo, std::ios::binary);
        // Reads until the run's writer closes the pipe, so `received` holds the whole output.
        received.assign(std::istreambuf_iterator<char>(in), {});
    });
    EXPECT_EQ(run(fifo), RunResult::succeeded);
    // Joined before `received` is checked, since the thread writes it.
    reader.join();
    EXPECT_EQ(received, kOutput);
    ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // Only the input and the pipe: no temporary file is left beside it.
    EXPECT_EQ(dir.listing(), "book.abk\npipe\n");
}

TEST_F(HostileTest, WhatIsNoRegularFileFailsBeforeAnythingIsRead) {
    fs::create_directory(dir.path() / "folder");
    const std::string socket_path = dir.file("socket");
    // Binding a Unix socket leaves a socket node at `socket_path`, which is neither a regular
    // file, a FIFO nor a character device.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the buffer, so the zeroed last byte ends the path.
    socket_path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    struct Case {
        std::string output, reason;
    };
    // A folder, a socket and a file whose parent folder does not exist; each reason after the
    // colon comes from the run.
    const Case cases[] = {
        {dir.file("folder"), "cannot replace the output file: Is a directory"},
        {socket_path,
         "cannot replace the output file: it is neither a regular file nor a FIFO or character "
         "device"},
        {dir.file("none/out.csv"), "cannot create the output file: No such file or directory"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.output), RunResult::conversion_failed) << c.output;
        // `run()` cleared `errors`, so it holds just this case's line.
        EXPECT_EQ(errors.str(), c.output + ": " + c.reason + "\n");
        // Only the converter was made: no record was read.
        EXPECT_EQ(capture.take(), "Canon converter created!\n");
    }
    ::close(fd);
    // The socket stays until the test ends; the cases leave nothing new in the folder.
    EXPECT_EQ(dir.listing(), "book.abk\nfolder\nsocket\n");
}

TEST_F(HostileTest, ALinkIsWrittenThroughAndStays) {
    fs::create_directory(dir.path() / "real");
    const std::string target = dir.write("real/out.csv", "old");
    // A relative link target resolves from the link's own folder, here to `real/out.csv`.
    fs::create_symlink("real/out.csv", dir.path() / "link.csv");
    // A link whose target does not exist yet; the run must create the target rather than replace
    // the link.
    fs::create_symlink(dir.path() / "real" / "new.csv", dir.path() / "dangling.csv");
    EXPECT_EQ(run(dir.file("link.csv")), RunResult::succeeded);
    EXPECT_EQ(run(dir.file("dangling.csv")), RunResult::succeeded);
    // Both links stay links, while their targets receive the output.
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.csv"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "dangling.csv"));
    EXPECT_EQ(testing::read_file(target), kOutput);
    EXPECT_EQ(testing::read_file(dir.file("real/new.csv")), kOutput);
    EXPECT_EQ(dir.listing(), "book.abk\ndangling.csv\nlink.csv\nreal\n");
}

TEST_F(HostileTest, TheLongestNamesWork) {
    // 255 bytes is the usual limit on one name in POSIX file systems; each file is removed so the
    // final listing holds only the input.
    for (const std::size_t length : {200u, 248u, 255u}) {
        const std::string name(length, 'n');
        EXPECT_EQ(run(dir.file(name)), RunResult::succeeded) << length << errors.str();
        EXPECT_EQ(testing::read_file(dir.file(name)), kOutput);
        fs::remove(dir.file(name));
    }
    EXPECT_EQ(dir.listing(), "book.abk\n");
}

// An output that cannot be replaced ends the run with nothing written: the report, put in
// place after the output, goes with it, and an earlier report stays as it was.
TEST_F(HostileTest, AReportIsDiscardedWhenTheOutputCannotBeReplaced) {
    const std::string output = dir.write("out.csv", "old output\r\n");
    // `chattr +i` works only with the needed privilege on a file system with immutable files; a
    // nonzero exit skips the test.
    if (testing::shell_exit_code("chattr +i '" + output + "' 2>/dev/null") != 0) {
        GTEST_SKIP() << "the file system has no immutable files";
    }
    struct Case {
        const char* what;
        bool report_exists;
    };
    for (const Case c : {Case{"a new report", false}, Case{"an earlier report", true}}) {
        const std::string report = dir.file("report.csv");
        // The first pass starts with no report, since the failed run leaves none; the second
        // writes an earlier one first.
        if (c.report_exists) dir.write("report.csv", "old report\r\n");
        EXPECT_EQ(run(output, report), RunResult::conversion_failed) << c.what;
        EXPECT_THAT(errors.str(), HasSubstr("out.csv: cannot replace the output file: ")) << c.what;
        EXPECT_EQ(testing::read_file(output), "old output\r\n");
        if (c.report_exists) {
            EXPECT_EQ(testing::read_file(report), "old report\r\n") << c.what;
            EXPECT_EQ(dir.listing(), "book.abk\nout.csv\nreport.csv\n") << c.what;
        } else {
            EXPECT_EQ(dir.listing(), "book.abk\nout.csv\n") << c.what;
        }
    }
    // Clears the flag so that the temporary folder can be removed.
    testing::shell_exit_code("chattr -i '" + output + "'");
}

// As root, replacing another user's file must not make it root's.
TEST_F(HostileTest, AReplacedOutputKeepsItsOwnerAndGroup) {
    // Only root may `chown` a file to another user.
    if (::geteuid() != 0) GTEST_SKIP() << "only root gives files away";
    const std::string output = dir.write("out.csv", "old\r\n");
    const std::string report = dir.write("report.csv", "old\r\n");
    for (const std::string& file : {output, report}) {
        // Ids that need not belong to any existing user or group.
        ASSERT_EQ(::chown(file.c_str(), 12345, 23456), 0);
        ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    }
    EXPECT_EQ(run(output, report), RunResult::succeeded);
    EXPECT_EQ(testing::read_file(output), kOutput);
    for (const std::string& file : {output, report}) {
        struct stat info;
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 12345u) << file;
        EXPECT_EQ(info.st_gid, 23456u) << file;
        // `07777` keeps the permission, setuid, setgid and sticky bits and drops the file-type
        // bits.
        EXPECT_EQ(info.st_mode & 07777, 0640u) << file;
    }
    // A new file is the writer's.
    EXPECT_EQ(run(dir.file("new.csv")), RunResult::succeeded);
    struct stat info;
    ASSERT_EQ(::stat(dir.file("new.csv").c_str(), &info), 0);
    // Under root the effective user id is 0.
    EXPECT_EQ(info.st_uid, 0u);
}

// An own descriptor named as the output is written through, after what its file holds.
TEST_F(HostileTest, AnOutputNamingAnOwnDescriptorIsWrittenThroughIt) {
    const std::string all = dir.write("all.csv", "earlier\r\n");
    // With `O_APPEND` each write lands at the end, so `expected` grows by one output per name.
    const int fd = ::open(all.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Three names for the same open descriptor; each run writes through it.
    const std::string names[] = {
        "/dev/fd/" + std::to_string(fd), "/proc/self/fd/" + std::to_string(fd),
        "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd)};
    std::string expected = "earlier\r\n";
    for (const std::string& name : names) {
        EXPECT_EQ(run(name), RunResult::succeeded) << name;
        expected += kOutput;
        EXPECT_EQ(testing::read_file(all), expected) << name;
        // Nothing is created beside the file: the descriptor is written, not replaced.
        EXPECT_EQ(dir.listing(), "all.csv\nbook.abk\n") << name;
    }
    ::close(fd);
    // A closed descriptor is refused before anything is read.
    EXPECT_EQ(run("/dev/fd/" + std::to_string(fd)), RunResult::conversion_failed);
    // After `close`, the number names no open descriptor, and the system reports `EBADF`.
    EXPECT_THAT(errors.str(), HasSubstr(": cannot write the output file: Bad file descriptor"));
}

}  // namespace
}  // namespace ondrel
