/*
 * Tests the Lexmark converter through a fixture that reads CSV text and renders the normal or
 * speed-dial layout. A single leading '=' is stripped from phone and e-mail values. The display
 * name is firstname and lastname joined by a space. The normal layout needs guid and firstname;
 * speed dials need only firstname, and only for records with a phone.
 */
#include "converters/ConvLexmark.h"

#include <gmock/gmock.h>

#include "converters/layouts.h"
#include "support/converter_fixture.h"

namespace ondrel {
namespace {

using testing::body;
using ::testing::ElementsAre;

class LexmarkTest : public testing::ConverterFixture<LexmarkConverter> {
protected:
    LexmarkTest() : ConverterFixture(kLexmarkMaker) {}
};

const std::string kHeader = "guid,firstname,lastname,phone,email,organization\n";

TEST_F(LexmarkTest, NormalLayoutTakesEveryRecord) {
    // The expected rows show that "=555" loses one '=' while "==555" keeps the second one, and
    // "555=" is unchanged. A missing firstname still leaves the joining space (" Desk"). A blank
    // firstname gives "No Name" but is copied as is to column 6. A row of only two fields is still
    // read.
    const Rows rows = normal(kHeader +
                             "g1,Front,Desk,=555,=f@x,Acme\n"
                             "g2,,Desk,==555,==e@x,\n"
                             "g3,Front,,555=,e=@x,\n"
                             "g4,  ,,=,,\n"
                             ",,,,,\"Acme, Inc.\"\n"
                             "g6,Lone\n");
    EXPECT_THAT(
        body(rows),
        ElementsAre("Single,g1,Front Desk,,Desk,Front,555,f@x,,,21,NA,,,,Acme,,Local,Local,,",
                    "Single,g2, Desk,,Desk,,=555,=e@x,,,21,NA,,,,,,Local,Local,,",
                    "Single,g3,Front,,,Front,555=,e=@x,,,21,NA,,,,,,Local,Local,,",
                    "Single,g4,No Name,,,  ,,,,,21,NA,,,,,,Local,Local,,",
                    "Single,,No Name,,,,,,,,21,NA,,,,\"Acme, Inc.\",,Local,Local,,",
                    "Single,g6,Lone,,,Lone,,,,,21,NA,,,,,,Local,Local,,"));
}

TEST_F(LexmarkTest, SpeedDialsHoldTheNumberWithoutABar) {
    // Only records whose raw phone is non-empty become speed dials: g3's "=" is kept and strips to
    // an empty number. The mail-only g2 is dropped. " =777" does not start with '=', so it stays
    // whole, and three blanks joined as a name become "No Name".
    const Rows rows = speed(kHeader +
                            "g1,Front,Desk,=555,,Acme\n"
                            "g2,Mail,Only,,m@x,\n"
                            "g3,Eq,,=,,\n"
                            "g4, , ,\" =777\",,\n");
    EXPECT_THAT(body(rows), ElementsAre("FaxSpeedDial,Front Desk,,0,Acme,555",
                                        "FaxSpeedDial,Eq,,1,,", "FaxSpeedDial,No Name,,2,, =777"));
}

TEST_F(LexmarkTest, RequiredColumns) {
    // Without guid: the normal layout fails at the first record, speed dials convert.
    const std::string no_guid = "firstname,phone\nA,1\n";
    EXPECT_EQ(failure([&] { normal(no_guid); }), "line 2: the record has no \"guid\" value");
    EXPECT_THAT(body(speed(no_guid)), ElementsAre("FaxSpeedDial,A,,0,,1"));
    // Without firstname: normal fails at once, speed dials at the first record with a phone.
    const std::string no_first = "guid,phone\ng1,\ng2,2\n";
    EXPECT_EQ(failure([&] { normal(no_first); }), "line 2: the record has no \"firstname\" value");
    EXPECT_EQ(failure([&] { speed(no_first); }), "line 3: the record has no \"firstname\" value");
    EXPECT_THAT(speed("guid,phone\ng1,\n"), ElementsAre(kSpeedHeader));
    // A line of blanks is a record whose guid holds the blanks and which has no firstname.
    EXPECT_EQ(failure([&] { normal(kHeader + "   \n"); }),
              "line 2: the record has no \"firstname\" value");
}

}  // namespace
}  // namespace ondrel
