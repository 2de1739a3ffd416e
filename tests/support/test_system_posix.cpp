/*
 * Answers the tests' questions about the system for a POSIX host. Three checks always return
 * nothing; the root check and the memory-limit check give a reason only for an effective root user
 * or an address-sanitized build. The remaining helpers pass paths through unchanged, apart from
 * making real FIFOs.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/test_system.h"

namespace ondrel::testing {

std::optional<int> shell_exit_code(const std::string& command) {
    const int status = std::system(command.c_str());
    // WEXITSTATUS means something only once WIFEXITED holds, so a command ended by a signal yields
    // nothing rather than an invented code.
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

std::optional<std::string> no_permission_bits() {
    return std::nullopt;
}

std::optional<std::string> root_ignores_modes() {
    // The effective user, not the real one, decides whether a write into a read-only folder is
    // refused.
    if (::geteuid() == 0) return "root writes into read-only folders";
    return std::nullopt;
}

std::optional<std::string> no_control_characters_in_names() {
    return std::nullopt;
}

// The address sanitizer reserves terabytes of address space for itself.
std::optional<std::string> no_memory_limit() {
#if defined(__SANITIZE_ADDRESS__)
    return "the address sanitizer cannot run under a limit on address space";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return "the address sanitizer cannot run under a limit on address space";
#endif
#endif
    return std::nullopt;
}

std::optional<std::string> no_spaces_at_the_end_of_names() {
    return std::nullopt;
}

std::vector<std::string> long_path_forms(const std::string& path) {
    return {path};
}

bool make_fifo(const std::string& path) {
    // With mode 0600 only the owner can read and write; mkfifo fails on a path that already
    // exists, and that gives false.
    return ::mkfifo(path.c_str(), 0600) == 0;
}

std::string null_device() {
    return "/dev/null";
}

std::string shell_path(const std::string& path) {
    return path;
}

}  // namespace ondrel::testing
