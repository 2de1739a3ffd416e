#include <sys/stat.h>

#include "files.h"
#include "wide_text.h"

namespace ondrel {

std::FILE* open_for_reading(const std::string& path) {
    return ::_wfopen(wide_from_utf8(path).c_str(), L"rb");
}

std::optional<std::size_t> size_of_open_file(std::FILE* file) {
    struct _stat64 info;
    if (::_fstat64(::_fileno(file), &info) != 0 || (info.st_mode & _S_IFREG) == 0) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(info.st_size);
}

// The narrow path constructor would read the ANSI code page: go through UTF-16.
std::filesystem::path fs_path(const std::string& path) {
    return std::filesystem::path(wide_from_utf8(path));
}

std::string utf8_path(const std::filesystem::path& path) {
    return utf8_from_wide(path.native());
}

}  // namespace ondrel
