/*
 * Opens the file once with every sharing mode and records its size, last write time and change
 * time as a Version; unchanged compares a fresh Version with that one. read_at reads through the
 * same handle at explicit offsets given in an OVERLAPPED, so no file position is shared between
 * calls. Errors throw ConversionError with strerror text chosen from the Windows error code.
 */
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "errors/conversion_error.h"
#include "platform/open_file.h"
#include "platform/wide_text.h"

namespace ondrel {
namespace {

// Takes the code from the caller, which reads GetLastError before CloseHandle can change it.
[[noreturn]] void fail(const std::string& path, const char* what, DWORD code) {
    const char* reason =
        code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND     ? std::strerror(ENOENT)
        : code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION ? std::strerror(EACCES)
                                                                         : std::strerror(EIO);
    throw ConversionError(path + ": " + what + ": " + reason);
}

// With the time of the last change to the file's data or its times: a program that rewrites a
// file in place and puts its time of writing back cannot put this one back.
struct Version {
    std::uint64_t size = 0;
    FILETIME written{};
    // Stays 0 when FileBasicInfo cannot be read, so the two sides still compare equal on it.
    std::int64_t changed = 0;
};

bool version_of(HANDLE file, Version& version) {
    BY_HANDLE_FILE_INFORMATION info;
    // Fails only when the basic information cannot be read; the change time is optional.
    if (!::GetFileInformationByHandle(file, &info)) return false;
    // Joins the two 32-bit halves: high 1 and low 16 give 4294967312.
    version.size = std::uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    version.written = info.ftLastWriteTime;
    FILE_BASIC_INFO basic;
    if (::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) {
        version.changed = basic.ChangeTime.QuadPart;
    }
    return true;
}

}  // namespace

struct OpenFile::State {
    HANDLE file = INVALID_HANDLE_VALUE;
    Version opened;
};

OpenFile::OpenFile(const std::string& path) : path_(path), state_(std::make_unique<State>()) {
    // Others may go on reading, writing, renaming or deleting it: that is found when it matters.
    state_->file = ::CreateFileW(wide_from_utf8(path).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (state_->file == INVALID_HANDLE_VALUE) fail(path, "cannot open the file", ::GetLastError());
    if (!version_of(state_->file, state_->opened)) {
        const DWORD code = ::GetLastError();
        ::CloseHandle(state_->file);
        fail(path, "cannot read the file", code);
    }
    size_ = state_->opened.size;
}

OpenFile::~OpenFile() {
    ::CloseHandle(state_->file);
}

std::size_t OpenFile::read_at(std::uint64_t offset, char* to, std::size_t length) const {
    std::size_t done = 0;
    while (done < length) {
        OVERLAPPED at{};
        const std::uint64_t from = offset + done;
        // Splits the 64-bit offset: 0x100000010 gives Offset 0x10 and OffsetHigh 1.
        at.Offset = static_cast<DWORD>(from);
        at.OffsetHigh = static_cast<DWORD>(from >> 32);
        // ReadFile counts in a DWORD, so each call asks for at most 1 << 30 bytes.
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(length - done, 1u << 30));
        DWORD count = 0;
        if (!::ReadFile(state_->file, to + done, wanted, &count, &at)) {
            const DWORD code = ::GetLastError();
            // A read at or past the end reports ERROR_HANDLE_EOF, and the bytes read so far are
            // returned, fewer than length.
            if (code == ERROR_HANDLE_EOF || code == ERROR_BROKEN_PIPE) break;
            fail(path_, "cannot read the file", code);
        }
        if (count == 0) break;
        done += count;
    }
    return done;
}

bool OpenFile::unchanged() const {
    Version now;
    return version_of(state_->file, now) && now.size == state_->opened.size &&
           ::CompareFileTime(&now.written, &state_->opened.written) == 0 &&
           now.changed == state_->opened.changed;
}

}  // namespace ondrel
