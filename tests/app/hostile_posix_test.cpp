// Outputs that are no plain files, on POSIX systems: nothing that is not ours is replaced.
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

namespace ondrel {
namespace {

namespace fs = std::filesystem;

// The output may be a character device or a FIFO: the run writes into it directly, and the path
// keeps its type instead of becoming a regular file.
TEST_F(HostileTest, DevicesAndFifosAreWrittenStraightInto) {
    EXPECT_EQ(run("/dev/null"), RunResult::succeeded);
    struct stat info;
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));

    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO for reading blocks until a writer opens it, and the writer's open blocks
    // until a reader exists. The reader therefore starts on its own thread before run() and reads
    // until the run closes its end.
    std::thread reader([&] {
        std::ifstream in(fifo, std::ios::binary);
        received.assign(std::istreambuf_iterator<char>(in), {});
    });
    EXPECT_EQ(run(fifo), RunResult::succeeded);
    // Joining before the comparison makes sure received holds all that the run wrote.
    reader.join();
    EXPECT_EQ(received, kOutput);
    ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // Only the input and the FIFO remain, so no temporary file was left beside the output.
    EXPECT_EQ(dir.listing(), "book.abk\npipe\n");
}

// A directory, a bound socket and a path under a missing folder each fail with a one-line reason
// after the path. Each time the trace holds only the converter's creation.
TEST_F(HostileTest, WhatIsNoRegularFileFailsBeforeAnythingIsRead) {
    fs::create_directory(dir.path() / "folder");
    const std::string socket_path = dir.file("socket");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket_path.copy(address.sun_path, sizeof address.sun_path - 1);
    // Binding makes the socket appear as a node in the folder, and that node is what the run meets
    // as its output.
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
        EXPECT_EQ(errors.str(), c.output + ": " + c.reason + "\n");
        // Only the converter was made: no record was read.
        EXPECT_EQ(capture.take(), "Canon converter created!\n");
    }
    ::close(fd);
    EXPECT_EQ(dir.listing(), "book.abk\nfolder\nsocket\n");
}

// A link to an existing file and a link to a missing file are both written through to their
// targets, and both paths stay symbolic links.
TEST_F(HostileTest, ALinkIsWrittenThroughAndStays) {
    fs::create_directory(dir.path() / "real");
    const std::string target = dir.write("real/out.csv", "old");
    fs::create_symlink("real/out.csv", dir.path() / "link.csv");
    fs::create_symlink(dir.path() / "real" / "new.csv", dir.path() / "dangling.csv");
    EXPECT_EQ(run(dir.file("link.csv")), RunResult::succeeded);
    EXPECT_EQ(run(dir.file("dangling.csv")), RunResult::succeeded);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.csv"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "dangling.csv"));
    EXPECT_EQ(testing::read_file(target), kOutput);
    EXPECT_EQ(testing::read_file(dir.file("real/new.csv")), kOutput);
    EXPECT_EQ(dir.listing(), "book.abk\ndangling.csv\nlink.csv\nreal\n");
}

// Each name is a single path component of up to 255 bytes. Each file is removed after its check,
// so the final listing holds the input alone.
TEST_F(HostileTest, TheLongestNamesWork) {
    for (const std::size_t length : {200u, 248u, 255u}) {
        const std::string name(length, 'n');
        EXPECT_EQ(run(dir.file(name)), RunResult::succeeded) << length << errors.str();
        EXPECT_EQ(testing::read_file(dir.file(name)), kOutput);
        fs::remove(dir.file(name));
    }
    EXPECT_EQ(dir.listing(), "book.abk\n");
}

}  // namespace
}  // namespace ondrel
