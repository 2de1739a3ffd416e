/*
 * Implements the compact record and row stores. A RecordList keeps every value of every record in
 * one string, with a parallel list of end offsets, and one Entry per record giving its field
 * names, its first value slot, its value count and its line. start_record must be called before
 * the add_value calls that fill that record. A ContactRecord is only a list pointer and an index,
 * and every lookup resolves through the list's entries. Rows keeps output lines the same way, one
 * text with end offsets.
 */
#include "contact_record.h"

#include <limits>

#include "conversion_error.h"

namespace ondrel {

FieldNames::FieldNames(std::vector<std::string> names) : names_(std::move(names)) {
    // Assigning in column order lets a repeated name keep the index of its later column.
    for (std::size_t i = 0; i < names_.size(); ++i) index_[names_[i]] = i;
}

long FieldNames::index_of(std::string_view name) const {
    const auto found = index_.find(name);
    // Returns -1 for a name that is not in the header.
    return found == index_.end() ? -1 : static_cast<long>(found->second);
}

std::optional<std::string_view> ContactRecord::find(std::string_view name) const {
    const long index = list_->entries_[index_].names->index_of(name);
    // A column the header names but a short line never reached counts as absent, not empty.
    if (index < 0 || static_cast<std::size_t>(index) >= size()) return std::nullopt;
    return value(static_cast<std::size_t>(index));
}

bool ContactRecord::present(std::string_view name) const {
    const auto value = find(name);
    // An empty value counts as not present, the same as an absent one.
    return value && !value->empty();
}

std::string_view ContactRecord::value_or_empty(std::string_view name) const {
    return find(name).value_or(std::string_view());
}

std::string_view ContactRecord::required(std::string_view name) const {
    const auto value = find(name);
    if (!value) {
        throw ConversionError("line " + std::to_string(line()) + ": the record has no " +
                              in_quotes(std::string(name)) + " value");
    }
    return *value;
}

std::size_t ContactRecord::line() const {
    return list_->entries_[index_].line;
}

const std::vector<std::string>& ContactRecord::names() const {
    return list_->entries_[index_].names->names();
}

std::size_t ContactRecord::size() const {
    return list_->entries_[index_].value_count;
}

std::string_view ContactRecord::value(std::size_t index) const {
    // value_ends_ holds running end offsets into values_, so a value starts where the previous
    // slot ends. With "Ann" and "Lee" stored as "AnnLee" and ends [3, 6], slot 1 spans 3 to 6 and
    // gives "Lee".
    const std::size_t slot = list_->entries_[index_].first_value + index;
    const std::size_t begin = slot == 0 ? 0 : list_->value_ends_[slot - 1];
    return std::string_view(list_->values_).substr(begin, list_->value_ends_[slot] - begin);
}

void RecordList::start_record(std::shared_ptr<const FieldNames> names, std::size_t line) {
    // A shared_ptr is stored only when the names change from the previous record; the entries hold
    // raw pointers, which these kept copies keep alive.
    if (name_sets_.empty() || name_sets_.back() != names) name_sets_.push_back(names);
    // The record's first slot is the next value_ends_ index; its count grows with add_value.
    entries_.push_back({names.get(), static_cast<std::uint32_t>(value_ends_.size()), 0, line});
}

void RecordList::reserve_for_text(std::size_t text_bytes) {
    // Reserved room that stays unused costs address space only.
    values_.reserve(text_bytes);
    // Estimates of a quarter and a sixteenth of the text size; the vectors still grow past them if
    // needed.
    value_ends_.reserve(text_bytes / 4);
    entries_.reserve(text_bytes / 16);
}

void RecordList::add_value(std::string_view value) {
    Entry& entry = entries_.back();
    // Values past the header's names are dropped without error.
    if (entry.value_count >= entry.names->names().size()) return;
    // Offsets and slot indices are 32-bit, so a store that would pass that range fails the
    // conversion instead of wrapping.
    if (values_.size() + value.size() > std::numeric_limits<std::uint32_t>::max() ||
        value_ends_.size() >= std::numeric_limits<std::uint32_t>::max()) {
        throw ConversionError("line " + std::to_string(entry.line) +
                              ": the export is too large to convert");
    }
    values_ += value;
    value_ends_.push_back(static_cast<std::uint32_t>(values_.size()));
    ++entry.value_count;
}

Rows::Rows(std::initializer_list<std::string_view> rows) {
    for (const std::string_view row : rows) push_back(row);
}

void Rows::push_back(std::string_view row) {
    text_ += row;
    end_row();
}

std::string_view Rows::end_row() {
    // The row just ended runs from the previous end to the text's current end.
    const std::size_t begin = ends_.empty() ? 0 : ends_.back();
    ends_.push_back(text_.size());
    return std::string_view(text_).substr(begin);
}

std::string_view Rows::operator[](std::size_t index) const {
    // Each row spans from the previous end offset to its own; no bounds are checked.
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(text_).substr(begin, ends_[index] - begin);
}

void append_trace_text(std::string& out, const ContactRecord& record) {
    const auto& names = record.names();
    // Only the values the record has are written, so a short line shows fewer names; for example
    // "name=Ann, fax=123".
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (i > 0) out += ", ";
        out += names[i];
        out += '=';
        out += record.value(i);
    }
}


}  // namespace ondrel
