/*
 * Reopens any of descriptors 0 to 2 found closed on /dev/null and records whether standard input
 * was one of them, for standard_input_was_closed to report.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/standard_streams.h"

namespace ondrel {
namespace {

bool g_input_was_closed = false;

}  // namespace

void keep_standard_streams_open() {
    for (int fd = 0; fd <= 2; ++fd) {
        // Only F_GETFD failing with EBADF marks a closed descriptor; any other result leaves it
        // alone.
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (fd == 0) g_input_was_closed = true;
        // The lowest free descriptor: the one just found closed.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

bool standard_input_was_closed() {
    return g_input_was_closed;
}

}  // namespace ondrel
