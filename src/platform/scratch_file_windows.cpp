/*
 * Has GetTempFileNameW reserve a unique name, then reopens that file with delete-on-close and no
 * sharing, so the system removes it when Handle's handle closes. Reads and writes go through
 * in_parts, which splits them into pieces a DWORD can count and gives each piece its own offset.
 */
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

// Moves `size` bytes at `offset` of the file in parts that a DWORD counts: `move(done, part,
// where, moved)` moves one, `done` bytes in. False when one fails or moves nothing.
template <typename Move>
bool in_parts(std::uint64_t offset, std::size_t size, Move move) {
    for (std::size_t done = 0; done < size;) {
        const std::size_t left = size - done;
        // Each part is at most 1 << 30 bytes, so 3 GiB moves as three 1 GiB parts.
        const DWORD part = static_cast<DWORD>(left < (1u << 30) ? left : (1u << 30));
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(offset + done);
        where.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
        DWORD moved = 0;
        // A call that moves zero bytes counts as a failure, so a read past the end cannot loop
        // forever.
        if (!move(done, part, where, moved) || moved == 0) return false;
        done += moved;
    }
    return true;
}

}  // namespace

void ScratchFile::make_file() {
    handle_ = std::make_unique<Handle>();
    const std::wstring folder = temporary_folder(needed_for_).native();
    wchar_t name[MAX_PATH + 1];
    // With unique number 0, the call creates an empty file under the new name; CREATE_ALWAYS below
    // reopens it.
    if (GetTempFileNameW(folder.c_str(), L"ond", 0, name) == 0) fail("make");
    // The system deletes it when its last handle closes, also when the process is killed.
    handle_->file = CreateFileW(
        name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle_->file == INVALID_HANDLE_VALUE) {
        // Removes the empty file GetTempFileNameW left behind when it cannot be reopened.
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
    // Writes at on_disk_, the file's current end.
    const bool written = in_parts(
        on_disk_, size, [&](std::size_t done, DWORD part, OVERLAPPED& where, DWORD& moved) {
            return WriteFile(handle_->file, data + done, part, &moved, &where);
        });
    if (!written) fail("write");
}

void ScratchFile::read_file(std::uint64_t offset, char* into, std::size_t size) const {
    const bool read =
        in_parts(offset, size, [&](std::size_t done, DWORD part, OVERLAPPED& where, DWORD& moved) {
            return ReadFile(handle_->file, into + done, part, &moved, &where);
        });
    if (!read) fail("read");
}

void ScratchFile::fail(const char* doing) const {
    throw ConversionError(needed_for_ + ": cannot " + doing +
                          " a temporary file: " + system_error_text(GetLastError()));
}

}  // namespace ondrel
