/*
 * Checks that splitting text into lines and decoding an export in blocks give the same result
 * whatever the block size. `Pieces` feeds a string to `LineStream` a fixed number of bytes at a
 * time. `lines_of` renders each line with its ending, and the cases run every size from one byte
 * up. `streamed_text` opens an `ExportFile`, wraps it in an `ExportText` for a codeset, calls
 * `check`, then drains `next_block`. Its text, or the offset and message of its `DecodeError`,
 * must match `decode_with_codeset` over the whole bytes.
 */
#include "reading/text_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converters/ConvKM.h"
#include "errors/decode_error.h"
#include "reading/codesets.h"
#include "reading/export_file.h"
#include "support/temp_dir.h"

namespace ondrel {
namespace {

// A text handed over `size` bytes at a time.
class Pieces : public TextSource {
public:
    Pieces(std::string_view text, std::size_t size) : text_(text), size_(size) {}
    // Appends rather than replaces, as the readers collect the whole text. `substr` clamps the
    // last piece: "abcde" in pieces of 2 gives "ab", "cd", "e", then false once `pos_` reaches 6.
    bool next_block(std::string& out) override {
        if (pos_ >= text_.size()) return false;
        out.append(text_.substr(pos_, size_));
        pos_ += size_;
        return true;
    }

private:
    std::string_view text_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Each line as "text|end".
std::vector<std::string> lines_of(TextSource& source, FindLineBreak find_break) {
    // Joining text and ending with "|" shows where the line ends and what ended it. A last line
    // without an ending shows as "d|".
    std::vector<std::string> lines;
    LineStream stream(source, find_break);
    for (TextLine line; stream.next(line);) {
        lines.push_back(std::string(line.text) + "|" + std::string(line.end));
    }
    return lines;
}

// Size 1 cuts between every pair of bytes, including inside CR LF and inside the multi-byte
// breaks. Every larger size moves the cuts.
TEST(LineStream, BlocksOfAnySizeGiveTheLinesOfTheWholeText) {
    struct Case {
        const char* what;
        std::string text;
        FindLineBreak find_break;
        std::vector<std::string> lines;
    };
    // In "CR CR LF", the first CR ends a line alone and the next CR LF ends an empty line. The
    // last KM case uses ©, whose first byte 0xC2 is also NEL's first byte, and an em dash, whose
    // first two bytes are also LS's first two. Neither is a break.
    const Case cases[] = {
        {"each line end", "a\r\nb\rc\nd", find_line_end, {"a|\r\n", "b|\r", "c|\n", "d|"}},
        {"empty lines", "\r\n\r\n\n", find_line_end, {"|\r\n", "|\r\n", "|\n"}},
        {"a CR last", "x\r", find_line_end, {"x|\r"}},
        {"CR CR LF", "x\r\r\ny", find_line_end, {"x|\r", "|\r\n", "y|"}},
        {"a long line",
         std::string(40, 'v') + "\r\nw",
         find_line_end,
         {std::string(40, 'v') + "|\r\n", "w|"}},
        {"KM breaks",
         "a\xC2\x85"
         "b\xE2\x80\xA8"
         "c\r\nd\x0B"
         "e\x1E",
         find_km_break,
         {"a|\xC2\x85", "b|\xE2\x80\xA8", "c|\r\n", "d|\x0B", "e|\x1E"}},
        {"KM text that only looks like a break",
         "\xC2\xA9\xE2\x80\x94z",
         find_km_break,
         {"\xC2\xA9\xE2\x80\x94z|"}},
    };
    for (const Case& c : cases) {
        for (std::size_t size = 1; size <= c.text.size(); ++size) {
            Pieces pieces(c.text, size);
            EXPECT_EQ(lines_of(pieces, c.find_break), c.lines) << c.what << ", blocks of " << size;
        }
    }
}

// `Pieces` returns false on its first call, so the stream yields no line, not one empty line.
TEST(LineStream, AnEmptyTextHasNoLine) {
    Pieces pieces("", 1);
    EXPECT_TRUE(lines_of(pieces, find_line_end).empty());
}

// The text of a file as ExportText gives it, block by block, after checking it.
std::string streamed_text(const std::string& path, const std::string& codeset) {
    ExportFile file(path);
    ExportText text(file, codeset);
    // `check` is called before any block is read, in the order these tests require.
    text.check();
    std::string whole;
    while (text.next_block(whole)) {
    }
    return whole;
}

TEST(ExportText, ACharacterCutByTheEndOfABlockDecodesWhole) {
    struct Case {
        const char* what;
        std::string codeset;
        std::string unit;       // a character of one unit, to fill with
        std::string character;  // the character to cut
        std::size_t before;     // bytes of it before the block's end
    };
    const Case cases[] = {
        {"two UTF-8 bytes", "UTF-8", "a", "\xC3\xBC", 1},
        {"four UTF-8 bytes, cut after one", "UTF-8", "a", "\xF0\x9F\x98\x80", 1},
        {"four UTF-8 bytes, cut after three", "UTF-8", "a", "\xF0\x9F\x98\x80", 3},
        {"a UTF-16LE surrogate pair", "UTF-16LE", std::string("a\0", 2),
         std::string("\x3D\xD8\x00\xDE", 4), 2},
        {"a UTF-16BE surrogate pair", "UTF-16BE", std::string("\0a", 2),
         std::string("\xD8\x3D\xDE\x00", 4), 2},
    };
    testing::TempDir dir;
    for (const Case& c : cases) {
        std::string bytes;
        while (bytes.size() + c.before < export_block_bytes()) bytes += c.unit;
        // The trailing unit puts the cut character in the middle of the text, not at the end of
        // the file.
        bytes += c.character + c.unit;
        const std::string path = dir.write("text", bytes);
        EXPECT_EQ(streamed_text(path, c.codeset), decode_with_codeset(bytes, c.codeset)) << c.what;
    }
}

TEST(ExportText, ByteOrderMarksAndOddSizesReadAsInTheWholeText) {
    testing::TempDir dir;
    // Little- and big-endian marks both decode "ab" with the mark dropped. Unmarked "\0a" reads as
    // "a", that is, big-endian.
    const std::string marked_le = std::string(
        "\xFF\xFE"
        "a\0b\0",
        6);
    const std::string marked_be = std::string("\xFE\xFF\0a\0b", 6);
    EXPECT_EQ(streamed_text(dir.write("le", marked_le), "UTF-16"), "ab");
    EXPECT_EQ(streamed_text(dir.write("be", marked_be), "UTF-16"), "ab");
    EXPECT_EQ(streamed_text(dir.write("unmarked", std::string("\0a", 2)), "UTF-16"), "a");
}

TEST(ExportText, ABadByteInALaterBlockFailsAsInTheWholeText) {
    struct Case {
        const char* what;
        std::string codeset;
        std::string bytes;
    };
    // 100 bytes past one block, so each bad byte sits in the second block.
    const std::string filler(export_block_bytes() + 100, 'a');
    const Case cases[] = {
        {"UTF-8", "UTF-8", filler + "\xFF"},
        {"UTF-8 cut at the end", "UTF-8", filler + "\xC3"},
        {"Windows-1252", "CP1252", filler + "\x81"},
        {"ASCII", "ASCII", filler + "\xE9"},
        {"a UTF-16LE low surrogate alone", "UTF-16LE", filler + std::string("\x00\xDC", 2)},
    };
    testing::TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.write("text", c.bytes);
        std::string whole_failure;
        try {
            // The whole-text decode gives the expected offset and message. The assert below makes
            // sure every case really fails.
            decode_with_codeset(c.bytes, c.codeset);
        } catch (const DecodeError& error) {
            whole_failure = std::to_string(error.offset) + " " + error.what();
        }
        ASSERT_FALSE(whole_failure.empty()) << c.what;
        try {
            streamed_text(path, c.codeset);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const DecodeError& error) {
            // Offset and message are compared as one string, so both must agree with the
            // whole-text failure.
            EXPECT_EQ(std::to_string(error.offset) + " " + error.what(), whole_failure) << c.what;
        }
    }
}

}  // namespace
}  // namespace ondrel
