#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "errors/conversion_error.h"
#include "platform/files.h"

namespace ondrel {
namespace {

// The folder that the system's search for it found: the first of the variables that name it,
// as the standard library looks at them, else its default.
std::string folder_looked_at() {
    for (const char* variable : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return "/tmp";
}

}  // namespace

std::filesystem::path temporary_folder(const std::string& needed_for) {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (!error) return folder;
    throw temporary_folder_failure(needed_for, folder_looked_at(), error.message());
}

ConversionError temporary_folder_failure(const std::string& needed_for, const std::string& folder,
                                         const std::string& reason) {
    return ConversionError(needed_for + ": cannot use the temporary folder \"" + folder +
                           "\": " + reason);
}

}  // namespace ondrel
