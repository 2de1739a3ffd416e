/*
 * Counts the regions named by fax numbers written with a country code, and from those counts picks
 * the region a merge reads numbers as dialled in. CountryCodeCount is the gate each contact of an
 * export passes through. admit only counts and never lets a contact through. It stops an export by
 * throwing Enough once the export has shown more than kContactsAnExport contacts, with
 * start_export resetting that count for each export. home_region then makes the choice from the
 * counts, and home_region_source and home_region_told put that choice into words.
 */
#include "run/home_region.h"

#include "matching/fax_numbers.h"
#include "reading/text.h"

namespace ondrel {

bool CountryCodeCount::admit(const ContactSeen& contact) {
    // The counter rises before the test, so with the limit at 20000 the 20001st contact throws
    // without being counted: an export adds at most 20000 contacts.
    if (++seen_ > kContactsAnExport) throw Enough{};
    if (is_blank(contact.fax_number)) return false;
    // A number without a country code adds to neither count, so the majority below is reckoned
    // among coded numbers only.
    if (const auto region = region_written(contact.fax_number)) {
        ++by_region_[*region];
        ++with_country_code_;
    }
    // Always false: the gate only counts, and the run keeps none of the contacts it is shown.
    return false;
}

HomeRegion CountryCodeCount::home_region(const std::string& computer) const {
    std::string most;
    std::size_t first = 0, second = 0;
    // One pass keeps the largest count and the next largest. On a tie the region met first in the
    // map's order stays the largest, and the tied count becomes the second.
    for (const auto& [region, count] : by_region_) {
        if (count > first) {
            second = first;
            first = count;
            most = region;
        } else if (count > second) {
            second = count;
        }
    }
    HomeRegion home{computer, HomeRegion::From::computer, with_country_code_, 0};
    // Example: 412 of 676 with the next at 150 gives 824 >= 676 and 412 >= 300, so the exports'
    // region wins. With 300 of 676 the test fails (600 < 676), and a tie always fails, since first
    // is then under twice second.
    if (first > 0 && 2 * first >= with_country_code_ && first >= 2 * second) {
        home.region = most;
        home.from = HomeRegion::From::exports;
    }
    // of_region is counted for whichever region was chosen, the computer's included; a region no
    // number named gives 0.
    const auto of_region = by_region_.find(home.region);
    home.of_region = of_region == by_region_.end() ? 0 : of_region->second;
    return home;
}

std::string home_region_source(const HomeRegion& home) {
    const std::string written = " numbers written with a country code";
    // A given region has no source: it leaves the switch and returns the empty string, which
    // home_region_told reads as the region alone.
    switch (home.from) {
        case HomeRegion::From::given:
            break;
        case HomeRegion::From::exports:
            return "found in the exports: " + std::to_string(home.of_region) + " of " +
                   std::to_string(home.with_country_code) + written;
        case HomeRegion::From::computer:
            return "the computer's region, which may not be the office's: " +
                   (home.with_country_code == 0
                        ? "no number is written with a country code"
                        : "no country holds most of the " + std::to_string(home.with_country_code) +
                              written);
    }
    return "";
}

std::string home_region_told(const HomeRegion& home) {
    const std::string source = home_region_source(home);
    return source.empty() ? home.region : home.region + ", " + source;
}

}  // namespace ondrel
