// What a merge keeps in memory of each contact it wrote, so that an entry finds the contacts
// that may be its person's without reading the others back from the store: the contacts in
// groups (those whose names have the same words, or nameless ones with the same values), a
// tag of each one's name and digests of the values it compares. Every search costs what it
// finds, whatever the names: a group of thousands ("Reception" in every export) is searched by
// its values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ondrel {

class ContactIndex {
public:
    static constexpr int kNameTagBits = 22;
    // Digests of the compared values; 0 for none. Equal values have equal digests, so unequal
    // digests tell two values apart for sure; equal ones are read back.
    struct Values {
        std::uint16_t fax = 0;
        std::uint16_t email = 0;
    };
    using Digest = std::uint16_t;
    // 8 bytes a contact.
    struct Contact {
        std::uint64_t stored : 39;  // where in the store: half a terabyte
        // The contact's fax number (e-mail address) came in an entry without the other value
        // too: that entry is one with any contact of the name, whatever its other value.
        std::uint64_t fax_alone : 1;
        std::uint64_t email_alone : 1;
        std::uint64_t dropped : 1;  // left out by hand in a conflict
        std::uint64_t name_tag : kNameTagBits;
    };

    static std::uint32_t tag_of(std::uint32_t name_hash) {
        return name_hash >> (32 - kNameTagBits);
    }
    // Whether the values tell the contact and the entry apart for sure: both hold a value and
    // its digests differ.
    static bool apart(Values contact, Values entry);

    std::uint32_t size() const { return static_cast<std::uint32_t>(contacts_.size()); }
    const Contact& operator[](std::uint32_t number) const { return contacts_[number]; }
    Values values(std::uint32_t number) const { return values_[number]; }

    // The contact numbered size(), in `group`.
    void add(std::uint32_t group, std::uint32_t name_tag, std::uint64_t stored, Values values);
    // A value filled into a contact of `group` that had none.
    void set_fax(std::uint32_t group, std::uint32_t number, Digest digest);
    void set_email(std::uint32_t group, std::uint32_t number, Digest digest);
    void set_fax_alone(std::uint32_t group, std::uint32_t number);
    void set_email_alone(std::uint32_t group, std::uint32_t number);
    void drop(std::uint32_t number) { contacts_[number].dropped = 1; }
    // The contact is now kept at `stored`.
    void restore(std::uint32_t number, std::uint64_t stored) { contacts_[number].stored = stored; }

    // Of the group's contacts with the tag, those that the entry's values do not tell apart,
    // in the order they were written.
    std::vector<std::uint32_t> alike(std::uint32_t group, std::uint32_t name_tag, Values entry);
    // Of the group's contacts with the tag that the values tell apart, the first one written
    // after `after` (none: from the first), and of those with the fax number (e-mail address)
    // alone, the first one; size() for none.
    enum class Only : std::uint8_t { any, fax_alone, email_alone };
    static bool is(const Contact& contact, Only only) {
        return only == Only::any ||
               (only == Only::fax_alone ? contact.fax_alone != 0 : contact.email_alone != 0);
    }
    std::uint32_t first_apart(std::uint32_t group, std::uint32_t name_tag, Values entry, Only only,
                              std::int64_t after = -1) const;
    // Of the group's contacts with another tag, at most `most` of those that share the entry's
    // fax number or e-mail address (by digest), in the order they were written.
    std::vector<std::uint32_t> sharing(std::uint32_t group, std::uint32_t name_tag, Values entry,
                                       std::size_t most) const;

private:
    // Past this many contacts a group is searched by its values, not walked.
    static constexpr std::uint32_t kWalked = 32;
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    // A group's contacts, linked from the last one back by next_ while it is walked.
    struct Group {
        std::uint32_t hash;
        std::uint32_t last;   // kNone: an empty slot
        std::uint32_t count;  // up to kWalked + 1, then kLarge + its place in large_
    };
    static constexpr std::uint32_t kLarge = 0x80000000;
    // Contacts by a key of their values' digests, several contacts a key. A slot holds the key
    // and the contact's number + 1 (0: empty); a contact whose values changed is entered anew
    // under its new key, and passed over under the old one.
    class Multimap {
    public:
        using Key = std::uint32_t (*)(Values);
        explicit Multimap(Key key) : key_(key) {}
        void add(const std::deque<Values>& values, std::uint32_t number);
        void find(const std::deque<Values>& values, std::uint32_t key,
                  std::vector<std::uint32_t>& into) const;

    private:
        void grow();
        Key key_;
        std::vector<std::uint64_t> cells_;
        std::size_t used_ = 0;
    };
    static std::uint32_t fax_key(Values values) { return values.fax; }
    static std::uint32_t email_key(Values values) { return values.email; }
    static std::uint32_t pair_key(Values values) {
        return std::uint32_t(values.fax) << 16 | values.email;
    }
    // A group past kWalked contacts.
    struct Large {
        std::vector<std::uint32_t> members;  // in order
        // Of each tag, its first member: most groups have one name, the rest are looked up.
        std::uint32_t first_tag = 0;
        std::unordered_map<std::uint32_t, std::size_t> first_of_others;
        // By the number (of those with one), the address, and the two together.
        Multimap by_fax{fax_key}, by_email{email_key}, by_pair{pair_key};
        std::vector<std::uint32_t> no_fax, no_email;        // as last searched: some since filled
        std::vector<std::uint32_t> fax_alone, email_alone;  // in order
    };

    const Group* find_group(std::uint32_t hash) const;
    Group& group_slot(std::uint32_t hash);
    // The groups in parts by their hash's top bits, each grown on its own.
    static constexpr int kPartBits = 6;
    struct Part {
        std::vector<Group> slots;  // open addressing by hash
        std::size_t used = 0;
    };
    static std::size_t slot_in_part(std::uint32_t hash, std::size_t slots);
    void grow(Part& part);
    void make_large(Group& group);
    Large* large_of(const Group& group);
    const Large* large_of(const Group& group) const;
    Large* large_of(std::uint32_t group_hash);
    std::optional<std::size_t> first_of(const Large& large, std::uint32_t name_tag) const;
    void enter(Large& large, std::uint32_t number);
    void add_still_without(std::vector<std::uint32_t>& without, Digest Values::*value,
                           std::vector<std::uint32_t>& into) const;
    // Calls `visit` with the group's contacts in order until it returns false.
    template <typename Visit>
    void walk(const Group& group, Visit visit) const;

    std::deque<Contact> contacts_;  // in order: no copy of all as it grows
    std::deque<Values> values_;
    std::deque<std::uint32_t> next_;  // the one before in its group, kNone for none
    std::array<Part, std::size_t(1) << kPartBits> parts_;
    std::deque<Large> large_;
};

}  // namespace ondrel
