// A trace that a test reads back.
#pragma once

#include <ostream>
#include <sstream>
#include <string>

#include "records/trace.h"

namespace ondrel::testing {

struct TraceCapture {
    // The trace lines written since the last call.
    std::string take() {
        trace.flush();
        std::string lines = text.str();
        text.str("");
        return lines;
    }

    std::ostringstream text;  // before the trace, which writes into it until it goes
    Trace trace{text};
};

// A trace written nowhere, as the command's -q gives it.
struct QuietTrace {
    std::ostream nowhere{nullptr};
    Trace trace{nowhere};
};

}  // namespace ondrel::testing
