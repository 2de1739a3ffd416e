#include "platform/scratch_file.h"

#include <gtest/gtest.h>

#include <string>

namespace ondrel {
namespace {

// What was appended reads back from any offset, whether it went to the file or is still in
// memory, also across the two.
TEST(ScratchFile, ReadsBackWhatWasAppendedWhereverItIs) {
    ScratchFile file("test", 8);
    std::string all;
    for (const std::string piece : {"abc", "defgh", "ijklmnopq", "rs", "tuvwxyz", "12"}) {
        file.append(piece.data(), piece.size());
        all += piece;
    }
    ASSERT_EQ(file.size(), all.size());
    struct Case {
        std::size_t offset, size;
    };
    for (const Case c : {Case{0, 26}, Case{0, 3}, Case{5, 10}, Case{16, 3}, Case{17, 9},
                         Case{25, 1}, Case{24, 4}, Case{26, 2}, Case{12, 0}}) {
        std::string read(c.size, '?');
        file.read_at(c.offset, read.data(), c.size);
        EXPECT_EQ(read, all.substr(c.offset, c.size)) << c.offset << "+" << c.size;
    }
}

}  // namespace
}  // namespace ondrel
