/*
 * Checks each contact a run admits and adds warnings to the current export's findings. It warns of
 * a missing fax number or address, a fax number a fax cannot dial, a malformed e-mail address, and
 * text that looks decoded in the wrong encoding. start_export must come first, since it sets
 * findings_, which warn writes to. When merging, ContactMerge decides admission first, and a
 * contact it rejects gets no warnings; row_changes also comes from the merge.
 */
#include "run/contact_checks.h"

#include <algorithm>
#include <array>

#include "errors/conversion_error.h"
#include "matching/email_addresses.h"
#include "matching/name_key.h"
#include "merge/contact_merge.h"
#include "reading/decoding.h"
#include "reading/text.h"

namespace ondrel {
namespace {

// The code point at `pos`, moving past it: ASCII without decoding.
char32_t next_character(std::string_view text, std::size_t& pos) {
    // Bytes below 0x80 are whole characters; the others go to next_code_point, which also advances
    // pos.
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
        ++pos;
        return byte;
    }
    return next_code_point(text, pos);
}

// The bytes of the one character at `at`, so that a message can quote it whole.
std::string character_text(std::string_view text, std::size_t at) {
    std::size_t end = at;
    next_code_point(text, end);
    return std::string(text.substr(at, end - at));
}

// How many continuation bytes a UTF-8 lead byte takes, and the range of the first of them
// (no overlong forms, no surrogates, nothing past U+10FFFF); 0 for no lead byte.
struct Lead {
    int continuations;
    int first_low, first_high;
};
// 0xC0, 0xC1 and 0xF5 up fall through to no lead. 0xE0 and 0xF0 raise the second byte's floor
// against overlong forms; 0xED lowers its ceiling against surrogates, and 0xF4 lowers it to stay
// within U+10FFFF.
Lead lead_of(int byte) {
    if (byte >= 0xC2 && byte <= 0xDF) return {1, 0x80, 0xBF};
    if (byte == 0xE0) return {2, 0xA0, 0xBF};
    if (byte == 0xED) return {2, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF) return {2, 0x80, 0xBF};
    if (byte == 0xF0) return {3, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3) return {3, 0x80, 0xBF};
    if (byte == 0xF4) return {3, 0x80, 0x8F};
    return {0, 0, 0};
}

}  // namespace

std::optional<MangledText> mangled_text(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        // Each character is turned back into the byte windows1252_byte gives for it, and a byte
        // that could start UTF-8 begins a try; on no lead, pos has already moved past the
        // character.
        const int lead = windows1252_byte(next_character(text, pos));
        const Lead needed = lead_of(lead);
        if (needed.continuations == 0) continue;
        std::string bytes(1, static_cast<char>(lead));
        std::size_t end = pos;
        // The following characters must give continuation bytes, the first in the lead's own
        // range: characters giving 0xC3 then 0xA9 yield C3 A9, a full two-byte sequence.
        for (int k = 0; k < needed.continuations && end < text.size(); ++k) {
            const int byte = windows1252_byte(next_character(text, end));
            const int low = k == 0 ? needed.first_low : 0x80;
            const int high = k == 0 ? needed.first_high : 0xBF;
            if (byte < low || byte > high) break;
            bytes += static_cast<char>(byte);
        }
        // Only a complete sequence counts; after a short one, pos sits just past its lead, so the
        // next character is tried as a lead too.
        if (bytes.size() == static_cast<std::size_t>(needed.continuations) + 1) {
            return MangledText{std::string(text.substr(start, end - start)), bytes};
        }
    }
    return std::nullopt;
}

std::optional<std::string> greek_read_elsewhere(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t at = pos;
        const char32_t c = next_character(text, pos);
        // Reported only when directly followed by a letter, quoting both characters.
        if (c != 0x0385 && c != 0x00A2) continue;
        std::size_t end = pos;
        if (end < text.size() && is_letter(next_character(text, end))) {
            return std::string(text.substr(at, end - at));
        }
    }
    return std::nullopt;
}

std::optional<std::string> fax_number_problem(std::string_view number, FaxNumbers& numbers) {
    // A blank number gets no problem here; warn reports a missing fax number itself.
    if (is_blank(number)) return std::nullopt;
    // A character a fax cannot dial is named before FaxNumbers reads the number.
    if (const auto at = first_undialled(number)) {
        return "holds " + in_quotes(character_text(number, *at)) + ", which a fax cannot dial";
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
    // This order fixes the reason told: "a@b;c@d" has two @ but is reported as a list.
    if (list) return std::string("is a list of addresses, not one");
    if (white_space) return std::string("holds white space");
    if (ats == 0) return std::string("has no @");
    if (ats > 1) return std::string("has two @");
    if (at == 0) return std::string("has nothing before the @");
    const std::string_view domain = address.substr(at + 1);
    const std::size_t dot = domain.rfind('.');
    // The domain needs an inner dot, not at its start or end and not doubled: "a@b.", "a@.b",
    // "a@b..c" and "a@localhost" all fail here.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == domain.size() ||
        domain.starts_with('.') || domain.find("..") != std::string_view::npos) {
        return std::string("has no dot in its domain");
    }
    // An address passing every check above still goes to undelivered_character.
    return undelivered_character(address);
}

ContactChecks::ContactChecks(Layout layout, bool merging, FaxNumbers& numbers,
                             const std::vector<ConflictChoice>& choices, MergeHash hash)
    : layout_(layout), numbers_(numbers) {
    // Without merging there is no ContactMerge, and every contact is admitted.
    if (merging) merge_ = std::make_unique<ContactMerge>(layout, numbers, choices, hash);
}

ContactChecks::~ContactChecks() = default;
ContactChecks::ContactChecks(ContactChecks&&) noexcept = default;

void ContactChecks::start_export(std::string name, ExportFindings& findings) {
    findings_ = &findings;
    if (merge_) merge_->start_export(std::move(name), findings);
}

bool ContactChecks::admit(const ContactSeen& contact) {
    // A contact the merge leaves out returns before any warning.
    if (merge_ && !merge_->admit(contact)) return false;
    warn(contact);
    return true;
}

NextRowChange ContactChecks::row_changes() const {
    if (merge_) return merge_->row_changes();
    // Without a merge the row changes are empty: the function yields nothing on its first call.
    return [] { return std::optional<std::pair<std::uint32_t, RowChange>>(); };
}

void ContactChecks::warn(const ContactSeen& contact) {
    const bool speed = layout_ == Layout::speed;
    // Each warning reads the column, the quoted excerpt, then the problem, and carries the
    // contact's line, name and values.
    const auto note = [&](const char* column, std::string_view value, const std::string& problem) {
        findings_->warnings.add(
            contact.line, contact.display_name,
            std::string(column) + " " + in_quotes(excerpt(value)) + " " + problem,
            {contact.fax_number, contact.email_address});
    };
    const bool no_fax = is_blank(contact.fax_number);
    // In the speed layout only a fax number counts; otherwise either value is enough.
    if (no_fax && (speed || is_blank(contact.email_address))) {
        // A merge leaves such entries out before they get here.
        findings_->warnings.add(
            contact.line, contact.display_name,
            speed ? "has no fax number to dial" : "has neither a fax number nor an e-mail address",
            {contact.fax_number, contact.email_address});
    }
    if (const auto problem = fax_number_problem(contact.fax_number, numbers_)) {
        note(speed ? "FaxSpeedDialEntries" : "FaxNumber", contact.fax_number, *problem);
    }
    if (const auto problem = email_address_problem(contact.email_address)) {
        note("EmailAddress", contact.email_address, *problem);
    }
    // An export in UTF-8 read in another encoding passes every other check.
    const auto warn_if_mangled = [&](const char* column, std::string_view value) {
        if (const auto mangled = mangled_text(value)) {
            note(column, value,
                 "looks like UTF-8 read in another encoding (" + in_quotes(mangled->as_read) +
                     " for " + in_quotes(mangled->meant) + ")");
        } else if (const auto greek = greek_read_elsewhere(value)) {
            note(column, value,
                 "looks like Greek read in another encoding (" + in_quotes(*greek) + ")");
        }
    };
    warn_if_mangled("DisplayName", contact.display_name);
    // The speed layout's e-mail address is not checked for mangling.
    if (!speed) warn_if_mangled("EmailAddress", contact.email_address);
}

}  // namespace ondrel
