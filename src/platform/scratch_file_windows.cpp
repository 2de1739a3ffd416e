#include <windows.h>

#include "errors/conversion_error.h"
#include "platform/files.h"
#include "platform/scratch_file.h"
#include "platform/wide_text.h"

namespace ondrel {

struct ScratchFile::Handle {
    HANDLE file = INVALID_HANDLE_VALUE;
};

namespace {

OVERLAPPED at_offset(std::uint64_t offset) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(offset);
    where.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return where;
}

}  // namespace

void ScratchFile::make_file() {
    handle_ = std::make_unique<Handle>();
    const std::wstring folder = temporary_folder(needed_for_).native();
    wchar_t name[MAX_PATH + 1];
    if (GetTempFileNameW(folder.c_str(), L"ond", 0, name) == 0) fail("make");
    // The system deletes it when its last handle closes, also when the process is killed.
    handle_->file = CreateFileW(
        name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle_->file == INVALID_HANDLE_VALUE) {
        DeleteFileW(name);
        fail("make");
    }
}

ScratchFile::ScratchFile(std::string needed_for, std::size_t kept_in_memory)
    : needed_for_(std::move(needed_for)), kept_in_memory_(kept_in_memory) {}

ScratchFile::~ScratchFile() {
    if (handle_ && handle_->file != INVALID_HANDLE_VALUE) CloseHandle(handle_->file);
}

void ScratchFile::write_file(const char* data, std::size_t size) {
    std::uint64_t offset = on_disk_;
    while (size > 0) {
        const DWORD part = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
        OVERLAPPED where = at_offset(offset);
        DWORD written = 0;
        if (!WriteFile(handle_->file, data, part, &written, &where) || written == 0) fail("write");
        data += written;
        size -= written;
        offset += written;
    }
}

void ScratchFile::read_file(std::uint64_t offset, char* into, std::size_t size) const {
    while (size > 0) {
        const DWORD part = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
        OVERLAPPED where = at_offset(offset);
        DWORD count = 0;
        if (!ReadFile(handle_->file, into, part, &count, &where) || count == 0) fail("read");
        into += count;
        size -= count;
        offset += count;
    }
}

void ScratchFile::fail(const char* doing) const {
    throw ConversionError(needed_for_ + ": cannot " + doing +
                          " a temporary file: " + system_error_text(GetLastError()));
}

}  // namespace ondrel
