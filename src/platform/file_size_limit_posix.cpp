#include <csignal>

#include "platform/file_size_limit.h"

namespace ondrel {

void fail_writes_past_the_size_limit() {
    // SIGXFSZ would end the process; ignored, the write fails with EFBIG.
    ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace ondrel
