/*
 * Tests the checks run on each contact: fax numbers read against a home region, e-mail addresses,
 * text that was mangled by being read in the wrong encoding, and ContactChecks, which gathers
 * warnings into ExportFindings. A FaxNumbers object is built from a region. It is passed both to
 * fax_number_problem and to ContactChecks, and its read gives a key by which numbers compare.
 * checked_alone runs the checks of a single conversion over a list of contacts and returns what
 * they found.
 */
#include "run/contact_checks.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ondrel {
namespace {

// Each case expects either no problem (nullopt) or the exact problem text. The region decides how
// a number without a country code is read, so "12" is a local number under DE but goes unchecked
// with no region.
TEST(FaxNumberProblem, WhatAFaxCannotDialAndWhatTheNetworkRefuses) {
    struct Case {
        const char* region;
        const char* number;
        std::optional<std::string> problem;
    };
    // Longer than any number: neither copied nor read (a hostile value of megabytes).
    const std::string too_long(300, '1');
    // The length check comes before any reading: a number of 300 digits is reported as too long
    // even with an empty region.
    const Case cases[] = {
        {"DE", "", std::nullopt},
        {"DE", too_long.c_str(), "is too long to be a fax number"},
        {"", too_long.c_str(), "is too long to be a fax number"},
        {"DE", "+49 (30) 123-4567", std::nullopt},
        {"DE", "030 1234567", std::nullopt},
        {"DE", "*31#0312,,5p1w2W3P", std::nullopt},  // dialled as written, not read
        {"DE", "555-CALL-NOW", "holds \"C\", which a fax cannot dial"},
        {"DE", "0312 \xE2\x80\x93 45", "holds \"\xE2\x80\x93\", which a fax cannot dial"},
        {"DE", "12", "is a local number of DE without its area code"},
        {"DE", "+49 1", "is too short for a phone number"},
        {"DE", "+49 30 12", "is not a valid number of DE"},
        {"DE", "+49 030 1234567",
         "keeps the trunk prefix 0 after the country code +49, which a network refuses"},
        {"DE", "+39 06 1234 5678", std::nullopt},
        {"DE", "+49 30 1234 5678 9012 345", "is too long for a number of DE"},
        {"DE", "+1 555 0100", "is a local number of US without its area code"},
        {"DE", "+1 099 555 0100", "is not a valid number of US"},
        {"DE", "+999 1234567", "has a country code that no phone network has"},
        // Without a home region a number without its country code cannot be read: unchecked.
        {"", "12", std::nullopt},
        {"", "+49 30 12", "is not a valid number of DE"},
    };
    for (const Case& c : cases) {
        // Built again for each case, because each case names its own region.
        FaxNumbers numbers(c.region);
        EXPECT_EQ(fax_number_problem(c.number, numbers), c.problem) << c.number;
    }
}

// Numbers too long to be one compare by their bytes all the same: two such entries of one
// person are one contact, two of others are not.
TEST(FaxNumberProblem, NumbersTooLongToBeOneCompareByTheirBytes) {
    // Neither number is read as a phone number, yet the keys differ by their last byte alone. A
    // copy of the same bytes gives the same key.
    FaxNumbers numbers("DE");
    const std::string one(300, '1'), other = std::string(299, '1') + "2";
    const std::string key = numbers.read(one).key;
    EXPECT_EQ(numbers.read(std::string(one)).key, key);
    EXPECT_NE(numbers.read(other).key, key);
}

TEST(EmailAddressProblem, WhatIsNotOneAddress) {
    struct Case {
        const char* address;
        std::optional<std::string> problem;
    };
    // An empty address has no problem. Both ";" and "," between two addresses make a list. A
    // domain with its only dot at either end, or no dot at all, counts as having no dot.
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
        // What makes an address another than it looks.
        {"m\xC3\xBCller@stra\xC3\x9F"
         "e.example",
         std::nullopt},
        {"\xEF\xBD\x83"
         "arl@x.example",
         "holds \"\xEF\xBD\x83\", which mail does not read as \"c\""},
        {"o\xEF\xAC\x83"
         "ce@x.example",
         "holds \"\xEF\xAC\x83\", which mail does not read as \"ffi\""},
        {"dora\xE2\x80\x8B@x.example", "holds the invisible U+200B"},
        {"anna@\xEF\xBD\x85xample.de", "holds \"\xEF\xBD\x85\", which mail does not read as \"e\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(email_address_problem(c.address), c.problem) << c.address;
    }
}

// as_read is the run that was found and meant is what it stands for. An empty string in both means
// nothing was found, as for a lead byte followed by a space or a plain letter.
TEST(MangledText, UTF8ReadAsAnEightBitEncodingIsFound) {
    struct Case {
        const char* text;
        const char* as_read;  // "" for none
        const char* meant;
    };
    const Case cases[] = {
        {"Anna M\xC3\x83\xC2\xBCller", "\xC3\x83\xC2\xBC", "\xC3\xBC"},  // MÃ¼ller
        {"J\xC3\x83\xC2\xB6rg", "\xC3\x83\xC2\xB6", "\xC3\xB6"},         // JÃ¶rg
        {"It\xC3\xA2\xE2\x82\xAC\xE2\x84\xA2s", "\xC3\xA2\xE2\x82\xAC\xE2\x84\xA2",
         "\xE2\x80\x99"},                // Itâ€™s
        {"Anna M\xC3\xBCller", "", ""},  // Müller
        {"\xC3\x83 alone", "", ""},      // Ã alone
        {"\xC3\x83x", "", ""},
        {"Stra\xC3\x9F"
         "e",
         "", ""},  // Straße
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const std::optional<MangledText> found = mangled_text(c.text);
        // An absent finding is mapped to "", so one comparison covers both outcomes.
        EXPECT_EQ(found ? found->as_read : "", c.as_read) << c.text;
        EXPECT_EQ(found ? found->meant : "", c.meant) << c.text;
    }
}

// The findings of a single conversion of the contacts, each of which it writes.
ExportFindings checked_alone(const std::vector<ContactSeen>& contacts) {
    ExportFindings findings;
    FaxNumbers numbers("DE");
    // Layout::normal is used with the given FaxNumbers. start_export names the export "a.csv" and
    // binds the findings that admit fills.
    ContactChecks single(Layout::normal, false, numbers);
    single.start_export("a.csv", findings);
    // In a single conversion every contact must be admitted: the checks only warn.
    for (const ContactSeen& contact : contacts) EXPECT_TRUE(single.admit(contact));
    return findings;
}

// The result is the two characters where the mark stands before a letter. A cent sign at the end
// of a text, with no letter after it, finds nothing.
TEST(GreekReadElsewhere, TheOtherEncodingsMarkBeforeALetterIsFound) {
    EXPECT_EQ(greek_read_elsewhere("\xCE\x85\xCE\x91\xCE\xBD\xCE\xBD\xCE\xB1"),
              "\xCE\x85\xCE\x91");  // "΅Αννα"
    EXPECT_EQ(greek_read_elsewhere("\xC2\xA2\xCE\xBD\xCE\xBD\xCE\xB1"),
              "\xC2\xA2\xCE\xBD");  // "¢ννα"
    EXPECT_EQ(greek_read_elsewhere("\xCE\x86\xCE\xBD\xCE\xBD\xCE\xB1"), std::nullopt);
    EXPECT_EQ(greek_read_elsewhere("Preis 5 \xC2\xA2"), std::nullopt);  // a cent sign
}

TEST(ContactChecks, AMangledNameOrAddressIsAWarning) {
    const ExportFindings findings =
        checked_alone({{2, "", "Anna M\xC3\x83\xC2\xBCller", "030 1234567", ""},
                       {3, "", "Ben", "", "b\xC3\x83\xC2\xA9n@acme.example"},
                       {4, "", "\xCE\x85\xCE\x91\xCE\xBD\xCE\xBD\xCE\xB1", "030 1234568", ""}});
    // One warning per contact, in the order of the contacts. The test reads the third warning
    // first.
    ASSERT_EQ(findings.warnings.size(), 3u);
    // A Greek finding shows only the run that was found, without a meant text.
    EXPECT_EQ(findings.warnings[2].reason,
              "DisplayName \"\xCE\x85\xCE\x91\xCE\xBD\xCE\xBD\xCE\xB1\" looks like Greek read in "
              "another encoding (\"\xCE\x85\xCE\x91\")");
    EXPECT_EQ(findings.warnings[0].reason,
              "DisplayName \"Anna M\xC3\x83\xC2\xBCller\" looks like UTF-8 read in another "
              "encoding (\"\xC3\x83\xC2\xBC\" for \"\xC3\xBC\")");
    EXPECT_EQ(findings.warnings[1].reason,
              "EmailAddress \"b\xC3\x83\xC2\xA9n@acme.example\" looks like UTF-8 read in "
              "another encoding (\"\xC3\x83\xC2\xA9\" for \"\xC3\xA9\")");
}

// The checks of a single conversion warn and leave nothing out.
TEST(ContactChecks, ASingleConversionLeavesNothingOut) {
    // The two Annas have the same number in two forms and the same address, yet a single
    // conversion reports no duplicate. The only warning is for the contact with neither a number
    // nor an address.
    const ExportFindings findings =
        checked_alone({{2, "", "Anna", "+49 30 1234567", "anna@acme.example"},
                       {3, "", "Anna", "030 1234567", "anna@acme.example"},
                       {4, "", "Sales team", "", ""}});
    EXPECT_TRUE(findings.duplicates.empty());
    ASSERT_EQ(findings.warnings.size(), 1u);
    EXPECT_EQ(findings.warnings[0].reason, "has neither a fax number nor an e-mail address");
}

}  // namespace
}  // namespace ondrel
