/*
 * Checks the text decoders and codeset naming. The built-in decoders cover Windows-1252, UTF-8 and
 * UTF-16LE. decode_with_codeset uses the system's converter for other codesets. canonical_codeset
 * maps the names people give to one spelling per codeset and drops suffixes such as //IGNORE.
 * Every failure is a DecodeError whose offset is the input byte offset where the bad byte,
 * sequence or unit starts; its what() text names the problem and the codeset. Some tests depend on
 * the system: the locale must be C or UTF-8, and the Shift JIS test skips when csShiftJIS is
 * unknown.
 */
#include "reading/decoding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/system_text.h"
#include "reading/codesets.h"

namespace ondrel {
namespace {

using ::testing::HasSubstr;

// Bytes under 0x80 pass through, and each defined high byte becomes its UTF-8 form.
TEST(Windows1252, MapsEveryDefinedByte) {
    EXPECT_EQ(decode_windows1252("abc"), "abc");
    EXPECT_EQ(decode_windows1252("\x80"), "\xE2\x82\xAC");  // euro sign
    EXPECT_EQ(decode_windows1252("\x9F"), "\xC5\xB8");      // Y with diaeresis
    EXPECT_EQ(decode_windows1252("\xA0\xFC"), "\xC2\xA0\xC3\xBC");
    // A UTF-8 byte order mark is read here as three separate Windows-1252 characters, so each byte
    // grows to two.
    EXPECT_EQ(decode_windows1252(std::string("\xEF\xBB\xBF", 3)), "\xC3\xAF\xC2\xBB\xC2\xBF");
}

TEST(Windows1252, EachUndefinedByteFailsAtItsOffset) {
    // Each of these bytes has no character in Windows-1252. Placed after ab, each must fail at
    // offset 2.
    for (const char byte : {'\x81', '\x8D', '\x8F', '\x90', '\x9D'}) {
        try {
            decode_windows1252(std::string("ab") + byte);
            FAIL() << "no error for " << int(static_cast<unsigned char>(byte));
        } catch (const DecodeError& error) {
            EXPECT_EQ(error.offset, 2u);
            // Only a part of the message is matched, not the byte it names.
            EXPECT_THAT(error.what(), HasSubstr("not valid Windows-1252"));
        }
    }
}

TEST(Utf8, AcceptsValidAndRejectsInvalidSequences) {
    // Valid sequences of two, three and four bytes pass through unchanged.
    EXPECT_EQ(decode_utf8("M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x98\x80"),
              "M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x98\x80");
    struct Case {
        std::string bytes;
        std::size_t offset;
    };
    // The offset is where the bad sequence starts. For example, the overlong sequence after x
    // fails at 1, its first byte, not at the byte that breaks it.
    const Case bad[] = {
        {"ab\xFF", 2},            // never valid
        {"a\xC3", 1},             // cut short
        {"\xC0\xAF", 0},          // overlong
        {"x\xE0\x80\xAF", 1},     // overlong
        {"\xED\xA0\x80", 0},      // surrogate
        {"\xF4\x90\x80\x80", 0},  // beyond U+10FFFF
        {"ok\x80", 2},            // lone continuation byte
    };
    for (const auto& c : bad) {
        try {
            decode_utf8(c.bytes);
            FAIL() << "no error";
        } catch (const DecodeError& error) {
            EXPECT_EQ(error.offset, c.offset);
        }
    }
}

TEST(Utf16le, DecodesPairsAndRejectsUnpairedSurrogates) {
    // Units are little-endian, low byte first, so two units of two bytes give two characters.
    EXPECT_EQ(decode_utf16le(std::string("A\0\xFC\0", 4)), "A\xC3\xBC");
    // A high surrogate followed by a low one combine into a single four-byte UTF-8 character.
    EXPECT_EQ(decode_utf16le(std::string("\x3D\xD8\x00\xDE", 4)), "\xF0\x9F\x98\x80");
    struct Case {
        std::string bytes;
        std::size_t offset;
        std::string what;
    };
    // Offsets count bytes, so the second unit starts at 2. A high surrogate followed by an
    // ordinary unit fails at the high surrogate. A trailing odd byte is reported at its own
    // offset.
    const Case bad[] = {
        {std::string("A\0\x3D\xD8", 4), 2,
         "unpaired high surrogate at offset 2 is not valid UTF-16"},
        {std::string("\x00\xDE", 2), 0, "unpaired low surrogate at offset 0 is not valid UTF-16"},
        {std::string("\x3D\xD8"
                     "A\0",
                     4),
         0, "unpaired high surrogate at offset 0 is not valid UTF-16"},
        {std::string("A\0B", 3), 2, "odd number of bytes in UTF-16 text"},
        // A bad unit before the odd byte fails first, as it does when the text comes in pieces.
        {std::string("A\0\x00\xDE"
                     "B",
                     5),
         2, "unpaired low surrogate at offset 2 is not valid UTF-16"},
    };
    for (const auto& c : bad) {
        try {
            decode_utf16le(c.bytes);
            FAIL() << "no error for " << c.what;
        } catch (const DecodeError& error) {
            EXPECT_EQ(error.offset, c.offset);
            EXPECT_EQ(std::string(error.what()), c.what);
        }
    }
}

TEST(SystemDefault, PlainCLocaleCountsAsUtf8) {
    // The tests run under the C locale or a UTF-8 one.
    EXPECT_EQ(system_encoding_name(), "UTF-8");
    // With the C or a UTF-8 locale, valid UTF-8 passes and a lone high byte throws.
    EXPECT_EQ(decode_with_codeset("\xC3\xBC", system_encoding_name()), "\xC3\xBC");
    EXPECT_THROW(decode_with_codeset("\xFC", system_encoding_name()), DecodeError);
}

// The ANSI code pages of Windows, through the system's own converter on either system. (The
// systems' tables differ at the edges: Windows takes 0x98 in code page 1251, iconv does not.)
TEST(SystemDefault, CodePages932And1251DecodeStrictlyWithTheOffsetOfABadByte) {
    // Backslash and tilde pass unchanged under CP932, and each two-byte pair becomes one
    // three-byte UTF-8 character.
    EXPECT_EQ(decode_with_codeset("taro~1\\ \x93\xFA\x96\x7B", "CP932"),
              "taro~1\\ \xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_EQ(decode_with_codeset("\xCC\xE8\xF0", "CP1251"), "\xD0\x9C\xD0\xB8\xD1\x80");
    struct Case {
        std::string bytes, codeset;
        std::size_t offset;
        std::string what;
    };
    // The offset points at the bad byte itself. After ab and a valid pair, 81 followed by a space
    // fails at 4. A lead byte cut off by the end fails at 2.
    const Case bad[] = {
        {"ab\x82\xA0\x81\x20", "CP932", 4, "byte 0x81 at offset 4 is not valid CP932"},
        {"\x93\xFA\x81", "CP932", 2, "byte 0x81 at offset 2 is not valid CP932"},
        {"name,\x81", "CP932", 5, "byte 0x81 at offset 5 is not valid CP932"},
    };
    for (const auto& c : bad) {
        try {
            decode_with_codeset(c.bytes, c.codeset);
            FAIL() << "no error for " << c.what;
        } catch (const DecodeError& error) {
            EXPECT_EQ(error.offset, c.offset);
            EXPECT_EQ(std::string(error.what()), c.what);
        }
    }
}

TEST(SystemDefault, OtherCodesetsDecodeStrictlyThroughIconv) {
    EXPECT_EQ(decode_with_codeset("M\xFCller \xA4", "ISO-8859-15"), "M\xC3\xBCller \xE2\x82\xAC");
    EXPECT_EQ(decode_with_codeset("\x80", "CP1252"), "\xE2\x82\xAC");
    try {
        // Two ASCII bytes plus one valid two-byte pair put the bad last byte at offset 4.
        decode_with_codeset("ab\xA4\xA1\xFF", "EUC-JP");
        FAIL() << "no error";
    } catch (const DecodeError& error) {
        EXPECT_EQ(error.offset, 4u);
    }
    // An unknown codeset name also fails as a DecodeError.
    EXPECT_THROW(decode_with_codeset("x", "NO-SUCH-CODESET"), DecodeError);
}

// Decided by what the codeset does, not by its spelling: any name under which "\" becomes "¥"
// and "~" becomes "‾" decodes as code page 932.
TEST(CodesetNames, EveryNameOfShiftJisDecodesAsCodePage932) {
    if (!system_has_codec("csShiftJIS")) GTEST_SKIP() << "the system has no csShiftJIS";
    for (const char* name :
         {"csShiftJIS", "SHIFT_JIS//IGNORE", "SHIFTJISX0213", "sjis//TRANSLIT", "MS_KANJI"}) {
        // The suffixes //IGNORE and //TRANSLIT are dropped, and every one of these names maps to
        // CP932.
        const std::string codeset = canonical_codeset(name);
        EXPECT_EQ(codeset, "CP932") << name;
        // Under the canonical name, tilde and backslash still decode as themselves.
        EXPECT_EQ(decode_with_codeset("~\\ \x93\xFA", codeset), "~\\ \xE6\x97\xA5") << name;
    }
    // Other codesets stay themselves.
    EXPECT_EQ(canonical_codeset("EUC-JP"), "EUC-JP");
    // The suffix is dropped even when a codeset keeps its own name.
    EXPECT_EQ(canonical_codeset("ISO-8859-15//IGNORE"), "ISO-8859-15");
}

TEST(CodesetNames, AsciiIsStrict) {
    for (const char* name : {"ascii", "US-ASCII", "ANSI_X3.4-1968"}) {
        const std::string codeset = canonical_codeset(name);
        EXPECT_EQ(codeset, "ASCII") << name;
        EXPECT_EQ(decode_with_codeset("plain text\r\n", codeset), "plain text\r\n");
        try {
            // Any byte from 0x80 up fails under ASCII, so here the first byte after M fails, at
            // offset 1.
            decode_with_codeset("M\xC3\xBCller", codeset);
            ADD_FAILURE() << name << ": no error";
        } catch (const DecodeError& error) {
            EXPECT_EQ(std::string(error.what()), "byte 0xC3 at offset 1 is not valid ASCII");
            EXPECT_EQ(error.offset, 1u);
        }
    }
    // The spellings of UTF-8 and Windows-1252 are built in.
    for (const char* name : {"utf8", "UTF-8//IGNORE", "65001", "cp65001"}) {
        // Code page numbers, with or without the cp prefix, reach the same canonical names as the
        // spelled-out names.
        EXPECT_EQ(canonical_codeset(name), "UTF-8") << name;
    }
    for (const char* name : {"windows-1252", "CP1252", "1252"}) {
        EXPECT_EQ(canonical_codeset(name), "CP1252") << name;
    }
}

// UTF-16 is built in, so that every system reads it alike.
TEST(CodesetNames, Utf16IsBuiltIn) {
    const std::string le = std::string("A\0\xFC\0", 4);  // "Aü"
    const std::string be = std::string("\0A\0\xFC", 4);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // With utf-16 or UTF-16, a leading byte order mark sets the byte order. Without one, as for
    // utf16, the bytes are read big-endian.
    const Case cases[] = {
        {"utf-16", "\xFF\xFE" + le},
        {"UTF-16", "\xFE\xFF" + be},
        {"utf16", be},
        {"UTF-16LE", le},
        {"utf-16be", be},
    };
    for (const Case& c : cases) {
        const std::string codeset = canonical_codeset(c.name);
        EXPECT_TRUE(is_built_in_codeset(codeset)) << c.name;
        EXPECT_EQ(decode_with_codeset(c.bytes, codeset), "A\xC3\xBC") << c.name;
    }
    try {
        // The offset counts the byte order mark. Two mark bytes plus two units of two bytes put
        // the lone low surrogate at 6.
        decode_with_codeset("\xFF\xFE" + le + std::string("\x00\xDC", 2), "UTF-16");
        ADD_FAILURE() << "no error";
    } catch (const DecodeError& error) {
        EXPECT_EQ(error.offset, 6u);
        EXPECT_EQ(std::string(error.what()),
                  "unpaired low surrogate at offset 6 is not valid UTF-16");
    }
}

// The encoding names people give work on every system, and decode alike.
TEST(CodesetNames, CommonNamesDecodeAlikeOnEverySystem) {
    struct Case {
        const char* name;
        std::string bytes, text;
    };
    const Case cases[] = {
        {"65001", "M\xC3\xBCller", "M\xC3\xBCller"},
        {"cp850", "M\x81ller", "M\xC3\xBCller"},
        {"ibm850", "M\x81ller", "M\xC3\xBCller"},
        {"gb2312", "\xC4\xE3\xBA\xC3", "\xE4\xBD\xA0\xE5\xA5\xBD"},
        {"windows-1251", "\xCC\xE8\xF0", "\xD0\x9C\xD0\xB8\xD1\x80"},
        {"iso-8859-15", "\xA4", "\xE2\x82\xAC"},
        {"utf-16",
         std::string("\xFF\xFE"
                     "A\0",
                     4),
         "A"},
    };
    for (const Case& c : cases) {
        const std::string codeset = canonical_codeset(c.name);
        // ASSERT stops the test at the first canonical name the system cannot decode, before
        // decoding is tried.
        ASSERT_TRUE(can_decode(codeset)) << c.name;
        EXPECT_EQ(decode_with_codeset(c.bytes, codeset), c.text) << c.name;
    }
    // A name unknown to the system gives false rather than an error.
    EXPECT_FALSE(system_has_codec("klingon"));
}

}  // namespace
}  // namespace ondrel
