#include "reading/file_reading.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "errors/conversion_error.h"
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

// Most printers write UTF-8 whatever the system's code page is.
TEST(CodesetForExport, UnmarkedUtf8IsReadAsUtf8OnSystemsThatUseAnotherEncoding) {
    struct Case {
        const char* what;
        std::string bytes, given, system, expected;
    };
    const Case cases[] = {
        {"UTF-8 under code page 1252", "Anna M\xC3\xBCller", "", "CP1252", "UTF-8"},
        {"UTF-8 under code page 932", "\xE3\x80\x80,1", "", "CP932", "UTF-8"},
        {"plain ASCII keeps the system's", "Anna Muller", "", "CP1252", "CP1252"},
        {"not UTF-8 keeps the system's", "Anna M\xFCller", "", "CP1252", "CP1252"},
        {"code page 932 keeps the system's", "\x93\xFA\x96\x7B", "", "CP932", "CP932"},
        {"a UTF-8 system is unchanged", "M\xFCller", "", "UTF-8", "UTF-8"},
        {"--encoding decides", "Anna M\xC3\xBCller", "windows-1252", "CP1252", "CP1252"},
        {"--encoding decides on UTF-8 systems", "M\xFCller", "latin1", "UTF-8", "latin1"},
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
    EXPECT_EQ(suggested("\x81\xFC", "CP1252"), "");
    EXPECT_EQ(suggested("\x81\xFC", "CP932"), "windows-1252");
}

}  // namespace
}  // namespace ondrel
