#include "merge/contact_merge.h"

#include <algorithm>

#include "converters/layouts.h"
#include "errors/conversion_error.h"
#include "matching/email_addresses.h"
#include "merge/name_spelling.h"
#include "reading/text.h"

namespace ondrel {
namespace {

// Of the contacts whose words hash alike but whose names differ, those read back to tell
// whether one is the same person in another order: a crafted export of many orders of one
// name's words costs no more than an ordinary one.
constexpr std::size_t kOtherOrdersRead = 4;
// Of one name's words, the contacts indexed by them; later ones are indexed by their name
// itself, so that no search walks more than these for another order.
constexpr std::size_t kWordsIndexed = 16;

// Both hold the value and it differs.
bool contradict(const std::string& a, const std::string& b) {
    return !a.empty() && !b.empty() && a != b;
}

// The entry says nothing the contact does not.
bool holds_nothing_more(const StoredContact& entry, const StoredContact& contact) {
    return (entry.fax_key.empty() || entry.fax_key == contact.fax_key) &&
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
        std::string values = entry.fax_key;
        values += '\0';
        values += entry.email_key;
        const std::uint32_t hash = hash32(values);
        return {hash, hash};
    }
    return {hash32(words_in_any_order(entry.name)), hash32(entry.name)};
}

// The contacts found by the entry's keys, in the order they were written: those of its words
// and, once they are many, those of its name itself.
std::vector<std::uint32_t> ContactMerge::candidates(const Keys& keys) const {
    std::vector<std::uint32_t> found = index_.find(keys.words_hash, false, contacts_);
    if (found.size() < kWordsIndexed) return found;
    const std::vector<std::uint32_t> by_name = index_.find(keys.name_hash, true, contacts_);
    found.insert(found.end(), by_name.begin(), by_name.end());
    std::sort(found.begin(), found.end());
    return found;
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
        stored.fax_key = numbers_.read(entry.fax_number).key;
    }
    if (layout_ != Layout::speed && !is_blank(entry.email_address)) {
        stored.email_address = std::string(entry.email_address);
        stored.email_key = email_key(entry.email_address);
    }
    return stored;
}

StoredContact ContactMerge::contact(std::uint32_t number) const {
    StoredContact stored = store_.get(contacts_[number].stored);
    const auto change = changes_.find(number);
    if (change == changes_.end()) return stored;
    const Change& changed = change->second;
    if (changed.row.display_name) stored.display_name = *changed.row.display_name;
    if (changed.row.fax_number) stored.fax_number = *changed.row.fax_number;
    if (changed.row.email_address) stored.email_address = *changed.row.email_address;
    if (changed.fax_key) stored.fax_key = *changed.fax_key;
    if (changed.email_key) stored.email_key = *changed.email_key;
    if (changed.name_case) stored.name_case = *changed.name_case;
    return stored;
}

bool ContactMerge::dropped(std::uint32_t number) const {
    const auto change = changes_.find(number);
    return change != changes_.end() && change->second.row.drop;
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
    if (entry.fax_key.empty() && entry.email_key.empty()) {
        findings.left_out.add(seen.line, seen.display_name,
                              layout_ == Layout::speed
                                  ? "no fax number to dial"
                                  : "neither a fax number nor an e-mail address",
                              values_of(seen));
        return false;
    }
    const Keys keys = keys_of(entry);
    if (entry.name.empty()) return admit_nameless(entry, seen, keys);
    std::vector<std::pair<std::uint32_t, StoredContact>> same_words;
    std::optional<std::uint32_t> taken_into, conflicting;
    StoredContact conflicting_contact;
    // The values of the name's contacts that came without the other one: the entry is one
    // with them, whichever contact they are in.
    StoredContact alone;
    bool same_name = false;
    const std::vector<std::uint32_t> found = candidates(keys);
    for (const std::uint32_t number : found) {
        if (dropped(number)) continue;
        if (contacts_[number].name_tag != keys.name_tag()) {
            if (same_words.size() < kOtherOrdersRead)
                same_words.emplace_back(number, contact(number));
            continue;
        }
        StoredContact candidate = contact(number);
        if (candidate.name != entry.name) {
            if (same_words.size() < kOtherOrdersRead) {
                same_words.emplace_back(number, std::move(candidate));
            }
            continue;
        }
        same_name = true;
        if (!fax_contradicts(entry, candidate) &&
            !contradict(entry.email_key, candidate.email_key)) {
            // Every contact that the entry fits gets what it adds; the first one counts it.
            if (taken_into) {
                fill(number, candidate, entry);
            } else {
                taken_into = number;
                take_into(number, candidate, entry, seen);
            }
            continue;
        }
        if (!conflicting) {
            conflicting = number;
            conflicting_contact = candidate;
        }
        if (contacts_[number].fax_alone && alone.fax_key.empty()) {
            alone.fax_number = candidate.fax_number;
            alone.fax_key = candidate.fax_key;
        }
        if (contacts_[number].email_alone && alone.email_key.empty()) {
            alone.email_address = candidate.email_address;
            alone.email_key = candidate.email_key;
        }
    }
    if (taken_into) {
        note_alone_values(*taken_into, entry);
        return false;
    }
    if (conflicting && !decide_conflict(*conflicting, conflicting_contact, entry, seen)) {
        return false;
    }
    if (!same_name && brought_together(entry, seen, same_words)) return false;
    const auto number = static_cast<std::uint32_t>(contacts_.size());
    write(entry, keys, found.size() >= kWordsIndexed);
    note_alone_values(number, entry);
    fill(number, entry, alone);
    return true;
}

// An entry without a name is no person: the same values make it a duplicate, anything else
// a contact of its own, never a conflict and never filled from another.
bool ContactMerge::admit_nameless(const StoredContact& entry, const ContactSeen& seen, Keys keys) {
    const std::vector<std::uint32_t> found = candidates(keys);
    for (const std::uint32_t number : found) {
        if (dropped(number) || contacts_[number].name_tag != keys.name_tag()) continue;
        const StoredContact candidate = contact(number);
        if (candidate.name.empty() && candidate.fax_key == entry.fax_key &&
            candidate.email_key == entry.email_key) {
            take_into(number, candidate, entry, seen);
            return false;
        }
    }
    write(entry, keys, found.size() >= kWordsIndexed);
    return true;
}

void ContactMerge::write(const StoredContact& entry, Keys keys, bool by_name) {
    constexpr std::uint64_t kStoreLimit = std::uint64_t(1) << 39;
    const std::uint64_t at = store_.add(entry);
    if (at >= kStoreLimit) {
        throw ConversionError("the merge: more than half a terabyte of contacts to compare");
    }
    const auto number = static_cast<std::uint32_t>(contacts_.size());
    contacts_.push_back(
        {at, 0, 0, by_name, keys.name_tag(), by_name ? keys.name_hash : keys.words_hash});
    index_.add(number, contacts_);
}

void ContactMerge::note_alone_values(std::uint32_t number, const StoredContact& entry) {
    if (entry.email_key.empty()) contacts_[number].fax_alone = 1;
    if (entry.fax_key.empty()) contacts_[number].email_alone = 1;
}

// What the entry holds and the contact lacks, brought into the contact's row.
std::uint8_t ContactMerge::fill(std::uint32_t number, const StoredContact& contact,
                                const StoredContact& entry) {
    std::uint8_t added = 0;
    if (holds_nothing_more(entry, contact)) return added;
    if (contact.fax_key.empty() && !entry.fax_key.empty()) {
        Change& change = changes_[number];
        change.row.fax_number = entry.fax_number;
        change.fax_key = entry.fax_key;
        added |= DuplicateOf::fax_number;
    }
    if (contact.email_key.empty() && !entry.email_key.empty()) {
        Change& change = changes_[number];
        change.row.email_address = entry.email_address;
        change.email_key = entry.email_key;
        added |= DuplicateOf::email_address;
    }
    return added;
}

// Two numbers that differ as compared are still one when one of them is the other written in
// the national form of its country, as a colleague abroad writes it.
bool ContactMerge::fax_contradicts(const StoredContact& entry, const StoredContact& contact) {
    if (!contradict(entry.fax_key, contact.fax_key)) return false;
    const FaxNumbers::Reading here = numbers_.read(entry.fax_number);
    const FaxNumbers::Reading there = numbers_.read(contact.fax_number);
    return !is_written_as_abroad(here, there) && !is_written_as_abroad(there, here);
}

namespace {

bool dialled_as_written(const std::string& fax_number, FaxNumbers& numbers) {
    return !first_undialled(fax_number) && !numbers.read(fax_number).trunk_prefix_kept;
}

}  // namespace

// Of two writings of the contact's number, the one a fax dials as written, and the one with
// its country code over a national form of another country: brought into the contact's row.
std::uint8_t ContactMerge::take_fax_as_dialled(std::uint32_t number, const StoredContact& contact,
                                               const StoredContact& entry) {
    if (contact.fax_key.empty() || entry.fax_key.empty()) return 0;
    if (contact.fax_key != entry.fax_key) {
        const FaxNumbers::Reading here = numbers_.read(entry.fax_number);
        const FaxNumbers::Reading there = numbers_.read(contact.fax_number);
        if (is_written_as_abroad(here, there)) {
            warn_written_abroad(entry, contact);
            return 0;
        }
        if (!is_written_as_abroad(there, here)) return 0;
        warn_written_abroad(contact, entry);
    } else if (dialled_as_written(contact.fax_number, numbers_) ||
               !dialled_as_written(entry.fax_number, numbers_)) {
        return 0;
    }
    Change& change = changes_[number];
    change.row.fax_number = entry.fax_number;
    change.fax_key = entry.fax_key;
    return DuplicateOf::fax_as_dialled;
}

// Noted on the entry written in a national form: what a fax in the home region would dial.
void ContactMerge::warn_written_abroad(const StoredContact& national,
                                       const StoredContact& international) {
    findings_[national.export_index]->warnings.add(
        national.line, national.display_name,
        "fax number " + in_quotes(national.fax_number) + " dials " +
            numbers_.international(national.fax_number) + " from " + numbers_.home_region() +
            ": taken as " + numbers_.international(international.fax_number) +
            ", the number of the same name in " + where(international),
        {national.fax_number, national.email_address}, other_of(international));
}

// How a conflict's number was read, when not as written: ", read in DE as +49 30 1234567".
std::string ContactMerge::fax_as_read(const std::string& fax_number) {
    if (fax_number.empty()) return "";
    const FaxNumbers::Reading reading = numbers_.read(fax_number);
    switch (reading.form) {
        case FaxNumbers::Form::national:
            return ", read in " + numbers_.home_region() + " as " +
                   numbers_.international(fax_number);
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
        Change& change = changes_[number];
        change.row.email_address = entry.email_address;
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
    Change& change = changes_[number];
    change.row.display_name = chosen;
    change.name_case = name_case(chosen);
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
    if (contradict(entry.fax_key, contact.fax_key)) {
        const std::string there = fax_as_read(contact.fax_number);
        const std::string here = fax_as_read(entry.fax_number);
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
        changes_[number].row.drop = true;
        findings_[contact.export_index]->left_out.add(
            contact.line, contact.display_name,
            "left out by hand for " + where(entry) + " in a conflict",
            {contact.fax_number, contact.email_address}, other_of(entry));
    }
    return true;
}

// A new name that is an earlier one's words in another order ("Fuchs, Matthias" beside
// "Matthias Fuchs"), with a number or address of that one's and none that contradicts: one
// person, brought into that contact. Sharing one value but contradicting the other, perhaps
// one person, which a person must tell: a note. `same_words`: contacts of other names whose
// words hash alike. Whether the entry was brought into one.
bool ContactMerge::brought_together(
    const StoredContact& entry, const ContactSeen& seen,
    const std::vector<std::pair<std::uint32_t, StoredContact>>& same_words) {
    if (same_words.empty()) return false;
    const std::string words = words_in_any_order(entry.name);
    for (const auto& [number, other] : same_words) {
        const bool shares = (!entry.fax_key.empty() && entry.fax_key == other.fax_key) ||
                            (!entry.email_key.empty() && entry.email_key == other.email_key);
        if (!shares || words_in_any_order(other.name) != words) continue;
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
    return false;
}

RowChanges ContactMerge::row_changes() const {
    RowChanges changes;
    changes.reserve(changes_.size());
    for (const auto& [number, change] : changes_) changes.emplace_back(number, change.row);
    std::sort(changes.begin(), changes.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return changes;
}

// Where a hash's search starts among a part's slots: the bits below the part's, scaled to
// the slots (which need not be a power of two).
std::size_t ContactMerge::Index::first_slot(std::uint32_t hash, std::size_t slots) {
    const std::uint32_t within = hash << kPartBits;
    return static_cast<std::size_t>((std::uint64_t(within) * slots) >> 32);
}

void ContactMerge::Index::put(std::vector<std::uint32_t>& slots, std::uint32_t hash,
                              std::uint32_t held) {
    std::size_t slot = first_slot(hash, slots.size());
    while (slots[slot] != 0) slot = slot + 1 == slots.size() ? 0 : slot + 1;
    slots[slot] = held;
}

void ContactMerge::Index::add(std::uint32_t contact, const std::deque<Contact>& contacts) {
    const std::uint32_t hash = contacts[contact].hash;
    Part& part = parts_[hash >> (32 - kPartBits)];
    if (8 * (part.used + 1) > 7 * part.cells.size()) grow(part, contacts);
    put(part.cells, hash, contact + 1);
    ++part.used;
}

std::vector<std::uint32_t> ContactMerge::Index::find(std::uint32_t hash, bool by_name,
                                                     const std::deque<Contact>& contacts) const {
    std::vector<std::uint32_t> found;
    const std::vector<std::uint32_t>& slots = parts_[hash >> (32 - kPartBits)].cells;
    if (slots.empty()) return found;
    for (std::size_t slot = first_slot(hash, slots.size()); slots[slot] != 0;
         slot = slot + 1 == slots.size() ? 0 : slot + 1) {
        const Contact& contact = contacts[slots[slot] - 1];
        if (contact.hash == hash && contact.by_name == by_name) found.push_back(slots[slot] - 1);
    }
    std::sort(found.begin(), found.end());
    return found;
}

void ContactMerge::Index::grow(Part& part, const std::deque<Contact>& contacts) {
    const std::vector<std::uint32_t> old = std::move(part.cells);
    part.cells.assign(old.empty() ? 64 : old.size() + old.size() / 2, 0);
    for (const std::uint32_t held : old) {
        if (held != 0) put(part.cells, contacts[held - 1].hash, held);
    }
}

}  // namespace ondrel
