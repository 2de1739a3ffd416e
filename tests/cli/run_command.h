// Runs ondrel-convert's code in the test process, with its streams captured.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace ondrel::testing {

struct Outcome {
    int status;
    std::string out, err;
};

inline Outcome cli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = run_cli(args, out, err);
    return {status, out.str(), err.str()};
}

// The same with the arguments `common` to a table of cases first.
inline Outcome cli(std::vector<std::string> common, const std::vector<std::string>& args) {
    common.insert(common.end(), args.begin(), args.end());
    return cli(common);
}

}  // namespace ondrel::testing
