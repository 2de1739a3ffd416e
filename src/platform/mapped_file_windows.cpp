/*
 * Gives read access to a whole file's bytes through data_ and size_. A non-empty disk file is
 * mapped read-only through a file mapping object; a pipe, device, empty file or failed mapping is
 * read into copy_ instead. Handle closes the file and mapping handles when the constructor
 * returns, while the view kept in mapping_ stays usable until the destructor unmaps it.
 * release_before trims passed pages from the working set, and prefetch does nothing.
 */
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "conversion_error.h"
#include "mapped_file.h"
#include "wide_text.h"

namespace ondrel {
namespace {

// Turns the last Windows error into the same strerror texts the POSIX build prints: not found,
// access denied, or an I/O error for any other code.
[[noreturn]] void fail(const std::string& path, const char* what) {
    const DWORD code = ::GetLastError();
    const char* reason =
        code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND     ? std::strerror(ENOENT)
        : code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION ? std::strerror(EACCES)
                                                                         : std::strerror(EIO);
    throw ConversionError(path + ": " + what + ": " + reason);
}

std::string read_all(HANDLE file, const std::string& path) {
    std::string bytes;
    char buffer[1 << 16];
    // The append in the loop's step runs only after a read that returned bytes; a zero count
    // breaks first, and a broken pipe, as from a writer that closed, ends the input like end of
    // file.
    for (DWORD count = 0;; bytes.append(buffer, count)) {
        if (!::ReadFile(file, buffer, sizeof buffer, &count, nullptr)) {
            if (::GetLastError() == ERROR_BROKEN_PIPE) break;
            fail(path, "cannot read the file");
        }
        if (count == 0) break;
    }
    return bytes;
}

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        // Both null, which CreateFileMappingW returns on failure, and INVALID_HANDLE_VALUE, which
        // CreateFileW returns, count as no handle.
        if (handle_ && handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

}  // namespace

MappedFile::MappedFile(const std::string& path) {
    const Handle file(::CreateFileW(wide_from_utf8(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) fail(path, "cannot open the file");
    LARGE_INTEGER size;
    if (::GetFileType(file.get()) == FILE_TYPE_DISK && ::GetFileSizeEx(file.get(), &size) &&
        size.QuadPart > 0) {
        const Handle mapping(
            ::CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
        void* view =
            mapping.valid() ? ::MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0) : nullptr;
        if (view) {
            mapping_ = view;
            data_ = static_cast<const char*>(view);
            size_ = static_cast<std::size_t>(size.QuadPart);
            return;
        }
    }
    copy_ = read_all(file.get(), path);
    data_ = copy_.data();
    size_ = copy_.size();
}

MappedFile::~MappedFile() {
    if (mapping_) ::UnmapViewOfFile(mapping_);
}

void MappedFile::release_before(std::size_t offset) const {
    if (!mapping_) return;
    // The page size is asked for once, on the first release that reaches this line.
    static const std::size_t page = [] {
        SYSTEM_INFO info;
        ::GetSystemInfo(&info);
        return static_cast<std::size_t>(info.dwPageSize);
    }();
    // Rounds down to a page: with 4096-byte pages, offset 6000 releases up to 4096.
    const std::size_t end = std::min(offset, size_) / page * page;
    // A release before the last one starts another reading from the start.
    if (end < released_) released_ = 0;
    if (end <= released_) return;
    // Unlocking pages that were never locked takes them out of the working set.
    ::VirtualUnlock(static_cast<char*>(mapping_) + released_, end - released_);
    released_ = end;
}

void MappedFile::prefetch(std::size_t, std::size_t) const {
    // Pages fault in as they are read.
}

}  // namespace ondrel
