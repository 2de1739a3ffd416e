// Rows on their own: what reaches a sink, a watch and a gate, byte for byte.
#include "records/rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ondrel {
namespace {

// Keeps what the rows spill, as one text.
struct KeptRows : RowSink {
    void write_rows(std::span<const std::string_view> pieces) override {
        ++writes;
        for (const std::string_view piece : pieces) text += piece;
    }
    std::string text;
    int writes = 0;
};

struct SeenRows : RowWatch {
    void row_ended(std::string_view row) override { rows.emplace_back(row); }
    std::vector<std::string> rows;
};

// The rows' text as a file holds it.
std::string with_line_ends(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) text += row + "\r\n";
    return text;
}

TEST(RowsTest, RowsStayUntilTheyAreSpilledEachWithItsLineEnd) {
    KeptRows sink;
    Rows rows;
    rows.spill_into(&sink);
    rows.push_back("header");
    rows.push_back("a,\"b\r\nc\"");
    EXPECT_EQ(sink.writes, 0);
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.back(), "a,\"b\r\nc\"");
    rows.spill();
    EXPECT_EQ(sink.text, "header\r\na,\"b\r\nc\"\r\n");
    EXPECT_EQ(rows.spilled(), 2u);
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.begin(), rows.end());
}

// Rows of every size, from a few bytes to one over the spill's size: whatever the pieces, the
// sink gets every row once, in order, and the rows held stay under about 64 KiB.
TEST(RowsTest, ASinkGetsEveryRowInOrderWhateverTheirSizes) {
    for (const std::size_t row_bytes :
         {std::size_t(3), std::size_t(1000), std::size_t(70000), std::size_t(300000)}) {
        KeptRows sink;
        Rows rows;
        rows.spill_into(&sink);
        std::vector<std::string> made;
        // Enough rows for two spills at least.
        const std::size_t count = 2 * (std::size_t(1) << 16) / row_bytes + 3;
        for (std::size_t i = 0; i < count; ++i) {
            made.push_back(std::to_string(i) + std::string(row_bytes, 'x'));
            rows.push_back(made.back());
            EXPECT_LE(rows.size() - rows.spilled(), 1 + (std::size_t(1) << 16) / row_bytes + 1);
        }
        rows.spill();
        EXPECT_EQ(sink.text, with_line_ends(made)) << row_bytes;
        EXPECT_GT(sink.writes, 1) << row_bytes;
    }
}

TEST(RowsTest, AWatchSeesEachRowAsItIsEndedTheHeaderToo) {
    SeenRows seen;
    Rows rows;
    RowsOut out{rows, nullptr, &seen};
    out.push_back("header");
    LargeString& row = rows.row_buffer();
    row += "built";
    row += ",in place";
    EXPECT_EQ(out.end_row(), "built,in place");
    EXPECT_EQ(seen.rows, (std::vector<std::string>{"header", "built,in place"}));
}

TEST(RowsTest, WithoutASinkEveryRowStays) {
    Rows rows{"h", "1", "2"};
    EXPECT_EQ(rows.spilled(), 0u);
    std::vector<std::string_view> held;
    for (const std::string_view row : rows) held.push_back(row);
    EXPECT_EQ(held, (std::vector<std::string_view>{"h", "1", "2"}));
    rows.spill();
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.front(), "h");
}

}  // namespace
}  // namespace ondrel
