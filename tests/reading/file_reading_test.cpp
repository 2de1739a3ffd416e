#include "reading/file_reading.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "errors/conversion_error.h"
#include "reading/codesets.h"
#include "reading/encoding_detection.h"
#include "reading/export_reading.h"
#include "support/failure.h"
#include "support/temp_dir.h"

namespace ondrel {
namespace {

// The whole text of an export, read block by block.
std::string read_text(const std::string& path, Encoding encoding) {
    ExportFile file(path);
    ExportReading reading(file, path, encoding);
    std::string whole;
    while (reading.text().next_block(whole)) {
    }
    return whole;
}

TEST(ReadTextFile, NamesFileLineAndOffsetOfABadByte) {
    testing::TempDir dir;
    const std::string path = dir.write("book.abk", "one\r\ntwo\nth\x81ree\n");
    try {
        read_text(path, Encoding::windows1252);
        FAIL() << "no error";
    } catch (const ConversionError& error) {
        EXPECT_EQ(std::string(error.what()),
                  path + ": line 3: byte 0x81 at offset 11 is not valid Windows-1252");
    }
}

TEST(ReadTextFile, AMissingFileIsAConversionError) {
    testing::TempDir dir;
    const std::string missing = dir.file("missing.csv");
    EXPECT_EQ(testing::failure_of([&] { read_text(missing, Encoding::utf8); }),
              missing + ": cannot open the file: No such file or directory");
    // A folder opens on some systems and fails to read, on others it does not open.
    const std::string folder = dir.path().string();
    const std::string failure = testing::failure_of([&] { ExportFile{folder}; });
    EXPECT_THAT(failure, ::testing::StartsWith(folder + ": cannot "));
    EXPECT_THAT(failure, ::testing::HasSubstr(" the file: "));
}

TEST(LineOfOffset, CountsEachKindOfLineEndOnce) {
    EXPECT_EQ(line_of_offset("a\r\nb\rc\nd", 0), 1u);
    EXPECT_EQ(line_of_offset("a\r\nb\rc\nd", 3), 2u);
    EXPECT_EQ(line_of_offset("a\r\nb\rc\nd", 5), 3u);
    EXPECT_EQ(line_of_offset("a\r\nb\rc\nd", 7), 4u);
}

// A failure after half a character of UTF-16 (a high surrogate whose low one is bad) is on the
// line of the half: counting the lines before it does not fail too.
TEST(LineOfOffset, AHalfCharacterBeforeTheOffsetIsOnItsLine) {
    const std::string text = std::string(
                                 "\xFF\xFE"
                                 "a\0\n\0b\0\x3D\xD8",
                                 10) +
                             "x";
    EXPECT_EQ(line_of_offset(text, 10, "UTF-16"), 2u);
}

// Each export's encoding is decided for it alone. Most printers write UTF-8 whatever the
// system's code page is, and valid UTF-8 is mangled by no encoding given for every export.
TEST(CodesetForExport, EachExportIsReadInItsOwnEncoding) {
    struct Case {
        const char* what;
        std::string bytes;
        TextEncoding given;
        std::string system, expected;
    };
    const Case cases[] = {
        {"UTF-8 under code page 1252", "Anna M\xC3\xBCller", {}, "CP1252", "UTF-8"},
        {"UTF-8 under code page 932", "\xE3\x80\x80,1", {}, "CP932", "UTF-8"},
        {"plain ASCII keeps the system's", "Anna Muller", {}, "CP1252", "CP1252"},
        {"not UTF-8 keeps the system's", "Anna M\xFCller", {}, "CP1252", "CP1252"},
        {"code page 932 keeps the system's", "\x93\xFA\x96\x7B", {}, "CP932", "CP932"},
        {"a UTF-8 system is unchanged", "M\xFCller", {}, "UTF-8", "UTF-8"},
        {"a UTF-8 mark decides", "\xEF\xBB\xBFM\xC3\xBCller", {"windows-1252"}, "CP1252", "UTF-8"},
        {"a UTF-16 mark decides", std::string("\xFF\xFEM\0", 4), {}, "UTF-8", "UTF-16"},
        {"big-endian UTF-16 too", std::string("\xFE\xFF\0M", 4), {}, "CP1252", "UTF-16"},
        {"--encoding decides what is not UTF-8",
         "Anna M\xFCller",
         {"windows-1252"},
         "UTF-8",
         "CP1252"},
        {"--encoding decides plain ASCII", "Anna Muller", {"latin1"}, "UTF-8", "latin1"},
        {"valid UTF-8 is not read in the encoding given for all",
         "Anna M\xC3\xBCller",
         {"windows-1252"},
         "UTF-8",
         "UTF-8"},
        {"an encoding given for this export reads it",
         "Anna M\xC3\xBCller",
         {"windows-1252", true},
         "UTF-8",
         "CP1252"},
        {"over its mark too", "\xEF\xBB\xBFM\xC3\xBCller", {"latin1", true}, "UTF-8", "latin1"},
    };
    for (const Case& c : cases) {
        BytesInMemory bytes(c.bytes);
        EXPECT_EQ(codeset_for_export(bytes, c.given, c.system), c.expected) << c.what;
    }
}

TEST(EncodingToSuggest, NamesAnotherEncodingThanTheOneThatFailed) {
    const auto suggested = [](std::string_view text, const std::string& failed) {
        BytesInMemory bytes(text);
        return encoding_to_suggest(bytes, failed);
    };
    EXPECT_EQ(suggested("M\xFCller", "UTF-8"), "windows-1252");
    EXPECT_EQ(suggested("\xC3\x81gi", "CP1252"), "utf-8");
    EXPECT_EQ(suggested("\xC3\x81gi", "ASCII"), "utf-8");
    // The detector's: a pair of bytes that only a double-byte encoding reads, and nothing for
    // bytes that no printer's encoding reads as text.
    EXPECT_EQ(suggested("\x81\xFC", "CP1252"), "gbk");
    EXPECT_EQ(suggested("M\xFCller", "CP1252"), "");
    EXPECT_EQ(suggested("\x01\x81\xFC\x02", "UTF-8"), "");
}

// The detector names the encodings printers write, and is sure only of one that reads the
// whole export into text of names.
TEST(FoundEncoding, NamesThePrintersEncodingsItIsSureOf) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* name;  // "" for none
        bool sure;
    };
    const std::string header = "name,fax-number\r\n";
    const Case cases[] = {
        {"Windows-1252",
         header + "J\xFCrgen Wei\xDF,0301\r\nZo\xEB \xD8"
                  "deg\xE5rd,0302\r\n",
         "windows-1252", true},
        {"Windows-1251",
         header + "\xC8\xE2\xE0\xED \xCF\xE5\xF2\xF0\xEE\xE2,0301\r\n\xCE\xEB\xFC\xE3\xE0 "
                  "\xD1\xEC\xE8\xF0\xED\xEE\xE2\xE0,0302\r\n",
         "windows-1251", true},
        {"ISO-2022-JP", header + "\x1B$B;3ED\x1B(B,0301\r\n", "iso-2022-jp", true},
        {"control characters are no text", header + "\x01\x02\x81\x82,0301\r\n", "", false},
    };
    for (const Case& c : cases) {
        // Wine, for one, has no ISO-2022-JP: the detector's guess is then named, unsure.
        const std::string codeset = c.sure ? canonical_codeset(c.name) : "";
        if (c.sure && !can_decode(codeset)) continue;
        BytesInMemory bytes(c.bytes);
        const std::optional<FoundEncoding> found = found_encoding(bytes);
        // What is read unasked: the sure one, or none.
        EXPECT_EQ(found && found->sure ? found->name : "", c.sure ? c.name : "") << c.what;
    }
    // An encoding this system cannot decode is not read, but named.
    const std::string iso2022 = header + "\x1B$B;3ED\x1B(B,0301\r\n";
    BytesInMemory unknown(iso2022);
    const std::optional<FoundEncoding> found = found_encoding(unknown);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "iso-2022-jp");
}

// As the office's printers write them: the home region's family first, and no sure guess of
// what one line shows or of lines that read better in different encodings.
TEST(FoundEncoding, WeighsTheReadingsByTheHomeRegionAndTheirText) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* region;
        const char* name;  // the guess
        bool sure;
    };
    const std::string header = "search-string,name,fax-number,mail-address,category\r\n";
    const auto row = [](const std::string& name) { return "k," + name + ",0301,,1\r\n"; };
    const Case cases[] = {
        {"a euro sign", header + row("J\xFCrgen Wei\xDF") + row("Kosten 50 \x80"), "DE",
         "windows-1252", true},
        {"an apostrophe", header + row("Peter\x92s B\xFCro") + row("M\xFCller"), "DE",
         "windows-1252", true},
        {"ISO-8859-15's euro",
         header +
             row("B\xE4"
                 "ckerei") +
             row("Rechnung 20 \xA4"),
         "DE", "iso-8859-15", true},
        {"two lines of windows-1250 among windows-1252",
         header + row("J\xFCrgen Wei\xDF") + row("Ba\xB3wa\xF1ski") + row("\xA3ukasz Ba\xB3"), "DE",
         "iso-8859-2", false},
        {"one line of windows-1254", header + row("\xDDsmail Y\xFDlmaz"), "DE", "windows-1252",
         false},
        {"one line of Shift_JIS", header + row("\x93\x63\x92\x86"), "DE", "shift_jis", false},
        // Two lines: the hint, not a sure guess.
        {"Russian in windows-1251",
         header + row("\xC8\xE2\xE0\xED \xCF\xE5\xF2\xF0\xEE\xE2") +
             row("\xCE\xEB\xFC\xE3\xE0 \xD1\xEC\xE8\xF0\xED\xEE\xE2\xE0"),
         "DE", "windows-1251", false},
        {"Russian in KOI8-R",
         header + row("\xE9\xD7\xC1\xCE \xF0\xC5\xD4\xD2\xCF\xD7") +
             row("\xEF\xCC\xD8\xC7\xC1 \xF3\xCD\xC9\xD2\xCE\xCF\xD7\xC1"),
         "RU", "koi8-r", true},
        {"Greek in windows-1253",
         header + row("\xA2\xED\xED\xE1 \xC3\xE5\xF9\xF1\xE3\xDF\xEF\xF5") +
             row("\xCD\xDF\xEA\xEF\xF2 \xCF\xE4\xFC\xF2"),
         "GR", "windows-1253", true},
    };
    for (const Case& c : cases) {
        if (!can_decode(canonical_codeset(c.name))) continue;
        BytesInMemory bytes(c.bytes);
        const std::optional<FoundEncoding> found = found_encoding(bytes, c.region);
        ASSERT_TRUE(found) << c.what;
        // As the encoding named reads it: a sibling that reads it alike is as good (systems'
        // tables of ISO-8859-7 differ at 0xA1 and 0xA2).
        EXPECT_EQ(decode_with_codeset(c.bytes, found->codeset),
                  decode_with_codeset(c.bytes, canonical_codeset(c.name)))
            << c.what << ": " << found->name;
        EXPECT_EQ(found->sure, c.sure) << c.what;
    }
}

}  // namespace
}  // namespace ondrel
