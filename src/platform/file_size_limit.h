// What a write past the process's file-size limit does.
#pragma once

namespace ondrel {

// From here on, a write past the file-size limit fails with "File too large", said as any
// failure to write names its file, instead of ending the process without a word: the output,
// the report, and the temporary files that standard input and standard output wait in.
void fail_writes_past_the_size_limit();

}  // namespace ondrel
