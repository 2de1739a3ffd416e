// The names the files of an export take in a folder of outputs, for the command and the window
// alike.
#pragma once

#include <string>
#include <vector>

#include "records/column.h"

namespace ondrel {

// "<input>.kovalt.csv": the import beside its export, or named after it in a folder.
std::string default_output_path(const std::string& input_path);

// The import and the report of an export named `name` (see names_in_folders) in `folder`.
std::string import_in_folder(const std::string& folder, const std::string& name);
std::string report_in_folder(const std::string& folder, const std::string& name);
// The report page proposed beside an import: "office.kovalt.csv" gives
// "office.kovalt.report.html".
std::string page_beside_import(const std::string& import);

// Whether a file name is one the program writes beside the exports: an import or a report.
bool is_written_name(const std::string& file_name);

// The name an export's files take in a folder: "book.csv" for "a/book.csv" (and "-" for "-").
std::string export_file_name(const std::string& input);

// The names the exports' files take in a folder: each export's file name, or, for exports that
// share one (printers all write "AddressBook.csv"), its folder's name, "-" and the file name:
// "floor2/AddressBook.csv" gives "floor2-AddressBook.csv".
std::vector<std::string> names_in_folders(const std::vector<std::string>& inputs);

// Whether the path, without white space at its ends, names a folder ("-" never does).
bool is_folder(const std::string& path);

// The exports in a folder and in the folders in it (a technician keeps one per printer), in
// name order: regular files named *.csv or *.abk in any case, but for the files the program
// writes and earlier imports. A file that may not be read is among them, so that reading it
// fails and says so.
// The folders in it (or the folder itself) that may not be read go to `unreadable_folders`,
// when given: their exports are unknown.
std::vector<std::string> exports_in_folder(const std::string& folder,
                                           std::vector<std::string>* unreadable_folders = nullptr);

// An INPUT left out of a run for being an export given before, under another name, a link
// or within a folder given.
struct RepeatedExport {
    std::string input;
    std::string same_as;
};
// A folder among the INPUTs that holds a folder that may not be read (or may not be read
// itself): `folder` names it.
struct UnreadableFolder {
    std::string folder;
};
// Why such a folder fails a run: a merge without the exports in it would go out incomplete.
inline constexpr const char* kUnreadableFolder =
    "the folder may not be read, so its exports are unknown";
// The INPUTs, each folder replaced by the exports in it, each export once: the repeats go to
// `repeated`. "-" is kept as it is. Throws UnreadableFolder.
std::vector<std::string> exports_of_inputs(const std::vector<std::string>& inputs,
                                           std::vector<RepeatedExport>& repeated);

// The one import of a merge named for the layout: "office.csv" of the normal layout is
// "office-speed.csv" of speed dials, and back, so that switching the output type never names
// the other type's import. A name without ".csv" at its end stays as it is.
std::string import_named_for_layout(const std::string& path, Layout layout);

}  // namespace ondrel
