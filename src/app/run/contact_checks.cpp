#include "app/run/contact_checks.h"

#include <algorithm>
#include <array>

#include "errors/conversion_error.h"
#include "reading/text.h"

namespace ondrel {
namespace {

// The ASCII characters a fax dials: digits, white space, "+ - ( ) . /" and "* # , p P w W".
constexpr auto kDialled = [] {
    std::array<bool, 128> dialled{};
    for (char c = '0'; c <= '9'; ++c) dialled[static_cast<unsigned char>(c)] = true;
    for (const char c : std::string_view("+-()./*#,pPwW \t\n\v\f\r\x1C\x1D\x1E\x1F")) {
        dialled[static_cast<unsigned char>(c)] = true;
    }
    return dialled;
}();

bool dials(char32_t c) {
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

std::string character_text(std::string_view text, std::size_t at) {
    std::size_t end = at;
    next_code_point(text, end);
    return std::string(text.substr(at, end - at));
}

// A letter's small form, for the letters of Latin, Greek and Cyrillic: case is ignored where
// names and addresses are compared.
char32_t folded(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F)) {
        return c + 32;
    }
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    // Latin Extended-A pairs each capital with the small letter after it: capitals on even code
    // points but from U+0139 to U+0148 and from U+0179 on.
    const bool odd_capitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c >= 0x100 && c <= 0x17E && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 &&
        c != 0x178 && (c % 2 == 1) == odd_capitals) {
        return c + 1;
    }
    if (c == 0x178) return 0xFF;
    return c;
}

// FNV-1a over code points, then mixed: a 64-bit key for each name, number or address.
class KeyHash {
public:
    void add(char32_t c) {
        hash_ ^= c;
        hash_ *= 0x100000001b3u;
    }
    std::uint64_t value() const {
        std::uint64_t hash = hash_ ^ (hash_ >> 33);
        hash *= 0xff51afd7ed558ccdu;
        return hash ^ (hash >> 33);
    }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325u;
};

// A name or an e-mail address as compared: white space at both ends and case ignored.
std::uint64_t text_key(std::string_view text) {
    text = trim(text);
    KeyHash hash;
    for (std::size_t pos = 0; pos < text.size();) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x80) {
            hash.add(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
            ++pos;
        } else {
            hash.add(folded(next_code_point(text, pos)));
        }
    }
    return hash.value();
}

// A fax number as compared: its digits and a leading "+".
std::uint64_t number_key(std::string_view number) {
    number = trim(number);
    KeyHash hash;
    if (number.starts_with('+')) hash.add(U'+');
    for (const char c : number) {
        if (c >= '0' && c <= '9') hash.add(static_cast<char32_t>(c));
    }
    return hash.value();
}

constexpr std::uint64_t kNothing = 0;

}  // namespace

std::optional<std::string> fax_number_problem(std::string_view number) {
    if (is_blank(number)) return std::nullopt;
    std::size_t digits = 0;
    for (std::size_t pos = 0; pos < number.size();) {
        const std::size_t at = pos;
        const char32_t c = next_character(number, pos);
        if (!dials(c)) {
            return "holds " + in_quotes(character_text(number, at)) + ", which a fax cannot dial";
        }
        if (c >= '0' && c <= '9') ++digits;
    }
    if (digits < 3) return std::string("has fewer than three digits");
    return std::nullopt;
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

void ContactChecks::start_export(std::string name, ExportFindings& findings) {
    exports_.push_back(std::move(name));
    export_starts_.push_back(static_cast<std::uint32_t>(seen_.size()));
    findings_ = &findings;
}

bool ContactChecks::admit(const ContactSeen& contact) {
    if (!merging_) {
        warn(contact);
        return true;
    }
    const bool speed = layout_ == Layout::speed;
    seen_.push_back(
        {text_key(contact.display_name),
         is_blank(contact.fax_number) ? kNothing : number_key(contact.fax_number),
         speed || contact.email_address.empty() ? kNothing : text_key(contact.email_address),
         static_cast<std::uint32_t>(contact.line)});
    const auto entry = static_cast<std::uint32_t>(seen_.size() - 1);
    if (const auto first = by_contact_.find_or_add(entry, seen_)) {
        const Seen& earlier = seen_[*first];
        const Seen& now = seen_.back();
        if (earlier.name == now.name && earlier.fax == now.fax && earlier.email == now.email) {
            findings_->duplicates.add(contact.line, contact.display_name, "");
            findings_->duplicate_of.push_back({export_of(*first), earlier.line});
            seen_.pop_back();
            return false;
        }
    }
    warn(contact);
    note_conflicts(contact, entry);
    return true;
}

void ContactChecks::warn(const ContactSeen& contact) {
    const bool speed = layout_ == Layout::speed;
    const auto note = [&](const char* column, std::string_view value, const std::string& problem) {
        findings_->warnings.add(contact.line, contact.display_name,
                                std::string(column) + " " + in_quotes(value) + " " + problem);
    };
    if (const auto problem = fax_number_problem(contact.fax_number)) {
        note(speed ? "FaxSpeedDialEntries" : "FaxNumber", contact.fax_number, *problem);
    }
    if (const auto problem = email_address_problem(contact.email_address)) {
        note("EmailAddress", contact.email_address, *problem);
    }
}

std::uint32_t ContactChecks::export_of(std::uint32_t entry) const {
    const auto after = std::upper_bound(export_starts_.begin(), export_starts_.end(), entry);
    return static_cast<std::uint32_t>(after - export_starts_.begin() - 1);
}

std::string ContactChecks::where(std::uint32_t entry) const {
    return exports_[export_of(entry)] + " line " + std::to_string(seen_[entry].line);
}

std::uint64_t ContactChecks::contact_key(const Seen& seen) {
    return seen.name ^ (seen.fax * 0x9E3779B97F4A7C15u) ^ (seen.email * 0xC2B2AE3D27D4EB4Fu);
}

void ContactChecks::note_conflicts(const ContactSeen& contact, std::uint32_t entry) {
    const Seen& now = seen_[entry];
    const auto note = [&](const std::string& what) {
        findings_->conflicts.add(contact.line, contact.display_name, what);
    };
    if (now.fax != kNothing) {
        const auto first = by_fax_.find_or_add(entry, seen_);
        if (first && seen_[*first].name != now.name) {
            note("the same fax number as " + where(*first) + " under another name");
        }
    }
    if (now.email != kNothing) {
        const auto first = by_email_.find_or_add(entry, seen_);
        if (first && seen_[*first].name != now.name) {
            note("the same e-mail address as " + where(*first) + " under another name");
        }
    }
    if (const auto first = by_name_.find_or_add(entry, seen_)) {
        const Seen& earlier = seen_[*first];
        if (earlier.fax != now.fax || earlier.email != now.email) {
            note("the same name as " + where(*first) +
                 " with another fax number or e-mail address");
        }
    }
    if (!is_blank(contact.id)) {
        ids_.push_back({text_key(contact.id), entry});
        const auto first = by_id_.find_or_add(static_cast<std::uint32_t>(ids_.size() - 1), ids_);
        if (first) note("the same ID as another contact, " + where(ids_[*first].entry));
    }
}

template <typename Entry>
std::optional<std::uint32_t> ContactChecks::Index<Entry>::find_or_add(
    std::uint32_t entry, const std::deque<Entry>& entries) {
    if (4 * (used_ + 1) > 3 * slots_.size()) grow(entries);
    const std::uint64_t key = key_of_(entries[entry]);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = key & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t held = slots_[slot];
        if (held == 0) {
            slots_[slot] = entry + 1;
            ++used_;
            return std::nullopt;
        }
        if (key_of_(entries[held - 1]) == key) return held - 1;
    }
}

template <typename Entry>
void ContactChecks::Index<Entry>::grow(const std::deque<Entry>& entries) {
    const std::vector<std::uint32_t> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : 2 * old.size(), 0);
    const std::size_t mask = slots_.size() - 1;
    for (const std::uint32_t held : old) {
        if (held == 0) continue;
        std::size_t slot = key_of_(entries[held - 1]) & mask;
        while (slots_[slot] != 0) slot = (slot + 1) & mask;
        slots_[slot] = held;
    }
}

}  // namespace ondrel
