// Where a merge's fax numbers are read as dialled: the region given, else the country that
// most of the exports' numbers written with a country code name, else the computer's region,
// which may not be the office's.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "records/rows.h"

namespace ondrel {

struct HomeRegion {
    enum class From : std::uint8_t { given, exports, computer };
    std::string region;  // "DE"; "" for none
    From from = From::given;
    // Of the exports' numbers: those written with a country code, and of them the region's.
    std::size_t with_country_code = 0;
    std::size_t of_region = 0;
};

// Counts the country codes of the fax numbers it is shown; lets no contact through. Of an
// export's first contacts only: the office's region shows in them, and a large export is not
// read twice whole.
class CountryCodeCount : public ContactGate {
public:
    // Thrown once an export has shown enough contacts.
    struct Enough {};
    static constexpr std::size_t kContactsAnExport = 20000;

    void start_export() { seen_ = 0; }
    bool admit(const ContactSeen& contact) override;
    // The region that holds a clear majority (at least half of the numbers written with a
    // country code, and twice the next), else `computer`, the computer's region.
    HomeRegion home_region(const std::string& computer) const;

private:
    std::map<std::string, std::size_t> by_region_;
    std::size_t with_country_code_ = 0;
    std::size_t seen_ = 0;  // of the export read
};

// Where the region came from, "" for given: "found in the exports: 412 of 676 numbers written
// with a country code", or "the computer's region, which may not be the office's: no country
// holds most of the 12 numbers written with a country code".
std::string home_region_source(const HomeRegion& home);
// How the region is told after "fax numbers as dialled in ": "DE", or "DE, " and its source.
std::string home_region_told(const HomeRegion& home);

}  // namespace ondrel
