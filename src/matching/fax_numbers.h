// Fax numbers as the phone network reads them: "+49 30 1234567", "030 1234567" and
// "(030) 123-4567" are one number in Germany.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ondrel {

// The regions phone numbers are known for, as ISO 3166 codes in capitals, sorted.
const std::vector<std::string>& known_regions();
// `code` in capitals when phone numbers know it as a region ("de" gives "DE"), else none.
std::optional<std::string> known_region(std::string_view code);
// The system's region when phone numbers know it, else "" (none).
std::string system_home_region();

class FaxNumbers {
public:
    // `home_region`: where numbers without a country code are dialled ("DE"), "" for none,
    // which leaves them unchecked and compared as written.
    explicit FaxNumbers(std::string home_region);

    struct Reading {
        // What compares: the number in E.164 ("+49301234567") when it can be read, else its
        // text without white space and "-().//" (letters kept, full-width digits as digits).
        std::string key;
        // Why the network would not take it, when it would not ("is too short for a number
        // of DE").
        std::optional<std::string> problem;
    };
    // Of a number that is not blank. Each distinct number is read once.
    const Reading& read(std::string_view number);

    const std::string& home_region() const { return home_region_; }

private:
    Reading read_anew(const std::string& cleaned) const;

    std::string home_region_;
    std::unordered_map<std::string, Reading> read_;
    Reading too_long_;  // the reading of the last number too long to be one
};

}  // namespace ondrel
