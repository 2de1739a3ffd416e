/*
 * Tests the Xerox converter. DisplayName fills the name column, LastName and FirstName fill
 * columns 5 and 6, and Company fills column 16. Any address book name other than "Local" is
 * written as Custom. Column names must match exactly, and a UTF-8 byte-order mark is not part of
 * the first name. The last test shows that reading traces each record as name=value pairs and
 * leaves no file beside the export.
 */
#include "converters/ConvXerox.h"

#include <gmock/gmock.h>

#include "converters/layouts.h"
#include "support/converter_fixture.h"

namespace ondrel {
namespace {

using testing::body;
using ::testing::ElementsAre;

class XeroxTest : public testing::ConverterFixture<XeroxConverter> {
protected:
    XeroxTest() : ConverterFixture(kXeroxMaker) {}
};

const std::string kHeader = "DisplayName,LastName,FirstName,FaxNumber,E-mailAddress,Company\n";

TEST_F(XeroxTest, NormalLayoutTakesContactsWithFaxOrEmail) {
    // The second argument is the address book name, so every row ends with Custom,Sales. The empty
    // line, "Short" and "Nothing" have neither fax nor e-mail and are dropped.
    const Rows rows = normal(kHeader +
                                 "Reception,,,555,,\"Acme, Inc.\"\n"
                                 "Anna,M\xC3\xBCller,Anna,,a@x,Acme\n"
                                 "   ,,,333,,\n"
                                 " Sales ,,,,s@x,\n"
                                 "Nothing,,,,,Acme\n"
                                 "\n"
                                 "Short\n",
                             "Sales");
    EXPECT_THAT(body(rows),
                ElementsAre("Single,,Reception,,,,555,,,,21,NA,,,,\"Acme, Inc.\",,Custom,Sales,,",
                            "Single,,Anna,,M\xC3\xBCller,Anna,,a@x,,,21,NA,,,,Acme,,Custom,Sales,,",
                            "Single,,No Name,,,,333,,,,21,NA,,,,,,Custom,Sales,,",
                            "Single,, Sales ,,,,,s@x,,,21,NA,,,,,,Custom,Sales,,"));
}

TEST_F(XeroxTest, SpeedDialsTakeContactsWithAFax) {
    // Only records with a fax number become speed dials, so both mail-only rows are skipped and
    // the indexes run 0, 1, 2. Company follows the index.
    const Rows rows = speed(kHeader +
                            "Reception,,,555,,Acme\n"
                            "Mail,,,,m@x,\n"
                            "Two,,,222,,\n"
                            "Three,,,333,,\n"
                            "Mail,,,,m@x,\n");
    EXPECT_THAT(body(rows),
                ElementsAre("FaxSpeedDial,Reception,,0,Acme,555|", "FaxSpeedDial,Two,,1,,222|",
                            "FaxSpeedDial,Three,,2,,333|"));
}

TEST_F(XeroxTest, DisplayNameIsRequiredOnlyForRecordsThatPass) {
    const std::string no_name = "FaxNumber,E-mailAddress\n,\n555,\n";
    EXPECT_EQ(failure([&] { normal(no_name); }), "line 3: the record has no \"DisplayName\" value");
    EXPECT_EQ(failure([&] { speed(no_name); }), "line 3: the record has no \"DisplayName\" value");
    EXPECT_THAT(normal("FaxNumber,E-mailAddress\n,\n"), ElementsAre(kNormalHeader));
    // "A" has no fax or e-mail and is skipped. "B,1" lacks the e-mail field and is still read.
    EXPECT_THAT(body(normal("DisplayName,FaxNumber,E-mailAddress\nA,,\nB,1\n")),
                ElementsAre("Single,,B,,,,1,,,,21,NA,,,,,,Local,Local,,"));
}

TEST_F(XeroxTest, ColumnNamesAreMatchedExactly) {
    // Without the hyphen there are no e-mail addresses; a byte-order mark tells the encoding
    // and is no part of the first name.
    EXPECT_THAT(body(normal("DisplayName,FaxNumber,EmailAddress\nA,,a@x\nB,1,b@x\n")),
                ElementsAre("Single,,B,,,,1,,,,21,NA,,,,,,Local,Local,,"));
    // The adjacent literal splits "\xEF\xBB\xBF" from "DisplayName" so that the hex escape does
    // not run into the letters that follow.
    EXPECT_THAT(body(normal("\xEF\xBB\xBF"
                            "DisplayName,FaxNumber\nA,1\n")),
                ElementsAre("Single,,A,,,,1,,,,21,NA,,,,,,Local,Local,,"));
}

TEST_F(XeroxTest, ReadingTracesEveryRecordAndWritesNothing) {
    const RecordList records = read(kHeader + "A,B,C,1,a@x,Acme\n");
    EXPECT_EQ(traced(),
              "DisplayName=A, LastName=B, FirstName=C, FaxNumber=1, "
              "E-mailAddress=a@x, Company=Acme\n");
    // Only the export the fixture wrote is in the folder, so reading created no other files.
    EXPECT_EQ(dir.listing(), "book.csv\n");
    // kHeader is 63 bytes including its newline, so 'A' is at offset 63 and 0x80 at offset 64.
    EXPECT_EQ(failure([&] { read(kHeader + "A\x80\n"); }),
              path() + ": line 2: byte 0x80 at offset 64 is not valid UTF-8");
}

}  // namespace
}  // namespace ondrel
