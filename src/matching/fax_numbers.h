// Fax numbers as the phone network reads them: "+49 30 1234567", "030 1234567" and
// "(030) 123-4567" are one number in Germany.
#pragma once

#include <cstddef>
#include <cstdint>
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
// The region whose country code a number is written with ("+49 30 ...", "0049 30 ..." give
// "DE", "+1 212 ..." "US"), else none: a number without one, or with a code no network has.
std::optional<std::string> region_written(std::string_view number);

// Where a fax cannot dial the number as written: the offset of its first character that is
// not a digit, white space or one of "+-()./*#,pPwW" (a full-width digit, a letter), else none.
std::optional<std::size_t> first_undialled(std::string_view number);

class FaxNumbers {
public:
    // `home_region`: where numbers without a country code are dialled ("DE"), "" for none,
    // which leaves them unchecked and compared as written.
    explicit FaxNumbers(std::string home_region);
    // Moved, its readings stay where they are; a copy would point into the other's.
    FaxNumbers(const FaxNumbers&) = delete;
    FaxNumbers& operator=(const FaxNumbers&) = delete;
    FaxNumbers(FaxNumbers&&) = default;
    FaxNumbers& operator=(FaxNumbers&&) = default;

    // How a number was written, which tells how a fax in the home region dials it.
    enum class Form : std::uint8_t {
        international,  // with its country code ("+49 30 1234567", "0049 30 1234567")
        national,       // with the home region's trunk prefix ("030 1234567"), or where the
                        // region has none
        local,          // without either ("1234567"): dialled as written, in the fax's own area
        other,          // not a number the network reads (letters, no home region)
    };
    // A number as read: what comparing it needs, which a merge keeps beside its contacts.
    struct Read {
        // What compares: the number in E.164 ("+49301234567") when it can be read, a local
        // number's digits as written, else its text without white space and "-().//" (letters
        // kept, full-width digits as digits).
        std::string key;
        Form form = Form::other;
        // When read: how many digits of the key after its "+" are the country code, so that
        // the rest is its national significant number ("+49301234567": 2).
        std::uint8_t country_code_digits = 0;
        // "+49 030 1234567": the trunk prefix kept after a country code whose numbers drop it.
        bool trunk_prefix_kept = false;
    };
    struct Reading : Read {
        // Why the network would not take it, when it would not ("is too short for a number
        // of DE").
        std::optional<std::string> problem;
    };
    // Of a number that is not blank. Each distinct number is read once.
    const Reading& read(std::string_view number);

    const std::string& home_region() const { return home_region_; }
    // The number read as the network writes it ("+49 30 1234567"), for messages; the number as
    // written when it is not read with a country code (a local number, one that cannot be
    // read).
    std::string international(const Read& read, std::string_view number);

private:
    Reading read_anew(const std::string& cleaned) const;

    std::string home_region_;
    std::unordered_map<std::string, Reading> read_;
    std::string last_number_;        // as asked, of the last reading given
    const Reading* last_ = nullptr;  // in read_
    std::unordered_map<std::string, std::string> international_;  // by key
    Reading too_long_;  // the reading of the last number too long to be one
};

// Whether `national` is `international` written in the national form of that number's
// country: the same national significant number, one in the home region's national form
// ("05 61 28 16 91", which a fax in DE dials as +49 561 281691), the other with another
// country code ("+33 5 61 28 16 91").
bool is_written_as_abroad(const FaxNumbers::Read& national, const FaxNumbers::Read& international);

// What tells a number read apart from another of the same digits in another country: its
// national significant number when read with a country code or in the home region's national
// form ("+49301234567": "301234567"), else its key.
std::string_view national_number(const FaxNumbers::Read& read);

}  // namespace ondrel
