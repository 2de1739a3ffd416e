#include <sys/stat.h>

#include <string>

#include "files.h"

namespace ondrel {

std::FILE* open_for_reading(const std::string& path) {
    return std::fopen(path.c_str(), "rb");
}

std::optional<std::size_t> size_of_open_file(std::FILE* file) {
    struct stat info;
    if (::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<std::size_t>(info.st_size);
}

std::string file_key(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) {
        return "file " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    }
    std::error_code ignored;
    return "path " +
           std::filesystem::weakly_canonical(std::filesystem::absolute(path, ignored), ignored)
               .string();
}

// A POSIX path is bytes: taken as they are.
std::filesystem::path fs_path(const std::string& path) {
    return std::filesystem::path(path);
}

std::string utf8_path(const std::filesystem::path& path) {
    return path.string();
}

}  // namespace ondrel
