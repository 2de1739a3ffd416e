// What a run is given: its exports, each as the user chose it, and the settings that every
// export of the run shares. A window's form, the command's options and a saved job all come
// down to these two.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "merge/findings.h"

namespace ondrel {

// One export as the user chose it; paths as typed, untrimmed.
struct ExportInput {
    std::string path;
    // The maker's label ("Xerox"); "" until chosen.
    std::string maker;
    // The text encoding chosen for this export alone (--encoding PATH=ENC, a window's menu, or
    // the one found for it): it reads the export whatever its bytes look like; "" for none.
    std::string encoding = {};
    // What messages call the export when not its path ("-" for standard input read into a
    // file of its own).
    std::string name = {};
};

// What a failure to decode an export tells to read it: nothing, the command's option, or the
// words of a window's encoding menu (RunSettings::menu_hint).
enum class EncodingHint { none, option, menu };

// What every export of a run shares.
struct RunSettings {
    // The layout's window value, "Normal" or "Speed"; "" until chosen.
    std::string layout;
    // The address book's name, for a layout that names one.
    std::string book_name = "Local";
    // The import; "" for the default beside the export (not for a merge).
    std::string output = {};
    // A report of what was left out and found; "" for none.
    std::string report = {};
    // The text encoding of every export without one of its own; "" for the system's.
    std::string encoding = {};
    // Where fax numbers without a country code are dialled ("DE"; "" for nowhere).
    std::string region = {};
    // No region was given: a merge takes the country that most of its exports' numbers written
    // with a country code name, and `region` (the computer's) only without a clear one.
    bool find_region = false;
    // Reads, checks and converts as usual, and writes nothing.
    bool dry_run = false;
    // One import of every export; otherwise one import for each.
    bool merge = false;
    // What a person decided of a merge's conflicts.
    std::vector<ConflictChoice> decisions = {};
    // What messages call the output when not its path ("standard output").
    std::string output_name = {};
    // How a failure to decode an export words what reads it.
    EncodingHint encoding_hint = EncodingHint::none;
    // With EncodingHint::menu, what the window's hint says after "(it looks like ENC: ": the
    // window's own words for where to choose it.
    std::string menu_hint = {};
    // Whether the lists of what was left out are read in a box: without them and without a
    // report, the contacts left out are only counted, however many.
    bool details_shown = true;
};

// The export as messages name it: its name, else its path.
const std::string& shown_name(const ExportInput& input);
// The output as messages name it: its name, else its path.
const std::string& shown_output(const RunSettings& settings);

// A path as the run takes it: as given when it names a file ("book.csv " beside "book.csv"),
// and without the white space around it otherwise.
std::string given_or_trimmed(const std::string& path);
// The export's path as the run takes it.
ExportInput resolved(const ExportInput& typed);
// The settings as the run takes them: the book's name trimmed, the paths as given_or_trimmed
// takes them, and the default output beside `first_export` filled in.
RunSettings resolved(const RunSettings& typed, const std::string& first_export);

// Where the run of one export writes its import: the output as the run takes it, the default
// beside the export filled in.
std::string import_path(const ExportInput& input, const RunSettings& settings);

// The first thing wrong with an export (resolved) of a run, in the words of the error box.
std::optional<std::string> export_problem(const ExportInput& input, const RunSettings& settings);

// The same file under two names (or one path that does not exist yet, named twice); never the
// null device, which may take an output and a report at once.
bool names_same_file(const std::string& a, const std::string& b);

// The settings of each export of a batch (one import for each): an output or a report that
// names a folder holds the export's file of that kind, named as names_in_folders names it.
std::vector<RunSettings> settings_per_export(const std::vector<ExportInput>& inputs,
                                             const RunSettings& settings);

}  // namespace ondrel
