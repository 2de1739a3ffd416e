#include "reading/export_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "errors/decode_error.h"
#include "platform/system_text.h"
#include "reading/codesets.h"
#include "reading/text_stream.h"
#include "support/block_size.h"
#include "support/failure.h"
#include "support/temp_dir.h"

namespace ondrel {
namespace {

// The text of a source as ExportText gives it, block by block.
std::string text_of(ByteSource& bytes, const std::string& codeset) {
    ExportText text(bytes, codeset);
    std::string whole;
    while (text.next_block(whole)) {
    }
    return whole;
}

void append_to(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

// Whatever the file becomes while it is read, the reading of it fails: it never gives the
// text of two files, or of a file that is no longer there in full.
TEST(ExportFile, AFileThatChangesWhileItIsReadFailsTheReading) {
    struct Case {
        const char* what;
        void (*change)(const std::string& path);
    };
    const Case cases[] = {
        {"truncated", [](const std::string& path) { std::filesystem::resize_file(path, 10); }},
        {"appended to", [](const std::string& path) { append_to(path, "more,0,\n"); }},
        {"written in place",
         [](const std::string& path) {
             std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
             file.seekp(2);
             file << "XX";
             file.close();
             // Past the clock's step, so that the time of writing tells.
             const auto written = std::filesystem::last_write_time(path);
             std::filesystem::last_write_time(path, written + std::chrono::seconds(2));
         }},
        {"written in place, its time of writing put back",
         [](const std::string& path) {
             const auto written = std::filesystem::last_write_time(path);
             // Past the clock's step, so that the time of the change tells.
             std::this_thread::sleep_for(std::chrono::milliseconds(50));
             std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
             file.seekp(2);
             file << "XX";
             file.close();
             std::filesystem::last_write_time(path, written);
         }},
    };
    testing::TempDir dir;
    const testing::BlockSize blocks(64);
    for (const Case& c : cases) {
        const std::string path = dir.write("book.csv", std::string(1000, 'a') + "\n");
        ExportFile file(path);
        ExportText text(file, "UTF-8");
        std::string read;
        ASSERT_TRUE(text.next_block(read));
        c.change(path);
        EXPECT_EQ(testing::failure_of([&] {
                      while (text.next_block(read)) {
                      }
                  }),
                  path + ": the export changed while it was read")
            << c.what;
    }
}

TEST(ExportFile, AFileRenamedOverThePathChangesNothing) {
    testing::TempDir dir;
    const std::string path = dir.write("book.csv", "first file\n");
    ExportFile file(path);
    const std::string other = dir.write("other.csv", "the other file\n");
    std::error_code refused;
    std::filesystem::rename(other, path, refused);
    if (refused) GTEST_SKIP() << "this system does not rename over a file held open";
    EXPECT_EQ(text_of(file, "UTF-8"), "first file\n");
    // Every reading again reads the file as it was opened.
    EXPECT_EQ(text_of(file, "UTF-8"), "first file\n");
}

// A text of each codec, and one that cuts every way a block can be cut: a character, a
// surrogate pair, a shift state, a CR LF, CR-only line ends.
TEST(ExportText, EveryBlockSizeGivesTheTextOfTheWholeFile) {
    struct Case {
        const char* codeset;
        std::string bytes;
    };
    // Kanji between escapes, over a line feed, as the codeset allows.
    std::string kanji = "\x1B$B";
    for (int i = 0; i < 10; ++i) kanji += "0!";
    kanji += "\n0!0!\x1B(B";
    const Case cases[] = {
        {"UTF-8", "na\xC3\xAFve\r\n\xF0\x9F\x98\x80,\xE2\x82\xAC\rx"},
        {"CP1252", "M\xFCller\r\n\x80\rx"},
        {"UTF-16LE", std::string("a\0\r\0\n\0\x3D\xD8\x00\xDE\xE9\0", 12)},
        {"UTF-16", std::string("\xFE\xFF\0a\xD8\x3D\xDE\x00\0\n", 10)},
        {"ISO-2022-JP", "name,fax\n\"" + kanji + "\",1\n" + kanji},
        {"ISO-8859-15", "M\xFCller\r\xA4\rnext\r"},
        {"CP932", "\x93\xFA\x96\x7B,\x82\xA0\r\n\x83\x5C"},
    };
    testing::TempDir dir;
    for (const Case& c : cases) {
        if (!can_decode(canonical_codeset(c.codeset))) {
            continue;  // Windows decodes ISO-2022-JP (code page 50220) only leniently
        }
        const std::string path = dir.write("text", c.bytes);
        const std::string whole = decode_with_codeset(c.bytes, canonical_codeset(c.codeset));
        for (std::size_t size = 1; size <= c.bytes.size() + 1; ++size) {
            const testing::BlockSize blocks(size);
            ExportFile file(path);
            EXPECT_EQ(text_of(file, canonical_codeset(c.codeset)), whole)
                << c.codeset << ", blocks of " << size;
        }
    }
}

// ISO-2022-JP keeps its shift state over a block's end: decoded as the system's converter
// decodes the whole file.
TEST(ExportText, AShiftStateCarriesOverTheEndOfABlock) {
    if (!system_has_codec("ISO-2022-JP")) {
        GTEST_SKIP() << "Windows decodes ISO-2022-JP (code page 50220) only leniently";
    }
    std::string bytes;
    while (bytes.size() < 5 * export_block_bytes())
        bytes += "name" + std::to_string(bytes.size()) + ",1\n";
    bytes += "\"\x1B$B";
    for (int i = 0; i < 10; ++i) bytes += "0!";
    bytes += "\n";
    for (int i = 0; i < 40000; ++i) bytes += "0!";
    bytes += "\x1B(B\",2\n";
    testing::TempDir dir;
    ExportFile file(dir.write("book.csv", bytes));
    EXPECT_EQ(text_of(file, "ISO-2022-JP"), decode_with_system_codec(bytes, "ISO-2022-JP"));
}

TEST(ExportText, ABadByteFailsAtItsOffsetInTheWholeFileWhateverTheBlocks) {
    const std::string bytes = "abc\r\ndef\xFFghi";
    testing::TempDir dir;
    const std::string path = dir.write("text", bytes);
    for (std::size_t size = 1; size <= bytes.size(); ++size) {
        const testing::BlockSize blocks(size);
        ExportFile file(path);
        try {
            text_of(file, "UTF-8");
            ADD_FAILURE() << "no error, blocks of " << size;
        } catch (const DecodeError& error) {
            EXPECT_EQ(error.offset, 8u) << "blocks of " << size;
            EXPECT_STREQ(error.what(), "byte 0xFF at offset 8 is not valid UTF-8")
                << "blocks of " << size;
        }
    }
}

}  // namespace
}  // namespace ondrel
