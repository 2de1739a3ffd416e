#include "output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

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

    // Writes the pieces in order, however much each call takes.
    void write(std::vector<iovec>& pieces) {
        std::size_t first = 0;
        while (first < pieces.size()) {
            const int count =
                static_cast<int>(std::min<std::size_t>(pieces.size() - first, IOV_MAX));
            const ssize_t written = ::writev(fd_, pieces.data() + first, count);
            if (written < 0) {
                if (errno == EINTR) continue;
                throw ConversionError(failure(target_, "cannot write the output file"));
            }
            auto left = static_cast<std::size_t>(written);
            while (first < pieces.size() && left >= pieces[first].iov_len) {
                left -= pieces[first].iov_len;
                ++first;
            }
            if (left > 0) {
                pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + left;
                pieces[first].iov_len -= left;
            }
        }
        pieces.clear();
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
    static const char kLineEnd[] = "\r\n";
    // The rows are written from where they are, each followed by its line end.
    constexpr std::size_t kRowsPerWrite = 512;
    std::vector<iovec> pieces;
    pieces.reserve(2 * kRowsPerWrite);
    for (const std::string_view row : rows) {
        if (trace) trace->line(row);
        pieces.push_back({const_cast<char*>(row.data()), row.size()});
        pieces.push_back({const_cast<char*>(kLineEnd), 2});
        if (pieces.size() >= 2 * kRowsPerWrite) file.write(pieces);
    }
    file.write(pieces);
    file.commit(mode);
}

void write_output_file(const std::string& path, const Rows& rows, Trace& trace) {
    trace.line("  --> Saving converted contacts in ", path);
    write_text_file(path, rows, &trace);
}

}  // namespace ondrel
