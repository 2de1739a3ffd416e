/*
 * Tests the KM converter on its export: UTF-16LE text whose first two lines and last line frame a
 * tab-separated table with a header row. KMTest's read encodes the given UTF-8 text as UTF-16LE
 * before the fixture writes and parses it as "book.csv". read_bytes passes raw bytes for the
 * encoding cases. The cases cover which lines the filter drops, the line breaks it knows, the
 * padding of an odd byte count, UTF-16 errors, and how SendMode picks records for the normal
 * layout and for fax speed dials.
 */
#include "converters/ConvKM.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "converters/layouts.h"
#include "support/converter_fixture.h"
#include "support/encode.h"

namespace ondrel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string kHeader = "SendMode\tName\tFaxPhoneNo\tMailAddress\tMemo";

// A KM export: two preamble lines, the given lines, and the line that closes the table.
std::string km_text(const std::vector<std::string>& table) {
    // This UTF-8 byte-order mark becomes the little-endian mark once encoded, which the big-endian
    // case then swaps.
    std::string text = "\xEF\xBB\xBF@Address book\r\n#Version 3\r\n";
    for (const auto& line : table) text += line + "\r\n";
    return text + "Total entries\r\n";
}

class KMTest : public testing::ConverterFixture<KMConverter> {
protected:
    KMTest() : ConverterFixture(kKMMaker) {}
    std::string write(const std::string& bytes) { return dir.write("book.csv", bytes); }
    RecordList read_bytes(const std::string& bytes) { return ConverterFixture::read(bytes); }
    // The export as UTF-16LE.
    RecordList read(const std::string& text) { return read_bytes(testing::utf16le(text)); }
    // The "Name" of each record, "-" where absent.
    std::vector<std::string> names(const RecordList& records) {
        std::vector<std::string> result;
        for (const auto& record : records) {
            const auto name = record.find("Name");
            // A record with no Name key is shown as "-", so it still counts in the list.
            result.push_back(name ? std::string(*name) : "-");
        }
        return result;
    }
};

TEST_F(KMTest, FramingLinesAreDropped) {
    struct Case {
        const char* rule;
        std::string text;
        std::vector<std::string> names;
    };
    // Worked case "two kept lines": a trailing break starts no line, so "Fax\tA" is the last line
    // and is dropped as the closing line. That leaves only the header and no records. Inside the
    // table, empty lines and lines that start with "@", "#" or a double quote are dropped without
    // ending it.
    const Case cases[] = {
        {"preamble, header, five data lines, closing line",
         km_text({kHeader, "Fax\tA", "Fax\tB", "Fax\tC", "Fax\tD", "Fax\tE"}),
         {"A", "B", "C", "D", "E"}},
        {"header on line 2 is skipped with the preamble",
         "pre\r\n" + kHeader + "\r\nName\tSendMode\r\nX\tFax\r\nend\r\n",
         {"X"}},
        {"an empty first line counts as line 1",
         "\r\n" + kHeader + "\r\n" + kHeader + "\r\nFax\tA\r\nend\r\n",
         {"A"}},
        {"one kept line", "a\nb\n" + kHeader + "\n", {}},
        {"two kept lines", "a\nb\n" + kHeader + "\nFax\tA\n", {}},
        {"marker and empty lines between data lines do not end the table",
         km_text({kHeader, "Fax\tA", "@group", "", "#note", "\"Fax\"\tQuoted", "Fax\tB"}),
         {"A", "B"}},
        {"a line of blanks is kept and becomes a record",
         km_text({kHeader, "   ", "Fax\tA"}),
         {"-", "A"}},
        {"VT, FF, NEL, U+2028 and U+2029 break lines",
         km_text({kHeader,
                  "Fax\tA\x0b"
                  "Fax\tB\x0c"
                  "Fax\tC\xC2\x85"
                  "Fax\tD\xE2\x80\xA8"
                  "Fax\tE\xE2\x80\xA9"
                  "Fax\tF"}),
         {"A", "B", "C", "D", "E", "F"}},
        {"U+001C to U+001E and lone CR or LF break lines",
         km_text({kHeader,
                  "Fax\tA\x1c"
                  "Fax\tB\x1d"
                  "Fax\tC\x1e"
                  "Fax\tD\r"
                  "Fax\tE\n"
                  "Fax\tF"}),
         {"A", "B", "C", "D", "E", "F"}},
        {"a break at the very end starts no line", "a\nb\n" + kHeader + "\nFax\tA\nlast", {"A"}},
        {"non-ASCII names pass unchanged",
         km_text({kHeader, "Fax\tM\xC3\xBCller \xE5\xB1\xB1\xE7\x94\xB0"}),
         {"M\xC3\xBCller \xE5\xB1\xB1\xE7\x94\xB0"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names(read(c.text)), c.names) << c.rule;
        // Reading writes nothing beside the export.
        EXPECT_EQ(dir.listing(), "book.csv\n") << c.rule;
    }
}

TEST_F(KMTest, TracesTheSizeAndEachKeptLine) {
    read(km_text({kHeader, "Fax\tA"}));
    // The first traced value is the byte size of the file as written.
    const std::size_t size = testing::utf16le(km_text({kHeader, "Fax\tA"})).size();
    EXPECT_EQ(traced(),
              std::to_string(size) + "\n" + kHeader + "\nFax\tA\n" + "SendMode=Fax, Name=A\n");
}

TEST_F(KMTest, AnEmptyExportHasNoLines) {
    // For empty input only the size 0 is traced.
    EXPECT_TRUE(read_bytes("").empty());
    EXPECT_EQ(traced(), "0\n");
}

TEST_F(KMTest, AnOddSizeIsPaddedInMemoryOnly) {
    // One stray byte after the last line break.
    const std::string text = "p1\r\np2\r\n" + kHeader + "\r\nFax\tA\r\nFax\tB\r\n";
    std::string bytes = testing::utf16le(text);
    const std::size_t even = bytes.size();
    bytes += 'Z';  // decodes, with the added zero byte, to a one-character last line
    // Reading twice shows that the padding byte goes only to the data in memory: the file keeps
    // even + 1 bytes each time.
    for (int run = 0; run < 2; ++run) {
        const RecordList records = read_bytes(bytes);
        EXPECT_EQ(names(records), (std::vector<std::string>{"A", "B"}));
        const std::string lines = traced();
        EXPECT_EQ(lines.substr(0, lines.find(kHeader)),
                  std::to_string(even + 1) + "\nappend data\n" + std::to_string(even + 2) + "\n");
        EXPECT_EQ(testing::read_file(dir.file("book.csv")).size(), even + 1);
    }
    // A stray "@" makes a frame line instead, so the line before it closes the table.
    EXPECT_EQ(names(read_bytes(testing::utf16le(text) + "@")), (std::vector<std::string>{"A"}));
}

TEST_F(KMTest, BadBytesFailNamingTheLine) {
    const std::string path = dir.file("book.csv");
    const std::string good = testing::utf16le("p1\r\np2\r\n" + kHeader + "\r\nFax\t");
    EXPECT_EQ(failure([&] { read_bytes(good + std::string("\x00\xDC", 2)); }),
              path + ": line 4: unpaired low surrogate at offset " + std::to_string(good.size()) +
                  " is not valid UTF-16");
    EXPECT_EQ(failure([&] {
                  // 00 D8 is a high surrogate, but the unit after it, "A\0", is an ordinary
                  // character.
                  read_bytes(good + std::string("\x00\xD8"
                                                "A\0",
                                                4));
              }),
              path + ": line 4: unpaired high surrogate at offset " + std::to_string(good.size()) +
                  " is not valid UTF-16");
    EXPECT_EQ(failure([&] {
                  // Columns count characters from 1: F, a, x, tab and A are columns 1 to 5, so the
                  // NUL is in column 6. The line is 4 because the two preamble lines and the
                  // header come first.
                  read(km_text({kHeader, std::string("Fax\tA\0B", 7), "Fax\tC"}));
              }),
              path + ": line 4: NUL character at column 6");
    // The message adds the system's error text after the path.
    EXPECT_EQ(failure([&] { converter.csv_to_dictlist(dir.file("missing.csv")); }),
              dir.file("missing.csv") + ": cannot open the file: No such file or directory");
}

// A KM table saved in another encoding would decode into one long line: no contact, and a
// "Failed!" that replaces a good earlier output.
TEST_F(KMTest, AnExportInAnotherEncodingFails) {
    const std::string text = km_text({kHeader, "Fax\tA"});
    std::string big_endian;
    for (const char unit : testing::utf16le(text)) big_endian += unit;
    // Swapping each byte pair turns every UTF-16LE unit, the byte-order mark included, into its
    // big-endian form. substr(2) then removes the mark for the unmarked case.
    for (std::size_t i = 0; i + 1 < big_endian.size(); i += 2)
        std::swap(big_endian[i], big_endian[i + 1]);
    const std::string little =
        ": line 1: the export is UTF-16 big-endian text; a KM export is "
        "UTF-16 little-endian";
    const struct {
        const char* what;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"UTF-8", text,
         ": line 1: the export is not UTF-16 text; a KM export is UTF-16 little-endian"},
        {"UTF-16BE with its byte-order mark", big_endian, little},
        {"UTF-16BE without one", big_endian.substr(2), little},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failure([&] { read_bytes(c.bytes); }), path() + c.reason) << c.what;
    }
}

TEST_F(KMTest, AFramingLineInsideAQuotedValueFails) {
    EXPECT_EQ(failure([&] {
                  read(km_text({kHeader, "Fax\t\"A", "", "B\"", "Fax\tC"}));
              }),
              path() +
                  ": line 4: a quoted value runs over line 5, which the maker's line filter "
                  "drops");
    EXPECT_EQ(names(read(km_text({kHeader, "Fax\t\"A", "B\"", "Fax\tC"}))),
              (std::vector<std::string>{"A\nB", "C"}));
}

TEST_F(KMTest, NormalLayoutTakesFaxAndEmailContacts) {
    const RecordList records = read(km_text({
        kHeader,
        "Fax\tFront Desk\t111\t\tm",
        "Email\tSales\t222\ts@x",
        "fax\tLower",
        "Fax \tTrailing",
        "\tEmpty mode",
        "Fax\t   \t333",
        "Fax\t\xE3\x80\x80\xE3\x80\x80",
        "Email\t A, B \t\ta@x",
        "Fax\tNo Number\t\t",
    }));
    // Drains the read's trace, so the check below sees only what the mapping traces.
    traced();
    const Rows rows = converter.dict_to_normal(records, "Local");
    // SendMode must be exactly "Fax" or "Email": "fax", "Fax " and empty are traced as skipped and
    // give no row. The Name fills both the name column and a later column. A Name of blanks,
    // ideographic spaces included, becomes "No Name" in the first while the second keeps it. A
    // name with a comma is quoted, and Memo is not written.
    EXPECT_THAT(
        rows, ElementsAre(kNormalHeader,
                          "Single,,Front Desk,,,Front Desk,111,,,,21,NA,,,,,,Local,Local,,",
                          "Single,,Sales,,,Sales,222,s@x,,,21,NA,,,,,,Local,Local,,",
                          "Single,,No Name,,,   ,333,,,,21,NA,,,,,,Local,Local,,",
                          "Single,,No Name,,,\xE3\x80\x80\xE3\x80\x80,,,,,21,NA,,,,,,Local,Local,,",
                          "Single,,\" A, B \",,,\" A, B \",,a@x,,,21,NA,,,,,,Local,Local,,",
                          "Single,,No Number,,,No Number,,,,,21,NA,,,,,,Local,Local,,"));
    // rows[0] is the header, which is not traced. Data rows are traced in order, with the skip
    // lines where the skipped records stood.
    const auto line = [&](std::size_t i) { return std::string(rows[i]) + "\n"; };
    EXPECT_EQ(traced(), line(1) + line(2) +
                            "Not a fax or email : fax\nNot a fax or email : Fax \n"
                            "Not a fax or email : \n" +
                            line(3) + line(4) + line(5) + line(6));
}

TEST_F(KMTest, SpeedDialsTakeFaxContactsOnly) {
    const RecordList records = read(km_text({
        kHeader,
        "Fax\tFront Desk\t111",
        "Email\tSales\t222\ts@x",
        "FAX\tUpper\t333",
        "Fax\t \t",
        "Fax\tLast\t444",
    }));
    traced();
    // Only SendMode "Fax" counts, so "FAX" and "Email" give no row. A blank name becomes "No
    // Name", and a missing number leaves off the "|". Nothing is traced.
    EXPECT_THAT(converter.dict_to_speed(records),
                ElementsAre(kSpeedHeader, "FaxSpeedDial,Front Desk,,0,,111|",
                            "FaxSpeedDial,No Name,,1,,", "FaxSpeedDial,Last,,2,,444|"));
    EXPECT_EQ(traced(), "");
}

TEST_F(KMTest, RequiredColumns) {
    const std::string path = dir.file("book.csv");
    // No SendMode column: the normal layout fails at the first record, speed dials are empty.
    const RecordList no_mode = read(km_text({"Name\tFaxPhoneNo", "A\t1"}));
    EXPECT_EQ(failure([&] { converter.dict_to_normal(no_mode, "Local"); }),
              "line 4: the record has no \"SendMode\" value");
    // No record has SendMode "Fax", so every record is passed over before its Name would be
    // needed.
    EXPECT_THAT(converter.dict_to_speed(no_mode), ElementsAre(kSpeedHeader));
    // No Name column: both layouts fail at the first record that passes the filter.
    const RecordList no_name = read(km_text({"SendMode\tFaxPhoneNo", "Phone\t0", "Fax\t1"}));
    EXPECT_EQ(failure([&] { converter.dict_to_normal(no_name, "Local"); }),
              "line 5: the record has no \"Name\" value");
    EXPECT_EQ(failure([&] { converter.dict_to_speed(no_name); }),
              "line 5: the record has no \"Name\" value");
}

}  // namespace
}  // namespace ondrel
