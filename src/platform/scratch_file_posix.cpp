/*
 * Creates the file with mkstemp in the temporary folder and unlinks it at once, so only the
 * descriptor in Handle reaches it and it vanishes when that closes. Writes and reads use pwrite
 * and pread at explicit offsets, looping over partial transfers and retrying on EINTR.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "errors/conversion_error.h"
#include "platform/files.h"
#include "platform/scratch_file.h"

namespace ondrel {

struct ScratchFile::Handle {
    int fd = -1;
};

void ScratchFile::make_file() {
    handle_ = std::make_unique<Handle>();
    // mkstemp replaces the six X's in place, so name must be a writable buffer.
    std::string name = (temporary_folder(needed_for_) / "ondrel-scratch-XXXXXX").string();
    handle_->fd = ::mkstemp(name.data());
    if (handle_->fd < 0) fail("make");
    // Unlinked at once: the open descriptor keeps it, and nothing stays behind.
    ::unlink(name.c_str());
}

ScratchFile::ScratchFile(std::string needed_for, std::size_t kept_in_memory)
    : needed_for_(std::move(needed_for)), kept_in_memory_(kept_in_memory) {}

ScratchFile::~ScratchFile() {
    if (handle_ && handle_->fd >= 0) ::close(handle_->fd);
}

void ScratchFile::write_file(const char* data, std::size_t size) {
    // Writes always start at on_disk_, the file's end; append advances on_disk_ afterwards.
    std::uint64_t offset = on_disk_;
    while (size > 0) {
        const ssize_t written = ::pwrite(handle_->fd, data, size, static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) continue;
            fail("write");
        }
        data += written;
        size -= static_cast<std::size_t>(written);
        offset += static_cast<std::uint64_t>(written);
    }
}

void ScratchFile::read_file(std::uint64_t offset, char* into, std::size_t size) const {
    while (size > 0) {
        const ssize_t count = ::pread(handle_->fd, into, size, static_cast<off_t>(offset));
        if (count < 0 && errno == EINTR) continue;
        // Zero bytes before size is reached means the file is shorter than asked, and counts as a
        // failure.
        if (count <= 0) fail("read");
        into += count;
        size -= static_cast<std::size_t>(count);
        offset += static_cast<std::uint64_t>(count);
    }
}

void ScratchFile::fail(const char* doing) const {
    // errno is saved before the message is built.
    const int error = errno;
    throw ConversionError(needed_for_ + ": cannot " + doing +
                          " a temporary file: " + std::strerror(error));
}

}  // namespace ondrel
