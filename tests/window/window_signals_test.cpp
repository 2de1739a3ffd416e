// The window under signals: one that ends it while it writes leaves no temporary file.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <string>

#include "support/signal_while_writing_posix.h"
#include "support/temp_dir.h"

namespace ondrel {
namespace {

TEST(WindowProcess, ASignalWhileItWritesLeavesNoTemporaryFile) {
    testing::TempDir dir;
    std::string rows = "DisplayName,FaxNumber,E-mailAddress\n";
    // Four hundred thousand rows make the export big enough that writing it lasts long enough for
    // a signal to arrive mid-write.
    for (int i = 0; i < 400000; ++i) {
        rows += "Contact " + std::to_string(i) + ",0312" + std::to_string(i) + ",c" +
                std::to_string(i) + "@example.org\n";
    }
    const std::string book = dir.write("book.csv", rows);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Each signal gets a fresh writer process against the same export and output path.
    for (const int signal_number : {SIGSEGV, SIGABRT, SIGTERM, SIGHUP, SIGRTMIN}) {
        const int status = testing::signal_while_writing({WINDOW_WRITER, book, dir.file("out.csv")},
                                                         dir.path(), signal_number);
        // A normal exit means the conversion finished before the signal landed, so the other
        // checks would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signal_number << " came too late";
        EXPECT_EQ(WTERMSIG(status), signal_number);
        // Only the export may remain: neither out.csv nor any temporary file survives.
        EXPECT_EQ(dir.listing(), "book.csv\n") << "signal " << signal_number;
    }
}

}  // namespace
}  // namespace ondrel
