/*
 * Tests the Fuji Xerox converter. Before parsing, it drops marker lines that start with an
 * asterisk, then reads the rest as a CSV table with a header row. The cases cover that filter and
 * its trace, how MFADDRT picks entries for the normal layout and for fax speed dials, and which
 * columns each layout requires. path() names the file that the fixture's read writes.
 */
#include "converters/ConvFujiXrx.h"

#include <gmock/gmock.h>

#include "converters/layouts.h"
#include "support/converter_fixture.h"

namespace ondrel {
namespace {

using testing::body;
using ::testing::ElementsAre;

class FujiXeroxTest : public testing::ConverterFixture<FjXrxConverter> {
protected:
    FujiXeroxTest() : ConverterFixture(kFujiXeroxMaker) {}
};

const std::string kHeader = "MFADDRT,MFCN,MFSN,MFGN,MFFAX,MFAUX1,MFMAIL\n";

TEST_F(FujiXeroxTest, MarkerLinesAreDropped) {
    struct Case {
        const char* rule;
        std::string text;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"marker line whatever follows", kHeader + "\"*\"FAX,Dropped\nFAX,Kept\n", {"Kept"}},
        {"blank before the marker", kHeader + " \"*\"x,Blank\n", {"Blank"}},
        {"asterisk without quotes", kHeader + "*,Star\n", {"Star"}},
        {"quoted asterisk with more inside", kHeader + "\"*x\",Quoted\n", {"Quoted"}},
        {"marker header gives way to the next line", "\"*\"MFCN\nMFADDRT,MFCN\nFAX,A\n", {"A"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> names;
        for (const auto& record : read(c.text))
            names.push_back(std::string(record.value_or_empty("MFCN")));
        EXPECT_EQ(names, c.names) << c.rule;
    }
}

TEST_F(FujiXeroxTest, AMarkerLineInsideAQuotedValueFails) {
    EXPECT_EQ(failure([&] { read(kHeader + "FAX,\"Two\n\"*\"Lines\nmore\"\nFAX,Next\n"); }),
              path() +
                  ": line 2: a quoted value runs over line 3, which the maker's line filter "
                  "drops");
}

TEST_F(FujiXeroxTest, TracesEffectiveLinesAndTheirCount) {
    // The marker line is not traced. The count covers the kept lines, header included, and is
    // followed by the one record.
    read("\"*\"head\nMFCN\nA");
    EXPECT_EQ(traced(),
              "effective: MFCN\n\neffective: A\n2lines are saved in the temp file\n"
              "MFCN=A\n");
}

TEST_F(FujiXeroxTest, NormalLayout) {
    // Only an MFADDRT of exactly "FAX" or "MAIL" gives a row, so "mail", "FAX " and empty are
    // skipped. A blank MFCN is replaced by the given name, a space and the surname, so "Desk"
    // alone gives " Desk". If that is only blanks too, the name is "No Name". MFAUX1 never reaches
    // this layout.
    const Rows rows = normal(kHeader +
                             "FAX,Front Desk,,,111,999,\n"
                             "MAIL,,Desk,Front,,,f@x\n"
                             "FAX,,Desk,,,222,\n"
                             "FAX,  ,,,,,\n"
                             "MAIL, , , ,,,\n"
                             "mail,Lower,,,1,,\n"
                             "FAX ,Trailing,,,1,,\n"
                             ",Empty,,,1,,\n"
                             "MAIL, Padded ,S,G,,,p@x\n");
    EXPECT_THAT(body(rows),
                ElementsAre("Single,,Front Desk,,,,111,,,,21,NA,,,,,,Local,Local,,",
                            "Single,,Front Desk,,Desk,Front,,f@x,,,21,NA,,,,,,Local,Local,,",
                            "Single,, Desk,,Desk,,222,,,,21,NA,,,,,,Local,Local,,",
                            "Single,,No Name,,,,,,,,21,NA,,,,,,Local,Local,,",
                            "Single,,No Name,, , ,,,,,21,NA,,,,,,Local,Local,,",
                            "Single,, Padded ,,S,G,,p@x,,,21,NA,,,,,,Local,Local,,"));
}

TEST_F(FujiXeroxTest, SpeedDialsForEveryMailAndFaxEntry) {
    // The number is MFFAX, or else MFAUX1, followed by "|". The MAIL entry has neither, so it gets
    // no number. The SMB entry is skipped, and the index counts rows written.
    const Rows rows = speed(kHeader +
                            "FAX,A,,,111,999,\n"
                            "MAIL,B,,,,,b@x\n"
                            "FAX,C,,,,333,\n"
                            "SMB,D,,,444,,\n");
    EXPECT_THAT(body(rows), ElementsAre("FaxSpeedDial,A,,0,,111|", "FaxSpeedDial,B,,1,,",
                                        "FaxSpeedDial,C,,2,,333|"));
}

TEST_F(FujiXeroxTest, RequiredValuesDifferBetweenLayouts) {
    // Without MFFAX: the normal layout fails, speed dials take MFAUX1.
    const std::string no_fax = "MFADDRT,MFCN,MFSN,MFGN,MFAUX1\nSMB,X,,,\nFAX,A,,,222\n";
    EXPECT_EQ(failure([&] { normal(no_fax); }), "line 3: the record has no \"MFFAX\" value");
    EXPECT_THAT(body(speed(no_fax)), ElementsAre("FaxSpeedDial,A,,0,,222|"));
    // Without MFCN both fail at the first entry that passes; without one, only the header.
    EXPECT_EQ(failure([&] { normal("MFADDRT,MFFAX\nFAX,1\n"); }),
              "line 2: the record has no \"MFCN\" value");
    EXPECT_EQ(failure([&] { speed("MFADDRT,MFFAX\nFAX,1\n"); }),
              "line 2: the record has no \"MFCN\" value");
    // With only an SMB entry, no column is checked and the header is all that is written.
    EXPECT_THAT(normal("MFADDRT,MFFAX\nSMB,1\n"), ElementsAre(kNormalHeader));
    // Given name and surname: always in the normal layout, for a blank MFCN in speed dials.
    EXPECT_EQ(failure([&] { normal("MFADDRT,MFCN,MFFAX\nFAX,A,1\n"); }),
              "line 2: the record has no \"MFSN\" value");
    EXPECT_THAT(body(speed("MFADDRT,MFCN,MFFAX\nFAX,A,1\n")), ElementsAre("FaxSpeedDial,A,,0,,1|"));
    EXPECT_EQ(failure([&] { speed("MFADDRT,MFCN,MFFAX\nFAX,,1\n"); }),
              "line 2: the record has no \"MFGN\" value");
}

}  // namespace
}  // namespace ondrel
