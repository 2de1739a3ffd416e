#include "merge/contact_merge.h"

#include <algorithm>

#include "converters/layouts.h"
#include "errors/conversion_error.h"
#include "matching/email_addresses.h"
#include "merge/name_spelling.h"
#include "reading/text.h"

namespace ondrel {
namespace {

// Of the contacts of other names whose words hash alike and whose digests share the entry's
// number or address, those read back to find the first that is the same person in another
// order: a crafted export of many orders of one name's words costs no more than an ordinary
// one.
constexpr std::size_t kOtherOrdersRead = 16;

// Both hold the value and it is the same.
bool share(const std::string& a, const std::string& b) {
    return !a.empty() && a == b;
}

// Both hold the value and it differs.
bool contradict(const std::string& a, const std::string& b) {
    return !a.empty() && !b.empty() && a != b;
}

// The entry says nothing the contact does not.
bool holds_nothing_more(const StoredContact& entry, const StoredContact& contact) {
    return (entry.fax.key.empty() || entry.fax.key == contact.fax.key) &&
           (entry.email_key.empty() || entry.email_key == contact.email_key);
}

std::string quoted_or_none(const std::string& value) {
    return value.empty() ? std::string("none") : in_quotes(value);
}

}  // namespace

ContactMerge::ContactMerge(Layout layout, FaxNumbers& numbers,
                           const std::vector<ConflictChoice>& choices, Hash hash)
    : layout_(layout), numbers_(numbers), hash_(hash), key_(hash ? HashKey{} : random_hash_key()) {
    for (const ConflictChoice& choice : choices) {
        choices_[{choice.export_index, choice.line}] = choice.keep;
    }
}

void ContactMerge::start_export(std::string name, ExportFindings& findings) {
    exports_.push_back(std::move(name));
    findings_.push_back(&findings);
}

std::uint32_t ContactMerge::hash32(std::string_view text) const {
    const std::uint64_t hash = hash_ ? hash_(text) : seeded_hash(text, key_);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

ContactMerge::Keys ContactMerge::keys_of(const StoredContact& entry) const {
    if (entry.name.empty()) {
        // Nameless: by its values, which alone tell whether it repeats another.
        std::string values = entry.fax.key;
        values += '\0';
        values += entry.email_key;
        const std::uint32_t hash = hash32(values);
        return {hash, ContactIndex::tag_of(hash)};
    }
    return {hash32(words_in_any_order(entry.name)), ContactIndex::tag_of(hash32(entry.name))};
}

namespace {

// Of a value's hash, the digest the index keeps: 0 is none.
ContactIndex::Digest digest_of(std::uint32_t hash) {
    const auto digest = static_cast<ContactIndex::Digest>(hash ^ (hash >> 16));
    return digest == 0 ? 1 : digest;
}

}  // namespace

// A number read with its country code is told apart by its national significant number
// alone, so that one written as abroad ("05 61 28 16 91" beside "+33 5 61 28 16 91") stays
// alike.
ContactIndex::Digest ContactMerge::fax_digest(const FaxNumbers::Read& fax) const {
    return fax.key.empty() ? 0 : digest_of(hash32(national_number(fax)));
}

ContactIndex::Digest ContactMerge::email_digest(const std::string& email_key) const {
    return email_key.empty() ? 0 : digest_of(hash32(email_key));
}

ContactMerge::Values ContactMerge::digests_of(const StoredContact& contact) const {
    return {fax_digest(contact.fax), email_digest(contact.email_key)};
}

StoredContact ContactMerge::entry_as_stored(const ContactSeen& entry) const {
    StoredContact stored;
    stored.export_index = static_cast<std::uint32_t>(exports_.size() - 1);
    stored.line = static_cast<std::uint32_t>(entry.line);
    stored.name_case = name_case(entry.display_name);
    // A blank name is written as kNoName: either is no one's name.
    if (entry.display_name != kNoName) stored.name = folded_text(entry.display_name);
    stored.display_name = std::string(entry.display_name);
    if (!is_blank(entry.fax_number)) {
        stored.fax_number = std::string(entry.fax_number);
        stored.fax = numbers_.read(entry.fax_number);
    }
    if (layout_ != Layout::speed && !is_blank(entry.email_address)) {
        stored.email_address = std::string(entry.email_address);
        stored.email_key = email_key(entry.email_address);
    }
    return stored;
}

StoredContact ContactMerge::contact(std::uint32_t number) const {
    return store_.get(index_[number].stored);
}

std::uint64_t ContactMerge::stored(const StoredContact& contact) {
    constexpr std::uint64_t kStoreLimit = std::uint64_t(1) << 39;
    const std::uint64_t at = store_.add(contact);
    if (at >= kStoreLimit) {
        throw ConversionError("the merge: more than half a terabyte of contacts to compare");
    }
    return at;
}

// The contact as it now is goes to the store (which is never rewritten), and its row will
// take the fields changed.
template <typename Edit>
void ContactMerge::change(std::uint32_t number, std::uint8_t fields, Edit edit) {
    StoredContact latest = contact(number);
    edit(latest);
    index_.restore(number, stored(latest));
    changed_[number] |= fields;
}

namespace {

ContactValues values_of(const ContactSeen& seen) {
    return {seen.fax_number, seen.email_address};
}

OtherContact other_of(const StoredContact& contact) {
    return {{contact.fax_number, contact.email_address}, contact.export_index, contact.line};
}

}  // namespace

std::string ContactMerge::where(const StoredContact& contact) const {
    return exports_[contact.export_index] + " line " + std::to_string(contact.line);
}

bool ContactMerge::admit(const ContactSeen& seen) {
    ExportFindings& findings = *findings_.back();
    const StoredContact entry = entry_as_stored(seen);
    if (entry.fax.key.empty() && entry.email_key.empty()) {
        findings.left_out.add(seen.line, seen.display_name,
                              layout_ == Layout::speed
                                  ? "no fax number to dial"
                                  : "neither a fax number nor an e-mail address",
                              values_of(seen));
        return false;
    }
    const Keys keys = keys_of(entry);
    const Values values = digests_of(entry);
    group_ = keys.group;
    if (entry.name.empty()) return admit_nameless(entry, seen, keys, values);
    // The first contact of another order of the name's words that shares a value: perhaps the
    // same person.
    OtherOrder other_order;
    std::optional<std::uint32_t> taken_into;
    // Of the name's contacts that the digests did not tell apart, those whose numbers are read
    // otherwise: conflicts.
    std::vector<Candidate> contradicting;
    bool same_name = false;
    for (const std::uint32_t number : index_.alike(keys.group, keys.name_tag, values)) {
        // Once the entry is taken, a contact holding every kind of value it has would get
        // nothing from it: not read back.
        const Values holds = index_.values(number);
        if (taken_into && (values.fax == 0 || holds.fax != 0) &&
            (values.email == 0 || holds.email != 0)) {
            continue;
        }
        StoredContact candidate = contact(number);
        if (candidate.name != entry.name) {
            other_order.consider(entry, number, std::move(candidate));
            continue;
        }
        same_name = true;
        if (fax_contradicts(entry, candidate) || contradict(entry.email_key, candidate.email_key)) {
            contradicting.emplace_back(number, std::move(candidate));
            continue;
        }
        // Every contact that the entry fits gets what it adds; the first one counts it.
        if (taken_into) {
            fill(number, candidate, entry);
        } else {
            taken_into = number;
            take_into(number, candidate, entry, seen);
        }
    }
    if (taken_into) {
        note_alone_values(*taken_into, entry);
        return false;
    }
    // The earliest conflict, and the values of the name's conflicting contacts that came
    // without the other one: the entry is one with them, whichever contact they are in.
    const auto earliest = [&](ContactIndex::Only only) {
        std::optional<Candidate> found = first_conflict(entry, keys, values, only, other_order);
        for (const Candidate& other : contradicting) {
            if (!ContactIndex::is(index_[other.first], only)) continue;
            if (!found || other.first < found->first) found = other;
            break;
        }
        return found;
    };
    StoredContact alone;
    if (entry.fax.key.empty()) {
        if (const auto with_fax = earliest(ContactIndex::Only::fax_alone)) {
            alone.fax_number = with_fax->second.fax_number;
            alone.fax = with_fax->second.fax;
        }
    }
    if (entry.email_key.empty()) {
        if (const auto with_email = earliest(ContactIndex::Only::email_alone)) {
            alone.email_address = with_email->second.email_address;
            alone.email_key = with_email->second.email_key;
        }
    }
    if (const auto conflicting = earliest(ContactIndex::Only::any)) {
        same_name = true;
        if (!decide_conflict(conflicting->first, conflicting->second, entry, seen)) return false;
    }
    if (!same_name && brought_together(entry, seen, keys, values, other_order)) return false;
    const std::uint32_t number = index_.size();
    write(entry, keys, values);
    note_alone_values(number, entry);
    fill(number, entry, alone);
    return true;
}

// Of the name's contacts that the digests tell apart from the entry (a sure conflict, once
// its name is the entry's), the first one, of those with a value alone or of all. Contacts of
// another name whose tags collide are passed, among the other orders of the name.
std::optional<ContactMerge::Candidate> ContactMerge::first_conflict(const StoredContact& entry,
                                                                    Keys keys, Values values,
                                                                    ContactIndex::Only only,
                                                                    OtherOrder& other_order) const {
    for (std::int64_t after = -1;;) {
        const std::uint32_t number =
            index_.first_apart(keys.group, keys.name_tag, values, only, after);
        if (number == index_.size()) return std::nullopt;
        StoredContact candidate = contact(number);
        if (candidate.name == entry.name) return Candidate{number, std::move(candidate)};
        other_order.consider(entry, number, std::move(candidate));
        after = number;
    }
}

// An entry without a name is no person: the same values make it a duplicate, anything else
// a contact of its own, never a conflict and never filled from another.
bool ContactMerge::admit_nameless(const StoredContact& entry, const ContactSeen& seen, Keys keys,
                                  Values values) {
    for (const std::uint32_t number : index_.alike(keys.group, keys.name_tag, values)) {
        const StoredContact candidate = contact(number);
        if (candidate.name.empty() && candidate.fax.key == entry.fax.key &&
            candidate.email_key == entry.email_key) {
            take_into(number, candidate, entry, seen);
            return false;
        }
    }
    write(entry, keys, values);
    return true;
}

void ContactMerge::write(const StoredContact& entry, Keys keys, Values values) {
    index_.add(keys.group, keys.name_tag, stored(entry), values);
    changed_.push_back(0);
}

void ContactMerge::note_alone_values(std::uint32_t number, const StoredContact& entry) {
    if (entry.email_key.empty()) index_.set_fax_alone(group_, number);
    if (entry.fax.key.empty()) index_.set_email_alone(group_, number);
}

// What the entry holds and the contact lacks, brought into the contact's row.
std::uint8_t ContactMerge::fill(std::uint32_t number, const StoredContact& contact,
                                const StoredContact& entry) {
    std::uint8_t added = 0;
    if (holds_nothing_more(entry, contact)) return added;
    const bool fax = contact.fax.key.empty() && !entry.fax.key.empty();
    const bool email = contact.email_key.empty() && !entry.email_key.empty();
    if (!fax && !email) return added;
    change(number, (fax ? kFaxChanged : 0) | (email ? kEmailChanged : 0),
           [&](StoredContact& latest) {
               if (fax) {
                   latest.fax_number = entry.fax_number;
                   latest.fax = entry.fax;
               }
               if (email) {
                   latest.email_address = entry.email_address;
                   latest.email_key = entry.email_key;
               }
           });
    if (fax) {
        index_.set_fax(group_, number, fax_digest(entry.fax));
        added |= DuplicateOf::fax_number;
    }
    if (email) {
        index_.set_email(group_, number, email_digest(entry.email_key));
        added |= DuplicateOf::email_address;
    }
    return added;
}

// Two numbers that differ as compared are still one when one of them is the other written in
// the national form of its country, as a colleague abroad writes it.
bool ContactMerge::fax_contradicts(const StoredContact& entry, const StoredContact& contact) {
    if (!contradict(entry.fax.key, contact.fax.key)) return false;
    return !is_written_as_abroad(entry.fax, contact.fax) &&
           !is_written_as_abroad(contact.fax, entry.fax);
}

namespace {

bool dialled_as_written(const StoredContact& contact) {
    return !first_undialled(contact.fax_number) && !contact.fax.trunk_prefix_kept;
}

}  // namespace

// Of two writings of the contact's number, the one a fax dials as written, and the one with
// its country code over a national form of another country: brought into the contact's row.
std::uint8_t ContactMerge::take_fax_as_dialled(std::uint32_t number, const StoredContact& contact,
                                               const StoredContact& entry) {
    if (contact.fax.key.empty() || entry.fax.key.empty()) return 0;
    if (contact.fax.key != entry.fax.key) {
        if (is_written_as_abroad(entry.fax, contact.fax)) {
            warn_written_abroad(entry, contact);
            return 0;
        }
        if (!is_written_as_abroad(contact.fax, entry.fax)) return 0;
        warn_written_abroad(contact, entry);
    } else if (dialled_as_written(contact) || !dialled_as_written(entry)) {
        return 0;
    }
    change(number, kFaxChanged, [&](StoredContact& latest) {
        latest.fax_number = entry.fax_number;
        latest.fax = entry.fax;
    });
    return DuplicateOf::fax_as_dialled;
}

// Noted on the entry written in a national form: what a fax in the home region would dial.
void ContactMerge::warn_written_abroad(const StoredContact& national,
                                       const StoredContact& international) {
    findings_[national.export_index]->warnings.add(
        national.line, national.display_name,
        "fax number " + in_quotes(national.fax_number) + " dials " +
            numbers_.international(national.fax, national.fax_number) + " from " +
            numbers_.home_region() + ": taken as " +
            numbers_.international(international.fax, international.fax_number) +
            ", the number of the same name in " + where(international),
        {national.fax_number, national.email_address}, other_of(international));
}

// How a conflict's number was read, when not as written: ", read in DE as +49 30 1234567".
std::string ContactMerge::fax_as_read(const StoredContact& contact) {
    if (contact.fax_number.empty()) return "";
    switch (contact.fax.form) {
        case FaxNumbers::Form::national:
            return ", read in " + numbers_.home_region() + " as " +
                   numbers_.international(contact.fax, contact.fax_number);
        case FaxNumbers::Form::local:
            return ", dialled in " + numbers_.home_region() + " as written, a local number";
        case FaxNumbers::Form::international:
        case FaxNumbers::Form::other:
            break;
    }
    return "";
}

// The entry is one more of the contact's: left out, its values and the better spelling of the
// name brought into the contact's row. `how` tells how the names are one (0: the same name).
void ContactMerge::take_into(std::uint32_t number, const StoredContact& contact,
                             const StoredContact& entry, const ContactSeen& seen,
                             std::uint8_t how) {
    DuplicateOf of{contact.export_index, contact.line, fill(number, contact, entry)};
    of.added |= how;
    of.added |= take_fax_as_dialled(number, contact, entry);
    if (contact.email_key == entry.email_key && !contact.email_key.empty() &&
        undelivered_character(contact.email_address) &&
        !undelivered_character(entry.email_address)) {
        change(number, kEmailChanged,
               [&](StoredContact& latest) { latest.email_address = entry.email_address; });
        of.added |= DuplicateOf::email_as_delivered;
    }
    if (take_spelling(number, contact, entry)) of.added |= DuplicateOf::display_name;
    ExportFindings& findings = *findings_.back();
    findings.duplicates.add(seen.line, seen.display_name, "", values_of(seen), other_of(contact));
    findings.duplicate_of.push_back(of);
}

// The entry's spelling of the name when it is the better one. Of two orders of the words (no
// comma in either: "山田 太郎" beside "太郎 山田"), the one most entries give, the first on a
// tie. Whether the contact's row takes it.
bool ContactMerge::take_spelling(std::uint32_t number, const StoredContact& contact,
                                 const StoredContact& entry) {
    if (contact.name.empty()) return false;  // nameless: no spelling to choose
    auto orders = orders_.find(number);
    const bool other_order = entry.name != contact.name && !is_comma_form(entry.display_name) &&
                             !is_comma_form(contact.display_name);
    if (orders == orders_.end() && other_order) {
        orders = orders_.emplace(number, std::vector<NameOrder>{}).first;
        orders->second.push_back({contact.name, contact.display_name, 1});
    }
    std::string chosen;
    if (orders == orders_.end()) {
        if (!spelt_better(entry.display_name, contact.display_name)) return false;
        chosen = entry.display_name;
    } else {
        std::vector<NameOrder>& known = orders->second;
        auto order = std::find_if(known.begin(), known.end(),
                                  [&](const NameOrder& o) { return o.name == entry.name; });
        if (order == known.end()) {
            known.push_back({entry.name, entry.display_name, 0});
            order = known.end() - 1;
        }
        ++order->entries;
        if (spelt_better(entry.display_name, order->display_name)) {
            order->display_name = entry.display_name;
        }
        const auto most = std::max_element(
            known.begin(), known.end(),
            [](const NameOrder& a, const NameOrder& b) { return a.entries < b.entries; });
        if (most->display_name == contact.display_name) return false;
        chosen = most->display_name;
    }
    change(number, kNameChanged, [&](StoredContact& latest) {
        latest.display_name = chosen;
        latest.name_case = name_case(chosen);
    });
    return true;
}

// The same name with another fax number or e-mail address: noted on the later entry, and
// both kept unless a person chose one. Whether the entry is written.
bool ContactMerge::decide_conflict(std::uint32_t number, const StoredContact& contact,
                                   const StoredContact& entry, const ContactSeen& seen) {
    std::string what;
    const auto side_by_side = [&](const char* value, const std::string& there,
                                  const std::string& here) {
        if (!what.empty()) what += " and ";
        what += std::string("another ") + value + " (" + quoted_or_none(there) + " there, " +
                quoted_or_none(here) + " here)";
    };
    if (contradict(entry.fax.key, contact.fax.key)) {
        const std::string there = fax_as_read(contact);
        const std::string here = fax_as_read(entry);
        if (!what.empty()) what += " and ";
        what += "another fax number (" + quoted_or_none(contact.fax_number);
        what += there.empty() && here.empty() ? " there, " : " there" + there + "; ";
        what += quoted_or_none(entry.fax_number) + " here" + here + ")";
    }
    if (contradict(entry.email_key, contact.email_key)) {
        side_by_side("e-mail address", contact.email_address, entry.email_address);
    }
    std::string reason = "the same name as " + where(contact) + " with " + what;
    const auto choice = choices_.find({entry.export_index, entry.line});
    const Keep keep = choice == choices_.end() ? Keep::both : choice->second;
    if (choice != choices_.end()) {
        reason += keep == Keep::both       ? "; decided by hand: both kept"
                  : keep == Keep::this_one ? "; decided by hand: this one kept"
                                           : "; decided by hand: the other kept";
    }
    ExportFindings& findings = *findings_.back();
    findings.conflicts.add(seen.line, seen.display_name, reason, values_of(seen),
                           other_of(contact));
    if (keep == Keep::other) {
        findings.left_out.add(seen.line, seen.display_name,
                              "left out by hand for " + where(contact) + " in a conflict",
                              values_of(seen), other_of(contact));
        return false;
    }
    if (keep == Keep::this_one) {
        index_.drop(number);
        findings_[contact.export_index]->left_out.add(
            contact.line, contact.display_name,
            "left out by hand for " + where(entry) + " in a conflict",
            {contact.fax_number, contact.email_address}, other_of(entry));
    }
    return true;
}

void ContactMerge::OtherOrder::consider(const StoredContact& entry, std::uint32_t number,
                                        StoredContact contact) {
    if (first && first->first < number) return;
    if (!share(entry.fax.key, contact.fax.key) && !share(entry.email_key, contact.email_key)) {
        return;
    }
    if (!words) words = words_in_any_order(entry.name);  // seldom needed: not for every entry
    if (words_in_any_order(contact.name) != *words) return;
    first = Candidate{number, std::move(contact)};
}

// A new name that is an earlier one's words in another order ("Fuchs, Matthias" beside
// "Matthias Fuchs"), with a number or address of that one's and none that contradicts: one
// person, brought into that contact. Sharing one value but contradicting the other, perhaps
// one person, which a person must tell: a note. Whether the entry was brought into one.
bool ContactMerge::brought_together(const StoredContact& entry, const ContactSeen& seen, Keys keys,
                                    Values values, OtherOrder& other_order) {
    for (const std::uint32_t number :
         index_.sharing(keys.group, keys.name_tag, values, kOtherOrdersRead)) {
        if (other_order.first && other_order.first->first < number) break;
        other_order.consider(entry, number, contact(number));
        if (other_order.first) break;
    }
    if (!other_order.first) return false;
    const auto& [number, other] = *other_order.first;
    if (!fax_contradicts(entry, other) && !contradict(entry.email_key, other.email_key)) {
        take_into(number, other, entry, seen, DuplicateOf::other_order);
        return true;
    }
    findings_.back()->notes.add(seen.line, seen.display_name,
                                "may be the same person as " + in_quotes(other.display_name) +
                                    " of " + where(other) + ", whose number or address it has",
                                values_of(seen), other_of(other));
    return false;
}

NextRowChange ContactMerge::row_changes() const {
    return [this, number = std::uint32_t(0)]() mutable {
        for (; number < index_.size(); ++number) {
            const std::uint8_t fields = changed_[number];
            if (fields == 0 && !index_[number].dropped) continue;
            RowChange change;
            change.drop = index_[number].dropped != 0;
            if (!change.drop) {
                StoredContact latest = contact(number);
                if (fields & kNameChanged) change.display_name = std::move(latest.display_name);
                if (fields & kFaxChanged) change.fax_number = std::move(latest.fax_number);
                if (fields & kEmailChanged) change.email_address = std::move(latest.email_address);
            }
            return std::optional<std::pair<std::uint32_t, RowChange>>(
                {number++, std::move(change)});
        }
        return std::optional<std::pair<std::uint32_t, RowChange>>();
    };
}

}  // namespace ondrel
