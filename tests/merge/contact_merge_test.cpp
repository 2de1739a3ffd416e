/*
 * Tests ContactMerge by feeding one export's entries through it in order and checking three
 * results: which entries admit writes as rows of their own, which changes later entries bring to
 * earlier rows, and what the export's findings record. The merge helper builds the FaxNumbers for
 * a home region and the merge, starts the single export "a.csv" with findings that it fills,
 * admits the entries, and only then collects row_changes through every_change. A change's row
 * number counts written contacts from 0, which written_contacts relies on when it applies changes.
 * The last two tests check how changed_row and ScratchRows put a change into an output row.
 */
#include "merge/contact_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "matching/fax_numbers.h"
#include "merge/changed_rows.h"

namespace ondrel {
namespace {

// Entries of one export, given as (line, name, fax, e-mail), through a merge.
struct Merged {
    // Filled by start_export and by every admit that follows.
    ExportFindings findings;
    // One flag per entry, in order: admit's result, true when the entry becomes a row of its own.
    std::vector<bool> written;
    // Pairs of a written contact's index (counting written rows from 0) and the change to that
    // row.
    std::vector<std::pair<std::uint32_t, RowChange>> changes;
};

struct Entry {
    // The entry's line in its file; the tests number lines from 2.
    std::size_t line;
    const char* name;
    const char* fax;
    const char* email;
};

// By default the numbers are read in DE, no conflict is decided by hand and the merge's own key
// function is used. Tests that pass a hash returning one constant make every key collide.
Merged merge(Layout layout, const std::vector<Entry>& entries, const char* region = "DE",
             const std::vector<ConflictChoice>& choices = {}, ContactMerge::Hash hash = nullptr) {
    Merged merged;
    FaxNumbers numbers(region);
    ContactMerge merge(layout, numbers, choices, hash);
    merge.start_export("a.csv", merged.findings);
    for (const Entry& e : entries) {
        // The second field of the admitted row is always left empty here.
        merged.written.push_back(merge.admit({e.line, "", e.name, e.fax, e.email}));
    }
    // Read only after every entry is admitted, since a later entry can still change an earlier
    // row.
    merged.changes = every_change(merge.row_changes());
    return merged;
}

// Which entries of a merge are one contact: written is the entry's own row; the rest are left
// out as duplicates or brought into an earlier contact.
TEST(ContactMerge, OnePersonsEntriesAreOneContact) {
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        std::vector<bool> written;
    };
    // Each case's written vector pairs with its entries. In the Unicode names case, the entries
    // sharing 0301 fall together into the first of them, and likewise for 0302 and for 0303,
    // giving true, false, false, true, false, true, false. In the addresses case only the last
    // spelling is one with an earlier entry, in line with email_key's cases.
    const Case cases[] = {
        {"one number as the network reads it",
         {{2, "Anna", "+49 30 1234567", ""},
          {3, "Anna", "030 1234567", ""},
          {4, "Anna", "0301234567", ""},
          {5, "Anna", "(030) 1234567", ""},
          {6, "Anna", "0049 30 1234567", ""},
          {7, "Anna", "\xEF\xBC\x90\xEF\xBC\x93\xEF\xBC\x90 1234567", ""}},
         {true, false, false, false, false, false}},
        {"names under Unicode",
         {{2, "Mei\xC3\x9Fner", "0301", ""},
          {3, "MEISSNER", "0301", ""},
          {4,
           "\xEF\xBC\xAD\xEF\xBC\xA5\xEF\xBC\xA9\xEF\xBC\xB3\xEF\xBC\xB3\xEF\xBC\xAE"
           "\xEF\xBC\xA5\xEF\xBC\xB2",
           "0301", ""},
          {5, "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "0302", ""},
          {6, "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82", "0302", ""},
          {7, "  anna \t m\xC3\xBCller ", "0303", ""},
          {8, "Anna M\xC3\xBCller", "0303", ""}},
         {true, false, false, true, false, true, false}},
        {"a fax-only and an e-mail-only entry",
         {{2, "Anna", "030 1234567", ""}, {3, "Anna", "", "anna@acme.example"}},
         {true, false}},
        {"vanity numbers stay apart",
         {{2, "Shop", "1-800-FLOWERS", ""}, {3, "Shop", "1-800-FLORIST", ""}},
         {true, true}},
        {"full-width numbers stay apart",
         {{2, "Yamada",
           "\xEF\xBC\x90\xEF\xBC\x93\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93"
           "\xEF\xBC\x94\xEF\xBC\x95\xEF\xBC\x96\xEF\xBC\x97",
           ""},
          {3, "Yamada",
           "\xEF\xBC\x90\xEF\xBC\x93\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93"
           "\xEF\xBC\x94\xEF\xBC\x95\xEF\xBC\x96\xEF\xBC\x98",
           ""}},
         {true, true}},
        {"one fax machine for several names",
         {{2, "Anna", "030 1234567", ""}, {3, "Ben", "030 1234567", ""}},
         {true, true}},
        {"nothing to dial or mail", {{2, "Group", "", ""}, {3, " ", "", ""}}, {false, false}},
        {"a local number is not its area's number",
         {{2, "Anna", "301234567", ""},
          {3, "Anna", "0301234567", ""},
          {4, "Bert", "1234567", ""},
          {5, "Bert", "01234567", ""}},
         {true, true, true, true}},
        {"addresses as mail delivers them",
         {{2, "Bert", "", "bert@strasse.de"},
          {3, "Bert", "",
           "bert@stra\xC3\x9F"
           "e.de"},
          {4, "Carl", "", "carl@x.de"},
          {5, "Carl", "",
           "\xEF\xBD\x83"
           "arl@x.de"},
          {6, "Dora", "", "Dora@X.de"},
          {7, "Dora", "", "dora@\xEF\xBD\x98.de"}},
         {true, true, true, true, true, false}},
        {"a colleague's number abroad in her country's national form",
         {{2, "Agn\xC3\xA8s", "05 61 28 16 91", ""}, {3, "Agn\xC3\xA8s", "+33 5 61 28 16 91", ""}},
         {true, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(merge(Layout::normal, c.entries).written, c.written) << c.what;
    }
}

// An entry without a name (blank, spaces, a tab; "No Name" as a row names it) is no person: only
// the same values make it a duplicate; it is never a conflict and never filled from another entry.
TEST(ContactMerge, NamelessEntriesAreComparedByTheirValues) {
    const Merged merged = merge(Layout::normal, {{2, "", "030 1111111", ""},
                                                 {3, " ", "", "scan@kanzlei.example"},
                                                 {4, "\t", "030 2222222", ""},
                                                 {5, "", "+49 30 1111111", ""},
                                                 {6, " ", "030 1111111", "fax@kanzlei.example"},
                                                 {7, "\t", "", "scan@kanzlei.example"},
                                                 {8, "Anna", "030 1111111", ""},
                                                 {9, "No Name", "030 2222222", ""}});
    EXPECT_EQ(merged.written,
              (std::vector<bool>{true, true, true, false, true, false, true, false}));
    // Nameless entries never fill another row, so there are no changes.
    EXPECT_TRUE(merged.changes.empty());
    EXPECT_TRUE(merged.findings.conflicts.empty());
    EXPECT_TRUE(merged.findings.notes.empty());
    ASSERT_EQ(merged.findings.duplicate_of.size(), 3u);
    EXPECT_EQ(merged.findings.duplicate_of[0].line, 2u);
    EXPECT_EQ(merged.findings.duplicate_of[1].line, 3u);
    EXPECT_EQ(merged.findings.duplicate_of[2].line, 4u);
}

// Of two writings of one number, the row gets the one a fax dials as written, and the one
// with its country code over another country's national form, with a warning of what that
// form dials from the home region.
TEST(ContactMerge, OfTwoWritingsOfANumberTheDialledOneIsWritten) {
    // In the first case a later writing without the trunk prefix after +49 replaces the first one.
    // In the second, plain digits replace the first writing. In the third, the international form
    // replaces the other country's national form. The reverse orders change nothing.
    const struct Case {
        const char* first;
        const char* later;
        const char* written;  // none: the first stays
    } cases[] = {
        {"+49 030 1234567", "+49 30 1234567", "+49 30 1234567"},
        {"\xEF\xBC\x90\xEF\xBC\x93\xEF\xBC\x90 1234567", "030 1234567", "030 1234567"},
        {"05 61 28 16 91", "+33 5 61 28 16 91", "+33 5 61 28 16 91"},
        {"+33 5 61 28 16 91", "05 61 28 16 91", nullptr},
        {"030 1234567", "+49 030 1234567", nullptr},
        {"030 1234567", "+49 30 1234567", nullptr},
    };
    for (const Case& c : cases) {
        const Merged merged =
            merge(Layout::normal, {{2, "Agnes", c.first, ""}, {3, "Agnes", c.later, ""}});
        EXPECT_EQ(merged.written, (std::vector<bool>{true, false})) << c.first;
        EXPECT_TRUE(merged.findings.conflicts.empty()) << c.first;
        // A replaced writing is recorded on the duplicate as fax_as_dialled.
        if (c.written) {
            ASSERT_EQ(merged.changes.size(), 1u) << c.first;
            EXPECT_EQ(merged.changes[0].second.fax_number, c.written) << c.first;
            EXPECT_EQ(merged.findings.duplicate_of[0].added, DuplicateOf::fax_as_dialled);
        } else {
            EXPECT_TRUE(merged.changes.empty()) << c.first;
        }
    }
    // The national form is told, wherever it came.
    for (const bool national_first : {true, false}) {
        const Entry national{2, "Agnes", "05 61 28 16 91", ""};
        const Entry french{3, "Agnes", "+33 5 61 28 16 91", ""};
        const Merged merged =
            merge(Layout::normal, national_first ? std::vector<Entry>{national, french}
                                                 : std::vector<Entry>{french, national});
        ASSERT_EQ(merged.findings.warnings.size(), 1u);
        EXPECT_EQ(merged.findings.warnings[0].line, 2u);
        EXPECT_EQ(merged.findings.warnings[0].reason,
                  "fax number \"05 61 28 16 91\" dials +49 561 281691 from DE: taken as +33 5 61 "
                  "28 16 91, the number of the same name in a.csv line 3");
    }
    // A later entry in the national form is one with the contact that took the other's form.
    const Merged three = merge(Layout::normal, {{2, "Agnes", "05 61 28 16 91", ""},
                                                {3, "Agnes", "+33 5 61 28 16 91", ""},
                                                {4, "Agnes", "0561281691", ""}});
    EXPECT_EQ(three.written, (std::vector<bool>{true, false, false}));
}

TEST(ContactMerge, OfTwoSpellingsOfAnAddressTheDeliveredOneIsWritten) {
    // The first spelling's domain gives way to the second spelling. The third spelling differs
    // only in ASCII case, so it is a duplicate that changes nothing further.
    const Merged merged = merge(Layout::normal, {{2, "Dora", "", "dora@\xEF\xBD\x98.de"},
                                                 {3, "Dora", "", "dora@x.de"},
                                                 {4, "Dora", "", "DORA@X.DE"}});
    EXPECT_EQ(merged.written, (std::vector<bool>{true, false, false}));
    ASSERT_EQ(merged.changes.size(), 1u);
    EXPECT_EQ(merged.changes[0].second.email_address, "dora@x.de");
    EXPECT_EQ(merged.findings.duplicate_of[0].added, DuplicateOf::email_as_delivered);
}

// A name whose words are another's in another order is that person when they share a number
// or address and contradict in nothing: one contact, in the spelling a person would choose.
TEST(ContactMerge, ANameInAnotherOrderWithItsNumberIsOnePerson) {
    const Merged together = merge(Layout::normal, {{2, "Fuchs, Matthias", "030 1234567", ""},
                                                   {3, "Matthias Fuchs", "030 1234567", "m@x.de"}});
    EXPECT_EQ(together.written, (std::vector<bool>{true, false}));
    ASSERT_EQ(together.changes.size(), 1u);
    EXPECT_EQ(together.changes[0].second.display_name, "Matthias Fuchs");
    EXPECT_EQ(together.changes[0].second.email_address, "m@x.de");
    EXPECT_EQ(together.findings.duplicate_of[0].added,
              DuplicateOf::other_order | DuplicateOf::email_address | DuplicateOf::display_name);
    EXPECT_TRUE(together.findings.notes.empty());
    // Nothing shared: two people.
    const Merged apart = merge(Layout::normal, {{2, "Fuchs, Matthias", "030 1111111", ""},
                                                {3, "Matthias Fuchs", "030 2222222", ""}});
    EXPECT_EQ(apart.written, (std::vector<bool>{true, true}));
    EXPECT_TRUE(apart.findings.notes.empty());
}

// Of one person's spellings: capitals and small letters, then blanks as typed, then "First
// Last"; of two orders without a comma, the one most entries give.
TEST(ContactMerge, AContactIsWrittenInTheSpellingAPersonWouldChoose) {
    // Every name shares fax 0301, so each case collapses to one written row. The first case moves
    // from capitals to mixed case and single blanks. The comma form gives way to "First Last", but
    // not the other way round. Without a comma, the order given by two of three entries wins,
    // while a one-to-one tie keeps the first.
    const struct Case {
        std::vector<const char*> names;
        const char* written;  // none: the first stays
    } cases[] = {
        {{"AGN\xC3\x88S FOURNIER", "Agn\xC3\xA8s  Fournier ", "Agn\xC3\xA8s Fournier"},
         "Agn\xC3\xA8s Fournier"},
        {{"Agn\xC3\xA8s Fournier ", "AGN\xC3\x88S FOURNIER"}, nullptr},
        {{"Fournier, Agn\xC3\xA8s", "Agn\xC3\xA8s Fournier"}, "Agn\xC3\xA8s Fournier"},
        {{"Agn\xC3\xA8s Fournier", "Fournier, Agn\xC3\xA8s"}, nullptr},
        {{"\xE5\xA4\xAA\xE9\x83\x8E \xE5\xB1\xB1\xE7\x94\xB0",
          "\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E",
          "\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E"},
         "\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E"},
        {{"\xE5\xA4\xAA\xE9\x83\x8E \xE5\xB1\xB1\xE7\x94\xB0",
          "\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E"},
         nullptr},
    };
    for (const Case& c : cases) {
        std::vector<Entry> entries;
        for (const char* name : c.names) entries.push_back({entries.size() + 2, name, "0301", ""});
        const Merged merged = merge(Layout::normal, entries);
        // Exactly one written row per case, whichever spelling ends up in it.
        EXPECT_EQ(std::count(merged.written.begin(), merged.written.end(), true), 1) << c.names[0];
        if (c.written) {
            ASSERT_EQ(merged.changes.size(), 1u) << c.names[0];
            EXPECT_EQ(merged.changes[0].second.display_name, c.written) << c.names[0];
        } else {
            EXPECT_TRUE(merged.changes.empty()) << c.names[0];
        }
    }
}

TEST(ContactMerge, LaterEntriesFillTheRowOfTheFirst) {
    const Merged merged = merge(Layout::normal, {{2, "ANNA MÜLLER", "030 1234567", ""},
                                                 {5, "Bob", "0307654321", ""},
                                                 {7, "Anna Müller", "", "anna@acme.example"},
                                                 {9, "anna müller", "+49 30 1234567", ""}});
    EXPECT_EQ(merged.written, (std::vector<bool>{true, true, false, false}));
    ASSERT_EQ(merged.changes.size(), 1u);
    EXPECT_EQ(merged.changes[0].first, 0u);
    const RowChange& change = merged.changes[0].second;
    EXPECT_EQ(change.display_name, "Anna Müller");
    EXPECT_EQ(change.email_address, "anna@acme.example");
    EXPECT_FALSE(change.fax_number);
    ASSERT_EQ(merged.findings.duplicate_of.size(), 2u);
    EXPECT_EQ(merged.findings.duplicate_of[0].added,
              DuplicateOf::email_address | DuplicateOf::display_name);
    EXPECT_EQ(merged.findings.duplicate_of[1].added, 0);
    EXPECT_EQ(merged.findings.duplicate_of[1].line, 2u);
    EXPECT_TRUE(merged.findings.conflicts.empty());
}

// The (fax, e-mail) of each contact written, its row's changes applied, in order.
std::vector<std::pair<std::string, std::string>> written_contacts(const std::vector<Entry>& entries,
                                                                  const Merged& merged) {
    // Written entries are collected in order, so index i here is the row number the changes use.
    std::vector<std::pair<std::string, std::string>> contacts;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (merged.written[i]) contacts.emplace_back(entries[i].fax, entries[i].email);
    }
    for (const auto& [number, change] : merged.changes) {
        if (change.fax_number) contacts.at(number).first = *change.fax_number;
        if (change.email_address) contacts.at(number).second = *change.email_address;
    }
    // Sorted, so the comparison does not depend on which entry came first.
    std::sort(contacts.begin(), contacts.end());
    return contacts;
}

// An entry of a fax number alone (or an address alone) contradicts no contact of its name
// with that number: it is one with each of them, whichever came first.
TEST(ContactMerge, AnEntryOfOneValueIsOneWithEveryContactOfItsName) {
    const Entry both{2, "Anna", "030 1111111", "anna@acme.example"};
    const Entry fax_alone{3, "Anna", "030 1111111", ""};
    const Entry other_address{4, "Anna", "", "anna@branch.example"};
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"030 1111111", "anna@acme.example"}, {"030 1111111", "anna@branch.example"}};
    // All six orders of the three entries must give the same two contacts, and in each one the two
    // addresses of one name make exactly one conflict.
    const std::vector<Entry> orders[] = {
        {both, fax_alone, other_address}, {both, other_address, fax_alone},
        {fax_alone, both, other_address}, {fax_alone, other_address, both},
        {other_address, both, fax_alone}, {other_address, fax_alone, both}};
    for (const std::vector<Entry>& order : orders) {
        const Merged merged = merge(Layout::normal, order);
        EXPECT_EQ(written_contacts(order, merged), expected) << order[0].line << order[1].line;
        EXPECT_EQ(merged.findings.conflicts.size(), 1u);
    }
    // Without an entry of the number alone, the other address stays without it.
    const std::vector<Entry> no_fax_alone = {both, other_address};
    // Sorting puts the contact with an empty fax first.
    EXPECT_EQ(written_contacts(no_fax_alone, merge(Layout::normal, no_fax_alone)),
              (std::vector<std::pair<std::string, std::string>>{
                  {"", "anna@branch.example"}, {"030 1111111", "anna@acme.example"}}));
}

TEST(ContactMerge, ConflictsAreWhatAPersonDecides) {
    const std::vector<Entry> entries = {{2, "Anna", "030 1234567", "anna@acme.example"},
                                        {3, "Anna", "030 7654321", ""},
                                        {4, "Müller, Anna", "030 1111111", "anna.m@acme.example"},
                                        {5, "Anna Müller", "030 2222222", "anna.m@acme.example"}};
    const Merged kept = merge(Layout::normal, entries);
    EXPECT_EQ(kept.written, (std::vector<bool>{true, true, true, true}));
    ASSERT_EQ(kept.findings.conflicts.size(), 1u);
    EXPECT_EQ(kept.findings.conflicts[0].reason,
              "the same name as a.csv line 2 with another fax number (\"030 1234567\" there, "
              "read in DE as +49 30 1234567; \"030 7654321\" here, read in DE as +49 30 "
              "7654321)");
    // Both contacts' values, and where the other one is, for a report to set side by side.
    const LeftOut conflict = kept.findings.conflicts[0];
    EXPECT_EQ(conflict.values.fax_number, "030 7654321");
    EXPECT_EQ(conflict.other.values.fax_number, "030 1234567");
    EXPECT_EQ(conflict.other.values.email_address, "anna@acme.example");
    EXPECT_EQ(conflict.other.export_index, 0u);
    EXPECT_EQ(conflict.other.line, 2u);
    ASSERT_EQ(kept.findings.notes.size(), 1u);
    EXPECT_EQ(kept.findings.notes[0].line, 5u);
    EXPECT_EQ(kept.findings.notes[0].other.line, 4u);

    const Merged other = merge(Layout::normal, entries, "DE", {{0, 3, Keep::other}});
    EXPECT_EQ(other.written, (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(other.findings.left_out.size(), 1u);

    const Merged this_one = merge(Layout::normal, entries, "DE", {{0, 3, Keep::this_one}});
    EXPECT_EQ(this_one.written, (std::vector<bool>{true, true, true, true}));
    ASSERT_EQ(this_one.changes.size(), 1u);
    EXPECT_EQ(this_one.changes[0].first, 0u);
    EXPECT_TRUE(this_one.changes[0].second.drop);
    EXPECT_NE(std::string(this_one.findings.conflicts[0].reason).find("decided by hand"),
              std::string::npos);
}

// Speed dials: one a person and number; none without a number.
TEST(ContactMerge, SpeedDialsOneAPersonAndNumber) {
    const Merged merged = merge(Layout::speed, {{2, "Anna", "0301234", ""},
                                                {3, "anna", "030 1234", ""},
                                                {4, "Anna", "0309999", ""},
                                                {5, "Sales", "", ""}});
    EXPECT_EQ(merged.written, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(merged.findings.conflicts.size(), 1u);
    ASSERT_EQ(merged.findings.left_out.size(), 1u);
    EXPECT_EQ(merged.findings.left_out[0].reason, "no fax number to dial");
}

// Every name's key the same: the compared values still tell the contacts apart.
TEST(ContactMerge, NoContactIsLostToAHash) {
    const auto colliding = [](std::string_view) -> std::uint64_t { return 42; };
    const Merged merged = merge(Layout::normal,
                                {{2, "Anna", "0301", ""},
                                 {3, "Bert", "0301", ""},
                                 {4, "Anna", "0301", ""},
                                 {5, "Bert", "", "bert@acme.example"}},
                                "DE", {}, colliding);
    EXPECT_EQ(merged.written, (std::vector<bool>{true, true, false, false}));
    ASSERT_EQ(merged.changes.size(), 1u);
    EXPECT_EQ(merged.changes[0].first, 1u);  // Bert's row gets the address
    EXPECT_TRUE(merged.findings.conflicts.empty());
}

// Beyond the contacts searched for another order of a name's words, each name is still found
// by itself, also when every key collides.
TEST(ContactMerge, ManyOrdersOfOneNamesWordsAreEachFound) {
    // The 24 orders of four words are all written in the first round, each with its own fax, so no
    // two share a number. The second round repeats each name with its fax and must be all
    // duplicates under either hash.
    std::vector<std::string> names;
    std::string words[] = {"Anna", "Bert", "Carl", "Dora"};
    std::sort(std::begin(words), std::end(words));
    do {
        names.push_back(words[0] + " " + words[1] + " " + words[2] + " " + words[3]);
    } while (std::next_permutation(std::begin(words), std::end(words)));
    std::vector<std::string> faxes;
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < names.size(); ++i)
        faxes.push_back("0301" + std::to_string(100 + i));
    for (std::size_t round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            entries.push_back({entries.size() + 2, names[i].c_str(), faxes[i].c_str(), ""});
        }
    }
    // The first 24 entries are true and the 24 repeats false.
    std::vector<bool> written(names.size(), true);
    written.resize(entries.size(), false);
    const auto colliding = [](std::string_view) -> std::uint64_t { return 42; };
    for (const ContactMerge::Hash hash :
         {ContactMerge::Hash(nullptr), ContactMerge::Hash(colliding)}) {
        // A null Hash keeps the merge's own keys; colliding sends every name to one key.
        const Merged merged = merge(Layout::normal, entries, "DE", {}, hash);
        EXPECT_EQ(merged.written, written);
        EXPECT_TRUE(merged.findings.conflicts.empty());
    }
}

TEST(ContactMerge, ManyContactsAreToldApart) {
    ExportFindings findings;
    // With no home region, numbers are compared by their text; the merge is built without a hash
    // argument.
    FaxNumbers numbers("");
    ContactMerge merge(Layout::normal, numbers, {});
    merge.start_export("big.csv", findings);
    for (int n = 0; n < 100000; ++n) {
        const std::string name = "Name " + std::to_string(n);
        // Contact n has fax "030" followed by 1000000+n, so n = 12 gives "0301000012" and n =
        // 99999 gives "0301099999".
        const std::string fax = "030" + std::to_string(1000000 + n);
        ASSERT_TRUE(merge.admit({std::size_t(n + 2), "", name, fax, ""})) << n;
    }
    // Far back: read again from where the merge keeps them.
    EXPECT_FALSE(merge.admit({1, "", "Name 12", "0301000012", ""}));
    EXPECT_FALSE(merge.admit({1, "", "name 99999", "0301099999", ""}));
    EXPECT_TRUE(findings.conflicts.empty());
}

}  // namespace
}  // namespace ondrel

namespace ondrel {
namespace {

// A row's change lands in its layout's columns: a speed dial's number in its entries' list.
TEST(ChangedRow, AChangeIsWrittenInItsLayoutsColumns) {
    RowChange change;
    change.display_name = "Luc Moreau";
    change.fax_number = "+33 1 42 68 53 00";
    // Per the expected rows, a speed row holds its name in the second field and its number in the
    // last, before the closing '|'. A normal row holds the name in the third field, the fax in the
    // seventh and the address in the eighth; all other fields stay as they were.
    EXPECT_EQ(changed_row("FaxSpeedDial,LUC MOREAU,,7,,01 42 68 53 00|", Layout::speed, change),
              "FaxSpeedDial,Luc Moreau,,7,,+33 1 42 68 53 00|");
    change.email_address = "luc@x.example";
    EXPECT_EQ(changed_row("Single,,LUC,,,,01 42 68 53 00,,,,21,NA", Layout::normal, change),
              "Single,,Luc Moreau,,,,+33 1 42 68 53 00,luc@x.example,,,21,NA");
}

// The rows a merge kept aside go to the import with their changes, and a window waiting for
// a large copy is given a chance to repaint every few thousand rows.
TEST(ScratchRows, RowsAreCopiedWithTheirChangesAndTheWindowKeptResponsive) {
    ScratchRows kept("the merge");
    // A header followed by 10000 rows, each ending in "\r\n" and handed to write_rows one piece at
    // a time.
    std::vector<std::string> written = {"Type,Name,Fax\r\n"};
    for (int n = 0; n < 10000; ++n) {
        written.push_back("Single,,Name " + std::to_string(n) + ",,,,030" + std::to_string(n) +
                          ",,,,21,NA\r\n");
    }
    for (const std::string& row : written) {
        const std::string_view piece = row;
        kept.write_rows({&piece, 1});
    }
    // Change rows count contacts after the header. Dropping contact 3 moves every later contact up
    // one output line, so out[4] holds Name 4 and contact 9998 lands at out[9998].
    RowChanges changes(2);
    changes[0].first = 3;
    changes[0].second.drop = true;
    changes[1].first = 9998;
    changes[1].second.fax_number = "+49 30 9998";
    std::size_t next = 0;
    int responsive = 0;
    Rows out;
    kept.copy_into(
        out, Layout::normal,
        [&] {
            return next < changes.size()
                       ? std::optional<std::pair<std::uint32_t, RowChange>>(changes[next++])
                       : std::nullopt;
        },
        [&] { ++responsive; });
    // The output lines lose their "\r\n", and one contact is dropped.
    ASSERT_EQ(out.size(), written.size() - 1);
    EXPECT_EQ(out[0], "Type,Name,Fax");
    EXPECT_EQ(out[4], "Single,,Name 4,,,,0304,,,,21,NA");  // contact 3 was dropped
    EXPECT_EQ(out[9998], "Single,,Name 9998,,,,+49 30 9998,,,,21,NA");
    EXPECT_GE(responsive, 2);
}

}  // namespace
}  // namespace ondrel
