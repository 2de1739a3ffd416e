#include "platform/file_size_limit.h"

namespace ondrel {

// Windows has no file-size limit of a process: a write fails with the disk's own error.
void fail_writes_past_the_size_limit() {}

}  // namespace ondrel
