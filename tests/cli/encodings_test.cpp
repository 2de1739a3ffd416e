// Each export read in its own encoding: a merge or a batch reads an export in the encoding the
// detector is sure of and says so; a single conversion fails naming it and the option that
// reads it so; --encoding PATH=ENC reads one export in ENC.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "reading/codesets.h"
#include "run_command.h"
#include "support/temp_dir.h"

namespace ondrel {
namespace {

namespace fs = std::filesystem;
using testing::cli;
using ::testing::HasSubstr;
using testing::Outcome;

const fs::path kEncodings = fs::path(ONDREL_FIXTURES) / "encodings";

std::string fixture(const std::string& name) {
    return (kEncodings / name).string();
}

// Sharp exports in the encodings printers write, each merged with a UTF-8 export: read in the
// encoding found for it when the detector is sure of it (on a UTF-8 system, where none of them
// is valid in the system's), and in the one given for it alone in any case.
TEST(ExportEncodings, AMergeReadsEachExportInItsOwnEncoding) {
    struct Case {
        const char* encoding;
        const char* first_name;  // in UTF-8
        bool sure;
    };
    const Case cases[] = {
        {"windows-1252", "Jürgen Weiß", true},
        {"windows-1250", "Łukasz Wiśniewski", true},
        {"windows-1251", "Иван Петров", true},
        {"iso-8859-7", "Ζωή Παππά", true},
        {"shift_jis", "山田　太郎", true},
        // EUC-JP's bytes read as EUC-KR too, and the detector finds both as likely.
        {"euc-jp", "山田　太郎", false},
        {"iso-2022-jp", "山田　太郎", true},
        {"gbk", "王伟", true},
        {"big5", "王偉", true},
        {"euc-kr", "김민준", true},
    };
    testing::TempDir dir;
    const std::string utf8 = fixture("office-utf8.csv");
    const bool utf8_system = system_encoding_name() == "UTF-8";
    for (const Case& c : cases) {
        const std::string input = fixture(std::string(c.encoding) + ".csv");
        const Outcome found = cli({"-q", "--merge", "-v", "auto", "-t", "normal", "--region", "DE",
                                   "-o", dir.file("found.csv"), utf8, input});
        // Wine, for one, has no ISO-2022-JP and no EUC-KR: the merge fails and names it.
        const std::string codeset = canonical_codeset(c.encoding);
        if (!can_decode(codeset)) {
            EXPECT_EQ(found.status, 3) << c.encoding << found.err;
            EXPECT_THAT(found.err, HasSubstr(std::string("it looks like ") + c.encoding))
                << c.encoding;
            continue;
        }
        if (utf8_system && c.sure) {
            EXPECT_EQ(found.status, 0) << c.encoding << found.err;
            EXPECT_THAT(found.err, HasSubstr(", " + input + " read as " + c.encoding + "; written"))
                << c.encoding;
        } else if (utf8_system) {
            EXPECT_EQ(found.status, 3) << c.encoding << found.err;
            EXPECT_THAT(found.err,
                        HasSubstr("=" + std::string(c.encoding) + " reads this export so)"))
                << c.encoding;
        }
        // Given for that export alone, it reads it.
        const Outcome given =
            cli({"-q", "--merge", "-v", "auto", "-t", "normal", "--region", "DE", "--encoding",
                 input + "=" + c.encoding, "-o", dir.file("given.csv"), utf8, input});
        EXPECT_EQ(given.status, 0) << c.encoding << given.err;
        const std::string written = testing::read_file(dir.file("given.csv"));
        EXPECT_THAT(written, HasSubstr(std::string(",") + c.first_name + ",")) << c.encoding;
        EXPECT_THAT(written, HasSubstr(",Anna Müller,")) << c.encoding;
        if (utf8_system && c.sure) {
            EXPECT_EQ(testing::read_file(dir.file("found.csv")), written) << c.encoding;
        }
    }
}

// The report says which export was read in an encoding found for it; a batch reads it so too.
TEST(ExportEncodings, TheReportAndABatchTellTheEncodingFound) {
    testing::TempDir dir;
    const std::string input = fixture("windows-1252.csv");
    const Outcome merged = cli({"-q", "--merge", "-v", "auto", "-t", "normal", "--region", "DE",
                                "-o", dir.file("office.csv"), "--report", dir.file("report.csv"),
                                fixture("office-utf8.csv"), input});
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_THAT(testing::read_file(dir.file("report.csv")),
                HasSubstr(input + ",1,,\"note: read as windows-1252, the encoding found for it: "
                                  "it is not valid in its own\",,,,\r\n"));
    const Outcome batch = cli({"-q", "-v", "sharp", "-t", "normal", "-o", dir.path().string(),
                               input, fixture("shift_jis.csv")});
    EXPECT_EQ(batch.status, 0) << batch.err;
    EXPECT_THAT(batch.err, HasSubstr(", read as windows-1252; written"));
    EXPECT_THAT(batch.err, HasSubstr(", read as shift_jis; written"));
}

// A single conversion is read as it always was: it fails, and says what reads it.
TEST(ExportEncodings, ASingleConversionNamesTheEncodingFound) {
    const std::string input = fixture("windows-1252.csv");
    const Outcome single = cli({"-q", "-v", "sharp", "-t", "normal", "-o", "-", input});
    EXPECT_EQ(single.status, 3);
    EXPECT_THAT(single.err, HasSubstr("is not valid UTF-8 (it looks like windows-1252: --encoding "
                                      "windows-1252 reads it so)"));
}

// A UTF-8 export read as Windows-1252 by hand is converted, and every mangled name is warned
// of with its export and line.
TEST(ExportEncodings, AMangledValueIsWarnedOf) {
    testing::TempDir dir;
    const std::string input = dir.write(
        "book.csv", "name,fax-number,mail-address\r\nJ\xC3\xB6rg Mei\xC3\x9Fner,0301,\r\n");
    const Outcome result =
        cli({"-q", "-v", "sharp", "-t", "normal", "--encoding", input + "=windows-1252", "-o", "-",
             "--report", dir.file("report.csv"), input});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.err, HasSubstr("1 warning"));
    EXPECT_THAT(testing::read_file(dir.file("report.csv")),
                HasSubstr("2,J\xC3\x83\xC2\xB6rg Mei\xC3\x83\xC5\xB8ner,\"warning: DisplayName"));
}

// An export the detector finds nothing for fails the merge, naming it; nothing is written.
TEST(ExportEncodings, AnExportOfNoEncodingFoundFailsTheMerge) {
    testing::TempDir dir;
    const std::string unknown = dir.write(
        "unknown.csv",
        "search-string,name,fax-number,mail-address,category\r\nk,\x01\x81\xFE,0301,,1\r\n");
    const Outcome merged = cli({"-q", "--merge", "-v", "auto", "-t", "normal", "-o",
                                dir.file("office.csv"), fixture("office-utf8.csv"), unknown});
    EXPECT_EQ(merged.status, 3);
    EXPECT_THAT(merged.err, HasSubstr(unknown + ": line 2: byte 0x81"));
    EXPECT_FALSE(fs::exists(dir.file("office.csv")));
    // --encoding PATH=ENC names an INPUT; another path is a usage error.
    const Outcome stray =
        cli({"-q", "--merge", "-v", "auto", "-t", "normal", "--encoding",
             dir.file("nowhere.csv") + "=latin1", "-o", dir.file("office.csv"), unknown});
    EXPECT_EQ(stray.status, 2);
    EXPECT_THAT(stray.err, HasSubstr("names no INPUT"));
    // Two for one export, under two names (a hard link): which would win is no one's guess.
    const std::string link = dir.file("link.csv");
    std::error_code linked;
    fs::create_hard_link(unknown, link, linked);
    if (!linked) {
        const Outcome twice =
            cli({"-q", "--merge", "-v", "auto", "-t", "normal", "--encoding", unknown + "=latin1",
                 "--encoding", link + "=cp1251", "-o", dir.file("office.csv"), unknown});
        EXPECT_EQ(twice.status, 2);
        EXPECT_THAT(twice.err, HasSubstr("names an export that another --encoding names already"));
    }
}

}  // namespace
}  // namespace ondrel
