#include "reading/byte_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace ondrel {
namespace {

// Each scan against a plain loop, with the byte looked for at every place of texts that
// start anywhere in a vector's or a word's width and end anywhere after it.
TEST(ByteScan, FindsTheFirstByteWhereverItIs) {
    for (std::size_t length = 0; length <= 40; ++length) {
        for (std::size_t at = 0; at <= length; ++at) {
            std::string text(length, 'a');
            if (at < length) text[at] = '\r';
            if (at + 3 < length) text[at + 3] = ',';
            const std::size_t expected = at < length ? at : std::string::npos;
            for (std::size_t from = 0; from <= at && from < length; ++from) {
                EXPECT_EQ((find_first_of_bytes<'\n', '\r', ','>(text, from)), expected)
                    << length << " " << at << " " << from;
                EXPECT_EQ(find_byte(text, '\r', from), expected) << length << " " << at;
            }
            std::string high(length, 'a');
            if (at < length) high[at] = '\xC3';
            EXPECT_EQ(skip_ascii(high, 0), at) << length << " " << at;
        }
    }
    // A later byte of the set is not found before an earlier one, nor one past the text.
    const std::string text = std::string(20, 'x') + ",\n";
    EXPECT_EQ((find_first_of_bytes<'\n', ','>(text)), 20u);
    EXPECT_EQ((find_first_of_bytes<'\n'>(std::string_view(text).substr(0, 21))),
              std::string_view::npos);
    EXPECT_EQ(skip_ascii(std::string_view("abc\x80", 3), 0), 3u);
}

}  // namespace
}  // namespace ondrel
