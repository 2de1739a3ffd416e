/*
 * Checks the Canon converter on its "key: value" export: how lines are grouped into records that
 * start at each "subdbid" line, how bad lines and bytes are reported with file and line, and how
 * records map to the normal layout and to fax speed dials. CanonTest builds on ConverterFixture,
 * whose read writes the bytes as "book.abk" in a temporary folder and parses them. Its fails and
 * pairs helpers turn a failure or a record into values the cases compare directly.
 */
#include "converters/ConvCanon.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "converters/layouts.h"
#include "support/converter_fixture.h"

namespace ondrel {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

class CanonTest : public testing::ConverterFixture<CanonConverter> {
protected:
    CanonTest() : ConverterFixture(kCanonMaker, "book.abk") {}
    std::string fails(const std::string& bytes) {
        // Returns the message of the error raised by the read; the bad-line cases compare it
        // whole.
        return failure([&] { read(bytes); });
    }
    // name=value pairs of a record, in order.
    static std::vector<std::pair<std::string, std::string>> pairs(const ContactRecord& record) {
        std::vector<std::pair<std::string, std::string>> result;
        for (std::size_t i = 0; i < record.size(); ++i) {
            result.emplace_back(record.names()[i], record.value(i));
        }
        return result;
    }
};

TEST_F(CanonTest, CreationIsTheOnlyTraceLine) {
    EXPECT_EQ(traced(), "Canon converter created!\n");
    read("subdbid: 1\nuuid: u1\ncn: A\n");
    converter.dict_to_speed(read("subdbid: 1\ndialdata: 1\n"));
    // traced() returns only what was traced since its last call. The first call drained the
    // creation line, so this empty result shows that reading and mapping trace nothing.
    EXPECT_EQ(traced(), "");
}

TEST_F(CanonTest, RecordsStartAtSubdbidLines) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::vector<std::pair<std::string, std::string>>> records;
    };
    using P = std::pair<std::string, std::string>;
    // Worked cases: the value runs from the first ": " to the next one, so "cn: Sales: Desk" gives
    // "Sales". Only that one separator blank is taken, so "cn:  Sales  " keeps " Sales  ". An
    // empty export still yields one empty record, not none.
    const Case cases[] = {
        {"empty export", "", {{}}},
        {"comments and blanks only", "# a\n\n \t\n\x0b\x0c\xa0\n", {{}}},
        {"no subdbid, repeated key keeps its place",
         "cn: A\nuuid: 1\ncn: B\n",
         {{P{"cn", "B"}, P{"uuid", "1"}}}},
        {"lines before the first subdbid form a record",
         "uuid: 0\nsubdbid: 1\nuuid: 1\n",
         {{P{"uuid", "0"}}, {P{"subdbid", "1"}, P{"uuid", "1"}}}},
        {"two subdbid lines in a row",
         "subdbid: 1\nsubdbid: 2\nuuid: 2\n",
         {{P{"subdbid", "1"}}, {P{"subdbid", "2"}, P{"uuid", "2"}}}},
        {"value ends at a second separator", "cn: Sales: Desk\n", {{P{"cn", "Sales"}}}},
        {"blanks inside values are kept", "cn:  Sales  \n", {{P{"cn", " Sales  "}}}},
        {"leading blank is part of the key, not a comment or a record start",
         "subdbid: 1\n #x: y\n subdbid: 2\n",
         {{P{"subdbid", "1"}, P{" #x", "y"}, P{" subdbid", "2"}}}},
        {"comment needs # as first character", "#no separator here\ncn: A\n", {{P{"cn", "A"}}}},
        {"CR line ends",
         "subdbid: 1\rcn: A\rsubdbid: 2\rcn: B",
         {{P{"subdbid", "1"}, P{"cn", "A"}}, {P{"subdbid", "2"}, P{"cn", "B"}}}},
        {"CR LF line ends",
         "subdbid: 1\r\ncn: A\r\nsubdbid: 2\r\ncn: B\r\n",
         {{P{"subdbid", "1"}, P{"cn", "A"}}, {P{"subdbid", "2"}, P{"cn", "B"}}}},
        {"Windows-1252 is decoded",
         "cn: M\xfcller \x80\n",
         {{P{"cn", "M\xC3\xBCller \xE2\x82\xAC"}}}},
        {"empty value", "uuid: \n", {{P{"uuid", ""}}}},
    };
    for (const auto& c : cases) {
        const RecordList records = read(c.text);
        // ASSERT ends the whole test when the counts differ, so the loop below never indexes past
        // the shorter list.
        ASSERT_EQ(records.size(), c.records.size()) << c.name;
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(pairs(records[i]), c.records[i]) << c.name << ", record " << i;
        }
    }
}

TEST_F(CanonTest, RecordsKnowTheLineOfTheirFirstKey) {
    const RecordList records = read("# head\n\nsubdbid: 1\ncn: A\n\nsubdbid: 2\n");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].line(), 3u);
    EXPECT_EQ(records[1].line(), 6u);
}

TEST_F(CanonTest, BadLinesFailNamingFileLineAndText) {
    const std::string path = dir.file("book.abk");
    struct Case {
        std::string text, message;
    };
    // For the 0x9D case, "cn: A\r\n" is 7 bytes and "cn: " adds 4, so the byte sits at offset 11
    // from the start of the file. A UTF-8 byte-order mark is not recognised: it decodes as three
    // Windows-1252 characters, so that line is not a comment and lacks ": ".
    const Case cases[] = {
        {"subdbid: 1\ncn=Sales\n", path + ": line 2: no \": \" in \"cn=Sales\""},
        {"cn:\n", path + ": line 1: no \": \" in \"cn:\""},
        {"cn:\tSales\n", path + ": line 1: no \": \" in \"cn:\tSales\""},
        {"\xEF\xBB\xBF# comment\n",
         path + ": line 1: no \": \" in \"\xC3\xAF\xC2\xBB\xC2\xBF# comment\""},
        {"cn: A\r\ncn: \x9d\r\n",
         path + ": line 2: byte 0x9D at offset 11 is not valid Windows-1252"},
    };
    for (const auto& c : cases) EXPECT_EQ(fails(c.text), c.message);
}

TEST_F(CanonTest, NormalLayoutTakesEveryRecord) {
    const RecordList records = read(
        "subdbid: 1\nuuid: u1\ncn: Front Desk\ncnread: fd\nmailaddress: f@x\ndialdata: 111\n"
        "subdbid: 1\nuuid: u2\ncnread: reading\n"
        "subdbid: 1\nuuid: u3\nmailaddress: only@x\n"
        "subdbid: 1\nuuid: \n"
        "subdbid: 1\nuuid: u5\ncn:    \ndialdata: 555\n"
        "subdbid: 1\nuuid: u6\ncn: \ncnread: \nmailaddress: \n");
    // The name falls back from cn to cnread to mailaddress, then to "No Name". An empty cn falls
    // through, but a cn of blanks is kept as "   ". The second argument fills two columns of each
    // row, and an empty uuid still gives a row.
    const Rows rows = converter.dict_to_normal(records, "Sales");
    EXPECT_THAT(rows, ElementsAre(kNormalHeader,
                                  "Single,u1,Front Desk,,,,111,f@x,,,21,NA,,,,,,Custom,Sales,,",
                                  "Single,u2,reading,,,,,,,,21,NA,,,,,,Custom,Sales,,",
                                  "Single,u3,only@x,,,,,only@x,,,21,NA,,,,,,Custom,Sales,,",
                                  "Single,,No Name,,,,,,,,21,NA,,,,,,Custom,Sales,,",
                                  "Single,u5,   ,,,,555,,,,21,NA,,,,,,Custom,Sales,,",
                                  "Single,u6,No Name,,,,,,,,21,NA,,,,,,Custom,Sales,,"));
}

TEST_F(CanonTest, NormalLayoutRequiresUuid) {
    for (const std::string& text :
         {std::string(""), std::string("subdbid: 1\nuuid: 1\nsubdbid: 2\n")}) {
        const RecordList records = read(text);
        try {
            converter.dict_to_normal(records, "Local");
            FAIL() << "no error for " << text;
        } catch (const ConversionError& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr("has no \"uuid\" value"));
        }
    }
}

TEST_F(CanonTest, SpeedDialsNeedDialdataAndNumberTheRowsWritten) {
    const RecordList records = read(
        "subdbid: 1\ncn: A, B\ndialdata: 111\n"
        "subdbid: 1\ncn: No Fax\nmailaddress: a@x\n"
        "subdbid: 1\ncnread: reading\ndialdata: 333\n"
        "subdbid: 1\ndialdata: \n"
        "subdbid: 1\ndialdata: 555\n");
    // Only records with a non-empty dialdata give a row, and the index counts rows written, so the
    // last row is 2 though it comes from the fifth record. A name with a comma is quoted.
    EXPECT_THAT(converter.dict_to_speed(records),
                ElementsAre(kSpeedHeader, "FaxSpeedDial,\"A, B\",,0,,111|",
                            "FaxSpeedDial,reading,,1,,333|", "FaxSpeedDial,No Name,,2,,555|"));
    // The empty export's one empty record has no dialdata, so only the header is left.
    EXPECT_THAT(converter.dict_to_speed(read("")), ElementsAre(kSpeedHeader));
}

TEST_F(CanonTest, MappingsLeaveTheRecordsUnchanged) {
    const RecordList records = read("subdbid: 1\nuuid: 1\ncn: A\ndialdata: 1\n");
    // A copy taken before mapping lets the checks show that neither mapping altered the records.
    const RecordList copy = records;
    converter.dict_to_normal(records, "Local");
    converter.dict_to_speed(records);
    ASSERT_EQ(records.size(), copy.size());
    EXPECT_EQ(pairs(records[0]), pairs(copy[0]));
    EXPECT_THAT(pairs(records[0]), ElementsAre(Pair("subdbid", "1"), Pair("uuid", "1"),
                                               Pair("cn", "A"), Pair("dialdata", "1")));
}

}  // namespace
}  // namespace ondrel
