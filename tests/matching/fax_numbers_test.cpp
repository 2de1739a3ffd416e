#include "matching/fax_numbers.h"

#include <gtest/gtest.h>

#include <string>

namespace ondrel {
namespace {

using Form = FaxNumbers::Form;

// How a fax in the home region dials each writing of a number, and what compares.
TEST(FaxNumbers, ANumberIsReadAsAFaxInTheHomeRegionDialsIt) {
    struct Case {
        const char* region;
        const char* number;
        Form form;
        const char* key;
        bool trunk_prefix_kept;
    };
    const Case cases[] = {
        {"DE", "+49 30 1234567", Form::international, "+49301234567", false},
        {"DE", "0049 30 1234567", Form::international, "+49301234567", false},
        {"DE", "030 1234567", Form::national, "+49301234567", false},
        {"DE", "\xEF\xBC\x90\xEF\xBC\x93\xEF\xBC\x90 1234567", Form::national, "+49301234567",
         false},
        // Without the trunk prefix: a local number, dialled in the fax's own area as written.
        {"DE", "301234567", Form::local, "301234567", false},
        {"DE", "1234567", Form::local, "1234567", false},
        {"DE", "01234567", Form::national, "+491234567", false},
        // The trunk prefix after the country code: the network refuses it.
        {"DE", "+49 030 1234567", Form::international, "+49301234567", true},
        {"DE", "0049 030 1234567", Form::international, "+49301234567", true},
        // Italy's numbers keep their 0 after the country code; Italy has no trunk prefix.
        {"DE", "+39 06 1234 5678", Form::international, "+390612345678", false},
        {"IT", "06 1234 5678", Form::national, "+390612345678", false},
        // North America's ten digits are dialled without the "1", which is its country code.
        {"US", "212 555 0123", Form::national, "+12125550123", false},
        {"US", "1 212 555 0123", Form::international, "+12125550123", false},
        // A French number in its national form reads in Germany as a German one.
        {"DE", "05 61 28 16 91", Form::national, "+49561281691", false},
        {"FR", "05 61 28 16 91", Form::national, "+33561281691", false},
        {"DE", "1-800-FLOWERS", Form::other, "1800flowers", false},
        {"", "030 1234567", Form::other, "0301234567", false},
    };
    for (const Case& c : cases) {
        FaxNumbers numbers(c.region);
        const FaxNumbers::Reading reading = numbers.read(c.number);
        EXPECT_EQ(reading.form, c.form) << c.region << " " << c.number;
        EXPECT_EQ(reading.key, c.key) << c.region << " " << c.number;
        EXPECT_EQ(reading.trunk_prefix_kept, c.trunk_prefix_kept) << c.region << " " << c.number;
    }
}

// A number read with its country code is written as the network writes it, its leading zeros
// (Italy's, and the numbers of regions that keep several) kept.
TEST(FaxNumbers, ANumberIsWrittenAsTheNetworkWritesIt) {
    struct Case {
        const char* region;
        const char* number;
        const char* international;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"DE", "030 1234567", "+49 30 1234567"},
             {"DE", "+49 (0)30 1234567", "+49 30 1234567"},
             {"DE", "０３０ １２３４５６７", "+49 30 1234567"},
             {"DE", "+39 06 1234 5678", "+39 06 1234 5678"},
             {"IT", "06 1234 5678", "+39 06 1234 5678"},
             {"IT", "0039 02 1234 5678", "+39 02 1234 5678"},
             {"CI", "+225 01 23 45 67", "+225 01234567"},
             {"CI", "+225 0001 23 45 67", "+225 00 01 23 4567"},
             {"US", "(212) 555-0123", "+1 212-555-0123"},
             {"JP", "03-1234-5678", "+81 3-1234-5678"},
             {"DE", "1234567", "1234567"},        // local: dialled as written
             {"DE", "12", "12"},                  // too short to be read
             {"", "030 1234567", "030 1234567"},  // no home region to read it in
         }) {
        FaxNumbers numbers(c.region);
        EXPECT_EQ(numbers.international(numbers.read(c.number), c.number), c.international)
            << c.region << " " << c.number;
    }
}

TEST(FaxNumbers, ANationalFormOfAnotherCountryIsTold) {
    FaxNumbers numbers("DE");
    const FaxNumbers::Reading national = numbers.read("05 61 28 16 91");
    const FaxNumbers::Reading french = numbers.read("+33 5 61 28 16 91");
    EXPECT_EQ(numbers.international(national, "05 61 28 16 91"), "+49 561 281691");
    EXPECT_EQ(numbers.international(numbers.read("1-800-FLOWERS"), "1-800-FLOWERS"),
              "1-800-FLOWERS");
    EXPECT_TRUE(is_written_as_abroad(national, french));
    EXPECT_FALSE(is_written_as_abroad(french, national));
    // Two numbers of the home region, or two with their country codes, are what they say.
    EXPECT_FALSE(is_written_as_abroad(national, numbers.read("0561 281691")));
    EXPECT_FALSE(is_written_as_abroad(numbers.read("+49 561 281691"), french));
    // A local number has no country to be read in.
    EXPECT_FALSE(is_written_as_abroad(numbers.read("561281691"), french));
}

TEST(FaxNumbers, TheRegionOfACountryCodeWrittenIsTold) {
    EXPECT_EQ(region_written("+49 (30) 123-4567"), "DE");
    EXPECT_EQ(region_written("0033 1 42 68 53 00"), "FR");
    EXPECT_EQ(region_written("+1 212 555 0123"), "US");
    EXPECT_EQ(region_written("\xEF\xBC\x8B\xEF\xBC\x98\xEF\xBC\x91 3 3201 2345"), "JP");
    EXPECT_EQ(region_written("030 1234567"), std::nullopt);
    EXPECT_EQ(region_written("+800 1234 5678"), std::nullopt);  // no country's
    EXPECT_EQ(region_written("+1-800-FLOWERS"), std::nullopt);
    EXPECT_EQ(region_written(std::string(300, '1')), std::nullopt);
}

TEST(FaxNumbers, WhatAFaxCannotDialAsWritten) {
    EXPECT_EQ(first_undialled("+49 (30) 123-4567"), std::nullopt);
    EXPECT_EQ(first_undialled("*31#0312,,5p1w2W3P"), std::nullopt);
    EXPECT_EQ(first_undialled("555-CALL"), 4u);
    EXPECT_EQ(first_undialled("03\xEF\xBC\x90"), 2u);
}

}  // namespace
}  // namespace ondrel
