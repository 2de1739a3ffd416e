/*
 * Keeps records compactly. Each record is an Entry holding an index into the batch's name sets,
 * the position of its first value in one packed value buffer, its value count and its line. A
 * record is built by start_record and then add_value calls in order. With a sink set, start_record
 * first hands a full batch to the sink and clears it. A lookup goes from a name to its column
 * through FieldNames, then to values_ at first_value plus that column.
 */
#include "records/contact_record.h"

#include <algorithm>

#include "errors/conversion_error.h"

namespace ondrel {
namespace {

// A batch of this many records or value bytes goes to the sink: small enough to stay in the
// caches and in pages already touched, large enough that a batch's calls cost nothing.
constexpr std::size_t kBatchRecords = 1 << 10;
constexpr std::size_t kBatchBytes = std::size_t(1) << 16;

}  // namespace

void FieldNames::add(std::string_view name) {
    // Cached static lookups may now be stale: a repeated name makes index_of answer the newly
    // added, later column.
    recent_ = {};
    // Both the bytes and the count of names stay within the compact store limit; the 32-bit
    // offsets of PackedTexts depend on it.
    if (names_.bytes() + name.size() > compact_store_limit() ||
        names_.size() >= compact_store_limit())
        export_too_large(1);
    names_.push_back(name);
    // The index keeps only positions: the lambda reads each name back from names_ when the index
    // compares.
    index_.add(name, static_cast<std::uint32_t>(names_.size() - 1),
               [this](std::size_t i) { return names_[i]; });
}

std::optional<std::size_t> FieldNames::index_of(std::string_view name) const {
    return index_.find(name, [this](std::size_t i) { return names_[i]; });
}

std::optional<std::string_view> ContactRecord::find(std::string_view name) const {
    const auto index = names().index_of(name);
    // A short line has fewer values than names, so a column past its last value counts as absent,
    // not as empty.
    if (!index || *index >= size()) return std::nullopt;
    return value(*index);
}

std::optional<std::string_view> ContactRecord::filled(std::string_view name) const {
    const auto found = find(name);
    if (!found || found->empty()) return std::nullopt;
    return found;
}

std::string_view ContactRecord::value_or_empty(std::string_view name) const {
    return find(name).value_or(std::string_view());
}

std::string_view ContactRecord::required(std::string_view name) const {
    return present_or_fail(find(name), name);
}

std::string_view ContactRecord::required(const Column& column) const {
    return present_or_fail(find(column), column.name);
}

std::string_view ContactRecord::present_or_fail(std::optional<std::string_view> value,
                                                std::string_view name) const {
    if (!value) throw ConversionError(line(), "the record has no " + in_quotes(name) + " value");
    return *value;
}

std::size_t ContactRecord::line() const {
    return list_->entries_[index_].line;
}

const FieldNames& ContactRecord::names() const {
    return *list_->name_sets_[list_->entries_[index_].names];
}

std::size_t ContactRecord::size() const {
    return list_->entries_[index_].value_count;
}

std::string_view ContactRecord::value(std::size_t index) const {
    return list_->values_[list_->entries_[index_].first_value + index];
}

void RecordList::start_record(std::shared_ptr<const FieldNames> names, std::size_t line) {
    // The check comes before the new entry, so a record never parts from its values. With 1024
    // records here, the 1025th start hands those over first.
    if (sink_ && (entries_.size() >= kBatchRecords ||
                  values_.bytes() >= std::min(kBatchBytes, compact_store_limit() / 2))) {
        spill();
    }
    if (line > compact_store_limit() || entries_.size() >= compact_store_limit())
        export_too_large(line);
    // Name sets are keyed by address: a header shared by many records is stored once per batch.
    const auto [known, added] =
        name_set_index_.try_emplace(names.get(), static_cast<std::uint32_t>(name_sets_.size()));
    if (added) name_sets_.push_back(std::move(names));
    entries_.push_back({known->second, static_cast<std::uint32_t>(values_.size()), 0,
                        static_cast<std::uint32_t>(line)});
    names_of_record_ = name_sets_[known->second]->size();
}

void RecordList::spill() {
    sink_->take_records(*this);
    spilled_ += entries_.size();
    entries_.clear();
    values_.clear();
    // The name sets go too, so each batch's Entry.names indices refer only to sets that batch's
    // own records added.
    name_sets_.clear();
    name_set_index_.clear();
}

void RecordList::add_value(std::string_view value) {
    Entry& entry = entries_.back();
    // Values beyond the record's names are dropped without failing.
    if (entry.value_count >= names_of_record_) return;
    const std::size_t most = compact_store_limit();
    if (values_.bytes() + value.size() > most || values_.size() >= most) {
        export_too_large(entry.line);
    }
    values_.push_back(value);
    ++entry.value_count;
}

void append_trace_text(Trace::Text& out, const ContactRecord& record) {
    const FieldNames& names = record.names();
    // Only the values present are written, so the names of missing trailing values do not appear.
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (i > 0) out += ", ";
        out += names[i];
        out += '=';
        out += record.value(i);
    }
}

}  // namespace ondrel
