#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "errors/conversion_error.h"
#include "platform/open_file.h"

namespace ondrel {
namespace {

[[noreturn]] void fail(const std::string& path, const char* what, int error) {
    throw ConversionError(path + ": " + what + ": " + std::strerror(error));
}

// The time of the last change to the file's data or its times too: a program that rewrites a
// file in place and puts its time of writing back cannot put this one back. A file renamed
// over or removed changes it as well, by its count of links: then the data is as it was.
bool same_version(const struct stat& a, const struct stat& b) {
    const bool same_change =
        a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && (same_change || a.st_nlink != b.st_nlink);
}

}  // namespace

struct OpenFile::State {
    int fd = -1;
    struct stat opened {};
};

OpenFile::OpenFile(const std::string& path) : path_(path), state_(std::make_unique<State>()) {
    state_->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (state_->fd < 0) fail(path, "cannot open the file", errno);
    if (::fstat(state_->fd, &state_->opened) != 0) {
        const int error = errno;
        ::close(state_->fd);
        fail(path, "cannot read the file", error);
    }
    if (S_ISDIR(state_->opened.st_mode)) {
        ::close(state_->fd);
        fail(path, "cannot read the file", EISDIR);
    }
    size_ = static_cast<std::uint64_t>(state_->opened.st_size);
    // Read ahead further than for random reads: an export is read from start to end.
    ::posix_fadvise(state_->fd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

OpenFile::~OpenFile() {
    ::close(state_->fd);
}

std::size_t OpenFile::read_at(std::uint64_t offset, char* to, std::size_t length) const {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t count =
            ::pread(state_->fd, to + done, length - done, static_cast<off_t>(offset + done));
        if (count < 0) {
            if (errno == EINTR) continue;
            fail(path_, "cannot read the file", errno);
        }
        if (count == 0) break;
        done += static_cast<std::size_t>(count);
    }
    return done;
}

bool OpenFile::unchanged() const {
    struct stat now;
    return ::fstat(state_->fd, &now) == 0 && same_version(now, state_->opened);
}

}  // namespace ondrel
