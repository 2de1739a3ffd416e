// ondrel-convert: the conversion run of the window, driven from the command line.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ondrel {

// Runs the command with its arguments (without the program name); returns the exit status.
int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ondrel
