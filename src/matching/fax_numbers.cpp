#include "matching/fax_numbers.h"

#include <phonenumbers/phonenumberutil.h>

#include <algorithm>
#include <array>
#include <set>

#include "matching/name_key.h"
#include "platform/system_region.h"
#include "reading/text.h"

namespace ondrel {
namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

const PhoneNumberUtil& phone_numbers() {
    return *PhoneNumberUtil::GetInstance();
}

// The ASCII characters a fax dials: digits, white space, "+ - ( ) . /" and "* # , p P w W".
constexpr auto kDialled = [] {
    std::array<bool, 128> dialled{};
    for (char c = '0'; c <= '9'; ++c) dialled[static_cast<unsigned char>(c)] = true;
    for (const char c : std::string_view("+-()./*#,pPwW \t\n\v\f\r\x1C\x1D\x1E\x1F")) {
        dialled[static_cast<unsigned char>(c)] = true;
    }
    return dialled;
}();

// Longer than any number.
constexpr std::size_t kLongestNumber = 256;

// A merge of a million contacts has as many numbers: what is kept for them stays bounded, and
// small, as a merge keeps what it read of each contact's number beside it.
constexpr std::size_t kNumbersKept = std::size_t(1) << 13;

// The number without what only sets its digits apart for the eye.
std::string cleaned(std::string_view number) {
    // Full-width and other compatibility digits as ASCII ones.
    const std::string normalized = nfkc(number);
    std::string kept;
    kept.reserve(normalized.size());
    for (std::size_t pos = 0; pos < normalized.size();) {
        const std::size_t at = pos;
        const char32_t c = next_code_point(normalized, pos);
        if (is_white_space(c) || c == '-' || c == '(' || c == ')' || c == '.' || c == '/') continue;
        kept.append(normalized, at, pos - at);
    }
    return kept;
}

// Digits alone, after a "+" or not: what the network reads as a number. Letters (vanity
// numbers), pauses and extensions are compared as written.
bool is_plain_number(const std::string& text) {
    const std::size_t first = text.starts_with('+') ? 1 : 0;
    return text.size() > first &&
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(first), text.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

std::string region_of(const PhoneNumber& number) {
    std::string region;
    phone_numbers().GetRegionCodeForCountryCode(number.country_code(), &region);
    if (region.empty() || region == "ZZ" || region == "001") {
        // Built up, not "+" + ...: GCC 12 warns wrongly of that at -O3 (-Wrestrict).
        std::string code(1, '+');
        code += std::to_string(number.country_code());
        return code;
    }
    return region;
}

// A number of the home region written without its trunk prefix: dialled as written, within
// the fax's own area. Where the country code is 1 (the ten digits of North America are dialled
// without the "1") or the region has no trunk prefix, every number is national.
bool is_local(const std::string& digits, const PhoneNumber& number) {
    if (number.country_code() == 1) return false;
    std::string region, trunk;
    phone_numbers().GetRegionCodeForCountryCode(number.country_code(), &region);
    phone_numbers().GetNddPrefixForRegion(region, true, &trunk);
    return !trunk.empty() && !digits.starts_with(trunk);
}

// "+49 030 1234567": the country's trunk prefix after its country code, where its numbers
// drop it (Italy's keep their 0, and the library reads them so).
bool keeps_trunk_prefix(const std::string& digits, const PhoneNumber& number) {
    if (number.italian_leading_zero()) return false;
    std::string region, trunk;
    phone_numbers().GetRegionCodeForCountryCode(number.country_code(), &region);
    phone_numbers().GetNddPrefixForRegion(region, true, &trunk);
    if (trunk.empty()) return false;
    const std::string kept =
        std::to_string(number.country_code()) + trunk + std::to_string(number.national_number());
    return digits.ends_with(kept);
}

std::optional<std::string> parse_problem(PhoneNumberUtil::ErrorType error) {
    switch (error) {
        case PhoneNumberUtil::NO_PARSING_ERROR:
            return std::nullopt;
        case PhoneNumberUtil::INVALID_COUNTRY_CODE_ERROR:
            return std::string("has a country code that no phone network has");
        case PhoneNumberUtil::TOO_SHORT_AFTER_IDD:
        case PhoneNumberUtil::TOO_SHORT_NSN:
            return std::string("is too short for a phone number");
        case PhoneNumberUtil::TOO_LONG_NSN:
            return std::string("is too long for a phone number");
        case PhoneNumberUtil::NOT_A_NUMBER:
            break;
    }
    return std::string("is not a phone number");
}

// The region's code is looked up only for a problem's words.
std::optional<std::string> length_problem(const PhoneNumber& number) {
    switch (phone_numbers().IsPossibleNumberWithReason(number)) {
        case PhoneNumberUtil::IS_POSSIBLE:
            return std::nullopt;
        case PhoneNumberUtil::IS_POSSIBLE_LOCAL_ONLY:
            return "is a local number of " + region_of(number) + " without its area code";
        case PhoneNumberUtil::TOO_SHORT:
            return "is too short for a number of " + region_of(number);
        case PhoneNumberUtil::TOO_LONG:
            return "is too long for a number of " + region_of(number);
        case PhoneNumberUtil::INVALID_COUNTRY_CODE:
            return std::string("has a country code that no phone network has");
        case PhoneNumberUtil::INVALID_LENGTH:
            break;
    }
    return "has a length that no number of " + region_of(number) + " has";
}

}  // namespace

const std::vector<std::string>& known_regions() {
    static const std::vector<std::string> regions = [] {
        std::set<std::string> supported;
        phone_numbers().GetSupportedRegions(&supported);
        return std::vector<std::string>(supported.begin(), supported.end());
    }();
    return regions;
}

std::optional<std::string> known_region(std::string_view code) {
    std::string upper;
    for (const char c : code) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    const auto& regions = known_regions();
    if (!std::binary_search(regions.begin(), regions.end(), upper)) return std::nullopt;
    return upper;
}

std::optional<std::size_t> first_undialled(std::string_view number) {
    for (std::size_t pos = 0; pos < number.size();) {
        const std::size_t at = pos;
        const auto byte = static_cast<unsigned char>(number[pos]);
        const char32_t c = byte < 0x80 ? (++pos, byte) : next_code_point(number, pos);
        const bool dialled = c < 0x80 ? kDialled[c] : is_white_space(c);
        if (!dialled) return at;
    }
    return std::nullopt;
}

std::string_view national_number(const FaxNumbers::Read& read) {
    const std::string_view key(read.key);
    if (read.form != FaxNumbers::Form::national && read.form != FaxNumbers::Form::international) {
        return key;
    }
    return key.substr(1u + read.country_code_digits);
}

bool is_written_as_abroad(const FaxNumbers::Read& national, const FaxNumbers::Read& international) {
    return national.form == FaxNumbers::Form::national &&
           international.form == FaxNumbers::Form::international &&
           national.key != international.key &&
           national_number(national) == national_number(international);
}

std::optional<std::string> region_written(std::string_view number) {
    if (number.size() > kLongestNumber) return std::nullopt;
    const std::string text = cleaned(number);
    if (!is_plain_number(text)) return std::nullopt;
    std::string_view digits(text);
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
    } else if (digits.starts_with("00")) {
        digits.remove_prefix(2);
    } else {
        return std::nullopt;
    }
    // Country codes are one to three digits, and none is the start of another.
    for (std::size_t length = 1; length <= 3 && length <= digits.size(); ++length) {
        std::string region;
        phone_numbers().GetRegionCodeForCountryCode(
            std::stoi(std::string(digits.substr(0, length))), &region);
        if (region == "001") return std::nullopt;  // +800 and others: no country
        if (!region.empty() && region != "ZZ") return region;
    }
    return std::nullopt;
}

std::string system_home_region() {
    return known_region(system_region()).value_or("");
}

FaxNumbers::FaxNumbers(std::string home_region) : home_region_(std::move(home_region)) {}

const FaxNumbers::Reading& FaxNumbers::read(std::string_view number) {
    // No number is this long: a hostile value is neither copied nor kept, and compared by a
    // digest of its bytes.
    if (number.size() > kLongestNumber) {
        too_long_ = Reading{};
        too_long_.key = "too long " + std::to_string(number.size()) + " " +
                        std::to_string(std::hash<std::string_view>{}(number));
        too_long_.problem = "is too long to be a fax number";
        return too_long_;
    }
    // The checks and a merge ask of each entry's number in turn.
    if (last_ && number == last_number_) return *last_;
    last_number_.assign(number);
    std::string text = cleaned(number);
    if (const auto found = read_.find(text); found != read_.end()) return *(last_ = &found->second);
    if (read_.size() >= kNumbersKept) read_.clear();
    Reading reading = read_anew(text);
    return *(last_ = &read_.emplace(std::move(text), std::move(reading)).first->second);
}

std::string FaxNumbers::international(const Read& reading, std::string_view number) {
    if (reading.form != Form::national && reading.form != Form::international) {
        return std::string(number);
    }
    // A merge's conflicts name a name's first contact again and again.
    if (const auto known = international_.find(reading.key); known != international_.end()) {
        return known->second;
    }
    if (international_.size() >= (std::size_t(1) << 12)) international_.clear();
    // The number as read, from its E.164 key: the library need not parse it again.
    const std::string_view key(reading.key);
    const std::string_view significant = national_number(reading);
    PhoneNumber parsed;
    parsed.set_country_code(std::stoi(std::string(key.substr(1, reading.country_code_digits))));
    parsed.set_national_number(std::stoull(std::string(significant)));
    const std::size_t zeros = significant.find_first_not_of('0');
    if (zeros != 0 && zeros != std::string_view::npos) {
        parsed.set_italian_leading_zero(true);
        if (zeros > 1) parsed.set_number_of_leading_zeros(static_cast<std::int32_t>(zeros));
    }
    std::string formatted;
    phone_numbers().Format(parsed, PhoneNumberUtil::INTERNATIONAL, &formatted);
    international_.emplace(reading.key, formatted);
    return formatted;
}

FaxNumbers::Reading FaxNumbers::read_anew(const std::string& text) const {
    const auto unread = [](std::string key, std::optional<std::string> problem) {
        Reading reading;
        reading.key = std::move(key);
        reading.problem = std::move(problem);
        return reading;
    };
    if (!is_plain_number(text)) return unread(folded_text(text), std::nullopt);
    // Without a home region only numbers with their country code can be read.
    if (home_region_.empty() && !text.starts_with('+')) return unread(text, std::nullopt);
    PhoneNumber number;
    const auto error = phone_numbers().ParseAndKeepRawInput(
        text, home_region_.empty() ? "ZZ" : home_region_, &number);
    if (error != PhoneNumberUtil::NO_PARSING_ERROR) return unread(text, parse_problem(error));
    const std::string digits = text.starts_with('+') ? text.substr(1) : text;
    Reading reading;
    reading.form = number.country_code_source() == PhoneNumber::FROM_DEFAULT_COUNTRY
                       ? (is_local(digits, number) ? Form::local : Form::national)
                       : Form::international;
    phone_numbers().Format(number, PhoneNumberUtil::E164, &reading.key);
    reading.country_code_digits =
        static_cast<std::uint8_t>(std::to_string(number.country_code()).size());
    if (reading.form == Form::local) reading.key = digits;  // never given an area code
    reading.trunk_prefix_kept =
        reading.form == Form::international && keeps_trunk_prefix(digits, number);
    if (reading.trunk_prefix_kept) {
        std::string trunk;
        phone_numbers().GetNddPrefixForRegion(region_of(number), true, &trunk);
        reading.problem = "keeps the trunk prefix " + trunk + " after the country code +" +
                          std::to_string(number.country_code()) + ", which a network refuses";
    } else if (auto problem = length_problem(number)) {
        reading.problem = std::move(problem);
    } else if (!phone_numbers().IsValidNumber(number)) {
        reading.problem = "is not a valid number of " + region_of(number);
    }
    return reading;
}

}  // namespace ondrel
