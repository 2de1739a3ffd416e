// What a merge finds of the entries of each export, and what a person decides of them: the
// words that the run, its reports and the windows share, without the merge's own index.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/large_buffer.h"
#include "records/left_out.h"

namespace ondrel {

// The earlier contact that an entry left out repeats or was brought into: the export (its
// place in the merge), its line, and what the entry added to it (none: a duplicate).
struct DuplicateOf {
    enum Added : std::uint8_t {
        fax_number = 1,
        email_address = 2,
        display_name = 4,
        // Its writing of a number the contact has: one a fax dials, or with its country code.
        fax_as_dialled = 8,
        // Its spelling of an address the contact has, without what mail does not deliver.
        email_as_delivered = 16,
        // Its name is the contact's words in another order, and they share a number or address.
        other_order = 32,
    };
    std::uint32_t export_index;
    std::uint32_t line;
    std::uint8_t added = 0;
};

// What the checks found in one export.
struct ExportFindings {
    LeftOutList warnings;
    // Without a reason of their own: a million duplicates would each spell the same words.
    LeftOutList duplicates;
    LargeVector<DuplicateOf> duplicate_of;  // one for each duplicate
    LeftOutList conflicts;
    // Left out of a merge by its checks: nothing to dial or mail, or decided against by hand.
    LeftOutList left_out;
    // Two names that may be one person's; nothing is merged on a guess.
    LeftOutList notes;
};

// What a person decided of a conflict, told of the entry that the conflict is noted on (the
// later one): keep both, keep this one (and leave the earlier out), or keep the other.
enum class Keep : std::uint8_t { both, this_one, other };
struct ConflictChoice {
    std::uint32_t export_index;
    std::uint32_t line;
    Keep keep;
};

// How a written row changes once all entries are in: left out, or values filled in.
struct RowChange {
    bool drop = false;
    std::optional<std::string> display_name;
    std::optional<std::string> fax_number;
    std::optional<std::string> email_address;
};

// The contacts (numbered in the order they were written) whose rows change, in that order.
using RowChanges = std::vector<std::pair<std::uint32_t, RowChange>>;
// The same, one at a time (none once all are given): a merge of millions never holds them all.
using NextRowChange = std::function<std::optional<std::pair<std::uint32_t, RowChange>>()>;
// Every change at once, for a few.
inline RowChanges every_change(const NextRowChange& next) {
    RowChanges changes;
    while (auto change = next()) changes.push_back(std::move(*change));
    return changes;
}

// Finds a merge's candidates among the contacts; the compared values decide. A test may give
// one that collides.
using MergeHash = std::uint64_t (*)(std::string_view);

}  // namespace ondrel
