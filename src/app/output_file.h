// Writes the rows of a conversion as one UTF-8 file with CR LF line ends.
#pragma once

#include <string>

#include "contact_record.h"
#include "trace.h"

namespace ondrel {

// Traces "  --> Saving converted contacts in <path>" and then each row as it is written.
// The rows go to a temporary file beside `path` that replaces `path` only once complete:
// on any failure (a ConversionError naming the file) no output appears, an existing output
// keeps its content and no temporary file is left.
void write_output_file(const std::string& path, const Rows& rows, Trace& trace);

}  // namespace ondrel
