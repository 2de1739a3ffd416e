/*
 * Reopens on NUL any of the C runtime descriptors 0 to 2 that has no system handle, and records
 * whether standard input was one.
 */
#include <fcntl.h>
#include <io.h>

#include "platform/standard_streams.h"

namespace ondrel {
namespace {

bool g_input_was_closed = false;

}  // namespace

void keep_standard_streams_open() {
    for (int fd = 0; fd <= 2; ++fd) {
        // _get_osfhandle returns -1 for a descriptor with no handle.
        if (::_get_osfhandle(fd) != -1) continue;
        if (fd == 0) g_input_was_closed = true;
        const int opened = ::_open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
        if (opened < 0) continue;
        if (opened != fd) {
            ::_dup2(opened, fd);
            ::_close(opened);
        }
    }
}

bool standard_input_was_closed() {
    return g_input_was_closed;
}

}  // namespace ondrel
