// Signals and closed pipes as POSIX has them do not exist on Windows.
#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(CliProcess, ASignalRemovesTheTemporaryFile) {
    GTEST_SKIP() << "Windows has no SIGTERM or SIGHUP to send to a process";
}

TEST(CliProcess, AClosedStandardOutputDoesNotStopTheConversion) {
    GTEST_SKIP() << "Windows pipes have no SIGPIPE";
}

}  // namespace
}  // namespace ondrel
