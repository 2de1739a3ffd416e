// The names that the files of exports take in a folder of outputs.
#include "run/export_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_system.h"

namespace ondrel {
namespace {

namespace fs = std::filesystem;

// Runs in `folder` as the current folder, and goes back.
class InFolder {
public:
    explicit InFolder(const fs::path& folder) : before_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~InFolder() { fs::current_path(before_); }

private:
    fs::path before_;
};

TEST(ExportNames, ExportsOfOneNameAreNamedAfterTheirRealFolders) {
    const testing::TempDir dir;
    fs::create_directories(dir.path() / "office" / "floor2" / "copier");
    const InFolder here(dir.path() / "office" / "floor2" / "copier");
    struct Case {
        std::vector<std::string> inputs;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {{"a/AddressBook.csv", "b/AddressBook.csv", "book.abk"},
         {"a-AddressBook.csv", "b-AddressBook.csv", "book.abk"}},
        // ".." is the folder above, by its own name.
        {{"../AddressBook.csv", "../../AddressBook.csv"},
         {"floor2-AddressBook.csv", "office-AddressBook.csv"}},
        {{"./AddressBook.csv", "../AddressBook.csv"},
         {"copier-AddressBook.csv", "floor2-AddressBook.csv"}},
        {{"-"}, {"-"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names_in_folders(c.inputs), c.names) << c.inputs.front();
    }
}

TEST(ExportNames, AnImportAndAReportInAFolderAreNamedAfterTheExport) {
    EXPECT_EQ(fs::path(import_in_folder("out", "floor2-AddressBook.csv")),
              fs::path("out") / "floor2-AddressBook.csv.kovalt.csv");
    EXPECT_EQ(fs::path(report_in_folder("out", "book.abk")),
              fs::path("out") / "book.abk.report.csv");
    EXPECT_TRUE(is_written_name("book.csv.KOVALT.csv"));
    EXPECT_TRUE(is_written_name("book.abk.report.csv"));
    EXPECT_FALSE(is_written_name("book.csv"));
}

// A folder's exports: those a technician may not read too, so that reading them fails and
// says so, rather than a merge going out without them.
TEST(ExportsInFolder, AnExportThatMayNotBeReadIsTakenToFail) {
    if (const auto reason = testing::root_ignores_modes()) GTEST_SKIP() << *reason;
    const testing::TempDir dir;
    fs::create_directories(dir.path() / "printers");
    const std::string locked = dir.write("printers/locked.csv", "DisplayName,FaxNumber\r\n");
    dir.write("printers/open.csv", "DisplayName,FaxNumber\r\n");
    fs::permissions(locked, fs::perms::all, fs::perm_options::remove);
    const std::vector<std::string> found = exports_in_folder(dir.file("printers"));
    fs::permissions(locked, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(found, (std::vector<std::string>{locked, dir.file("printers/open.csv")}));
}

// A folder that may not be read is named: its exports are unknown, so no merge goes out
// without them, in the command or the window.
TEST(ExportsInFolder, AFolderThatMayNotBeReadIsNamed) {
    if (const auto reason = testing::root_ignores_modes()) GTEST_SKIP() << *reason;
    const testing::TempDir dir;
    fs::create_directories(dir.path() / "printers" / "locked");
    dir.write("printers/open.csv", "DisplayName,FaxNumber\r\n");
    const fs::path locked = dir.path() / "printers" / "locked";
    fs::permissions(locked, fs::perms::all, fs::perm_options::remove);
    std::vector<std::string> unreadable;
    const std::vector<std::string> found = exports_in_folder(dir.file("printers"), &unreadable);
    std::vector<RepeatedExport> repeated;
    bool refused = false;
    try {
        exports_of_inputs({dir.file("printers")}, repeated);
    } catch (const UnreadableFolder& folder) {
        refused = folder.folder == locked.string();
    }
    fs::permissions(locked, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(found, std::vector<std::string>{dir.file("printers/open.csv")});
    EXPECT_EQ(unreadable, std::vector<std::string>{locked.string()});
    EXPECT_TRUE(refused);
}

TEST(ExportNames, TheImportOfAMergeIsNamedForItsLayout) {
    struct Case {
        const char* path;
        Layout layout;
        const char* named;
    };
    const Case cases[] = {
        {"out/office.csv", Layout::speed, "out/office-speed.csv"},
        {"out/office-speed.csv", Layout::speed, "out/office-speed.csv"},
        {"out/office-speed.csv", Layout::normal, "out/office.csv"},
        {"out/OFFICE-SPEED.CSV", Layout::normal, "out/OFFICE.CSV"},
        {"out/office.csv", Layout::normal, "out/office.csv"},
        {"out/office.txt", Layout::speed, "out/office.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(import_named_for_layout(c.path, c.layout), c.named) << c.path;
    }
}

}  // namespace
}  // namespace ondrel
