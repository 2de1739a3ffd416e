// The list of contacts left out: the first entries in memory, the rest read back from a scratch
// file in order, or only counted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/left_out.h"

namespace ondrel {
namespace {

std::string name_of(std::size_t i) {
    return "Contact " + std::to_string(i);
}
std::string reason_of(std::size_t i) {
    return i % 3 == 0 ? "no fax number or e-mail address" : "a group, " + std::to_string(i % 7);
}

TEST(LeftOutList, EveryEntryComesBackInOrderHoweverManyThereAre) {
    // 200,000 entries hold several MiB: most of them wait in the scratch file.
    for (const std::size_t count : {0u, 1u, 1000u, 200000u}) {
        LeftOutList list;
        for (std::size_t i = 0; i < count; ++i) list.add(i + 2, name_of(i), reason_of(i));
        ASSERT_EQ(list.size(), count);
        std::size_t i = 0;
        for (const LeftOut& entry : list) {
            ASSERT_EQ(entry.line, i + 2) << count;
            ASSERT_EQ(entry.name, name_of(i)) << count;
            ASSERT_EQ(entry.reason, reason_of(i)) << count;
            ++i;
        }
        EXPECT_EQ(i, count);
        // By index: the first ones, a recent one and an old one of those read back.
        for (const std::size_t at : {std::size_t(0), count / 2, count - 1}) {
            if (at >= count) continue;
            EXPECT_EQ(list[at].name, name_of(at)) << count << " at " << at;
            EXPECT_EQ(list[at].reason, reason_of(at)) << count << " at " << at;
        }
    }
}

// The values of both contacts come back with the entry, kept in memory or read back.
TEST(LeftOutList, AnEntryKeepsItsValuesAndTheOtherContact) {
    LeftOutList list;
    for (std::size_t i = 0; i < 100000; ++i) {
        list.add(i, name_of(i), "conflict", {"030 " + std::to_string(i), ""},
                 {{"040 1", "o@x.example"}, 2, static_cast<std::uint32_t>(i + 7)});
    }
    std::size_t i = 0;
    for (const LeftOut& entry : list) {
        ASSERT_EQ(entry.values.fax_number, "030 " + std::to_string(i));
        ASSERT_EQ(entry.values.email_address, "");
        ASSERT_EQ(entry.other.values.fax_number, "040 1");
        ASSERT_EQ(entry.other.values.email_address, "o@x.example");
        ASSERT_EQ(entry.other.export_index, 2u);
        ASSERT_EQ(entry.other.line, i + 7);
        ++i;
    }
    EXPECT_FALSE(LeftOut{}.other.known());
}

TEST(LeftOutList, ACopyReadsWhatTheListHeld) {
    LeftOutList list;
    for (std::size_t i = 0; i < 100000; ++i) list.add(i, name_of(i), reason_of(i));
    const LeftOutList copy = list;
    std::size_t i = 0;
    for (const LeftOut& entry : copy) ASSERT_EQ(entry.name, name_of(i++));
    EXPECT_EQ(i, 100000u);
}

TEST(LeftOutList, CountedOnlyItHoldsNoEntry) {
    LeftOutList list;
    list.count_only();
    for (std::size_t i = 0; i < 5000; ++i) list.add(i, name_of(i), reason_of(i));
    EXPECT_EQ(list.size(), 5000u);
    EXPECT_TRUE(list.begin() == list.end());
}

// A hostile value of megabytes is kept cut, never in the middle of a character.
TEST(LeftOutList, ALongNameOrReasonIsCut) {
    LeftOutList list;
    const std::string name = "A" + std::string(5000, 'e');
    const std::string reason = std::string(4095, 'r') + "\xC3\xA9 and more";
    list.add(1, name, reason);
    EXPECT_EQ(list[0].name, name.substr(0, 4096) + "...");
    EXPECT_EQ(list[0].reason, std::string(4095, 'r') + "...");
}

}  // namespace
}  // namespace ondrel
