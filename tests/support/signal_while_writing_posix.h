// A program ended by a signal while it writes, as a shell would start it.
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace ondrel::testing {

inline bool has_temporary_file(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(".ondrel-")) return true;
    }
    return false;
}

// Starts `args` (the program first), sends it `signal_number` once a temporary file of its own
// (".ondrel-...") shows in `folder`, and gives its wait status.
inline int signal_while_writing(const std::vector<std::string>& args,
                                const std::filesystem::path& folder, int signal_number) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        // No core file for the signals that would leave one.
        const rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        // As a shell starts it: the test's own process may ignore or block signals.
        ::signal(signal_number, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!has_temporary_file(folder) && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(child, signal_number);
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

}  // namespace ondrel::testing
