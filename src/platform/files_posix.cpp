/*
 * Implements the file helpers on POSIX, where a path is a byte string handed to the system as it
 * is. file_key prefers a file's identity from stat, so two names of one file agree, and falls back
 * to a resolved absolute path for files not yet made. Standard input is copied into an unlinked
 * temporary file whose descriptor stays open, and the returned /dev/fd path reaches that file for
 * the rest of the process.
 */
#include <sys/stat.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "errors/conversion_error.h"
#include "platform/files.h"
#include "platform/standard_streams.h"

namespace ondrel {

std::FILE* open_for_reading(const std::string& path) {
    return std::fopen(path.c_str(), "rb");
}

std::optional<std::size_t> size_of_open_file(std::FILE* file) {
    struct stat info;
    // Only a regular file has a meaningful st_size, so pipes and devices report no size.
    if (::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<std::size_t>(info.st_size);
}

bool is_null_device(const std::string& path) {
    struct stat info, null_device;
    // Comparing device numbers lets any other name of the null device count too.
    return ::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode) &&
           ::stat("/dev/null", &null_device) == 0 && info.st_rdev == null_device.st_rdev;
}

std::string file_key(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) {
        return "file " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    }
    std::error_code ignored;
    // weakly_canonical resolves the part of the path that exists and keeps the rest as written, so
    // a file not yet created still gets a stable key.
    return "path " +
           std::filesystem::weakly_canonical(std::filesystem::absolute(path, ignored), ignored)
               .string();
}

std::string file_name_key(const std::string& name) {
    return name;
}

// The descriptor that a name of the process's own descriptors gives: /dev/stdin, /dev/stdout,
// /dev/stderr, /dev/fd/N, /proc/self/fd/N and /proc/<this process>/fd/N.
std::optional<int> descriptor_named(const std::string& path) {
    if (path == "/dev/stdin") return 0;
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    const std::string own_folders[] = {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/",
                                       "/proc/" + std::to_string(::getpid()) + "/fd/"};
    for (const std::string& folder : own_folders) {
        // A folder name with nothing after it names no descriptor, and the next folder is tried.
        if (!path.starts_with(folder) || path.size() == folder.size()) continue;
        const std::string number = path.substr(folder.size());
        // At most nine digits keeps the number within int for std::stoi; any other text after a
        // descriptor folder names no descriptor.
        if (number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos) {
            return std::nullopt;
        }
        return std::stoi(number);
    }
    return std::nullopt;
}

std::string standard_input_as_file() {
    if (standard_input_was_closed()) throw ConversionError("-: standard input is closed");
    const std::string folder = temporary_folder("-: cannot keep standard input").string();
    // A full disk is the temporary folder's; a limit on file sizes is the user's.
    const auto cannot_keep = [&folder](int error) {
        if (error == EFBIG) {
            return ConversionError("-: cannot keep standard input: " +
                                   std::string(std::strerror(error)));
        }
        return temporary_folder_failure("-: cannot keep standard input", folder,
                                        std::strerror(error));
    };
    std::string name = folder + "/ondrel-input-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) throw cannot_keep(errno);
    // Unlinked at once: the open descriptor keeps it, and nothing stays behind.
    ::unlink(name.c_str());
    char buffer[1 << 16];
    NulCharacterWatch nul;
    for (bool more = true; more;) {
        const ssize_t count = ::read(0, buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            // An interrupted read is tried again rather than taken as the end of input.
            if (errno == EINTR) continue;
            throw ConversionError("-: cannot read standard input: " +
                                  std::string(std::strerror(errno)));
        }
        // write may keep only part of the block, so the loop goes on until all count bytes are
        // written.
        for (ssize_t done = 0; done < count;) {
            const ssize_t written =
                ::write(fd, buffer + done, static_cast<std::size_t>(count - done));
            if (written < 0) {
                if (errno == EINTR) continue;
                throw cannot_keep(errno);
            }
            done += written;
        }
        // The block is written before the check, so the bytes that hold the NUL character are kept
        // and the reader still meets them.
        more = !nul.seen_in(std::string_view(buffer, static_cast<std::size_t>(count)));
    }
    // The descriptor is left open on purpose: this path is the only way back to the unlinked file.
    return "/dev/fd/" + std::to_string(fd);
}

// A POSIX path is bytes: taken as they are.
std::filesystem::path fs_path(const std::string& path) {
    return std::filesystem::path(path);
}

std::string utf8_path(const std::filesystem::path& path) {
    return path.string();
}

}  // namespace ondrel
