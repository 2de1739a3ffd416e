// Writes rows as one UTF-8 file with CR LF line ends, through the atomic writer.
#pragma once

#include <string>

#include "platform/atomic_file.h"
#include "records/rows.h"
#include "records/trace.h"

namespace ondrel {

// A file of rows, prepared before the conversion reads anything, so that an output that
// cannot be written fails first and a failed run leaves no file anywhere.
class RowsFile : public RowSink {
public:
    // `what` names the file in messages ("output file", "report file").
    RowsFile(const std::string& path, const std::string& what) : file_(path, what) {}
    // Where rows go as they are made: this file, which gives them back for the trace.
    RowSink* early_sink() { return this; }
    void write_rows(std::span<const std::string_view> pieces) override { file_.write(pieces); }
    // Writes every row followed by CR LF (the rest of them, when some came early), each traced
    // when there is a trace; the file is not in place until commit.
    void write(Rows& rows, Trace* trace);
    void commit() { file_.commit(); }
    bool is_stream() const { return file_.is_stream(); }

private:
    // Traces the rows written, read back from the file.
    void trace_written_rows(Trace& trace);

    AtomicFile file_;
};

}  // namespace ondrel
