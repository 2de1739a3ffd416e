/*
 * Names the files a run writes and gathers the exports it reads. Import and report paths come from
 * an export's name, either in a chosen folder or beside the import. exports_of_inputs expands each
 * folder input through exports_in_folder, which walks it recursively for .csv and .abk files,
 * skipping names that is_written_name matches and files that is_kovalt_import accepts. It then
 * keeps the first input for each file key and records the later ones as repeated. names_in_folders
 * keeps clashing export names apart, and import_named_for_layout switches an import between its
 * plain and "-speed" names.
 */
#include "run/export_names.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "converters/recognise.h"
#include "platform/files.h"
#include "reading/text.h"

namespace ondrel {

std::string default_output_path(const std::string& input_path) {
    return input_path + ".kovalt.csv";
}

std::string import_in_folder(const std::string& folder, const std::string& name) {
    return utf8_path(fs_path(std::string(trim(folder))) / fs_path(default_output_path(name)));
}

std::string report_in_folder(const std::string& folder, const std::string& name) {
    return utf8_path(fs_path(std::string(trim(folder))) / fs_path(name + ".report.csv"));
}

// The ".csv" check ignores case: "out.kovalt.CSV" becomes "out.kovalt.report.html", while a name
// without ".csv", such as "book", becomes "book.report.html".
std::string page_beside_import(const std::string& import) {
    const bool csv = ends_with_ignoring_ascii_case(import, ".csv");
    return import.substr(0, import.size() - (csv ? 4 : 0)) + ".report.html";
}

bool is_written_name(const std::string& file_name) {
    return ends_with_ignoring_ascii_case(file_name, ".kovalt.csv") ||
           ends_with_ignoring_ascii_case(file_name, ".report.csv");
}

std::string export_file_name(const std::string& input) {
    return utf8_path(fs_path(std::string(trim(input))).filename());
}

// The first pass counts names by file_name_key, so names with equal keys count together. The
// second prefixes each name used twice or more with its folder: "a/Book.csv" and "b/Book.csv"
// become "a-Book.csv" and "b-Book.csv". Unique names stay as they are.
std::vector<std::string> names_in_folders(const std::vector<std::string>& inputs) {
    std::map<std::string, std::size_t> uses;
    std::vector<std::string> names;
    for (const std::string& input : inputs) {
        names.push_back(export_file_name(input));
        ++uses[file_name_key(names.back())];
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (uses[file_name_key(names[i])] < 2) continue;
        // Named after the real folder: "../AddressBook.csv" after the one above, not "..".
        std::error_code ignored;
        const std::filesystem::path folder =
            std::filesystem::absolute(fs_path(std::string(trim(inputs[i]))), ignored)
                .lexically_normal()
                .parent_path();
        names[i] = utf8_path(folder.filename()) + "-" + names[i];
    }
    return names;
}

namespace {

bool has_export_extension(const std::string& name) {
    return ends_with_ignoring_ascii_case(name, ".csv") ||
           ends_with_ignoring_ascii_case(name, ".abk");
}

}  // namespace

// "-" is never taken as a folder, so exports_of_inputs passes it through as an input of its own. A
// failed directory check counts as not a folder.
bool is_folder(const std::string& path) {
    const std::string trimmed(trim(path));
    std::error_code ignored;
    return trimmed != "-" && std::filesystem::is_directory(fs_path(trimmed), ignored);
}

namespace {

// The exports below `folder` into `found`; a folder in it that may not be read (or the folder
// itself) into `unreadable`. Links to folders are not followed, as a folder walk does not.
void collect_exports(const std::filesystem::path& folder, std::vector<std::string>& found,
                     std::vector<std::string>& unreadable) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    // The folder itself could not be opened, so it is listed as unreadable and nothing below it is
    // collected.
    if (error) {
        unreadable.push_back(utf8_path(folder));
        return;
    }
    // The loop stops at the first failed increment, keeping what it found so far. The check after
    // the loop then lists the folder as unreadable.
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        // Links to folders are skipped here, and because directory_entry::is_regular_file follows
        // links, a link to a file may still be taken below.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            collect_exports(it->path(), found, unreadable);
            continue;
        }
        if (!it->is_regular_file(ignored)) continue;
        const std::string path = utf8_path(it->path());
        const std::string name = utf8_path(it->path().filename());
        if (!has_export_extension(name) || is_written_name(name)) continue;
        // An export that may not be read is taken all the same: reading it fails, and says why,
        // rather than a merge going out without it.
        if (!is_kovalt_import(path)) found.push_back(path);
    }
    if (error) unreadable.push_back(utf8_path(folder));
}

}  // namespace

std::vector<std::string> exports_in_folder(const std::string& folder,
                                           std::vector<std::string>* unreadable_folders) {
    std::vector<std::string> found;
    std::vector<std::string> unreadable;
    collect_exports(fs_path(folder), found, unreadable);
    // Sorting makes the list independent of the order the directory walk returns.
    std::sort(found.begin(), found.end());
    std::sort(unreadable.begin(), unreadable.end());
    if (unreadable_folders) *unreadable_folders = std::move(unreadable);
    return found;
}

std::vector<std::string> exports_of_inputs(const std::vector<std::string>& inputs,
                                           std::vector<RepeatedExport>& repeated) {
    std::vector<std::string> exports;
    std::map<std::string, std::string> taken;  // file key: the input it was taken as
    // "-" is pushed every time it appears. Any other input is kept only when its file_key is new;
    // a later input with the same key goes to `repeated` with the input first taken for it.
    const auto take = [&](const std::string& input) {
        if (input == "-") return exports.push_back(input);
        const auto [first, added] = taken.emplace(file_key(input), input);
        if (added) return exports.push_back(input);
        repeated.push_back({input, first->second});
    };
    for (const std::string& input : inputs) {
        if (!is_folder(input)) {
            take(input);
            continue;
        }
        std::vector<std::string> unreadable;
        for (const std::string& file : exports_in_folder(input, &unreadable)) take(file);
        // A merge of the rest would go out without the exports in it.
        if (!unreadable.empty()) throw UnreadableFolder{unreadable.front()};
    }
    return exports;
}

// Only ".csv" paths change. For speed, "book.csv" becomes "book-speed.csv". For normal,
// "book-SPEED.CSV" loses its ten-character suffix and keeps its own last four characters, giving
// "book.CSV".
std::string import_named_for_layout(const std::string& path, Layout layout) {
    static const std::string kSpeed = "-speed.csv";
    if (!ends_with_ignoring_ascii_case(path, ".csv")) return path;
    const bool speed = ends_with_ignoring_ascii_case(path, kSpeed);
    if (layout == Layout::speed && !speed) return path.substr(0, path.size() - 4) + kSpeed;
    if (layout == Layout::normal && speed) {
        return path.substr(0, path.size() - kSpeed.size()) + path.substr(path.size() - 4);
    }
    return path;
}

}  // namespace ondrel
