/*
 * Tests the UTF-8 text helpers: which code points count as white space, trimming and blankness,
 * cutting to a number of code points, splitting on line ends, and comparing while ignoring ASCII
 * case. Cases give code points through the local utf8 helper rather than as raw bytes.
 */
#include "reading/text.h"

#include <gtest/gtest.h>

#include "reading/text_stream.h"

namespace ondrel {
namespace {

// Encodes one code point with append_utf8, so a case can name a code point instead of writing out
// its bytes.
std::string utf8(char32_t code_point) {
    std::string text;
    append_utf8(text, code_point);
    return text;
}

TEST(WhiteSpace, ExactlyTheListedCodePoints) {
    const char32_t white[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x1C,   0x1D,
                              0x1E,   0x1F,   0x20,   0x85,   0xA0,   0x1680, 0x2000,
                              0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    // The failure message prints the code point in hex.
    for (char32_t c : white) EXPECT_TRUE(is_white_space(c)) << std::hex << static_cast<unsigned>(c);
    // Neighbours of the listed code points, such as 0x08 and 0x0E around the run 0x09 to 0x0D and
    // 0x200B just past 0x200A, must not count.
    const char32_t other[] = {0x00,   0x08,   0x0E,   0x1B,   0x21,   0x84,
                              0x86,   0x9F,   0xA1,   0x180E, 0x1FFF, 0x200B,
                              0x2027, 0x202A, 0x2060, 0x2FFF, 0x3001, 0xFEFF};
    for (char32_t c : other)
        EXPECT_FALSE(is_white_space(c)) << std::hex << static_cast<unsigned>(c);
}

TEST(Trim, RemovesWhiteSpaceCodePointsAtBothEnds) {
    struct Case {
        std::string text, trimmed;
    };
    const Case cases[] = {
        {"", ""},
        {" \t ", ""},
        {"  Front Desk \t", "Front Desk"},
        {utf8(0x3000) + "Name" + utf8(0x3000), "Name"},
        {utf8(0xA0) + utf8(0x2028) + "x" + utf8(0x85), "x"},
        {"M\xC3\xBCller ", "M\xC3\xBCller"},
        // U+00A0 is white space, but its UTF-8 bytes inside another character are not.
        {"\xE3\x82\xA0", "\xE3\x82\xA0"},
        {utf8(0x200B) + "x", utf8(0x200B) + "x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trim(c.text), c.trimmed) << c.text;
        // is_blank must agree with trim: blank exactly when nothing is left after trimming.
        EXPECT_EQ(is_blank(c.text), c.trimmed.empty()) << c.text;
    }
}

TEST(FirstCodePoints, CutsOnCharactersNotBytes) {
    EXPECT_EQ(first_code_points("abcdef", 3), "abc");
    EXPECT_EQ(first_code_points("ab", 3), "ab");
    // Three two-byte characters cut to 2 keep 4 bytes, not 2.
    EXPECT_EQ(first_code_points("\xC3\xBC\xC3\xBC\xC3\xBC", 2), "\xC3\xBC\xC3\xBC");
    EXPECT_EQ(first_code_points("\xF0\x9F\x98\x80z", 1), "\xF0\x9F\x98\x80");
}

TEST(SplitLines, CrLfLfAndCrEachEndOneLine) {
    const auto lines = split_lines("a\r\nb\nc\rd");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "a");
    EXPECT_EQ(lines[0].end, "\r\n");
    EXPECT_EQ(lines[1].end, "\n");
    EXPECT_EQ(lines[2].end, "\r");
    EXPECT_EQ(lines[3].text, "d");
    EXPECT_EQ(lines[3].end, "");
    // A final line end starts no empty line, and "\n\r\n\r" gives three lines because "\r\n" is a
    // single end.
    EXPECT_EQ(split_lines("a\n").size(), 1u);
    EXPECT_EQ(split_lines("").size(), 0u);
    EXPECT_EQ(split_lines("\n\r\n\r").size(), 3u);
}

TEST(EqualsIgnoringAsciiCase, ComparesLetters) {
    EXPECT_TRUE(equals_ignoring_ascii_case("LoCaL", "local"));
    EXPECT_FALSE(equals_ignoring_ascii_case("locals", "local"));
    // A digit does not match a letter, even one that looks like it.
    EXPECT_FALSE(equals_ignoring_ascii_case("l0cal", "local"));
}

}  // namespace
}  // namespace ondrel
