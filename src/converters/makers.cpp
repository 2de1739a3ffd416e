/*
 * Looks makers up in kMakers in menu order, and the first match wins. maker_labelled needs the
 * exact label. maker_named compares ASCII case-insensitively, first against the label and then
 * against each command name. make_converter calls the maker's own create function.
 */
#include "converters/makers.h"

#include <algorithm>

#include "reading/text.h"

namespace ondrel {

// nullopt when no column has the role.
std::optional<Column> Maker::column_with(Role role) const {
    for (const Column& column : columns) {
        if (column.role == role) return column;
    }
    return std::nullopt;
}

const Maker* maker_labelled(std::string_view label) {
    for (const Maker* maker : kMakers) {
        if (label == maker->label) return maker;
    }
    return nullptr;
}

std::unique_ptr<Converter> make_converter(const Maker& maker, Trace& trace) {
    return maker.create(maker, trace);
}

const Maker* maker_named(std::string_view name) {
    for (const Maker* maker : kMakers) {
        if (equals_ignoring_ascii_case(name, maker->label)) return maker;
        for (const char* command_name : maker->command_names) {
            if (equals_ignoring_ascii_case(name, command_name)) return maker;
        }
    }
    return nullptr;
}

}  // namespace ondrel
