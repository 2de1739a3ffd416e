#include "matching/email_addresses.h"

#include <unicode/uchar.h>
#include <unicode/uidna.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "errors/conversion_error.h"
#include "matching/name_key.h"
#include "reading/text.h"

namespace ondrel {
namespace {

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

struct IdnaClose {
    void operator()(UIDNA* idna) const { uidna_close(idna); }
};

// The domain as IDNA writes it for the network ("xn--strae-oqa.example"), none when it
// refuses it.
std::optional<std::string> domain_for_the_network(std::string_view domain) {
    static const std::unique_ptr<UIDNA, IdnaClose> idna = [] {
        UErrorCode status = U_ZERO_ERROR;
        UIDNA* made = uidna_openUTS46(
            UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ, &status);
        return std::unique_ptr<UIDNA, IdnaClose>(U_SUCCESS(status) ? made : nullptr);
    }();
    if (!idna || domain.empty()) return std::nullopt;
    std::string ascii(domain.size() * 4 + 64, '\0');
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        uidna_nameToASCII_UTF8(idna.get(), domain.data(), static_cast<int32_t>(domain.size()),
                               ascii.data(), static_cast<int32_t>(ascii.size()), &info, &status);
    if (U_FAILURE(status) || info.errors != 0) return std::nullopt;
    ascii.resize(static_cast<std::size_t>(length));
    return ascii_lower(ascii);
}

std::string code_point_name(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

}  // namespace

std::string email_key(std::string_view address) {
    const std::size_t at = address.rfind('@');
    if (at == std::string_view::npos || at == 0) return folded_text(address);
    const std::string_view local = address.substr(0, at);
    const auto domain = domain_for_the_network(address.substr(at + 1));
    if (!domain) return folded_text(address);
    return (is_ascii(local) ? ascii_lower(local) : std::string(local)) + "@" + *domain;
}

std::optional<std::string> undelivered_character(std::string_view address) {
    for (std::size_t pos = 0; pos < address.size();) {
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
        if (plain != character && is_ascii(plain)) {
            return "holds " + in_quotes(std::string(character)) + ", which mail does not read as " +
                   in_quotes(plain);
        }
    }
    return std::nullopt;
}

}  // namespace ondrel
