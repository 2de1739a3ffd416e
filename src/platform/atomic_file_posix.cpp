#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "errors/conversion_error.h"
#include "platform/atomic_file.h"
#include "platform/files.h"

namespace ondrel {
namespace {

// Temporary files to remove when a signal ends the process, kept where a handler may read
// them without allocating.
constexpr int kSlots = 4;
char g_pending[kSlots][PATH_MAX];
volatile sig_atomic_t g_pending_used[kSlots];

void remove_pending_and_reraise(int signal_number) {
    for (int i = 0; i < kSlots; ++i) {
        if (g_pending_used[i]) ::unlink(g_pending[i]);
    }
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

// Every signal whose default ends the process and that a handler may catch, a fault of the
// program's own (SIGSEGV, SIGABRT) too: the temporary file goes with the process whatever
// ends it, but for SIGKILL.
const std::vector<int>& fatal_signals() {
    static const std::vector<int> signals = [] {
        std::vector<int> list = {SIGINT, SIGTERM, SIGHUP,  SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM,
                                 SIGBUS, SIGPIPE, SIGXCPU, SIGVTALRM, SIGPOLL, SIGSEGV, SIGABRT,
                                 SIGILL, SIGTRAP, SIGFPE,  SIGSYS,    SIGPROF};
#ifdef SIGSTKFLT
        list.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
        list.push_back(SIGPWR);
#endif
        for (int real_time = SIGRTMIN; real_time <= SIGRTMAX; ++real_time) {
            list.push_back(real_time);
        }
        return list;
    }();
    return signals;
}

// A stack of its own for the handler: a fault may come from a stack that is used up.
void give_handlers_a_stack() {
    static std::vector<char> stack(std::max<std::size_t>(SIGSTKSZ, 1 << 16));
    stack_t alternate{};
    alternate.ss_sp = stack.data();
    alternate.ss_size = stack.size();
    ::sigaltstack(&alternate, nullptr);
}

void install_signal_cleanup() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    give_handlers_a_stack();
    for (const int signal_number : fatal_signals()) {
        struct sigaction previous;
        if (::sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
            continue;  // started with the signal ignored (nohup): keep it so
        }
        struct sigaction action {};
        action.sa_handler = remove_pending_and_reraise;
        action.sa_flags = SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal_number, &action, nullptr);
    }
}

// Blocks the cleanup's signals while it lives, so that none comes between a temporary file's
// creation and its registration.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal_number : fatal_signals()) sigaddset(&held, signal_number);
        ::sigprocmask(SIG_BLOCK, &held, &previous_);
    }
    ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

int hold_pending(const std::string& path) {
    for (int i = 0; i < kSlots; ++i) {
        if (g_pending_used[i]) continue;
        std::memcpy(g_pending[i], path.c_str(), std::min(path.size() + 1, sizeof g_pending[i]));
        g_pending[i][PATH_MAX - 1] = '\0';
        g_pending_used[i] = 1;
        return i;
    }
    return -1;
}

void release_pending(int slot) {
    if (slot >= 0) g_pending_used[slot] = 0;
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a chain of links ends at, which need not exist yet.
std::string end_of_links(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::vector<char> target(PATH_MAX);
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size() - 1);
        if (length < 0) return path;
        std::string next(target.data(), static_cast<std::size_t>(length));
        path = next.starts_with('/') ? next : folder_of(path).append("/").append(next);
    }
    errno = ELOOP;
    return {};
}

// The own descriptor that the path or a link on its way names, if any: such a name leads to
// the file the descriptor has open (a redirection's file), which must be written through the
// descriptor, as the redirection meant, never renamed over.
std::optional<int> own_descriptor_of(std::string path) {
    if (path == "-") return 1;  // "-o -": standard output
    for (int hops = 0; hops < 40; ++hops) {
        if (const auto fd = descriptor_named(path)) return fd;
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return std::nullopt;
        std::vector<char> target(PATH_MAX);
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size() - 1);
        if (length < 0) return std::nullopt;
        std::string next(target.data(), static_cast<std::size_t>(length));
        path = next.starts_with('/') ? next : folder_of(path).append("/").append(next);
    }
    return std::nullopt;
}

// A file of the process's own that no other program sees and that goes with the process: the
// rows for a device, a FIFO or a descriptor wait there, so that a conversion that fails sends
// nothing and no row is held in memory.
// A temporary folder that cannot be used fails, said of the file (`path`, `what`) it is for.
// `folder` is set to the folder it is in.
int open_spill(const std::string& path, const std::string& what, std::string& folder) {
    folder = temporary_folder(path + ": cannot write the " + what).string();
    std::string name = folder + "/ondrel-rows-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd >= 0) ::unlink(name.c_str());
    return fd;
}

// Writes all of `bytes` to `fd`; false with errno set when it cannot.
bool write_all(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

struct AtomicFile::State {
    std::string path;
    std::string what;
    std::string target;        // the file that the temporary one replaces
    std::string temporary;     // empty when writing straight into a device or FIFO
    int fd = -1;               // the temporary file, or the spill of a device or FIFO
    int direct_fd = -1;        // the device, FIFO or descriptor, written at commit
    std::string spill_folder;  // the temporary folder of the spill, when there is one
    int pending_slot = -1;
    mode_t mode = 0;
    // The owner of the file replaced, kept where the system lets us.
    bool replaces = false;
    uid_t owner = 0;
    gid_t group = 0;
    bool committed = false;

    [[noreturn]] void fail(const std::string& doing, int error = errno) const {
        throw ConversionError(path + ": cannot " + doing + " the " + what + ": " +
                              std::strerror(error));
    }
    // A spill that cannot be made, or a full disk under it, is the temporary folder's fault.
    [[noreturn]] void fail_in_spill(int error = errno) const {
        if (error == EFBIG) fail("write", error);  // the user's limit on file sizes
        throw temporary_folder_failure(path + ": cannot write the " + what, spill_folder,
                                       std::strerror(error));
    }
};

namespace {

// An existing file that is to be replaced must be a regular file that the user may write.
void check_replaceable(const AtomicFile::State& s, const struct stat& info) {
    if (S_ISDIR(info.st_mode)) s.fail("replace", EISDIR);
    if (!S_ISREG(info.st_mode)) {
        throw ConversionError(s.path + ": cannot replace the " + s.what +
                              ": it is neither a regular file nor a FIFO or character device");
    }
    // As Windows does: a file the user may not write is not replaced, though renaming over it
    // in a folder the user may write would; root writes any file, but not one that nobody
    // may write.
    const bool read_only =
        (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
        (::access(s.path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS));
    if (read_only) {
        throw ConversionError(s.path + ": cannot replace the " + s.what + ": it is read-only");
    }
}

}  // namespace

void AtomicFile::check(const std::string& path, const std::string& what) {
    State s;
    s.path = path;
    s.what = what;
    if (own_descriptor_of(path)) return;
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) {
        if (!S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode)) check_replaceable(s, info);
        return;
    }
    if (errno != ENOENT) s.fail("create");
    const std::string target = end_of_links(path);
    if (target.empty()) s.fail("create");
    struct stat folder;
    if (::stat(folder_of(target).c_str(), &folder) != 0) s.fail("create");
    if (!S_ISDIR(folder.st_mode)) s.fail("create", ENOTDIR);
    if (::access(folder_of(target).c_str(), W_OK | X_OK) != 0) s.fail("create");
}

AtomicFile::AtomicFile(const std::string& path, const std::string& what)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.path = path;
    s.what = what;
    if (const auto own = own_descriptor_of(path)) {
        s.direct_fd = ::fcntl(*own, F_DUPFD_CLOEXEC, 3);
        if (s.direct_fd < 0) s.fail("write");
        struct stat info;
        if (::fstat(s.direct_fd, &info) == 0 && S_ISDIR(info.st_mode)) s.fail("write", EISDIR);
        s.fd = open_spill(s.path, s.what, s.spill_folder);
        if (s.fd < 0) s.fail_in_spill();
        return;
    }
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) {
            s.direct_fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
            if (s.direct_fd < 0) s.fail("write");
            s.fd = open_spill(s.path, s.what, s.spill_folder);
            if (s.fd < 0) s.fail_in_spill();
            return;
        }
        check_replaceable(s, info);
        s.mode = info.st_mode & 07777;
        s.replaces = true;
        s.owner = info.st_uid;
        s.group = info.st_gid;
    } else if (errno == ENOENT) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        s.mode = 0666 & ~mask;
    } else {
        s.fail("create");
    }
    s.target = end_of_links(path);
    if (s.target.empty()) s.fail("create");
    // A short name: the output's own name may already be as long as a name can be.
    s.temporary = folder_of(s.target) + "/.ondrel-XXXXXX";
    install_signal_cleanup();
    const SignalsHeld held;
    s.fd = ::mkstemp(s.temporary.data());
    if (s.fd < 0) {
        s.temporary.clear();
        s.fail("create");
    }
    s.pending_slot = hold_pending(s.temporary);
}

AtomicFile::~AtomicFile() {
    State& s = *state_;
    if (s.fd >= 0) ::close(s.fd);
    if (s.direct_fd >= 0) ::close(s.direct_fd);
    if (!s.committed && !s.temporary.empty()) ::unlink(s.temporary.c_str());
    release_pending(s.pending_slot);
}

void AtomicFile::write(std::span<const std::string_view> pieces) {
    State& s = *state_;
    std::vector<iovec> vectors;
    vectors.reserve(pieces.size());
    for (const std::string_view piece : pieces) {
        if (!piece.empty()) vectors.push_back({const_cast<char*>(piece.data()), piece.size()});
    }
    std::size_t first = 0;
    while (first < vectors.size()) {
        const int count = static_cast<int>(std::min<std::size_t>(vectors.size() - first, IOV_MAX));
        const ssize_t written = ::writev(s.fd, vectors.data() + first, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            if (s.direct_fd >= 0) s.fail_in_spill();
            s.fail("write");
        }
        auto left = static_cast<std::size_t>(written);
        while (first < vectors.size() && left >= vectors[first].iov_len) {
            left -= vectors[first].iov_len;
            ++first;
        }
        if (left > 0) {
            vectors[first].iov_base = static_cast<char*>(vectors[first].iov_base) + left;
            vectors[first].iov_len -= left;
        }
    }
}

void AtomicFile::read_back(const std::function<void(std::string_view)>& take) {
    State& s = *state_;
    std::vector<char> buffer(std::size_t(1) << 20);
    for (off_t offset = 0;;) {
        const ssize_t count = ::pread(s.fd, buffer.data(), buffer.size(), offset);
        if (count < 0) {
            if (errno == EINTR) continue;
            s.fail("read back");
        }
        if (count == 0) return;
        take(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
        offset += count;
    }
}

bool AtomicFile::is_stream() const {
    return state_->direct_fd >= 0;
}

void AtomicFile::commit() {
    State& s = *state_;
    if (s.direct_fd >= 0) {
        read_back([&s](std::string_view piece) {
            if (!write_all(s.direct_fd, piece.data(), piece.size())) s.fail("write");
        });
        const int fd = s.direct_fd;
        s.direct_fd = -1;
        if (::close(fd) != 0) s.fail("write");
        s.committed = true;
        return;
    }
    // A changed owner would clear the set-ID bits: the owner first, then the mode. Only root
    // may give a file away, so elsewhere the new file stays the writer's.
    if (s.replaces && ::fchown(s.fd, s.owner, s.group) != 0) {
        [[maybe_unused]] const int ignored = ::fchown(s.fd, static_cast<uid_t>(-1), s.group);
    }
    if (::fchmod(s.fd, s.mode) != 0 || ::fsync(s.fd) != 0) s.fail("write");
    const int fd = s.fd;
    s.fd = -1;
    if (::close(fd) != 0) s.fail("write");
    if (::rename(s.temporary.c_str(), s.target.c_str()) != 0) s.fail("replace");
    s.committed = true;
    release_pending(s.pending_slot);
    s.pending_slot = -1;
}

}  // namespace ondrel
