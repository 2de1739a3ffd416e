// What the tests need to know of the system they run on.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ondrel::testing {

// The exit code of a shell command, or nothing when a signal ended it.
std::optional<int> shell_exit_code(const std::string& command);

// Why a test of this kind cannot hold here, or nothing when it can.
std::optional<std::string> no_permission_bits();  // files without POSIX permission bits
std::optional<std::string> root_ignores_modes();  // root writes into read-only folders
std::optional<std::string> no_control_characters_in_names();
std::optional<std::string> no_memory_limit();
std::optional<std::string>
no_spaces_at_the_end_of_names();  // a limit on address space cannot be tried

// The ways to write a long absolute path: as it is, and on Windows also with "\\?\".
std::vector<std::string> long_path_forms(const std::string& path);

// Makes a FIFO at the path; false where the system has none (Windows).
bool make_fifo(const std::string& path);

// The null device's name: /dev/null, NUL.
std::string null_device();

// The program's path as the system's shell takes it.
std::string shell_path(const std::string& path);

}  // namespace ondrel::testing
