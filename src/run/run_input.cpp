/*
 * Turns the exports and settings a user typed into the paths a run uses, and checks them before a
 * run. The resolved overloads rely on given_or_trimmed for every path, and import_path chains
 * them: it resolves the export first so that the default output sits beside the trimmed export
 * path. export_problem and names_same_file check a resolved export against resolved settings.
 * settings_per_export splits one batch's settings into one set per export, each with merge off.
 */
#include "run/run_input.h"

#include <filesystem>

#include "platform/files.h"
#include "reading/text.h"
#include "run/export_names.h"

namespace ondrel {
namespace {

bool is_existing_file(const std::string& path) {
    // The error_code overload turns a failure to look, such as a denied folder, into false instead
    // of an exception.
    std::error_code error;
    return std::filesystem::is_regular_file(fs_path(path), error);
}

}  // namespace

const std::string& shown_name(const ExportInput& input) {
    return input.name.empty() ? input.path : input.name;
}

const std::string& shown_output(const RunSettings& settings) {
    return settings.output_name.empty() ? settings.output : settings.output_name;
}

std::string given_or_trimmed(const std::string& path) {
    std::error_code error;
    // A name that exists exactly as typed wins, so "book.csv " is kept when that file exists; a
    // failing check counts as not existing and the path is trimmed.
    if (!path.empty() && std::filesystem::exists(fs_path(path), error)) return path;
    return std::string(trim(path));
}

ExportInput resolved(const ExportInput& typed) {
    ExportInput input = typed;
    input.path = given_or_trimmed(typed.path);
    return input;
}

RunSettings resolved(const RunSettings& typed, const std::string& first_export) {
    RunSettings settings = typed;
    settings.book_name = trim(typed.book_name);
    settings.output = given_or_trimmed(typed.output);
    settings.report = given_or_trimmed(typed.report);
    // The default is filled in only after trimming, so an output of spaces also gets the default
    // beside the first export.
    if (settings.output.empty()) settings.output = default_output_path(first_export);
    return settings;
}

std::string import_path(const ExportInput& input, const RunSettings& settings) {
    return resolved(settings, resolved(input).path).output;
}

std::optional<std::string> export_problem(const ExportInput& input, const RunSettings& settings) {
    // Checks run in this order and only the first failure is returned; a missing file is reported
    // even when the maker is also unset.
    if (!is_existing_file(input.path)) return "File or Folder doesn't exist";
    if (input.maker.empty()) return "Vendor must be selected";
    if (settings.layout.empty()) return "Export type must be selected";
    // Replacing the export with its own conversion would lose it.
    if (names_same_file(input.path, settings.output)) {
        return "Output file must differ from the input file";
    }
    return std::nullopt;
}

bool names_same_file(const std::string& a, const std::string& b) {
    // What goes to the null device is lost whatever else goes there.
    if (is_null_device(a) && is_null_device(b)) return false;
    // "-" and /dev/stdout are one stream, as are /dev/fd/N and /proc/self/fd/N.
    const auto descriptor = [](const std::string& path) {
        return trim(path) == "-" ? std::optional<int>(1)
                                 : descriptor_named(std::string(trim(path)));
    };
    // Only when `a` names a descriptor and `b` names the same one are they one stream; otherwise
    // the two file_key values decide.
    const std::optional<int> stream = descriptor(a);
    if (stream && stream == descriptor(b)) return true;
    return file_key(a) == file_key(b);
}

std::vector<RunSettings> settings_per_export(const std::vector<ExportInput>& inputs,
                                             const RunSettings& settings) {
    std::vector<std::string> paths;
    paths.reserve(inputs.size());
    for (const ExportInput& input : inputs) paths.push_back(input.path);
    // One name per path in the same order, so names[i] belongs to inputs[i].
    const std::vector<std::string> names = names_in_folders(paths);
    std::vector<RunSettings> each;
    each.reserve(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        RunSettings one = settings;
        one.merge = false;
        // An output or report that is not a folder is kept unchanged and shared by every export's
        // settings.
        if (is_folder(one.output)) one.output = import_in_folder(one.output, names[i]);
        if (is_folder(one.report)) one.report = report_in_folder(one.report, names[i]);
        each.push_back(std::move(one));
    }
    return each;
}

}  // namespace ondrel
