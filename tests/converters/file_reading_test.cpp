/*
 * Tests how read_text_file reports a bad byte or an unreadable path, and how line_of_offset turns
 * a byte offset into a line number.
 */
#include "file_reading.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "conversion_error.h"
#include "temp_dir.h"

namespace ondrel {
namespace {

TEST(ReadTextFile, NamesFileLineAndOffsetOfABadByte) {
    testing::TempDir dir;
    const std::string path = dir.write("book.abk", "one\r\ntwo\nth\x81ree\n");
    try {
        read_text_file(path, Encoding::windows1252);
        FAIL() << "no error";
    } catch (const ConversionError& error) {
        EXPECT_EQ(std::string(error.what()),
                  path + ": line 3: byte 0x81 at offset 11 is not valid Windows-1252");
    }
}

TEST(ReadTextFile, AMissingFileIsAConversionError) {
    testing::TempDir dir;
    EXPECT_THROW(read_text_file(dir.file("missing.csv"), Encoding::utf8), ConversionError);
    EXPECT_THROW(read_file_bytes(dir.path().string()), ConversionError);
}

TEST(LineOfOffset, CountsEachKindOfLineEndOnce) {
    EXPECT_EQ(line_of_offset("a\r\nb\rc\nd", 0), 1u);
    EXPECT_EQ(line_of_offset("a\r\nb\rc\nd", 3), 2u);
    EXPECT_EQ(line_of_offset("a\r\nb\rc\nd", 5), 3u);
    EXPECT_EQ(line_of_offset("a\r\nb\rc\nd", 7), 4u);
}

}  // namespace
}  // namespace ondrel
