// Writes the rows of a conversion as one UTF-8 file with CR LF line ends.
#pragma once

#include <string>

#include "contact_record.h"
#include "trace.h"

namespace ondrel {

// Writes the rows, each followed by CR LF, to a temporary file beside `path` that replaces
// `path` only once complete: on any failure (a ConversionError naming the file) no file
// appears, an existing one keeps its content and no temporary file is left. With a trace,
// each row is traced as it is written.
void write_text_file(const std::string& path, const Rows& rows, Trace* trace);

// The conversion's output: traces "  --> Saving converted contacts in <path>" first.
void write_output_file(const std::string& path, const Rows& rows, Trace& trace);

}  // namespace ondrel
