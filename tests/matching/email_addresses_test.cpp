#include "matching/email_addresses.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

// Two spellings are one address when mail delivers both to one mailbox.
TEST(EmailKey, AddressesCompareAsMailDeliversThem) {
    struct Case {
        const char* one;
        const char* other;
        bool same;
    };
    const Case cases[] = {
        {"Anna@Example.DE", "anna@example.de", true},
        // The domain under IDNA2008: "ß" is a letter of its own, full-width letters plain ones.
        {"bert@strasse.de",
         "bert@stra\xC3\x9F"
         "e.de",
         false},
        {"bert@STRA\xC3\x9F"
         "E.de",
         "bert@stra\xC3\x9F"
         "e.de",
         true},
        {"anna@\xEF\xBD\x85xample.de", "anna@example.de", true},
        {"anna@b\xC3\xBC"
         "ro.de",
         "anna@xn--bro-hoa.de", true},
        // The local part: without case in ASCII, as written otherwise.
        {"\xEF\xBD\x83"
         "arl@x.de",
         "carl@x.de", false},
        {"dora\xE2\x80\x8B@x.de", "dora@x.de", false},
        {"o\xEF\xAC\x83"
         "ce@x.de",
         "office@x.de", false},
        {"M\xC3\xBCller@x.de", "m\xC3\xBCller@x.de", false},
        // No address: its folded text.
        {"Sales Team", "sales  team", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(email_key(c.one) == email_key(c.other), c.same) << c.one << " " << c.other;
    }
    EXPECT_EQ(email_key("Bert@Stra\xC3\x9F"
                        "e.de"),
              "bert@xn--strae-oqa.de");
}

}  // namespace
}  // namespace ondrel
