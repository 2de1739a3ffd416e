// What the mappings know of a column (or key) of an export: its name, what it holds and how
// each layout of the import uses it.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <string_view>

namespace ondrel {

// The import's layouts; kLayouts (layouts.h) tells what each one is.
enum class Layout { normal, speed };
inline constexpr std::size_t kLayoutCount = 2;

// What a column holds for the mappings.
enum class Role {
    contact_name,  // names the contact
    name_part,     // a part of the name (first or last name)
    fax,           // a fax number
    email,         // an e-mail address
    notes,
    id,
    kind,          // what sort of entry a record is (send mode, address type)
    record_start,  // starts a record (Canon)
};

// How a mapping of one layout uses a column.
enum class Need : unsigned char { unused, optional, required };

struct Column {
    // One need for each layout, in the order of Layout: a column that leaves one out does not
    // compile, so a new layout makes every maker say what it needs.
    template <typename... Needs>
    requires(sizeof...(Needs) == kLayoutCount &&
             (std::same_as<Needs, Need> && ...)) constexpr Column(const char* column_name,
                                                                  Role column_role,
                                                                  Needs... layout_needs)
        : name(column_name), role(column_role), needs{layout_needs...} {}

    const char* name;
    Role role;
    std::array<Need, kLayoutCount> needs;

    constexpr operator std::string_view() const { return name; }
    constexpr bool names_contact() const { return role == Role::contact_name; }
    constexpr bool holds_address() const { return role == Role::fax || role == Role::email; }
    constexpr Need need(Layout layout) const { return needs[static_cast<std::size_t>(layout)]; }
    constexpr bool read_for(Layout layout) const { return need(layout) != Need::unused; }
};

}  // namespace ondrel
