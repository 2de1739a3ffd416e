// The writer under signals: a process ended by a catchable signal leaves no temporary file.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "platform/atomic_file.h"
#include "support/temp_dir.h"

namespace ondrel {
namespace {

// Each parameter is one signal number from the list the suite is instantiated with.
class AtomicFileSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(AtomicFileSignalTest, ASignalWhileWritingLeavesOnlyTheOldFile) {
    // The threadsafe style re-runs the test binary for the child instead of forking the running
    // process as it stands.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const testing::TempDir dir;
    const std::string path = dir.write("out.csv", "earlier\r\n");
    const int signal_number = GetParam();
    // The child writes new text but raises the signal before any commit. It must die by that very
    // signal, not exit.
    EXPECT_EXIT(
        {
            AtomicFile file(path, "output file");
            const std::string_view text = "later\r\n";
            file.write({&text, 1});
            std::raise(signal_number);
        },
        ::testing::KilledBySignal(signal_number), "");
    // Only out.csv may remain, with no temporary file beside it.
    EXPECT_EQ(dir.listing(), "out.csv\n");
    // Nothing was committed, so the earlier text is still in place.
    EXPECT_EQ(testing::read_file(path), "earlier\r\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, AtomicFileSignalTest,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1));

}  // namespace
}  // namespace ondrel
