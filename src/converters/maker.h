// Everything the program knows of one maker, in one place beside its converter: the label
// of the menu, the names the command accepts, the columns (or keys) its mappings read with
// what each one means, its line filter and how to make its converter.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "trace.h"

namespace ondrel {

class Converter;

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

enum class ExportFormat {
    canon_keys,       // Windows-1252 "key: value" lines
    km_table,         // UTF-16LE TAB-separated table inside a frame
    comma_separated,  // the system's text encoding, comma-separated
};

struct Maker {
    const char* label;
    // Names the command accepts besides the label, in lower case and without blanks.
    std::span<const char* const> command_names;
    ExportFormat format;
    std::span<const Column> columns;
    // The physical lines the reader keeps; nullptr keeps every line.
    bool (*keep_line)(std::string_view line);
    std::unique_ptr<Converter> (*create)(const Maker& maker, Trace& trace);

    // The first column with this role, if any.
    std::optional<Column> column_with(Role role) const;
};

template <typename ConverterType>
std::unique_ptr<Converter> create_converter(const Maker& maker, Trace& trace) {
    return std::make_unique<ConverterType>(maker.label, trace);
}

}  // namespace ondrel
