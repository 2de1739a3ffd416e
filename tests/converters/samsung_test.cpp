/*
 * Tests the Samsung converter. Before parsing, a line filter drops every raw line holding ten
 * commas in a row. It fails when a dropped line falls inside a quoted value. A header that is
 * dropped gives way to the next line. The tests also cover the trace of kept lines. The normal
 * layout splits User Name at its last space and falls back to the e-mail's local part for a blank
 * name. Speed dials take records with a fax and append a bar to the number. The required-value
 * rules and the decoding error message are covered too.
 */
#include "converters/ConvSamsung.h"

#include <gmock/gmock.h>

#include "converters/layouts.h"
#include "support/converter_fixture.h"

namespace ondrel {
namespace {

using testing::body;
using ::testing::ElementsAre;

class SamsungTest : public testing::ConverterFixture<SamConverter> {
protected:
    SamsungTest() : ConverterFixture(kSamsungMaker) {}
};

const std::string kHeader = "No,User Name,Email,Fax,A,B,C,D,E,F,G\n";

TEST_F(SamsungTest, TenCommasInARowDropTheLine) {
    struct Case {
        const char* rule;
        std::string text;
        std::size_t records;
    };
    // The filter works on raw text: ten commas in a row drop the line even inside quotes, while
    // nine do not, and an empty quoted field "" breaks the run. A line of nine commas survives as
    // an all-empty record.
    const Case cases[] = {
        {"twelve commas", kHeader + ",,,,,,,,,,,,\n1,A,a@x,1\n", 1},
        {"nine commas pass", kHeader + ",,,,,,,,,\n", 1},
        {"second to tenth fields empty", kHeader + "1,,,,,,,,,,x\n", 0},
        {"second to ninth fields empty", kHeader + "1,,,,,,,,,x\n", 1},
        {"ten commas inside quotes", kHeader + "1,\"A,,,,,,,,,,B\",a@x\n", 0},
        {"quoted empty fields break the run", kHeader + "1,,,,,\"\",,,,,,x\n", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(read(c.text).size(), c.records) << c.rule;
}

// The filter still drops such a line, but the rest of the value would close its quote
// elsewhere and run the next records into one name.
TEST_F(SamsungTest, ALineDroppedInsideAQuotedValueFails) {
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        {"No,User "
         "Name,Email,Fax\r\n1,\"Memo\r\n,,,,,,,,,,\",a@x,111\r\n2,B,b@x,222\r\n3,C,c@x,3\r\n",
         ": line 2: a quoted value runs over line 3, which the maker's line filter drops"},
        {kHeader + "1,\"A\nB,,,,,,,,,,\nC\",a@x\n",
         ": line 2: a quoted value runs over line 3, which the maker's line filter drops"},
        {kHeader + "1,A,a@x\n2,\"B\nb\n,,,,,,,,,,\n\",b@x\n",
         ": line 3: a quoted value runs over line 5, which the maker's line filter drops"},
    };
    for (const auto& c : cases) EXPECT_EQ(failure([&] { read(c.text); }), path() + c.reason);
    // A quoted value over kept lines still reads whole.
    ASSERT_EQ(read(kHeader + "1,\"A\nB\",a@x\n").size(), 1u);
}

TEST_F(SamsungTest, AHeaderWithTenCommasGivesWayToTheNextLine) {
    // The first line holds a run of ten commas, so it is dropped and "User Name,Fax" becomes the
    // header.
    const RecordList records = read("No,,,,,,,,,,,x\nUser Name,Fax\nA,1\n");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(*records[0].find("User Name"), "A");
}

TEST_F(SamsungTest, TracesEffectiveLinesAndTheirCount) {
    // Each kept line is traced with the prefix "effective: " and its own line ending, followed by
    // a newline. The dropped comma line is not traced. The count of kept lines, 2, is printed with
    // no space before "lines", and then each record is traced as name=value pairs joined by ", ".
    read("User Name,Fax\r\n,,,,,,,,,,\r\nA,1");
    EXPECT_EQ(traced(),
              "effective: User Name,Fax\r\n\neffective: A,1\n2lines are saved in the temp file\n"
              "User Name=A, Fax=1\n");
}

TEST_F(SamsungTest, NormalLayoutSplitsTheNameAtTheLastBlank) {
    // Only spaces split the name. "Team " gives an empty last name and "Team" as first name, and a
    // tab does not split, so "Front\tDesk" fills both columns. A blank name takes the e-mail text
    // before the first '@' ("sales" and "a"), or stays empty without an e-mail. Record 9 has
    // neither fax nor e-mail and is dropped.
    const Rows rows = normal(kHeader +
                             "1,Front Desk Team,,111\n"
                             "2,Team,t@x\n"
                             "3,Team ,,333\n"
                             "4, Team,,444\n"
                             "5,Front\tDesk,,555\n"
                             "6,   ,sales@x,666\n"
                             "7,,a@b@c,\n"
                             "8,  ,,888\n"
                             "9,No Contact,,\n"
                             "10,\" Padded \",p@x\n");
    EXPECT_THAT(
        body(rows),
        ElementsAre("Single,,Front Desk Team,,Team,Front Desk,111,,,,21,NA,,,,,,Local,Local,,",
                    "Single,,Team,,Team,Team,,t@x,,,21,NA,,,,,,Local,Local,,",
                    "Single,,Team ,,,Team,333,,,,21,NA,,,,,,Local,Local,,",
                    "Single,, Team,,Team,,444,,,,21,NA,,,,,,Local,Local,,",
                    "Single,,Front\tDesk,,Front\tDesk,Front\tDesk,555,,,,21,NA,,,,,,Local,Local,,",
                    "Single,,sales,,,  ,666,sales@x,,,21,NA,,,,,,Local,Local,,",
                    "Single,,a,,,,,a@b@c,,,21,NA,,,,,,Local,Local,,",
                    "Single,,,,, ,888,,,,21,NA,,,,,,Local,Local,,",
                    "Single,, Padded ,,, Padded,,p@x,,,21,NA,,,,,,Local,Local,,"));
}

TEST_F(SamsungTest, SpeedDialsTakeContactsWithAFax) {
    // Unlike the normal layout, a blank name here becomes "No Name" and every number gets a
    // trailing bar. The mail-only record 2 is skipped, so the indexes stay consecutive.
    const Rows rows = speed(kHeader +
                            "1,Front Desk,f@x,111\n"
                            "2,Mail Only,m@x,\n"
                            "3,  ,,333\n"
                            "4,\"Desk, Night\",,444\n");
    EXPECT_THAT(body(rows),
                ElementsAre("FaxSpeedDial,Front Desk,,0,,111|", "FaxSpeedDial,No Name,,1,,333|",
                            "FaxSpeedDial,\"Desk, Night\",,2,,444|"));
}

TEST_F(SamsungTest, RequiredValuesOfRecordsThatPass) {
    EXPECT_EQ(failure([&] { normal("No,Fax\n1,\n2,222\n"); }),
              "line 3: the record has no \"User Name\" value");
    EXPECT_EQ(failure([&] { speed("No,Fax\n1,\n2,222\n"); }),
              "line 3: the record has no \"User Name\" value");
    // A blank User Name needs the Email column for its fallback name, so a header without Email
    // fails on that record.
    EXPECT_EQ(failure([&] { normal("User Name,Fax\n  ,222\n"); }),
              "line 2: the record has no \"Email\" value");
    EXPECT_THAT(normal("No,Fax,Email\n1,,\n"), ElementsAre(kNormalHeader));
    EXPECT_THAT(speed("No,Fax\n1,\n"), ElementsAre(kSpeedHeader));
}

TEST_F(SamsungTest, AnUndecodableExportFailsNamingTheLine) {
    // "User Name,Fax\n" is 14 bytes, so 'M' sits at offset 14 and the 0xFC after it at offset 15.
    EXPECT_EQ(failure([&] { read("User Name,Fax\nM\xFCller,1\n"); }),
              path() + ": line 2: byte 0xFC at offset 15 is not valid UTF-8");
    // A file holding only a ten-comma line keeps no line at all and yields no records instead of
    // failing.
    EXPECT_TRUE(read(",,,,,,,,,,\n").empty());
}

}  // namespace
}  // namespace ondrel
