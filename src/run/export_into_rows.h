// One export of a run read into the run's rows: its records mapped batch by batch, and the
// checks that tell a wrong maker's export.
#pragma once

#include <cstddef>
#include <string>

#include "converters/converter.h"
#include "converters/maker.h"
#include "records/left_out.h"
#include "records/rows.h"
#include "records/trace.h"
#include "run/run_input.h"
#include "run/run_ui.h"

namespace ondrel {

// Thrown when the user stops a run: it unwinds the reading, and the files not yet in place go.
struct RunCancelled {};

// One export of a run as its reading sees it: the export (resolved), the run's settings, and
// whether an encoding is found for an export that is not valid in its own (a merge or a batch).
struct ExportOfRun {
    const ExportInput& input;
    const RunSettings& settings;
    bool find_encoding;
};

// What one export gave to the rows of a run.
struct ExportRead {
    std::size_t records_read = 0;
    LeftOutList left_out;
    // The encoding it was read in when found for it ("windows-1252"), else "".
    std::string read_as = {};
};

// Reads the export and adds its rows to `rows`. Quiet, the export is read once, each batch of
// records mapped as it is read; with a trace, a first reading traces and checks the records,
// and a second one, untraced, maps them, so that the trace keeps its order: the records, what
// the mapping says, then the rows. Both read the one open file, and each fails when the file
// changed since it was opened.
ExportRead read_into(RowsOut& rows, const Maker& maker, Converter& converter,
                     const ExportOfRun& form, Trace& trace, RunUi& ui, std::size_t export_index);

}  // namespace ondrel
