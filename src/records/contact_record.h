// Contacts as read from an export. They are stored compactly (one text buffer with offsets),
// since an address book may hold a million contacts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "records/column.h"
#include "records/index_iterator.h"
#include "records/large_buffer.h"
#include "records/name_index.h"
#include "records/packed_texts.h"
#include "records/rows.h"
#include "records/trace.h"

namespace ondrel {

// The names of a record, in order; shared by every record of one CSV header.
class FieldNames {
public:
    FieldNames() = default;
    // Appends a name; a repeated name selects its later column.
    void add(std::string_view name);

    std::size_t size() const { return names_.size(); }
    bool empty() const { return names_.empty(); }
    std::string_view operator[](std::size_t index) const { return names_[index]; }
    // The column a name selects.
    std::optional<std::size_t> index_of(std::string_view name) const;
    // The same for a name of static storage (a maker's column), remembered by its address:
    // the mappings ask each record for the same few.
    std::optional<std::size_t> index_of_static(const char* name) const {
        // Two places a name may be in, so that two names of one place do not take turns.
        const std::size_t place =
            (reinterpret_cast<std::uintptr_t>(name) * 0x9E3779B97F4A7C15u >> 58) % kRecent & ~1u;
        Recent& first = recent_[place];
        if (first.name == name) return first.index;
        Recent& second = recent_[place + 1];
        if (second.name == name) return second.index;
        second = first;
        first = {name, index_of(name)};
        return first.index;
    }
    // The line of the export that holds the names.
    std::size_t line() const { return line_; }
    void set_line(std::size_t line) { line_ = line; }

    using const_iterator = IndexIterator<FieldNames, std::string_view>;
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, size()}; }

private:
    // The static names last looked up, by address: a hash each time would cost more than
    // the rest of a record.
    struct Recent {
        const char* name = nullptr;
        std::optional<std::size_t> index;
    };
    static constexpr std::size_t kRecent = 16;

    PackedTexts<std::uint32_t> names_;
    NameIndex index_;
    std::size_t line_ = 1;
    mutable std::array<Recent, kRecent> recent_{};
};

class RecordList;

// One contact: an ordered map from column or key name to text, valid while its list lives.
class ContactRecord {
public:
    // The value under `name`, or nothing when the record lacks the name.
    std::optional<std::string_view> find(std::string_view name) const;
    // The value when it is there and not empty.
    std::optional<std::string_view> filled(std::string_view name) const;
    // The value when there, else the empty text.
    std::string_view value_or_empty(std::string_view name) const;
    // The value of a required name; an absent one fails the conversion (ConversionError
    // naming the record's line and the name; the run adds the file).
    std::string_view required(std::string_view name) const;
    // The same for a maker's column, found by the column.
    std::optional<std::string_view> find(const Column& column) const;
    std::optional<std::string_view> filled(const Column& column) const;
    std::string_view value_or_empty(const Column& column) const;
    std::string_view required(const Column& column) const;

    // The line of the export on which the record starts.
    std::size_t line() const;
    // The list the record belongs to.
    const RecordList& list() const { return *list_; }
    const FieldNames& names() const;
    // The values in column order; fewer than the names when the line was short.
    std::size_t size() const;
    std::string_view value(std::size_t index) const;
    bool empty() const { return size() == 0; }

private:
    friend class RecordList;
    ContactRecord(const RecordList& list, std::size_t index) : list_(&list), index_(index) {}
    // The value of a required name, or the failure of its absence.
    std::string_view present_or_fail(std::optional<std::string_view> value,
                                     std::string_view name) const;

    const RecordList* list_;
    std::size_t index_;
};

// Where records go as they are read, a batch at a time, when they need not stay in memory.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    // The batch is cleared once this returns.
    virtual void take_records(const RecordList& records) = 0;
};

// The records of an export, in file order.
class RecordList {
public:
    // From now on, the records go to the sink a batch at a time (see records_read), so that an
    // export of any size is read in the memory of one batch.
    void spill_into(RecordSink* sink) { sink_ = sink; }
    // Hands the records still here to the sink, as a batch of its own (an empty one too).
    void hand_over_rest() {
        if (sink_) spill();
    }
    // The records read so far: those handed to the sink and those here.
    std::size_t records_read() const { return spilled_ + size(); }

    // Starts a record; its values follow with add_value.
    void start_record(std::shared_ptr<const FieldNames> names, std::size_t line);
    // Adds a value to the last record; values beyond its names are set aside.
    void add_value(std::string_view value);

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // The bytes of all values together.
    std::size_t value_bytes() const { return values_.bytes(); }
    ContactRecord operator[](std::size_t index) const { return ContactRecord(*this, index); }
    ContactRecord front() const { return (*this)[0]; }
    ContactRecord back() const { return (*this)[size() - 1]; }
    // Every set of names that a record uses, each once.
    const std::vector<std::shared_ptr<const FieldNames>>& name_sets() const { return name_sets_; }

    using const_iterator = IndexIterator<RecordList, ContactRecord>;
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, size()}; }

private:
    friend class ContactRecord;
    // Hands the records here to the sink and starts an empty batch.
    void spill();

    // 16 bytes a record: an export of short lines must not cost many times its size.
    struct Entry {
        std::uint32_t names;  // index into name_sets_
        std::uint32_t first_value;
        std::uint32_t value_count;
        std::uint32_t line;
    };

    std::vector<std::shared_ptr<const FieldNames>> name_sets_;
    std::unordered_map<const FieldNames*, std::uint32_t> name_set_index_;
    LargeVector<Entry> entries_;
    PackedTexts<std::uint32_t, LargeBufferAllocator> values_;  // every record's, in order
    RecordSink* sink_ = nullptr;
    std::size_t spilled_ = 0;
    std::size_t names_of_record_ = 0;  // how many values the record being read may take
};

// Inline: the mappings ask every record for each of their columns.
inline std::optional<std::string_view> ContactRecord::find(const Column& column) const {
    const RecordList::Entry& entry = list_->entries_[index_];
    const auto index = list_->name_sets_[entry.names]->index_of_static(column.name);
    if (!index || *index >= entry.value_count) return std::nullopt;
    return list_->values_[entry.first_value + *index];
}

inline std::optional<std::string_view> ContactRecord::filled(const Column& column) const {
    const auto found = find(column);
    if (!found || found->empty()) return std::nullopt;
    return found;
}

inline std::string_view ContactRecord::value_or_empty(const Column& column) const {
    return find(column).value_or(std::string_view());
}

// "name=value, name=value": a record in the trace, as it is read.
void append_trace_text(Trace::Text& out, const ContactRecord& record);

}  // namespace ondrel
