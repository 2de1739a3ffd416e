/*
 * Implements the file helpers on Windows, turning UTF-8 paths into UTF-16 so that names outside
 * the ANSI code page survive. file_key asks the file system for the volume serial and file index,
 * which agree for every name of one file; otherwise it upper-cases the resolved absolute path,
 * since Windows ignores case. Standard input is copied into a hidden temporary file that a static
 * list and an atexit handler delete, and its path is returned.
 */
#include <windows.h>

#include <sys/stat.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "errors/conversion_error.h"

#include "platform/files.h"
#include "platform/standard_streams.h"
#include "platform/wide_text.h"

namespace ondrel {

std::FILE* open_for_reading(const std::string& path) {
    return ::_wfopen(wide_from_utf8(path).c_str(), L"rb");
}

std::optional<std::size_t> size_of_open_file(std::FILE* file) {
    struct _stat64 info;
    // Only a regular file reports a size; a console or pipe gives none.
    if (::_fstat64(::_fileno(file), &info) != 0 || (info.st_mode & _S_IFREG) == 0) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(info.st_size);
}

bool is_null_device(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/:");
    std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // The extension and trailing spaces do not matter to a device name: "out\Nul .txt" gives "Nul
    // .txt", then "Nul ", then "Nul", which matches.
    base = base.substr(0, base.find('.'));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    // OR-ing with 0x20 lower-cases ASCII letters, so NUL, nul and Nul all match.
    return base.size() == 3 && (base[0] | 0x20) == 'n' && (base[1] | 0x20) == 'u' &&
           (base[2] | 0x20) == 'l';
}

std::string file_key(const std::string& path) {
    const std::wstring wide = wide_from_utf8(path);
    const HANDLE file =
        CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info;
        const bool known = GetFileInformationByHandle(file, &info) != 0;
        CloseHandle(file);
        if (known) {
            // The 64-bit index comes in two halves; together with the volume serial it names one
            // file.
            const unsigned long long index =
                (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
            return "file " + std::to_string(info.dwVolumeSerialNumber) + ":" +
                   std::to_string(index);
        }
    }
    // Windows file systems ignore case: "book.csv" and "BOOK.CSV" are one file.
    std::error_code ignored;
    std::wstring place = std::filesystem::weakly_canonical(
                             std::filesystem::absolute(fs_path(path), ignored), ignored)
                             .wstring();
    if (!place.empty()) {
        // The path is upper-cased in place with the invariant locale, so the key does not depend
        // on the user's language.
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, place.data(),
                      static_cast<int>(place.size()), place.data(), static_cast<int>(place.size()),
                      nullptr, nullptr, 0);
    }
    return "path " + utf8_from_wide(place);
}

std::string file_name_key(const std::string& name) {
    std::wstring wide = wide_from_utf8(name);
    if (!wide.empty()) {
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(),
                      static_cast<int>(wide.size()), wide.data(), static_cast<int>(wide.size()),
                      nullptr, nullptr, 0);
    }
    return utf8_from_wide(wide);
}

// Windows names no descriptor by a path.
std::optional<int> descriptor_named(const std::string&) {
    return std::nullopt;
}

std::string standard_input_as_file() {
    if (standard_input_was_closed()) throw ConversionError("-: standard input is closed");
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    // GetTempPathW returns 0 when it fails.
    if (GetTempPathW(MAX_PATH + 1, folder) == 0) {
        throw ConversionError("-: cannot keep standard input: " +
                              system_error_text(GetLastError()));
    }
    const auto cannot_keep = [&folder](const std::string& reason) {
        return temporary_folder_failure("-: cannot keep standard input", utf8_from_wide(folder),
                                        reason);
    };
    // With 0 as the unique number, GetTempFileNameW creates an empty file with a fresh name, so
    // the name is taken before any byte is written.
    if (GetTempFileNameW(folder, L"ond", 0, name) == 0) {
        throw cannot_keep(system_error_text(GetLastError()));
    }
    // Deleted when the process ends; hidden meanwhile.
    static std::vector<std::wstring> spooled;
    // The initializer runs once, so the deletion at exit is registered only on the first call.
    static const bool cleanup = [] {
        std::atexit([] {
            for (const std::wstring& file : spooled) DeleteFileW(file.c_str());
        });
        return true;
    }();
    (void)cleanup;
    spooled.push_back(name);
    SetFileAttributesW(name, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY);
    std::FILE* file = ::_wfopen(name, L"wb");
    if (!file) throw cannot_keep(std::strerror(errno));
    // Binary mode keeps CR LF pairs and Ctrl+Z bytes from being translated or from ending the read
    // early.
    _setmode(_fileno(stdin), _O_BINARY);
    char buffer[1 << 16];
    std::size_t count;
    NulCharacterWatch nul;
    while ((count = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        if (std::fwrite(buffer, 1, count, file) != count) {
            const int error = errno;
            std::fclose(file);
            throw cannot_keep(std::strerror(error));
        }
        // The check comes after the write, so the bytes holding the NUL character are kept.
        if (nul.seen_in(std::string_view(buffer, count))) break;
    }
    std::fclose(file);
    // The file stays until exit, so later opens by this path still find it.
    return utf8_from_wide(name);
}

// The narrow path constructor would read the ANSI code page: go through UTF-16.
std::filesystem::path fs_path(const std::string& path) {
    return std::filesystem::path(wide_from_utf8(path));
}

std::string utf8_path(const std::filesystem::path& path) {
    return utf8_from_wide(path.native());
}

}  // namespace ondrel
