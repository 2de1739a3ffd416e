#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "conversion_error.h"

namespace ondrel {
namespace {

std::string failure(const std::string& path, const std::string& what) {
    return path + ": " + what + ": " + std::strerror(errno);
}

// New files get the usual permissions; a replaced file keeps its own.
mode_t permissions_for(const std::string& path) {
    struct stat existing;
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        return existing.st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) : target_(target) {
        const std::filesystem::path target_path(target);
        std::filesystem::path folder = target_path.parent_path();
        if (folder.empty()) folder = ".";
        std::string hidden_name(".");
        hidden_name.append(target_path.filename().string()).append(".XXXXXX");
        name_ = (folder / hidden_name).string();
        fd_ = ::mkstemp(name_.data());
        if (fd_ < 0) throw ConversionError(failure(target_, "cannot create the output file"));
    }
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!committed_) ::unlink(name_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void write(const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (written < 0) {
                if (errno == EINTR) continue;
                throw ConversionError(failure(target_, "cannot write the output file"));
            }
            done += static_cast<std::size_t>(written);
        }
    }

    void commit(mode_t mode) {
        if (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0) {
            throw ConversionError(failure(target_, "cannot write the output file"));
        }
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            throw ConversionError(failure(target_, "cannot write the output file"));
        if (::rename(name_.c_str(), target_.c_str()) != 0) {
            throw ConversionError(failure(target_, "cannot replace the output file"));
        }
        committed_ = true;
    }

private:
    std::string target_;
    std::string name_;
    int fd_ = -1;
    bool committed_ = false;
};

}  // namespace

void write_text_file(const std::string& path, const Rows& rows, Trace* trace) {
    const mode_t mode = permissions_for(path);
    TemporaryFile file(path);
    constexpr std::size_t kChunk = 1 << 16;
    std::string buffer;
    buffer.reserve(kChunk * 2);
    for (const std::string_view row : rows) {
        if (trace) trace->line(row);
        buffer += row;
        buffer += "\r\n";
        if (buffer.size() >= kChunk) {
            file.write(buffer);
            buffer.clear();
        }
    }
    file.write(buffer);
    file.commit(mode);
}

void write_output_file(const std::string& path, const Rows& rows, Trace& trace) {
    trace.line("  --> Saving converted contacts in ", path);
    write_text_file(path, rows, &trace);
}

}  // namespace ondrel
