// The POSIX cases of outputs that are no plain files have no counterpart on Windows.
#include "hostile_fixture.h"

namespace ondrel {
namespace {

TEST_F(HostileTest, DevicesAndFifosAreWrittenStraightInto) {
    GTEST_SKIP() << "Windows has no device nodes or FIFOs in its file system";
}

TEST_F(HostileTest, WhatIsNoRegularFileFailsBeforeAnythingIsRead) {
    GTEST_SKIP() << "Windows has no sockets or block devices in its file system";
}

TEST_F(HostileTest, ALinkIsWrittenThroughAndStays) {
    GTEST_SKIP() << "symbolic links on Windows need a privilege that tests do not have";
}

TEST_F(HostileTest, TheLongestNamesWork) {
    GTEST_SKIP() << "Windows paths are limited to 260 characters, not names to 255 bytes";
}

}  // namespace
}  // namespace ondrel
