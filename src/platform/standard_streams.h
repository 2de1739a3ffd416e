// The three standard descriptors, which a program started from cron or a service may lack.
#pragma once

namespace ondrel {

// Opens each of standard input, output and error that is closed on the null device, before
// any file is opened: a file that took descriptor 1 would receive the trace.
void keep_standard_streams_open();

// True when standard input was closed when keep_standard_streams_open looked: reading it
// then would read the null device as if it were an empty export.
bool standard_input_was_closed();

}  // namespace ondrel
