// Runs ondrel-convert's code in the test process, with its streams captured.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace ondrel::testing {

struct Outcome {
    int status;
    std::string out, err;
};

// Without --region of its own, a run reads numbers for no region, whatever the machine's (Wine
// gives the user a region).
inline Outcome cli(std::vector<std::string> args) {
    const bool region = std::any_of(args.begin(), args.end(), [](const std::string& arg) {
        return arg.rfind("--region", 0) == 0;
    });
    if (!region) args.insert(args.begin(), {"--region", "none"});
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
