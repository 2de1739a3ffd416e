// Reports and contents that a careless or hostile user may give: nothing is written on a
// failure, and every message stays one harmless line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "hostile_fixture.h"
#include "reading/codesets.h"
#include "support/test_system.h"

#include <iostream>

namespace ondrel {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

TEST_F(HostileTest, AReportThatCannotBeWrittenStopsEverything) {
    // The folder `none` does not exist, so the report cannot be created, and the output is not
    // written either.
    EXPECT_EQ(run(dir.file("out.csv"), dir.file("none/report.csv")), RunResult::conversion_failed);
    // The reason after it is the system's own.
    const std::string description =
        dir.file("none/report.csv") + ": cannot create the report file: ";
    EXPECT_THAT(errors.str(), StartsWith(description));
    // The window gets exactly one event, the error, and no success.
    ASSERT_EQ(ui.events.size(), 1u);
    EXPECT_THAT(ui.events,
                ElementsAre(StartsWith("error Error: Conversion failed: " + description)));
    // Neither `out.csv` nor a temporary file is left.
    EXPECT_EQ(dir.listing(), "book.abk\n");
    // With a writable report path the same run succeeds; the report holds only its header row,
    // since the one contact is converted.
    EXPECT_EQ(run(dir.file("out.csv"), dir.file("report.csv")), RunResult::succeeded);
    EXPECT_EQ(testing::read_file(dir.file("report.csv")),
              "line,display name,reason,fax number,e-mail address,other fax number,other e-mail "
              "address\r\n");
}

// A file the user may not write is not replaced, on every system (root included: its mode
// says nobody may), and nothing of the run is left.
TEST_F(HostileTest, AReadOnlyOutputOrReportIsKept) {
    namespace fs = std::filesystem;
    // All three write bits are removed, so no class of user may write.
    constexpr auto kWrite =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    for (const std::string kind : {"output", "report"}) {
        const std::string kept = dir.write(kind + ".csv", "kept\r\n");
        fs::permissions(kept, kWrite, fs::perm_options::remove);
        const bool output = kind == "output";
        // For `output`, the read-only file is the output and there is no report; for `report`, a
        // fresh `out.csv` is the output and the read-only file is the report.
        EXPECT_EQ(run(output ? kept : dir.file("out.csv"), output ? "" : kept),
                  RunResult::conversion_failed);
        EXPECT_EQ(errors.str(), kept + ": cannot replace the " + kind + " file: it is read-only\n");
        EXPECT_EQ(testing::read_file(kept), "kept\r\n");
        // In the report case `out.csv` is not created.
        EXPECT_EQ(dir.listing(), "book.abk\n" + kind + ".csv\n");
        // The write bit is restored so that `remove` can delete the file before the next kind.
        fs::permissions(kept, fs::perms::owner_write, fs::perm_options::add);
        fs::remove(kept);
    }
}

TEST_F(HostileTest, ANulInACanonValueFails) {
    // The explicit length of 21 keeps the embedded NUL and what follows, which the `const char*`
    // constructor would cut at the NUL.
    const std::string bad = dir.write("zero.abk", std::string("subdbid: 1\ncn: De\0sk\n", 21));
    EXPECT_EQ(run(dir.file("out.csv"), "", bad), RunResult::conversion_failed);
    // In "cn: De" the NUL follows six characters, so it is at column 7 counted from 1.
    EXPECT_EQ(errors.str(), bad + ": line 2: NUL character at column 7\n");
}

TEST_F(HostileTest, ControlCharactersInMessagesAreEscaped) {
    struct Case {
        std::string file_name;
        std::string bytes;
        std::string shown;
    };
    // Newline, escape, tab, DEL and a C1 control, in names or in content, each shown as an escape
    // sequence so that the message stays one line.
    const Case cases[] = {
        {"new\nline.abk", "cn=Sales\n", "new\\nline.abk: line 1: no \": \" in \"cn=Sales\""},
        {"book.abk", "cn\x1B[2J=Sales\n", "book.abk: line 1: no \": \" in \"cn\\x1B[2J=Sales\""},
        {"c1\xC2\x9B.abk", "cn\t\x7F\n", "c1\\u009B.abk: line 1: no \": \" in \"cn\\t\\x7F\""},
    };
    for (const Case& c : cases) {
        // Only the newline in a name may be refused by the file system; that case is skipped with
        // a printed note.
        if (c.file_name.find('\n') != std::string::npos) {
            if (const auto reason = testing::no_control_characters_in_names()) {
                std::cout << "skipped " << c.shown << ": " << *reason << "\n";
                continue;
            }
        }
        const std::string input = dir.write(c.file_name, c.bytes);
        EXPECT_EQ(run(dir.file("out.csv"), "", input), RunResult::conversion_failed);
        // `dir.file("")` is the folder's path with its trailing separator, which the shown name
        // follows.
        EXPECT_EQ(errors.str(), dir.file("") + c.shown + "\n");
    }
}

TEST(ShiftJis, SystemsNamingShiftJisDecodeAsCodePage932) {
    for (const char* name : {"SHIFT_JIS", "SJIS", "Shift-JIS", "windows-31j"}) {
        // Every spelling maps to the same canonical code set.
        EXPECT_EQ(canonical_codeset(name), "CP932") << name;
    }
    // "~" and "\" stay themselves, and kanji decode.
    EXPECT_EQ(
        decode_with_codeset("taro~1@example.jp \\ \x93\xFA\x96\x7B", canonical_codeset("SJIS")),
        "taro~1@example.jp \\ \xE6\x97\xA5\xE6\x9C\xAC");
}

}  // namespace
}  // namespace ondrel
