/*
 * Names the files a conversion writes and tells them apart from exports: an import is a name plus
 * ".kovalt.csv", a report a name plus ".report.csv", each placed in a trimmed folder.
 * names_in_folders gives each listed export a file name, prefixed by its folder's name when two
 * exports share it.
 */
#include "app/run/export_names.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "platform/files.h"
#include "reading/text.h"

namespace ondrel {

std::string default_output_path(const std::string& input_path) {
    // For "AddressBook.csv" this gives "AddressBook.csv.kovalt.csv", beside the export.
    return input_path + ".kovalt.csv";
}

std::string import_in_folder(const std::string& folder, const std::string& name) {
    return utf8_path(fs_path(std::string(trim(folder))) / fs_path(default_output_path(name)));
}

std::string report_in_folder(const std::string& folder, const std::string& name) {
    return utf8_path(fs_path(std::string(trim(folder))) / fs_path(name + ".report.csv"));
}

// The suffix test ignores ASCII case, so "Book.CSV.KOVALT.CSV" counts as written too.
bool is_written_name(const std::string& file_name) {
    const auto ends_with = [&file_name](std::string_view end) {
        return file_name.size() >= end.size() &&
               equals_ignoring_ascii_case(
                   std::string_view(file_name).substr(file_name.size() - end.size()), end);
    };
    return ends_with(".kovalt.csv") || ends_with(".report.csv");
}

std::string export_file_name(const std::string& input) {
    return utf8_path(fs_path(std::string(trim(input))).filename());
}

std::vector<std::string> names_in_folders(const std::vector<std::string>& inputs) {
    std::map<std::string, std::size_t> uses;
    std::vector<std::string> names;
    for (const std::string& input : inputs) {
        names.push_back(export_file_name(input));
        // Counted by file_key, so names that file_key makes equal count as one name.
        ++uses[file_key(names.back())];
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // A unique name stays bare; only names used twice or more get their folder in front.
        if (uses[file_key(names[i])] < 2) continue;
        // Named after the real folder: "../AddressBook.csv" after the one above, not "..".
        std::error_code ignored;
        const std::filesystem::path folder =
            std::filesystem::absolute(fs_path(std::string(trim(inputs[i]))), ignored)
                .lexically_normal()
                .parent_path();
        // "x/a/AddressBook.csv" and "y/b/AddressBook.csv" become "a-AddressBook.csv" and
        // "b-AddressBook.csv".
        names[i] = utf8_path(folder.filename()) + "-" + names[i];
    }
    return names;
}

}  // namespace ondrel
