/*
 * Checks each contact a run writes. Problems with its fax number or e-mail address become warnings
 * in the current export's findings, and the values themselves are left unchanged. In a merge,
 * ContactMerge first decides whether the contact is written at all. start_export must come before
 * admit, since warnings go through the findings it sets.
 */
#include "app/run/contact_checks.h"

#include <algorithm>
#include <array>

#include "errors/conversion_error.h"
#include "reading/text.h"

namespace ondrel {
namespace {

// The ASCII characters a fax dials: digits, white space, "+ - ( ) . /" and "* # , p P w W".
constexpr auto kDialled = [] {
    // Built at compile time: a 128-entry table, true for each ASCII character a fax accepts.
    std::array<bool, 128> dialled{};
    for (char c = '0'; c <= '9'; ++c) dialled[static_cast<unsigned char>(c)] = true;
    for (const char c : std::string_view("+-()./*#,pPwW \t\n\v\f\r\x1C\x1D\x1E\x1F")) {
        dialled[static_cast<unsigned char>(c)] = true;
    }
    return dialled;
}();

bool dials(char32_t c) {
    // A character from 0x80 up dials only when is_white_space holds for it.
    return c < 0x80 ? kDialled[c] : is_white_space(c);
}

// The code point at `pos`, moving past it: ASCII without decoding.
char32_t next_character(std::string_view text, std::size_t& pos) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
        ++pos;
        return byte;
    }
    return next_code_point(text, pos);
}

// The whole character at `at`, so a problem quotes a multi-byte character rather than its first
// byte.
std::string character_text(std::string_view text, std::size_t at) {
    std::size_t end = at;
    next_code_point(text, end);
    return std::string(text.substr(at, end - at));
}

}  // namespace

std::optional<std::string> fax_number_problem(std::string_view number, FaxNumbers& numbers) {
    if (is_blank(number)) return std::nullopt;
    // The first character a fax cannot dial is reported, e.g. "0049 x12" gives: holds "x", which a
    // fax cannot dial. Only a fully dialable number goes on to numbers.read.
    for (std::size_t pos = 0; pos < number.size();) {
        const std::size_t at = pos;
        if (!dials(next_character(number, pos))) {
            return "holds " + in_quotes(character_text(number, at)) + ", which a fax cannot dial";
        }
    }
    return numbers.read(number).problem;
}

std::optional<std::string> email_address_problem(std::string_view address) {
    if (address.empty()) return std::nullopt;
    // One look at each character, then the reasons in the order they are told.
    bool list = false;
    bool white_space = false;
    std::size_t ats = 0;
    std::size_t at = 0;
    for (std::size_t pos = 0; pos < address.size();) {
        const std::size_t here = pos;
        const char32_t c = next_character(address, pos);
        if (c == ';' || c == ',') {
            list = true;
        } else if (c == '@') {
            if (ats++ == 0) at = here;
        } else if ((c <= 0x20 || c >= 0x80) && is_white_space(c)) {
            white_space = true;
        }
    }
    if (list) return std::string("is a list of addresses, not one");
    if (white_space) return std::string("holds white space");
    if (ats == 0) return std::string("has no @");
    if (ats > 1) return std::string("has two @");
    if (at == 0) return std::string("has nothing before the @");
    const std::string_view domain = address.substr(at + 1);
    const std::size_t dot = domain.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == domain.size() ||
        domain.starts_with('.') || domain.find("..") != std::string_view::npos) {
        return std::string("has no dot in its domain");
    }
    return std::nullopt;
}

ContactChecks::ContactChecks(Layout layout, bool merging, FaxNumbers& numbers,
                             const std::vector<ConflictChoice>& choices, ContactMerge::Hash hash)
    : layout_(layout), numbers_(numbers) {
    // The merge exists only when merging; ContactChecks keeps a reference to `numbers`, which must
    // outlive it.
    if (merging) merge_.emplace(layout, numbers, choices, hash);
}

void ContactChecks::start_export(std::string name, ExportFindings& findings) {
    findings_ = &findings;
    if (merge_) merge_->start_export(std::move(name), findings);
}

bool ContactChecks::admit(const ContactSeen& contact) {
    // A contact the merge leaves out is not warned about, and admit returns false for it.
    if (merge_ && !merge_->admit(contact)) return false;
    warn(contact);
    return true;
}

std::vector<std::pair<std::uint32_t, RowChange>> ContactChecks::row_changes() const {
    return merge_ ? merge_->row_changes() : std::vector<std::pair<std::uint32_t, RowChange>>{};
}

void ContactChecks::warn(const ContactSeen& contact) {
    const bool speed = layout_ == Layout::speed;
    const auto note = [&](const char* column, std::string_view value, const std::string& problem) {
        findings_->warnings.add(contact.line, contact.display_name,
                                std::string(column) + " " + in_quotes(value) + " " + problem);
    };
    const bool no_fax = is_blank(contact.fax_number);
    // A speed-dial entry needs a fax number; a normal one may stand on an e-mail address alone.
    if (no_fax && (speed || is_blank(contact.email_address))) {
        // A merge leaves such entries out before they get here.
        findings_->warnings.add(
            contact.line, contact.display_name,
            speed ? "has no fax number to dial" : "has neither a fax number nor an e-mail address");
    }
    if (const auto problem = fax_number_problem(contact.fax_number, numbers_)) {
        note(speed ? "FaxSpeedDialEntries" : "FaxNumber", contact.fax_number, *problem);
    }
    if (const auto problem = email_address_problem(contact.email_address)) {
        note("EmailAddress", contact.email_address, *problem);
    }
}

}  // namespace ondrel
