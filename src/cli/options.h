// The command's options, read as getopt_long reads them: bundled short options ("-qv canon",
// "-vcanon"), "--name=value" or "--name value", and any unambiguous prefix of a long name.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "run/export_names.h"
#include "run/run_input.h"

namespace ondrel {

// A command line that cannot be run; `what` says why, in one line.
struct UsageError {
    std::string what;
};

struct Options {
    // What every INPUT shares; the maker of every INPUT ("auto": each one's own, recognised).
    RunSettings settings;
    std::string maker;
    std::vector<std::string> inputs;
    // As given: "" for the system's, "none" for none.
    std::string region;
    // Each --encoding as given: ENC for every export, or PATH=ENC for one; then the INPUTs'
    // own, by their files' keys.
    std::vector<std::string> encodings;
    std::map<std::string, std::string> export_encodings = {};
    // INPUTs left out for being an export given before.
    std::vector<RepeatedExport> repeated = {};
    bool quiet = false;
    bool help = false;
    bool version = false;
    bool dry_run = false;
    bool merge = false;
};

// The options and INPUTs of the arguments; a UsageError for an unknown, ambiguous or
// incomplete option. "--" ends the options; "-" is an INPUT (standard input).
Options parse_options(const std::vector<std::string>& args);

}  // namespace ondrel
