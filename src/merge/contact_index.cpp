/*
 * Keeps each written contact's place in the store, its name tag, flags and value digests in three
 * parallel deques indexed by contact number, so `add` must push to all of them together. Groups
 * live in 64 open-addressed tables, picked by the top bits of the group hash, and each group links
 * its contacts from the newest back through `next_`. A group stays a linked list and is walked
 * until its 33rd contact, when `make_large` copies it into a `Large` with multimaps by fax digest,
 * e-mail digest and the pair. `alike`, `first_apart` and `sharing` walk small groups and probe
 * those maps for large ones. Either way they filter by name tag, the dropped flag and the digests.
 */
#include "merge/contact_index.h"

#include <algorithm>

namespace ondrel {
namespace {

// Where a hash's search starts among `slots` slots (not a power of two).
std::size_t first_slot(std::uint32_t hash, std::size_t slots) {
    // Multiply-shift maps a 32-bit hash onto [0, slots) for any table size: hash 0x80000000 over
    // 16 slots gives (2^31 * 16) >> 32 = 8.
    return static_cast<std::size_t>((std::uint64_t(hash) * slots) >> 32);
}

std::size_t next_slot(std::size_t slot, std::size_t slots) {
    // Linear probing that wraps from the last slot back to the first.
    return slot + 1 == slots ? 0 : slot + 1;
}

// A digest spread over the slots: values' digests of one group share no structure with the
// group's own hash.
std::uint32_t spread(std::uint32_t key) {
    // The multiply carries the low bits into the top bits, which are the ones first_slot reads.
    key ^= key >> 15;
    return key * 0x9E3779B1U;
}

// Candidates from several lookups can repeat a contact. Ascending numbers are also the order the
// contacts were written.
void sort_unique(std::vector<std::uint32_t>& numbers) {
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
}

}  // namespace

bool ContactIndex::apart(Values contact, Values entry) {
    // A zero digest means no value, so it never tells two contacts apart: contact {fax 0, email 3}
    // and entry {fax 7, email 3} are not apart.
    return (contact.fax != 0 && entry.fax != 0 && contact.fax != entry.fax) ||
           (contact.email != 0 && entry.email != 0 && contact.email != entry.email);
}

void ContactIndex::Multimap::add(const std::deque<Values>& values, std::uint32_t number) {
    // Growing before a fourth quarter fills always leaves an empty cell, so a probe ends. With 16
    // cells, the 13th add grows first, since 4 * 13 = 52 > 48.
    if (4 * (used_ + 1) > 3 * cells_.size()) grow();
    const std::uint32_t key = key_(values[number]);
    std::size_t slot = first_slot(spread(key), cells_.size());
    while (cells_[slot] != 0) slot = next_slot(slot, cells_.size());
    // The +1 keeps a real entry nonzero even for contact 0 under key 0, a by_pair key of a contact
    // with no values.
    cells_[slot] = std::uint64_t(key) << 32 | (number + 1);
    ++used_;
}

// The contacts entered with the key that still hold it.
void ContactIndex::Multimap::find(const std::deque<Values>& values, std::uint32_t key,
                                  std::vector<std::uint32_t>& into) const {
    if (cells_.empty()) return;
    for (std::size_t slot = first_slot(spread(key), cells_.size()); cells_[slot] != 0;
         slot = next_slot(slot, cells_.size())) {
        // The key stored in the cell's top half is compared first, which spares reading values_
        // for most collisions.
        if (cells_[slot] >> 32 != key) continue;
        const auto number = static_cast<std::uint32_t>(cells_[slot]) - 1;
        // A contact whose values changed still has its old cell. That cell is skipped here because
        // its current key no longer matches.
        if (key_(values[number]) == key) into.push_back(number);
    }
}

// By half again: the slots stay three quarters to half full.
void ContactIndex::Multimap::grow() {
    const std::vector<std::uint64_t> old = std::move(cells_);
    // Growth goes 16, 24, 36 and on. A slot depends on the table size, so every cell is placed
    // again.
    cells_.assign(old.empty() ? 16 : old.size() + old.size() / 2, 0);
    for (const std::uint64_t cell : old) {
        if (cell == 0) continue;
        std::size_t slot =
            first_slot(spread(static_cast<std::uint32_t>(cell >> 32)), cells_.size());
        while (cells_[slot] != 0) slot = next_slot(slot, cells_.size());
        cells_[slot] = cell;
    }
}

// A part's slots are found by the hash's bits below those that chose the part.
std::size_t ContactIndex::slot_in_part(std::uint32_t hash, std::size_t slots) {
    // The 6 top bits are already spent choosing the part. Shifting them out lets first_slot spread
    // a part's groups by the bits that remain.
    return first_slot(hash << kPartBits, slots);
}

const ContactIndex::Group* ContactIndex::find_group(std::uint32_t hash) const {
    const std::vector<Group>& slots = parts_[hash >> (32 - kPartBits)].slots;
    if (slots.empty()) return nullptr;
    // Groups are never removed, so a probe chain has no gaps and an empty slot ends the search.
    for (std::size_t slot = slot_in_part(hash, slots.size()); slots[slot].last != kNone;
         slot = next_slot(slot, slots.size())) {
        if (slots[slot].hash == hash) return &slots[slot];
    }
    return nullptr;
}

ContactIndex::Group& ContactIndex::group_slot(std::uint32_t hash) {
    Part& part = parts_[hash >> (32 - kPartBits)];
    if (8 * (part.used + 1) > 7 * part.slots.size()) grow(part);
    std::size_t slot = slot_in_part(hash, part.slots.size());
    // Returns either the group's own slot or the empty slot where it belongs. The caller sees
    // which case it got from `last`.
    while (part.slots[slot].last != kNone && part.slots[slot].hash != hash) {
        slot = next_slot(slot, part.slots.size());
    }
    return part.slots[slot];
}

// By half again: the slots stay seven eighths to seven twelfths full, and as the parts grow
// one at a time, growing never holds two copies of the whole.
void ContactIndex::grow(Part& part) {
    const std::vector<Group> old = std::move(part.slots);
    part.slots.assign(old.empty() ? 16 : old.size() + old.size() / 2, Group{0, kNone, 0});
    for (const Group& moved : old) {
        if (moved.last == kNone) continue;
        std::size_t slot = slot_in_part(moved.hash, part.slots.size());
        while (part.slots[slot].last != kNone) slot = next_slot(slot, part.slots.size());
        part.slots[slot] = moved;
    }
}

template <typename Visit>
void ContactIndex::walk(const Group& group, Visit visit) const {
    // Linked from the last; walked from the first, as they were written (a few dozen at most).
    std::uint32_t in_order[kWalked + 1];
    // A small group holds at most kWalked + 1 contacts, because the next add makes it large. The
    // buffer therefore always fits.
    std::size_t count = 0;
    for (std::uint32_t number = group.last; number != kNone && count <= kWalked;
         number = next_[number]) {
        in_order[count++] = number;
    }
    while (count > 0) {
        if (!visit(in_order[--count])) return;
    }
}

void ContactIndex::add(std::uint32_t group_hash, std::uint32_t name_tag, std::uint64_t stored,
                       Values values) {
    // contacts_, values_ and next_ grow together, so this index addresses all three.
    const auto number = static_cast<std::uint32_t>(contacts_.size());
    contacts_.push_back({stored, 0, 0, 0, name_tag});
    values_.push_back(values);
    // group_slot can grow the part and move its slots. The reference is only used before any other
    // group lookup.
    Group& group = group_slot(group_hash);
    if (group.last == kNone) {
        next_.push_back(kNone);
        group = {group_hash, number, 1};
        // `used` counts groups, not contacts, so only a new group adds to the part's load.
        ++parts_[group_hash >> (32 - kPartBits)].used;
        return;
    }
    next_.push_back(group.last);
    group.last = number;
    // Once a group is large, count stops counting. The new contact goes into the group's maps
    // instead.
    if (Large* large = large_of(group)) return enter(*large, number);
    // count reaches kWalked + 1 = 33 with the 33rd contact, which turns the group large.
    if (++group.count == kWalked + 1) make_large(group);
}

ContactIndex::Large* ContactIndex::large_of(const Group& group) {
    // The top bit of count marks a large group, and the low bits index large_.
    return group.count & kLarge ? &large_[group.count & ~kLarge] : nullptr;
}

const ContactIndex::Large* ContactIndex::large_of(const Group& group) const {
    return group.count & kLarge ? &large_[group.count & ~kLarge] : nullptr;
}

ContactIndex::Large* ContactIndex::large_of(std::uint32_t group_hash) {
    const Group* group = find_group(group_hash);
    return group ? large_of(*group) : nullptr;
}

std::optional<std::size_t> ContactIndex::first_of(const Large& large,
                                                  std::uint32_t name_tag) const {
    // Returns a position in `members`, not a contact number.
    if (large.first_tag == name_tag) return 0;
    const auto found = large.first_of_others.find(name_tag);
    if (found == large.first_of_others.end()) return std::nullopt;
    return found->second;
}

void ContactIndex::make_large(Group& group) {
    // Appending to a deque leaves references to the other groups' Large intact.
    Large& large = large_.emplace_back();
    walk(group, [&](std::uint32_t number) {
        // The walk runs from the earliest contact, so the group's first member sets first_tag.
        if (large.members.empty()) large.first_tag = contacts_[number].name_tag;
        enter(large, number);
        // Filled in written order, these lists come out ascending, which the lower_bound in
        // first_apart relies on.
        if (contacts_[number].fax_alone) large.fax_alone.push_back(number);
        if (contacts_[number].email_alone) large.email_alone.push_back(number);
        return true;
    });
    group.count = kLarge | static_cast<std::uint32_t>(large_.size() - 1);
}

void ContactIndex::enter(Large& large, std::uint32_t number) {
    if (contacts_[number].name_tag != large.first_tag) {
        // try_emplace keeps only a tag's first position. Later members with the tag leave it
        // unchanged.
        large.first_of_others.try_emplace(contacts_[number].name_tag, large.members.size());
    }
    large.members.push_back(number);
    const Values values = values_[number];
    // Every member goes into by_pair, even with no values (key 0), so a pair lookup finds contacts
    // holding one value alone.
    large.by_pair.add(values_, number);
    if (values.fax != 0) {
        large.by_fax.add(values_, number);
    } else {
        // The no_fax list is pruned lazily by add_still_without rather than when a fax is filled
        // in.
        large.no_fax.push_back(number);
    }
    if (values.email != 0) {
        large.by_email.add(values_, number);
    } else {
        large.no_email.push_back(number);
    }
}

void ContactIndex::set_fax(std::uint32_t group, std::uint32_t number, Digest digest) {
    // `group` must be the contact's own group. Its large maps get a cell under the new key, and
    // the old cells are left for find to skip.
    values_[number].fax = digest;
    if (Large* large = large_of(group)) {
        large->by_fax.add(values_, number);
        large->by_pair.add(values_, number);
    }
}

void ContactIndex::set_email(std::uint32_t group, std::uint32_t number, Digest digest) {
    values_[number].email = digest;
    if (Large* large = large_of(group)) {
        large->by_email.add(values_, number);
        large->by_pair.add(values_, number);
    }
}

namespace {

void insert_in_order(std::vector<std::uint32_t>& numbers, std::uint32_t number) {
    // A flag can be set on an older contact, so the number is inserted rather than appended,
    // keeping the list ascending.
    numbers.insert(std::lower_bound(numbers.begin(), numbers.end(), number), number);
}

}  // namespace

void ContactIndex::set_fax_alone(std::uint32_t group, std::uint32_t number) {
    // Setting a flag a second time returns here, so the number never enters the list twice.
    if (contacts_[number].fax_alone) return;
    contacts_[number].fax_alone = 1;
    if (Large* large = large_of(group)) insert_in_order(large->fax_alone, number);
}

void ContactIndex::set_email_alone(std::uint32_t group, std::uint32_t number) {
    if (contacts_[number].email_alone) return;
    contacts_[number].email_alone = 1;
    if (Large* large = large_of(group)) insert_in_order(large->email_alone, number);
}

// Those of `without` that still hold no such value, into `into`; the others leave the list.
void ContactIndex::add_still_without(std::vector<std::uint32_t>& without, Digest Values::*value,
                                     std::vector<std::uint32_t>& into) const {
    std::size_t kept = 0;
    for (const std::uint32_t number : without) {
        // A contact given a value since the last search leaves the list here.
        if (values_[number].*value != 0) continue;
        without[kept++] = number;
        into.push_back(number);
    }
    without.resize(kept);
}

std::vector<std::uint32_t> ContactIndex::alike(std::uint32_t group_hash, std::uint32_t name_tag,
                                               Values entry) {
    std::vector<std::uint32_t> found;
    const Group* group = find_group(group_hash);
    if (!group) return found;
    const auto fits = [&](std::uint32_t number) {
        return contacts_[number].name_tag == name_tag && !contacts_[number].dropped &&
               !apart(values_[number], entry);
    };
    if (!large_of(*group)) {
        walk(*group, [&](std::uint32_t number) {
            if (fits(number)) found.push_back(number);
            return true;
        });
        return found;
    }
    // A contact alike holds the entry's number or none, and its address or none, and it holds
    // one of the two: with both values, those of both, of the number alone and of the address
    // alone; with one, those of it and those without such a value.
    Large& large = *large_of(*group);
    std::vector<std::uint32_t> candidates;
    if (entry.fax != 0 && entry.email != 0) {
        // Exact pair lookups cover the three kinds. Entry {fax 5, email 9} looks up keys 5 << 16 |
        // 9, 5 << 16 and 9.
        large.by_pair.find(values_, pair_key(entry), candidates);
        large.by_pair.find(values_, pair_key({entry.fax, 0}), candidates);
        large.by_pair.find(values_, pair_key({0, entry.email}), candidates);
    } else if (entry.fax != 0) {
        large.by_fax.find(values_, entry.fax, candidates);
        // With a fax alone, contacts with the same fax or with none qualify, since no e-mail
        // address can set them apart.
        add_still_without(large.no_fax, &Values::fax, candidates);
    } else {
        large.by_email.find(values_, entry.email, candidates);
        add_still_without(large.no_email, &Values::email, candidates);
    }
    for (const std::uint32_t number : candidates) {
        if (fits(number)) found.push_back(number);
    }
    // Restores written order and removes contacts found twice.
    sort_unique(found);
    return found;
}

std::uint32_t ContactIndex::first_apart(std::uint32_t group_hash, std::uint32_t name_tag,
                                        Values entry, Only only, std::int64_t after) const {
    const Group* group = find_group(group_hash);
    if (!group) return size();
    const auto wanted = [&](std::uint32_t number) {
        const Contact& contact = contacts_[number];
        return std::int64_t(number) > after && contact.name_tag == name_tag && !contact.dropped &&
               apart(values_[number], entry) && is(contact, only);
    };
    if (!large_of(*group)) {
        std::uint32_t found = size();
        walk(*group, [&](std::uint32_t number) {
            if (!wanted(number)) return true;
            found = number;
            return false;
        });
        return found;
    }
    const Large& large = *large_of(*group);
    const auto tag_first = first_of(large, name_tag);
    if (!tag_first) return size();
    // Members before the tag's first can't match, and neither can those up to `after`, so the
    // search starts past both.
    const std::uint32_t from = std::max<std::int64_t>(large.members[*tag_first], after + 1);
    // All three lists are ascending by contact number, which lets a binary search start the scan
    // at `from`.
    const std::vector<std::uint32_t>& list =
        only == Only::any ? large.members
                          : (only == Only::fax_alone ? large.fax_alone : large.email_alone);
    for (auto at = std::lower_bound(list.begin(), list.end(), from); at != list.end(); ++at) {
        if (wanted(*at)) return *at;
    }
    return size();
}

std::vector<std::uint32_t> ContactIndex::sharing(std::uint32_t group_hash, std::uint32_t name_tag,
                                                 Values entry, std::size_t most) const {
    std::vector<std::uint32_t> found;
    const Group* group = find_group(group_hash);
    if (!group) return found;
    const auto shares = [&](std::uint32_t number) {
        const Values values = values_[number];
        // Only contacts under another name tag count, and only when a shared value has an equal
        // digest.
        return contacts_[number].name_tag != name_tag && !contacts_[number].dropped &&
               ((entry.fax != 0 && values.fax == entry.fax) ||
                (entry.email != 0 && values.email == entry.email));
    };
    if (!large_of(*group)) {
        walk(*group, [&](std::uint32_t number) {
            if (shares(number)) found.push_back(number);
            // Returning false stops the walk as soon as `most` have been found.
            return found.size() < most;
        });
        return found;
    }
    const Large& large = *large_of(*group);
    std::vector<std::uint32_t> candidates;
    if (entry.fax != 0) large.by_fax.find(values_, entry.fax, candidates);
    if (entry.email != 0) large.by_email.find(values_, entry.email, candidates);
    for (const std::uint32_t number : candidates) {
        if (shares(number)) found.push_back(number);
    }
    sort_unique(found);
    // After sorting, trimming keeps the `most` earliest-written contacts.
    if (found.size() > most) found.resize(most);
    return found;
}

}  // namespace ondrel
