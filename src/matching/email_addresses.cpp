/*
 * Gives e-mail addresses a key to compare by and finds the characters that make one misleading.
 * email_key splits at the last "@" and lower-cases an ASCII local part. The domain is mapped by
 * the non-transitional UTS #46 rule, and each non-ASCII label is written as "xn--" plus its
 * Punycode. Input with no usable "@" or domain falls back to its folded text.
 * undelivered_character checks each non-ASCII code point with ICU properties and NFKC.
 */
#include "matching/email_addresses.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "errors/conversion_error.h"
#include "matching/name_key.h"
#include "reading/text.h"

namespace ondrel {
namespace {

// RFC 3492's Punycode of a label's code points: "büro" gives "bro-hoa".
std::string punycode(const std::u32string& label) {
    constexpr std::uint32_t kBase = 36, kTmin = 1, kTmax = 26, kSkew = 38, kDamp = 700;
    const auto digit = [](std::uint32_t d) {
        return static_cast<char>(d < 26 ? 'a' + d : '0' + d - 26);
    };
    // Rescales delta after each encoded code point: it is divided by 700 for the first one and
    // halved after that. It then grows by delta/points, and every 36 is added to k while delta
    // stays above 455.
    const auto adapt = [&](std::uint64_t delta, std::uint64_t points, bool first) {
        delta = first ? delta / kDamp : delta / 2;
        delta += delta / points;
        std::uint32_t k = 0;
        while (delta > ((kBase - kTmin) * kTmax) / 2) {
            delta /= kBase - kTmin;
            k += kBase;
        }
        return static_cast<std::uint32_t>(k + (kBase - kTmin + 1) * delta / (delta + kSkew));
    };
    std::string out;
    for (const char32_t c : label) {
        if (c < 0x80) out += static_cast<char>(c);
    }
    const std::size_t basic = out.size();
    std::size_t handled = basic;
    // The "-" separates the basic code points from the digits and is only written when there are
    // some, so a label with no ASCII starts straight with digits.
    if (basic > 0) out += '-';
    std::uint32_t n = 0x80, bias = 72;
    std::uint64_t delta = 0;
    // Each round takes the smallest code point not yet encoded (at least n). Every skipped value
    // costs handled+1 steps of delta, and each occurrence of that code point is then written as a
    // variable-length number.
    while (handled < label.size()) {
        std::uint32_t next = 0xFFFFFFFFu;
        for (const char32_t c : label) {
            if (c >= n && c < next) next = c;
        }
        delta += std::uint64_t(next - n) * (handled + 1);
        n = next;
        for (const char32_t c : label) {
            if (c < n) ++delta;
            if (c != n) continue;
            std::uint64_t q = delta;
            for (std::uint32_t k = kBase;; k += kBase) {
                // The digit threshold t is k minus bias, kept between 1 and 26.
                const std::uint32_t t = k <= bias ? kTmin : k >= bias + kTmax ? kTmax : k - bias;
                if (q < t) break;
                out += digit(static_cast<std::uint32_t>(t + (q - t) % (kBase - t)));
                q = (q - t) / (kBase - t);
            }
            out += digit(static_cast<std::uint32_t>(q));
            bias = adapt(delta, handled + 1, handled == basic);
            delta = 0;
            ++handled;
        }
        ++delta;
        ++n;
    }
    return out;
}

// The characters that IDNA2008 keeps and its transitional mapping did not: "ß" is a letter of
// its own, "straße" is not "strasse".
bool is_deviation(char32_t c) {
    return c == 0x00DF || c == 0x03C2 || c == 0x200C || c == 0x200D;
}

// UTS #46's mapping, non-transitional: NFKC with case folding, but for the deviations.
std::string mapped(std::string_view domain) {
    // Only non-ASCII text goes through folded_case, in runs between deviations that are copied as
    // written: "Straße" gives folded_case("Stra"), then "ß", then folded_case("e").
    if (is_ascii(domain)) return ascii_lower(domain);
    std::string out, run;
    for (std::size_t pos = 0; pos < domain.size();) {
        const std::size_t at = pos;
        const char32_t c = next_code_point(domain, pos);
        if (!is_deviation(c)) {
            run.append(domain.substr(at, pos - at));
            continue;
        }
        out += folded_case(run);
        run.clear();
        out.append(domain.substr(at, pos - at));
    }
    return out + folded_case(run);
}

// The domain as IDNA writes it for the network ("xn--strae-oqa.example"), done here so that
// every system compares alike; none for no domain.
std::optional<std::string> domain_for_the_network(std::string_view domain) {
    // No domain is longer (RFC 1035): a hostile value is compared as its text.
    constexpr std::size_t kLongestDomain = 253;
    // A UTF-8 character takes at most four bytes, so 1012 bytes is the most a 253-character domain
    // can take.
    if (domain.size() > 4 * kLongestDomain) return std::nullopt;
    const std::string text = mapped(domain);
    if (text.empty()) return std::nullopt;
    std::string ascii;
    std::size_t start = 0;
    // The test is <= so that a trailing dot still gives a final empty label: "a.b." stays "a.b.".
    while (start <= text.size()) {
        std::size_t end = text.find('.', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view label(text.data() + start, end - start);
        // The dot comes before every label but the first, and the start is tested too, since an
        // empty first label leaves ascii empty: ".a" gives ".a".
        if (!ascii.empty() || start > 0) ascii += '.';
        if (is_ascii(label)) {
            ascii.append(label);
        } else {
            std::u32string points;
            for (std::size_t pos = 0; pos < label.size();) points += next_code_point(label, pos);
            ascii += "xn--" + punycode(points);
        }
        start = end + 1;
    }
    return ascii_lower(ascii);
}

std::string code_point_name(char32_t c) {
    char name[16];
    // At least four hex digits: 0x200B gives "U+200B", and 0x1F600 gives "U+1F600".
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

}  // namespace

std::string email_key(std::string_view address) {
    const std::size_t at = address.rfind('@');
    // With no "@", or one at the very start, there is no local part to keep apart.
    if (at == std::string_view::npos || at == 0) return folded_text(address);
    const std::string_view local = address.substr(0, at);
    const auto domain = domain_for_the_network(address.substr(at + 1));
    if (!domain) return folded_text(address);
    // A non-ASCII local part is kept byte for byte: mail may deliver its case variants to
    // different boxes.
    return (is_ascii(local) ? ascii_lower(local) : std::string(local)) + "@" + *domain;
}

std::optional<std::string> undelivered_character(std::string_view address) {
    for (std::size_t pos = 0; pos < address.size();) {
        // ASCII bytes are never reported, so they are skipped without decoding.
        if (static_cast<unsigned char>(address[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        const char32_t c = next_code_point(address, pos);
        const auto category = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c)));
        if (category == U_FORMAT_CHAR ||
            u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
            return "holds the invisible " + code_point_name(c);
        }
        const std::string_view character = address.substr(start, pos - start);
        const std::string plain = nfkc(character);
        // Only a character whose NFKC form differs and is plain ASCII is reported, since that is
        // the one a reader takes for the ASCII text.
        if (plain != character && is_ascii(plain)) {
            return "holds " + in_quotes(std::string(character)) + ", which mail does not read as " +
                   in_quotes(plain);
        }
    }
    return std::nullopt;
}

}  // namespace ondrel
