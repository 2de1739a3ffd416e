/*
 * Tests recognise_maker, which takes a file path and returns a maker's label or nullopt. Every
 * fixture export must be recognised as its own maker. A table of small files covers preambles,
 * partial column sets, competing makers, byte-order marks, encodings, files that cannot be read
 * and foreign formats. The remaining tests show that a long export is still recognised, and that
 * recognition looks past long runs of comment lines, padding lines and long headers.
 */
#include "converters/recognise.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "converters/makers.h"
#include "support/encode.h"
#include "support/maker_fixtures.h"
#include "support/temp_dir.h"

namespace ondrel {
namespace {

// Files whose names start with "expected-" are converter outputs and are skipped. Every other file
// in a maker's folder must be recognised as that maker.
TEST(Recognise, NamesTheMakerOfEveryFixtureExport) {
    std::size_t exports = 0;
    for (const Maker* maker : kMakers) {
        const auto folder =
            std::filesystem::path(ONDREL_FIXTURES) / testing::fixture_folder(*maker);
        for (const auto& file : std::filesystem::directory_iterator(folder)) {
            if (file.path().filename().string().starts_with("expected-")) continue;
            ++exports;
            EXPECT_EQ(recognise_maker(file.path().string()), maker->label) << file.path();
        }
    }
    // With one export per folder, the count of exports equals the number of makers. A folder with
    // no export or with two exports fails here.
    EXPECT_EQ(exports, kMakers.size());
}

TEST(Recognise, NamesAMakerOnlyWhenExactlyOneFits) {
    testing::TempDir dir;
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::string> maker;
    };
    const Case cases[] = {
        {"empty file", "", std::nullopt},
        {"plain text", "Dear technician,\nplease convert this.\n", std::nullopt},
        {"Canon key/value lines", "# export\r\nsubdbid: 7\r\ncn: A\r\n", "Canon"},
        {"key/value lines without subdbid", "cn: A\nuuid: 1\n", std::nullopt},
        {"KM framing with SendMode",
         testing::utf16le("\xEF\xBB\xBFpre\r\npre\r\n@x\r\nSendMode\tName\r\nFax\tA\r\nend\r\n"),
         "KM"},
        {"KM header on line 2 is preamble", testing::utf16le("pre\r\nSendMode\tName\r\n"),
         std::nullopt},
        {"Samsung after its dropped lines", ",,,,,,,,,,,\nNo,User Name,Email,Fax\n",
         "Samsung (XOA)"},
        {"Samsung without its Fax column", "No,User Name,Email\n", "Samsung (XOA)"},
        {"a name column alone", "No,User Name\n", std::nullopt},
        {"fax and e-mail columns without a name", "No,Email,Fax\n", std::nullopt},
        {"Xerox without LastName and FirstName", "DisplayName,FaxNumber,E-mailAddress,Company\n",
         "Xerox"},
        {"Sharp with only a name and a fax number", "name,fax-number\n", "Sharp"},
        {"Lexmark without guid", "firstname,lastname,phone\n", "Lexmark"},
        {"the larger share of its columns wins", "name,fax-number,mail-address,User Name,Email\n",
         "Sharp"},
        {"Fuji Xerox after its marker lines",
         "\"*\"head\nMFADDRT,MFCN,MFSN,MFGN,MFFAX,MFAUX1,MFMAIL\n", "Fuji Xerox"},
        {"Sharp", "name,fax-number,mail-address\n", "Sharp"},
        {"quoted header names", "\"name\",\"fax-number\",\"mail-address\"\n", "Sharp"},
        {"two makers' columns", "name,fax-number,mail-address,User Name,Email,Fax\n", std::nullopt},
        {"a byte-order mark is no part of the first name",
         "\xEF\xBB\xBFname,fax-number,mail-address\n", "Sharp"},
        {"nor of a UTF-16 header", "\xFF\xFE" + testing::utf16le("name,fax-number\n"), "Sharp"},
        {"a body in another encoding leaves the header", "name,fax-number,mail-address\n\xFF\n",
         "Sharp"},
        {"an undecodable header", "name,fax-number,mail-address\xFF\n", std::nullopt},
        {"a Kovalt Teravane import",
         "RecordType,DisplayName,Furigana,FaxSpeedDialCode,Notes,FaxSpeedDialEntries\r\n",
         std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(recognise_maker(dir.write("export", c.bytes)), c.maker) << c.what;
    }
    // A path that does not exist and a path to a folder both give nullopt rather than failing.
    EXPECT_EQ(recognise_maker(dir.file("missing")), std::nullopt);
    EXPECT_EQ(recognise_maker(dir.path().string()), std::nullopt);
}

// The repeated rows carry multi-byte characters: two-byte UTF-8 in the Lexmark file and four-byte
// UTF-8 that becomes a surrogate pair in the UTF-16 KM file. Wherever the text is cut, the maker
// must still be found.
TEST(Recognise, ALongExportIsJudgedByItsStart) {
    testing::TempDir dir;
    std::string text = "guid,firstname,lastname,phone,email,organization\n";
    while (text.size() < 200000) text += "g,Ann\xC3\xA9,Smith,=1,a@x,Acme\n";
    EXPECT_EQ(recognise_maker(dir.write("lexmark.csv", text)), "Lexmark");
    std::string km = "pre\r\npre\r\nSendMode\tName\r\n";
    while (km.size() < 100000) km += "Fax\t\xF0\x9F\x98\x80\r\n";
    EXPECT_EQ(recognise_maker(dir.write("km.csv", testing::utf16le(km))), "KM");
}

// Comments, padding lines and headers longer than a first look of a few kilobytes still show
// the maker.
TEST(Recognise, LooksPastLongCommentsPaddingAndHeaders) {
    testing::TempDir dir;
    std::string comments;
    // Each comment line is five bytes: '#', a space, 'c', CR and LF.
    for (int i = 0; i < 20000; ++i) comments += "# c\r\n";
    std::string padding;
    // 8000 lines of eleven commas and a newline come to 96,000 bytes before the Samsung header.
    for (int i = 0; i < 8000; ++i) padding += ",,,,,,,,,,,\n";
    std::string long_header = "DisplayName,FaxNumber,E-mailAddress";
    // Numbered ",ExtraN" columns are appended until the header reaches 100,000 bytes, so the known
    // columns at its start are followed by a very long tail.
    for (int i = 0; long_header.size() < 100000; ++i) long_header += ",Extra" + std::to_string(i);
    struct Case {
        const char* what;
        std::string bytes;
        std::string maker;
    };
    const Case cases[] = {
        {"Canon after 80 kB of comments", comments + "subdbid: 7\r\ncn: A\r\n", "Canon"},
        {"Samsung after 96 kB of padding", padding + "No,User Name,Email,Fax\n", "Samsung (XOA)"},
        {"Xerox with a 100 kB header", long_header + "\nA,1,\n", "Xerox"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(recognise_maker(dir.write("export", c.bytes)), c.maker) << c.what;
    }
}

}  // namespace
}  // namespace ondrel
