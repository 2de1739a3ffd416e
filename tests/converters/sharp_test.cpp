/*
 * Tests the Sharp converter. The normal layout keeps records with a fax number or a mail address,
 * and speed dials keep those with a fax number. A blank name becomes "No Name", and the first- and
 * last-name columns stay empty. The name column is required only once a record passes the layout's
 * filter.
 */
#include "converters/ConvSharp.h"

#include <gmock/gmock.h>

#include "converters/layouts.h"
#include "support/converter_fixture.h"

namespace ondrel {
namespace {

using testing::body;
using ::testing::ElementsAre;

class SharpTest : public testing::ConverterFixture<SharpConverter> {
protected:
    SharpTest() : ConverterFixture(kSharpMaker) {}
};

const std::string kHeader = "search-string,name,fax-number,mail-address\n";

TEST_F(SharpTest, NormalLayoutTakesContactsWithFaxOrEmail) {
    // "Nothing" has neither fax nor mail and "s" has only one field, so both are dropped. The
    // UTF-8 name with a comma is quoted, and " Padded " keeps its spaces.
    const Rows rows = normal(kHeader +
                             "s,Reception,555,\n"
                             "s,\"M\xC3\xBCller, Anna\",,a@x\n"
                             "s,  ,333,\n"
                             "s, Padded ,,p@x\n"
                             "s,Nothing,,\n"
                             "s\n");
    EXPECT_THAT(body(rows),
                ElementsAre("Single,,Reception,,,,555,,,,21,NA,,,,,,Local,Local,,",
                            "Single,,\"M\xC3\xBCller, Anna\",,,,,a@x,,,21,NA,,,,,,Local,Local,,",
                            "Single,,No Name,,,,333,,,,21,NA,,,,,,Local,Local,,",
                            "Single,, Padded ,,,,,p@x,,,21,NA,,,,,,Local,Local,,"));
}

TEST_F(SharpTest, SpeedDialsTakeContactsWithAFax) {
    const Rows rows = speed(kHeader + "s,Reception,555,\ns,Mail,,m@x\ns,,777,\n");
    EXPECT_THAT(body(rows),
                ElementsAre("FaxSpeedDial,Reception,,0,,555|", "FaxSpeedDial,No Name,,1,,777|"));
}

TEST_F(SharpTest, NameIsRequiredOnlyForRecordsThatPass) {
    EXPECT_EQ(failure([&] { normal("fax-number,mail-address\n,\n,m@x\n"); }),
              "line 3: the record has no \"name\" value");
    EXPECT_EQ(failure([&] { speed("fax-number\n1\n"); }),
              "line 2: the record has no \"name\" value");
    EXPECT_THAT(normal("fax-number,mail-address\n,\n"), ElementsAre(kNormalHeader));
    EXPECT_THAT(speed(kHeader + "s,Mail,,m@x\n"), ElementsAre(kSpeedHeader));
}

}  // namespace
}  // namespace ondrel
