// The command's arguments and its console.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ondrel {

// The arguments after the program's name, in UTF-8.
std::vector<std::string> command_arguments(int argc, char** argv);

// The files a wildcard INPUT ("*.csv", "book?.abk") names, in name order, where the system's
// shell leaves the expanding to the program (Windows); nothing where it is no pattern, or where
// the shell has expanded it already (POSIX).
std::optional<std::vector<std::string>> files_matching(const std::string& pattern);

// Lets a program without a console of its own (the window on Windows) print to the console it
// was started from, if any.
void attach_to_parent_console();

// True for the system's own way of asking a command for its help ("/?" on Windows).
bool is_system_help_switch(const std::string& arg);

// Readies the standard streams for UTF-8 text, and lets a closed standard output fail its
// writes instead of ending the process.
void prepare_console();

}  // namespace ondrel
