// The index finds, by its groups and digests, just what reading back every contact finds: a
// merge of an office's shapes (names shared by many contacts, repeated department numbers,
// writings of one number, values alone, other orders, nameless entries) gives the same
// contacts, findings and rows as one whose keys all collide, which reads every contact back.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "matching/fax_numbers.h"
#include "merge/contact_merge.h"

namespace ondrel {
namespace {

struct Entry {
    std::string name, fax, email;
};

// The office: a few names shared by many contacts, people of their own, and the numbers
// and addresses they repeat.
std::vector<std::vector<Entry>> office_exports(std::uint32_t seed) {
    std::mt19937 random(seed);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const std::vector<std::string> shared = {"Reception",     "Fax",           "Accounting",
                                             "Müller",        "Hans Müller",   "Müller Hans",
                                             "Sales Hamburg", "Hamburg Sales", ""};
    const std::vector<std::string> departments = {
        "040 3012-0",        "+49 40 3012 0",   "040 30120",   "0049 40 30120", "05 61 28 16 91",
        "+33 5 61 28 16 91", "+49 030 1234567", "030 1234567", "３０１２３４５"};
    std::vector<std::vector<Entry>> exports(4);
    for (auto& entries : exports) {
        for (int n = 0; n < 400; ++n) {
            Entry entry;
            const std::size_t shape = pick(10);
            entry.name =
                shape < 7 ? shared[pick(shared.size())] : "Person " + std::to_string(pick(60));
            const std::size_t values = pick(6);
            if (values != 0) {
                entry.fax = pick(3) == 0 ? departments[pick(departments.size())]
                                         : "040 " + std::to_string(200000 + pick(80));
            }
            if (values >= 3) entry.email = "desk" + std::to_string(pick(40)) + "@acme.example";
            if (values == 5) entry.fax.clear();
            entries.push_back(entry);
        }
    }
    return exports;
}

std::string described(const LeftOutList& list) {
    std::ostringstream text;
    for (const LeftOut& item : list) {
        text << item.line << ' ' << item.name << ": " << item.reason << " ["
             << item.other.export_index << ':' << item.other.line << "]\n";
    }
    return text.str();
}

// Everything the merge decided, as text.
std::string merged(const std::vector<std::vector<Entry>>& exports, Layout layout,
                   ContactMerge::Hash hash, const std::vector<ConflictChoice>& choices) {
    FaxNumbers numbers("DE");
    ContactMerge merge(layout, numbers, choices, hash);
    std::vector<ExportFindings> findings(exports.size());
    std::ostringstream text;
    for (std::size_t e = 0; e < exports.size(); ++e) {
        merge.start_export("export" + std::to_string(e) + ".csv", findings[e]);
        for (std::size_t n = 0; n < exports[e].size(); ++n) {
            const Entry& entry = exports[e][n];
            text << merge.admit({n + 2, "", entry.name, entry.fax, entry.email});
        }
    }
    text << '\n';
    for (const ExportFindings& found : findings) {
        text << "conflicts\n"
             << described(found.conflicts) << "duplicates\n"
             << described(found.duplicates) << "notes\n"
             << described(found.notes) << "left out\n"
             << described(found.left_out) << "warnings\n"
             << described(found.warnings);
        for (const DuplicateOf& of : found.duplicate_of) {
            text << of.export_index << ':' << of.line << '+' << int(of.added) << ' ';
        }
        text << '\n';
    }
    for (const auto& [number, change] : every_change(merge.row_changes())) {
        text << number << (change.drop ? " dropped" : "") << ' '
             << change.display_name.value_or("-") << ' ' << change.fax_number.value_or("-") << ' '
             << change.email_address.value_or("-") << '\n';
    }
    return text.str();
}

// The first line where two texts differ, with its number; "" when they are the same.
std::string first_difference(const std::string& a, const std::string& b) {
    std::istringstream in_a(a), in_b(b);
    std::string line_a, line_b;
    for (int line = 1;; ++line) {
        const bool more_a = static_cast<bool>(std::getline(in_a, line_a));
        const bool more_b = static_cast<bool>(std::getline(in_b, line_b));
        if (!more_a && !more_b) return "";
        if (line_a != line_b || more_a != more_b) {
            return "line " + std::to_string(line) + ":\n  " + line_a + "\n  " + line_b;
        }
    }
}

TEST(ContactIndex, FindsWhatReadingEveryContactBackFinds) {
    const auto colliding = [](std::string_view) -> std::uint64_t { return 42; };
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        const auto exports = office_exports(seed);
        // Some conflicts decided by hand, each way.
        const std::vector<ConflictChoice> choices = {
            {1, 10, Keep::this_one}, {1, 11, Keep::other}, {2, 12, Keep::this_one},
            {2, 40, Keep::this_one}, {3, 50, Keep::other}, {3, 60, Keep::this_one}};
        for (const Layout layout : {Layout::normal, Layout::speed}) {
            const std::string by_index = merged(exports, layout, nullptr, choices);
            const std::string read_back = merged(exports, layout, colliding, choices);
            // Shapes that matter are there: conflicts, duplicates and filled rows.
            EXPECT_NE(by_index.find("the same name as"), std::string::npos);
            EXPECT_GT(by_index.size(), 20000u);
            EXPECT_EQ(first_difference(by_index, read_back), "") << "seed " << seed;
        }
    }
}

}  // namespace
}  // namespace ondrel
