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

#include "records/column.h"
#include "records/trace.h"

namespace ondrel {

class Converter;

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
    // For an export format of its own (not comma-separated): whether the first bytes of a
    // file (perhaps cut off) are such an export. nullptr for comma-separated makers, which
    // their header's columns tell.
    bool (*looks_like)(std::string_view head) = nullptr;

    // The first column with this role, if any.
    std::optional<Column> column_with(Role role) const;
};

template <typename ConverterType>
std::unique_ptr<Converter> create_converter(const Maker& maker, Trace& trace) {
    return std::make_unique<ConverterType>(maker.label, trace);
}

}  // namespace ondrel
