// Files named by UTF-8 paths, on every system.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "errors/conversion_error.h"

namespace ondrel {

// Opens a file for reading in binary mode; nullptr with errno set when it cannot.
std::FILE* open_for_reading(const std::string& path);
// The size of an open file, when the system tells it.
std::optional<std::size_t> size_of_open_file(std::FILE* file);

// What tells one file from another: the file's identity (device and file number) when it
// exists, else the place its path names, absolute and without links, "." or ".."; without
// case where the file system ignores it (Windows). Two paths with the same key name one file,
// also when neither exists yet.
std::string file_key(const std::string& path);

// What tells two names of files in one folder apart: the name itself, without case where the
// file system ignores it (Windows). Unlike file_key, it looks at no file.
std::string file_name_key(const std::string& name);

// Whether the path names the null device (/dev/null; NUL on Windows, in any folder and with
// any extension), which any number of outputs may share.
bool is_null_device(const std::string& path);

// The descriptor that a name of the process's own descriptors gives: 0 for /dev/stdin,
// N for /dev/fd/N or /proc/self/fd/N, ...; none for any other name (and on Windows).
std::optional<int> descriptor_named(const std::string& path);

// The system's folder for temporary files (TMPDIR, TMP, ... on POSIX; the user's on Windows).
// One that does not exist, or is no folder, is a ConversionError that names it, after
// `needed_for` ("-: cannot keep standard input").
std::filesystem::path temporary_folder(const std::string& needed_for);
// The failure of a temporary file in `folder`, as temporary_folder says it: "<needed_for>:
// cannot use the temporary folder "<folder>": <reason>".
ConversionError temporary_folder_failure(const std::string& needed_for, const std::string& folder,
                                         const std::string& reason);

// Reads standard input to its end into a temporary file that no other program sees and that
// goes when the process ends; returns a path that opens it. A ConversionError when it cannot.
// It stops after a NUL character (see NulCharacterWatch), where the reading fails.
std::string standard_input_as_file();

// Watches bytes as they are kept: eight zero bytes in a row hold a NUL character in any
// encoding, so nothing after them need be kept (all of /dev/zero would fill the disk).
class NulCharacterWatch {
public:
    // Whether the bytes so far, ending with `block`, hold eight zero bytes in a row.
    bool seen_in(std::string_view block);

private:
    std::size_t zeros_ = 0;  // that end the bytes so far
};

// A UTF-8 path as the standard library's path, and back.
std::filesystem::path fs_path(const std::string& path);
std::string utf8_path(const std::filesystem::path& path);

}  // namespace ondrel
