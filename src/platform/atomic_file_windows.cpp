#include <windows.h>

#include <atomic>
#include <cwctype>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "errors/conversion_error.h"
#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/wide_text.h"

namespace ondrel {
namespace {

// Temporary files to remove when Ctrl+C or closing the console ends the process.
std::mutex g_pending_lock;
std::vector<std::wstring> g_pending;

BOOL WINAPI remove_pending(DWORD) {
    std::lock_guard<std::mutex> lock(g_pending_lock);
    for (const std::wstring& path : g_pending) DeleteFileW(path.c_str());
    return FALSE;  // the default handler then ends the process
}

void hold_pending(const std::wstring& path) {
    static const bool installed = SetConsoleCtrlHandler(remove_pending, TRUE);
    (void)installed;
    std::lock_guard<std::mutex> lock(g_pending_lock);
    g_pending.push_back(path);
}

void release_pending(const std::wstring& path) {
    std::lock_guard<std::mutex> lock(g_pending_lock);
    std::erase(g_pending, path);
}

std::wstring folder_of(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return L".";
    return path.substr(0, slash + 1 == 3 && path[1] == L':' ? 3 : slash);
}

std::wstring temporary_name(const std::wstring& folder) {
    static std::atomic<unsigned> counter{0};
    wchar_t name[64];
    swprintf(name, 64, L".ondrel-%lx-%x", GetCurrentProcessId(), counter++);
    const bool ends_with_separator =
        !folder.empty() && (folder.back() == L'\\' || folder.back() == L'/');
    return folder + (ends_with_separator ? L"" : L"\\") + name;
}

// The device a Windows name means, whatever folder and extension it has: "NUL", "con.csv".
std::optional<std::wstring> device_named(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/:");
    std::wstring base = path.substr(slash == std::wstring::npos ? 0 : slash + 1);
    base = base.substr(0, base.find(L'.'));
    while (!base.empty() && base.back() == L' ') base.pop_back();
    for (wchar_t& c : base) c = static_cast<wchar_t>(towupper(c));
    if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL") return base;
    if (base.size() == 4 && (base.starts_with(L"COM") || base.starts_with(L"LPT")) &&
        base[3] >= L'1' && base[3] <= L'9') {
        return base;
    }
    return std::nullopt;
}

// A file of the process's own, gone when it is closed or the process ends: the rows for
// standard output or the null device wait there, so that a conversion that fails sends
// nothing and no row is held in memory.
// `folder` is set to the folder it is in.
HANDLE open_spill(std::string& folder) {
    wchar_t found[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, found);
    const std::wstring in = length > 0 && length <= MAX_PATH ? std::wstring(found, length) : L".";
    folder = utf8_from_wide(in);
    HANDLE spill = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && spill == INVALID_HANDLE_VALUE; ++attempt) {
        spill = CreateFileW(
            temporary_name(in).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (spill == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    return spill;
}

}  // namespace

struct AtomicFile::State {
    std::string path;
    std::string what;
    std::wstring target;
    std::wstring temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;  // the temporary file, or the spill
    // Standard output or the null device, written at commit.
    HANDLE direct = INVALID_HANDLE_VALUE;
    bool owns_direct = true;   // not for standard output
    std::string spill_folder;  // the temporary folder of the spill, when there is one
    // The attributes the file takes once in place (the temporary one is hidden).
    DWORD final_attributes = FILE_ATTRIBUTE_NORMAL;
    bool committed = false;

    [[noreturn]] void fail(const std::string& doing, DWORD error = GetLastError()) const {
        throw ConversionError(path + ": cannot " + doing + " the " + what + ": " +
                              system_error_text(error));
    }
    // A spill that cannot be made, or a full disk under it, is the temporary folder's fault.
    [[noreturn]] void fail_in_spill(DWORD error = GetLastError()) const {
        throw temporary_folder_failure(path + ": cannot write the " + what, spill_folder,
                                       system_error_text(error));
    }
};

namespace {

// The null device takes output as on any system; the other devices would print or dial it.
void refuse_other_devices(const AtomicFile::State& s, const std::wstring& device) {
    if (device != L"NUL") {
        throw ConversionError(s.path + ": cannot write the " + s.what + ": " +
                              utf8_from_wide(device) + " is a device name on Windows");
    }
}

// An existing file that is to be replaced: no folder, and not read-only, which Windows refuses
// to replace (said before anything is read).
void check_replaceable(const AtomicFile::State& s, DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) s.fail("replace", ERROR_DIRECTORY);
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        throw ConversionError(s.path + ": cannot replace the " + s.what + ": it is read-only");
    }
}

}  // namespace

void AtomicFile::check(const std::string& path, const std::string& what) {
    State s;
    s.path = path;
    s.what = what;
    s.target = wide_from_utf8(path);
    if (path == "-") return;
    if (const auto device = device_named(s.target)) {
        refuse_other_devices(s, *device);
        return;
    }
    const DWORD attributes = GetFileAttributesW(s.target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        check_replaceable(s, attributes);
        return;
    }
    // As creating a file in it would say.
    const DWORD folder = GetFileAttributesW(folder_of(s.target).c_str());
    if (folder == INVALID_FILE_ATTRIBUTES) s.fail("create", ERROR_PATH_NOT_FOUND);
    if (!(folder & FILE_ATTRIBUTE_DIRECTORY)) s.fail("create", ERROR_DIRECTORY);
}

AtomicFile::AtomicFile(const std::string& path, const std::string& what)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.path = path;
    s.what = what;
    s.target = wide_from_utf8(path);
    if (path == "-") {
        // Standard output, as "-o -" asks.
        s.direct = GetStdHandle(STD_OUTPUT_HANDLE);
        s.owns_direct = false;
        if (s.direct == INVALID_HANDLE_VALUE || s.direct == nullptr) s.fail("write");
        s.handle = open_spill(s.spill_folder);
        if (s.handle == INVALID_HANDLE_VALUE) s.fail_in_spill();
        return;
    }
    if (const auto device = device_named(s.target)) {
        refuse_other_devices(s, *device);
        s.direct = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (s.direct == INVALID_HANDLE_VALUE) s.fail("write");
        s.handle = open_spill(s.spill_folder);
        if (s.handle == INVALID_HANDLE_VALUE) s.fail_in_spill();
        return;
    }
    const DWORD attributes = GetFileAttributesW(s.target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        check_replaceable(s, attributes);
        s.final_attributes = attributes;
    }
    if (s.final_attributes == 0) s.final_attributes = FILE_ATTRIBUTE_NORMAL;
    for (int attempt = 0; attempt < 100; ++attempt) {
        s.temporary = temporary_name(folder_of(s.target));
        s.handle = CreateFileW(s.temporary.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (s.handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (s.handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        s.temporary.clear();
        s.fail("create", error);
    }
    hold_pending(s.temporary);
}

AtomicFile::~AtomicFile() {
    State& s = *state_;
    if (s.handle != INVALID_HANDLE_VALUE) CloseHandle(s.handle);
    if (s.direct != INVALID_HANDLE_VALUE && s.owns_direct) CloseHandle(s.direct);
    if (!s.temporary.empty()) {
        if (!s.committed) DeleteFileW(s.temporary.c_str());
        release_pending(s.temporary);
    }
}

namespace {

void write_all(const AtomicFile::State& s, HANDLE handle, std::string_view piece) {
    while (!piece.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(piece.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(handle, piece.data(), chunk, &written, nullptr)) {
            const bool spilling = handle == s.handle && s.direct != INVALID_HANDLE_VALUE;
            if (spilling) s.fail_in_spill();
            s.fail("write");
        }
        piece.remove_prefix(written);
    }
}

}  // namespace

void AtomicFile::write(std::span<const std::string_view> pieces) {
    for (const std::string_view piece : pieces) write_all(*state_, state_->handle, piece);
}

void AtomicFile::read_back(const std::function<void(std::string_view)>& take) {
    State& s = *state_;
    LARGE_INTEGER end{};
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(s.handle, start, &end, FILE_CURRENT) ||
        !SetFilePointerEx(s.handle, start, nullptr, FILE_BEGIN)) {
        s.fail("read back");
    }
    std::vector<char> buffer(std::size_t(1) << 20);
    for (;;) {
        DWORD count = 0;
        if (!ReadFile(s.handle, buffer.data(), static_cast<DWORD>(buffer.size()), &count,
                      nullptr)) {
            s.fail("read back");
        }
        if (count == 0) break;
        take(std::string_view(buffer.data(), count));
    }
    if (!SetFilePointerEx(s.handle, end, nullptr, FILE_BEGIN)) s.fail("read back");
}

bool AtomicFile::is_stream() const {
    return state_->direct != INVALID_HANDLE_VALUE;
}

void AtomicFile::commit() {
    State& s = *state_;
    if (s.direct != INVALID_HANDLE_VALUE) {
        read_back([&s](std::string_view piece) { write_all(s, s.direct, piece); });
        const HANDLE direct = s.direct;
        s.direct = INVALID_HANDLE_VALUE;
        if (s.owns_direct && !CloseHandle(direct)) s.fail("write");
        s.committed = true;
        return;
    }
    if (!FlushFileBuffers(s.handle)) s.fail("write");
    const HANDLE handle = s.handle;
    s.handle = INVALID_HANDLE_VALUE;
    if (!CloseHandle(handle)) s.fail("write");
    if (!MoveFileExW(s.temporary.c_str(), s.target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        s.fail("replace");
    }
    // The file in place is hidden no longer.
    SetFileAttributesW(s.target.c_str(), s.final_attributes & ~FILE_ATTRIBUTE_HIDDEN
                                             ? s.final_attributes & ~FILE_ATTRIBUTE_HIDDEN
                                             : FILE_ATTRIBUTE_NORMAL);
    s.committed = true;
}

}  // namespace ondrel
