/*
 * Tests that settings_per_export gives each export of a batch its own copy of the run settings,
 * and that resolved trims typed settings and fills in the default output. When the output and
 * report name a folder, each export's files in that folder take that export's own name; a file
 * path or an empty output is passed through unchanged.
 */
#include "run/run_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run/export_names.h"
#include "support/temp_dir.h"

namespace ondrel {
namespace {

// A batch's output and report in a folder take each export's name there; a file or nothing
// stays as given.
TEST(SettingsPerExport, FilesInAFolderTakeTheExportsNames) {
    testing::TempDir dir;
    const std::string imports = dir.path().string() + "/imports";
    std::filesystem::create_directory(imports);
    // Two exports share the file name AddressBook.csv in different folders. The expected names
    // "floor1-AddressBook.csv" and "floor2-AddressBook.csv" show that the folder is joined to the
    // name with a dash, so the two imports do not overwrite each other.
    const std::vector<ExportInput> inputs = {{"floor1/AddressBook.csv", "Xerox"},
                                             {"floor2/AddressBook.csv", "Xerox"},
                                             {"reception.abk", "Canon"}};
    RunSettings settings{"Normal", "Local", imports};
    settings.report = imports;
    // Merging is asked for here, yet every per-export copy below has it turned off.
    settings.merge = true;
    const std::vector<RunSettings> each = settings_per_export(inputs, settings);
    ASSERT_EQ(each.size(), 3u);
    const std::string names[] = {"floor1-AddressBook.csv", "floor2-AddressBook.csv",
                                 "reception.abk"};
    for (std::size_t i = 0; i < each.size(); ++i) {
        EXPECT_FALSE(each[i].merge) << i;
        EXPECT_EQ(each[i].output, import_in_folder(imports, names[i])) << i;
        EXPECT_EQ(each[i].report, report_in_folder(imports, names[i])) << i;
    }
    // An empty output stays empty, and a report given as a file is shared by all three exports.
    settings.output = "";
    settings.report = dir.file("report.csv");
    for (const RunSettings& one : settings_per_export(inputs, settings)) {
        EXPECT_EQ(one.output, "");
        EXPECT_EQ(one.report, dir.file("report.csv"));
    }
}

TEST(ResolvedSettings, TrimmedWithTheDefaultOutputBesideTheExport) {
    const RunSettings typed{"Speed", "  Sales \t", " out.csv "};
    EXPECT_EQ(resolved(typed, "book.csv").book_name, "Sales");
    EXPECT_EQ(resolved(typed, "book.csv").output, "out.csv");
    // With no output typed, the output is the export's path with ".kovalt.csv" appended.
    EXPECT_EQ(resolved(RunSettings{"Speed"}, "book.csv").output, "book.csv.kovalt.csv");
    // Spaces and tabs around the export's path are trimmed as well.
    EXPECT_EQ(resolved(ExportInput{" book.csv\t", "Xerox"}).path, "book.csv");
}

}  // namespace
}  // namespace ondrel
