/*
 * Tests the checks made on contacts during a run. fax_number_problem and email_address_problem
 * give no value for an empty or acceptable entry and a short reason otherwise. ContactChecks is
 * told each export with start_export, naming the findings that later admit calls fill; admit
 * returns whether the contact is kept. Contacts that repeat an earlier one are left out only when
 * the checks are built for a merge.
 */
#include "app/run/contact_checks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ondrel {
namespace {

TEST(FaxNumberProblem, WhatAFaxCannotDial) {
    struct Case {
        const char* number;
        std::optional<std::string> problem;
    };
    // Digits, spaces, "+()-./" and "*#,pwWP" pass. Any other character is named in the reason, and
    // fewer than three digits fail: "+ ( )" has none.
    const Case cases[] = {
        {"", std::nullopt},
        {"+49 (30) 123-4567", std::nullopt},
        {"030.123/45", std::nullopt},
        {"*31#0312,,5p1w2W3P", std::nullopt},
        {"555-CALL-NOW", "holds \"C\", which a fax cannot dial"},
        {"0312 \xE2\x80\x93 45", "holds \"\xE2\x80\x93\", which a fax cannot dial"},
        {"12", "has fewer than three digits"},
        {"+ ( )", "has fewer than three digits"},
    };
    for (const Case& c : cases) EXPECT_EQ(fax_number_problem(c.number), c.problem) << c.number;
}

TEST(EmailAddressProblem, WhatIsNotOneAddress) {
    struct Case {
        const char* address;
        std::optional<std::string> problem;
    };
    // One address with one @, something before it and a dot inside the domain passes. A dot at
    // either end of the domain fails, as does white space anywhere or a "," or ";" separated list.
    const Case cases[] = {
        {"", std::nullopt},
        {"anna.mueller@acme.example", std::nullopt},
        {"a@b.co.uk", std::nullopt},
        {"sales@acme", "has no dot in its domain"},
        {"sales@acme.", "has no dot in its domain"},
        {"sales@.acme", "has no dot in its domain"},
        {"sales.acme.example", "has no @"},
        {"a@b@acme.example", "has two @"},
        {"@acme.example", "has nothing before the @"},
        {"anna mueller@acme.example", "holds white space"},
        {" anna@acme.example", "holds white space"},
        {"a@b.example; c@d.example", "is a list of addresses, not one"},
        {"a@b.example,c@d.example", "is a list of addresses, not one"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(email_address_problem(c.address), c.problem) << c.address;
    }
}

// The checks of a single conversion warn and leave nothing out; of a merge, they also leave
// out what an earlier contact has already said, whatever its export.
TEST(ContactChecks, DuplicatesAreLeftOutOfAMergeOnly) {
    const ContactSeen anna{2, "", "Anna", "+49 30 1234", "anna@acme.example"};
    // Differs from anna only in spaces, letter case and the punctuation of the number.
    const ContactSeen again{7, "", " ANNA ", "+49 (30) 12-34", "Anna@ACME.example"};
    const ContactSeen other_mail{8, "", "Anna", "+49 30 1234", "anna@other.example"};
    ExportFindings single_findings;
    ContactChecks single(Layout::normal, false);
    single.start_export("a.csv", single_findings);
    EXPECT_TRUE(single.admit(anna));
    EXPECT_TRUE(single.admit(again));
    EXPECT_TRUE(single_findings.duplicates.empty());

    ExportFindings first, second;
    ContactChecks merge(Layout::normal, true);
    merge.start_export("a.csv", first);
    EXPECT_TRUE(merge.admit(anna));
    merge.start_export("b.csv", second);
    EXPECT_FALSE(merge.admit(again));
    EXPECT_TRUE(merge.admit(other_mail));
    ASSERT_EQ(second.duplicates.size(), 1u);
    EXPECT_EQ(second.duplicates[0].line, 7u);
    EXPECT_EQ(second.duplicate_of[0].export_index, 0u);
    EXPECT_EQ(second.duplicate_of[0].line, 2u);
    ASSERT_EQ(second.conflicts.size(), 1u);
    EXPECT_EQ(second.conflicts[0].reason,
              "the same name as a.csv line 2 with another fax number or e-mail address");

    // Case is ignored in the letters of other alphabets too, and no two letters are taken for one.
    ExportFindings letters;
    ContactChecks folding(Layout::normal, true);
    folding.start_export("c.csv", letters);
    // The next contact's name differs from this one only in case, so with the same fax it is
    // refused.
    EXPECT_TRUE(folding.admit({2, "", "\xC5\x81\xC3\xB3\x64\xC5\xBA \xD0\x90", "0301", ""}));
    EXPECT_FALSE(folding.admit({3, "", "\xC5\x82\xC3\x93\x44\xC5\xB9 \xD0\xB0", "0301", ""}));
    // This contact and the next share a fax but not a letter, so both are kept.
    EXPECT_TRUE(folding.admit({4, "", "\xC5\x83", "0302", ""}));  // not the small l with stroke
    EXPECT_TRUE(folding.admit({5, "", "\xC5\x82", "0302", ""}));

    // Speed dials: the name and the fax number decide.
    ExportFindings dials;
    // In the speed layout only the name and the fax number decide, so another e-mail cannot keep a
    // repeat.
    ContactChecks speed(Layout::speed, true);
    speed.start_export("a.csv", dials);
    EXPECT_TRUE(speed.admit({2, "", "Anna", "0301234", ""}));
    // The same name in other case and the same digits spaced differently make a duplicate.
    EXPECT_FALSE(speed.admit({3, "", "anna", "030 1234", ""}));
    EXPECT_TRUE(speed.admit({4, "", "Anna", "0309999", ""}));
}

TEST(ContactChecks, ManyContactsAreToldApart) {
    ExportFindings findings;
    ContactChecks merge(Layout::normal, true);
    merge.start_export("big.csv", findings);
    // Names "Name 0" to "Name 199999" and faxes "0301000000" to "0301199999" are all distinct, so
    // every contact is kept.
    for (int n = 0; n < 200000; ++n) {
        const std::string name = "Name " + std::to_string(n);
        const std::string fax = "030" + std::to_string(1000000 + n);
        ASSERT_TRUE(merge.admit({std::size_t(n + 2), "", name, fax, ""})) << n;
    }
    // Repeats the last contact exactly, so it is refused as a duplicate and no conflict is
    // recorded.
    EXPECT_FALSE(merge.admit({1, "", "Name 199999", "0301199999", ""}));
    EXPECT_TRUE(findings.conflicts.empty());
}

}  // namespace
}  // namespace ondrel
