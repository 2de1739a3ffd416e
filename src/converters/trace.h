// The plain trace of the work: one line per event, buffered (no flush per line, since the
// trace is a large share of the output).
#pragma once

#include <ostream>

namespace ondrel {

class Trace {
public:
    explicit Trace(std::ostream& out) : out_(out) {}

    template <typename... Parts>
    void line(const Parts&... parts) {
        (out_ << ... << parts) << '\n';
    }

    void flush() { out_.flush(); }

private:
    std::ostream& out_;
};

}  // namespace ondrel
