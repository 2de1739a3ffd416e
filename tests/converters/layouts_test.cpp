/*
 * Tests the helpers that turn contact records into the normal and speed-dial CSV layouts: quoting
 * a field, the NormalRows and SpeedRows builders, and the blank-name fallback. Each builder starts
 * from its header row. Each add call appends one row built from the record and a list of values.
 * take() returns the header followed by the rows in the order they were added.
 */
#include "converters/layouts.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

// A field is quoted only when it holds a comma, a double quote, LF or CR, and an inner quote is
// doubled, as in say "hi" becoming "say ""hi""". Spaces at either end and a trailing bar are
// written unchanged.
TEST(AppendField, QuotesOnlyFieldsThatWouldShiftColumns) {
    struct Case {
        std::string value, written;
    };
    const Case cases[] = {
        {"", ""},
        {"Front Desk", "Front Desk"},
        {" padded ", " padded "},
        {"Acme, Inc.", "\"Acme, Inc.\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
        {"0312|", "0312|"},
    };
    for (const auto& c : cases) {
        std::string row;
        append_field(row, c.value);
        EXPECT_EQ(row, c.written) << c.value;
    }
}

TEST(NormalRows, HeaderAloneForNoContacts) {
    EXPECT_EQ(NormalRows("Local", RecordList()).take(), Rows{kNormalHeader});
}

// A record for the row builders, which take the line of the contact from it.
RecordList one_record() {
    RecordList list;
    list.start_record(std::make_shared<FieldNames>(), 3);
    return list;
}

// Only the exact name "Local" gives Local,Local. Any other name, including an empty one or
// "local", gives Custom followed by the name. Each row ends with two empty fields.
TEST(NormalRows, AddressBookPairAndTrailingComma) {
    struct Case {
        std::string addr_name, tail;
    };
    const Case cases[] = {
        {"Local", ",Local,Local,,"},
        {"Sales", ",Custom,Sales,,"},
        {"", ",Custom,,,"},
        {"local", ",Custom,local,,"},
        {"Sales, North", ",Custom,\"Sales, North\",,"},
    };
    for (const auto& c : cases) {
        NormalRows rows(c.addr_name, RecordList());
        const RecordList record = one_record();
        rows.add(record.back(), {});
        const Rows result = rows.take();
        ASSERT_EQ(result.size(), 2u);
        EXPECT_EQ(result[1], "Single,,,,,,,,,,21,NA,,,,," + c.tail) << c.addr_name;
    }
}

TEST(NormalRows, EveryColumnInItsPlace) {
    NormalRows rows("Local", RecordList());
    const RecordList record = one_record();
    // The seven values land in columns 2, 3, 5, 6, 7, 8 and 16. Column 4 stays empty, and the
    // constant 21 and NA sit in columns 11 and 12.
    rows.add(record.back(), {"id1", "Front Desk", "Desk", "Front", "0312", "a@b.c", "Acme, Inc."});
    const Rows result = rows.take();
    EXPECT_EQ(
        result[1],
        "Single,id1,Front Desk,,Desk,Front,0312,a@b.c,,,21,NA,,,,\"Acme, Inc.\",,Local,Local,,");
    // ",AccessCode" is 11 characters, so find returning size minus 11 means its first occurrence
    // is the header's last column.
    EXPECT_EQ(result[0].find(",AccessCode"), result[0].size() - 11);
}

// A row is FaxSpeedDial, value 0, an empty field, the zero-based index of the add call, value 1
// and value 2. Empty values leave empty fields.
TEST(SpeedRows, NumbersTheRowsWrittenFromZero) {
    SpeedRows rows{RecordList()};
    const RecordList record = one_record();
    rows.add(record.back(), {"A", "", "1|"});
    rows.add(record.back(), {"B, C", "Acme", "2|"});
    rows.add(record.back(), {"D", "", ""});
    const Rows result = rows.take();
    ASSERT_EQ(result.size(), 4u);
    EXPECT_EQ(result[0], kSpeedHeader);
    EXPECT_EQ(result[1], "FaxSpeedDial,A,,0,,1|");
    EXPECT_EQ(result[2], "FaxSpeedDial,\"B, C\",,1,Acme,2|");
    EXPECT_EQ(result[3], "FaxSpeedDial,D,,2,,");
}

// A name made only of blanks falls back to "No Name", and so does the three-byte value. A name
// with visible characters keeps its padding. with_bar appends a single bar.
TEST(NameOrNoName, BlankNamesFallBack) {
    EXPECT_EQ(name_or_no_name(" Reception "), " Reception ");
    EXPECT_EQ(name_or_no_name("  "), "No Name");
    EXPECT_EQ(name_or_no_name("\xE3\x80\x80"), "No Name");
    EXPECT_EQ(name_or_no_name(""), "No Name");
    EXPECT_EQ(with_bar("555"), "555|");
}

}  // namespace
}  // namespace ondrel
