/*
 * POSIX answers to the console calls: argv is already bytes, and the shell has expanded any
 * wildcards.
 */
#include <signal.h>

#include "platform/console.h"

namespace ondrel {

std::vector<std::string> command_arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::optional<std::vector<std::string>> files_matching(const std::string&) {
    return std::nullopt;
}

void attach_to_parent_console() {}

bool is_system_help_switch(const std::string&) {
    return false;
}

// Ignoring SIGPIPE makes a write to a closed pipe fail with EPIPE instead.
void prepare_console() {
    ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace ondrel
