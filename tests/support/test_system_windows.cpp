/*
 * Answers the same questions for a Windows host. Every skip check returns a reason, no FIFO can be
 * made, and the null device is NUL. Long and shell paths have their slashes turned into
 * backslashes.
 */
#include <cstdlib>

#include "support/test_system.h"

namespace ondrel::testing {

std::optional<int> shell_exit_code(const std::string& command) {
    // The value std::system returns is passed on as the exit code, so nothing is never returned
    // here.
    return std::system(command.c_str());
}

std::optional<std::string> no_permission_bits() {
    return "Windows files have no POSIX permission bits";
}

std::optional<std::string> no_memory_limit() {
    return "Windows has no ulimit";
}

std::optional<std::string> root_ignores_modes() {
    return "a read-only folder on Windows does not stop new files";
}

// The tests run under Wine on a POSIX file system, which its drive Z: holds.
std::optional<std::string> no_control_characters_in_names() {
    return "Windows file names cannot hold control characters";
}

std::optional<std::string> no_spaces_at_the_end_of_names() {
    return "Windows drops the spaces at the end of a file's name";
}

std::vector<std::string> long_path_forms(const std::string& path) {
    std::string windows = path;
    for (char& c : windows) {
        if (c == '/') c = '\\';
    }
    return {path, "\\\\?\\" + windows};
}

bool make_fifo(const std::string&) {
    return false;
}

std::string null_device() {
    return "NUL";
}

std::string shell_path(const std::string& path) {
    // An absolute path such as /tmp/x becomes Z:\tmp\x; a relative one only has its slashes
    // turned.
    std::string windows = path.starts_with('/') ? "Z:" + path : path;
    for (char& c : windows) {
        if (c == '/') c = '\\';
    }
    return windows;
}

}  // namespace ondrel::testing
