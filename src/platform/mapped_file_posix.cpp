/*
 * Gives read access to a whole file's bytes through data_ and size_. A non-empty regular file is
 * mapped read-only, and anything else, or a file that cannot be mapped, is read into copy_ with
 * data_ pointing there. For a mapping, release_before drops pages a forward reader has passed and
 * prefetch asks the kernel to load a range ahead; for a copy both do nothing.
 */
#include <sys/mman.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "conversion_error.h"
#include "mapped_file.h"

namespace ondrel {
namespace {

// Takes the error code as an argument, so callers must save errno before any call that could
// change it, as the constructor does before close.
[[noreturn]] void fail(const std::string& path, const char* what, int error) {
    throw ConversionError(path + ": " + what + ": " + std::strerror(error));
}

std::string read_all(int fd, const std::string& path) {
    std::string bytes;
    char buffer[1 << 16];
    // Reads until read returns 0 at the end; EINTR retries the same read and any other error
    // throws.
    for (ssize_t count; (count = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (count < 0) {
            if (errno == EINTR) continue;
            fail(path, "cannot read the file", errno);
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
}

std::size_t page_size() {
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

}  // namespace

MappedFile::MappedFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(path, "cannot open the file", errno);
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        fail(path, "cannot read the file", error);
    }
    if (S_ISREG(info.st_mode) && info.st_size > 0) {
        size_ = static_cast<std::size_t>(info.st_size);
        // The mapping stays valid after the descriptor is closed; if mmap fails, size_ is
        // overwritten below from the copy.
        void* view = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        if (view != MAP_FAILED) {
            ::madvise(view, size_, MADV_SEQUENTIAL);
            mapping_ = view;
            data_ = static_cast<const char*>(view);
            ::close(fd);
            return;
        }
    }
    try {
        copy_ = read_all(fd, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    data_ = copy_.data();
    size_ = copy_.size();
}

MappedFile::~MappedFile() {
    if (mapping_) ::munmap(mapping_, size_);
}

void MappedFile::release_before(std::size_t offset) const {
    if (!mapping_) return;
    // Rounds down to a page: with 4096-byte pages, offset 10000 gives end 8192 and drops [0,
    // 8192); a later offset 5000 gives 4096 < 8192, so released_ restarts at 0.
    const std::size_t end = std::min(offset, size_) / page_size() * page_size();
    // A release before the last one starts another reading from the start.
    if (end < released_) released_ = 0;
    if (end <= released_) return;
    ::madvise(static_cast<char*>(mapping_) + released_, end - released_, MADV_DONTNEED);
    released_ = end;
}

void MappedFile::prefetch(std::size_t offset, std::size_t length) const {
#ifdef MADV_POPULATE_READ
    if (!mapping_ || offset >= size_) return;
    // The start rounds down to its page, so offset 5000 begins the advice at 4096.
    const std::size_t begin = offset / page_size() * page_size();
    const std::size_t end = std::min(offset + length, size_);
    // Older kernels refuse the advice: the pages then fault in as they are read.
    ::madvise(static_cast<char*>(mapping_) + begin, end - begin, MADV_POPULATE_READ);
#else
    (void)offset;
    (void)length;
#endif
}

}  // namespace ondrel
