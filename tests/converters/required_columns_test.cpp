// Each column that a maker's mapping requires: an export without it fails at the first record
// that the mapping's filter keeps, naming the line and the column.
#include <gtest/gtest.h>

#include <set>

#include "converters/makers.h"
#include "support/encode.h"
#include "support/failure.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace ondrel {
namespace {

// Each Case names a maker, a layout, the column left out of the export, the export's bytes and the
// line where the failure must be reported. The first test converts every case with a fresh trace
// and compares the failure message. The second test walks every maker's column descriptions and
// demands a case for each column marked required in either layout, so adding a required column
// without a case here makes it fail.
struct Case {
    const Maker* maker;
    Layout layout;
    const char* column;
    std::string bytes;
    std::size_t line;
};

std::string km(const std::string& header, const std::string& row) {
    return testing::utf16le("pre\r\npre\r\n" + header + "\r\n" + row + "\r\nTotal\r\n");
}

const Case kCases[] = {
    {&kCanonMaker, Layout::normal, "uuid", "subdbid: 1\ncn: A\n", 1},
    {&kKMMaker, Layout::normal, "SendMode", km("Name\tFaxPhoneNo", "A\t1"), 4},
    {&kKMMaker, Layout::normal, "Name", km("SendMode\tFaxPhoneNo", "Fax\t1"), 4},
    {&kKMMaker, Layout::speed, "Name", km("SendMode\tFaxPhoneNo", "Fax\t1"), 4},
    {&kLexmarkMaker, Layout::normal, "guid", "firstname,phone\nA,1\n", 2},
    {&kLexmarkMaker, Layout::normal, "firstname", "guid,phone\ng1,1\n", 2},
    {&kLexmarkMaker, Layout::speed, "firstname", "guid,phone\ng1,1\n", 2},
    {&kSamsungMaker, Layout::normal, "User Name", "No,Fax\n1,222\n", 2},
    {&kSamsungMaker, Layout::speed, "User Name", "No,Fax\n1,222\n", 2},
    {&kXeroxMaker, Layout::normal, "DisplayName", "FaxNumber,E-mailAddress\n555,\n", 2},
    {&kXeroxMaker, Layout::speed, "DisplayName", "FaxNumber,E-mailAddress\n555,\n", 2},
    {&kFujiXeroxMaker, Layout::normal, "MFCN", "MFADDRT,MFFAX,MFSN,MFGN\nFAX,1,,\n", 2},
    {&kFujiXeroxMaker, Layout::normal, "MFFAX", "MFADDRT,MFCN,MFSN,MFGN\nFAX,A,,\n", 2},
    {&kFujiXeroxMaker, Layout::normal, "MFSN", "MFADDRT,MFCN,MFFAX,MFGN\nFAX,A,1,\n", 2},
    {&kFujiXeroxMaker, Layout::normal, "MFGN", "MFADDRT,MFCN,MFFAX,MFSN\nFAX,A,1,\n", 2},
    {&kFujiXeroxMaker, Layout::speed, "MFCN", "MFADDRT,MFFAX\nFAX,1\n", 2},
    {&kSharpMaker, Layout::normal, "name", "fax-number,mail-address\n1,\n", 2},
    {&kSharpMaker, Layout::speed, "name", "fax-number,mail-address\n1,\n", 2},
};

TEST(RequiredColumns, AMissingColumnFailsNamingLineAndColumn) {
    testing::TempDir dir;
    for (const Case& c : kCases) {
        testing::TraceCapture capture;
        // Each case gets a fresh converter built from its maker description and writing to its own
        // trace capture, so no state carries over between cases.
        const auto converter = c.maker->create(*c.maker, capture.trace);
        const std::string path = dir.write("export", c.bytes);
        const std::string failure = testing::failure_of([&] {
            const RecordList records = converter->csv_to_dictlist(path);
            // Reading alone must succeed. The failure is expected from the layout step, which for
            // the normal layout is given the address book name "Local".
            if (c.layout == Layout::normal) {
                converter->dict_to_normal(records, "Local");
            } else {
                converter->dict_to_speed(records);
            }
        });
        EXPECT_EQ(failure, "line " + std::to_string(c.line) + ": the record has no \"" + c.column +
                               "\" value")
            << c.maker->label << " " << c.column;
    }
}

// The descriptions and the table agree: every column a description calls required has its row.
TEST(RequiredColumns, EveryRequiredColumnHasItsCase) {
    // The set holds (label, layout, column) triples, so a column required in both layouts needs
    // two table rows.
    std::set<std::tuple<std::string, Layout, std::string>> covered;
    for (const Case& c : kCases) covered.emplace(c.maker->label, c.layout, c.column);
    for (const Maker* maker : kMakers) {
        for (const Column& column : maker->columns) {
            for (const Layout layout : {Layout::normal, Layout::speed}) {
                // Columns whose need in this layout is anything but required are not checked.
                if (column.need(layout) != Need::required) continue;
                EXPECT_TRUE(covered.contains({maker->label, layout, column.name}))
                    << maker->label << " " << column.name;
            }
        }
    }
}

}  // namespace
}  // namespace ondrel
