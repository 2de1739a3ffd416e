/*
 * Reads Canon's "key: value" export into records and maps them onto normal and speed-dial rows.
 * read_keys streams the lines, skips comments and blank lines, and feeds each pair to a
 * RecordBuilder. The builder closes the record it holds into the RecordList whenever a subdbid
 * line starts a new record, and once more at the end. dict_to_normal and dict_to_speed then read
 * the id, name, fax and mail through the column table. looks_like_canon recognises an export by a
 * subdbid line in its head.
 */
#include "converters/ConvCanon.h"

#include "converters/layouts.h"
#include "errors/conversion_error.h"
#include "reading/export_reading.h"
#include "reading/file_reading.h"
#include "reading/text.h"
#include "reading/text_stream.h"
#include "records/name_index.h"

namespace ondrel {
namespace {

using enum Need;
constexpr Column kRecordStart{"subdbid", Role::record_start, unused, unused};
constexpr Column kUuid{"uuid", Role::id, required, unused};
constexpr Column kCommonName{"cn", Role::contact_name, optional, optional};
constexpr Column kNameReading{"cnread", Role::contact_name, optional, optional};
constexpr Column kDialData{"dialdata", Role::fax, optional, optional};
constexpr Column kMailAddress{"mailaddress", Role::email, optional, optional};
constexpr Column kColumns[] = {kCommonName,  kNameReading, kDialData,
                               kMailAddress, kUuid,        kRecordStart};
constexpr const char* kCommandNames[] = {"canon"};

// The keys whose first filled value names the contact, in order.
constexpr Column kNameKeys[] = {kCommonName, kNameReading, kMailAddress};

// Keys in the order of their first appearance; a repeated key keeps its place and takes
// the later value. Keys and values are copied as they come, since a line lasts until the next
// one is read, and kept as offsets: a record may hold a hundred thousand keys.
class RecordBuilder {
    // A record's few keys are looked through; a hash pays from a few dozen on.
    static constexpr std::size_t kLinearKeys = 24;

    // An offset into text_ rather than a view, since appending to text_ may reallocate it and
    // leave views dangling. set checks the total against compact_store_limit() before storing.
    struct Piece {
        std::uint32_t begin;
        std::uint32_t length;
    };

    std::string_view text_of(Piece piece) const {
        return std::string_view(text_).substr(piece.begin, piece.length);
    }
    // Given to the index so that it can compare against the stored key at position i.
    auto key_at() const {
        return [this](std::size_t i) { return text_of(keys_[i]); };
    }

public:
    bool empty() const { return keys_.empty(); }

    // A repeated key replaces only its value. The old value's bytes stay in text_, because store
    // always appends. A record too large is reported at its first line.
    void set(std::string_view key, std::string_view value, std::size_t line) {
        if (keys_.empty()) first_line_ = line;
        if (text_.size() + key.size() + value.size() > compact_store_limit()) {
            export_too_large(first_line_);
        }
        if (const auto found = find(key)) {
            values_[*found] = store(value);
            return;
        }
        keys_.push_back(store(key));
        values_.push_back(store(value));
        // When the 24th key arrives, all 24 are indexed at once, and each later key is indexed as
        // it comes. This matches find, which uses the index from a size of 24 on.
        if (keys_.size() > kLinearKeys) {
            index_.add(key, static_cast<std::uint32_t>(keys_.size() - 1), key_at());
        } else if (keys_.size() == kLinearKeys) {
            for (std::size_t i = 0; i < keys_.size(); ++i) {
                index_.add(text_of(keys_[i]), static_cast<std::uint32_t>(i), key_at());
            }
        }
    }

    // The names are built before the keys are cleared, and text_ is cleared only after the values
    // are copied out of it.
    void close_into(RecordList& records) {
        std::shared_ptr<const FieldNames> names = names_for_keys();
        // The keys are in the names now: a record of many keys does not hold them twice more
        // while its values are copied.
        index_ = NameIndex();
        // A record with more than 1536 keys gives its storage back, so the next small records do
        // not keep it.
        if (keys_.capacity() > kLinearKeys * 64) keys_ = {};
        keys_.clear();
        records.start_record(std::move(names), first_line_);
        for (const Piece value : values_) records.add_value(text_of(value));
        values_.clear();
        text_.clear();
    }

private:
    std::optional<std::size_t> find(std::string_view key) const {
        if (keys_.size() >= kLinearKeys) return index_.find(key, key_at());
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (text_of(keys_[i]) == key) return i;
        }
        return std::nullopt;
    }

    Piece store(std::string_view part) {
        const Piece piece{static_cast<std::uint32_t>(text_.size()),
                          static_cast<std::uint32_t>(part.size())};
        text_.append(part);
        return piece;
    }
    bool same_keys(const FieldNames& names) const {
        if (names.size() != keys_.size()) return false;
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (names[i] != text_of(keys_[i])) return false;
        }
        return true;
    }

    // An export has few different sets of keys: records with the same keys share one.
    std::shared_ptr<const FieldNames> names_for_keys() {
        // Looks through at most 32 cached key sets for one in the same order.
        for (const auto& names : known_names_) {
            if (same_keys(*names)) return names;
        }
        auto names = std::make_shared<FieldNames>();
        names->set_line(first_line_);
        for (const Piece key : keys_) names->add(text_of(key));
        // Once 32 sets are cached, a new set is not cached, and each record with it gets its own
        // names.
        if (known_names_.size() < kKnownNameSets) known_names_.push_back(names);
        return names;
    }

    static constexpr std::size_t kKnownNameSets = 32;
    std::string text_;  // the keys and values of the record being read
    std::vector<Piece> keys_;
    std::vector<Piece> values_;
    NameIndex index_;
    std::size_t first_line_ = 1;
    std::vector<std::shared_ptr<const FieldNames>> known_names_;
};

// Returns the first filled value of cn, cnread, then mailaddress, or an empty view when none is
// filled.
std::string_view name_as_read(const ContactRecord& record) {
    for (const Column& key : kNameKeys) {
        if (const auto name = record.filled(key)) return *name;
    }
    return {};
}

// Falls back to kNoName for display, while left-out records are reported with the name as read,
// which may be empty.
std::string_view canon_display_name(const ContactRecord& record) {
    const std::string_view name = name_as_read(record);
    return name.empty() ? std::string_view(kNoName) : name;
}

// Canon's record key is ASCII: it is found in the raw bytes, whatever the values hold.
bool looks_like_canon(std::string_view head) {
    // Matches "subdbid: " with its separator at the start of any line of the head.
    const std::string record_start = std::string(kRecordStart.name) + ": ";
    for (const TextLine& line : split_lines(head)) {
        if (line.text.starts_with(record_start)) return true;
    }
    return false;
}

}  // namespace

// Canon needs no line filter, so the filter slot is nullptr.
constinit const Maker kCanonMaker{"Canon",         kCommandNames, ExportFormat::canon_keys,
                                  kColumns,        nullptr,       create_converter<CanonConverter>,
                                  looks_like_canon};

RecordList CanonConverter::read_keys(TextSource& text, const std::string& file_name,
                                     const ReadingSetup& setup) {
    RecordList records;
    records.spill_into(setup.records);
    RecordBuilder current;
    std::size_t line_number = 0;
    LineStream lines(text);
    for (TextLine line; lines.next(line);) {
        ++line_number;
        const std::string_view content = line.text;
        // Skipped lines still count, so error line numbers match the file. A comment or blank line
        // is not checked for NUL.
        if (content.starts_with('#') || is_blank(content)) continue;
        refuse_nul(content, file_name, line_number);
        // A subdbid line closes the previous record before its own pair is stored. The first
        // record has nothing to close.
        if (content.starts_with(kRecordStart.name) && !current.empty()) {
            current.close_into(records);
        }
        const std::size_t separator = content.find(": ");
        if (separator == std::string_view::npos) {
            throw ConversionError(file_name, line_number,
                                  "no \": \" in " + in_quotes(excerpt(content)));
        }
        const std::string_view rest = content.substr(separator + 2);
        // The value ends at its next ": ". For example, "cn: Smith: Sales" stores cn as "Smith".
        current.set(content.substr(0, separator), rest.substr(0, rest.find(": ")), line_number);
    }
    // The last record has no following subdbid line to close it.
    current.close_into(records);
    return records;
}

RecordList CanonConverter::csv_to_dictlist(const std::string& file_name,
                                           const ReadingSetup& setup) {
    return with_export(setup, file_name, [&](ExportFile& file) {
        // The text is decoded as Windows-1252 and traced unless the trace is silent.
        ExportReading reading(file, file_name, Encoding::windows1252, {},
                              !reading_trace(setup).silent());
        return reading.run([&](ExportText& text) { return read_keys(text, file_name, setup); });
    });
}

Rows CanonConverter::dict_to_normal(const RecordList& diclist_address, const std::string& addr_name,
                                    RowsOut* out) {
    NormalRows rows(addr_name, diclist_address, out);
    for (const ContactRecord& record : diclist_address) {
        NormalContact contact;
        // Every record must carry a uuid to become a normal row.
        contact.id = record.required(kUuid);
        contact.display_name = canon_display_name(record);
        contact.fax_number = record.value_or_empty(kDialData);
        contact.email_address = record.value_or_empty(kMailAddress);
        rows.add(record, contact);
    }
    return rows.take();
}

Rows CanonConverter::dict_to_speed(const RecordList& diclist_address, RowsOut* out) {
    SpeedRows rows(diclist_address, out);
    for (const ContactRecord& record : diclist_address) {
        const auto dial_data = record.filled(kDialData);
        // A record without a filled dialdata makes no speed dial and is reported with kNoFax.
        if (!dial_data) {
            leave_out(record, name_as_read(record), kNoFax);
            continue;
        }
        const std::string entries = with_bar(*dial_data);
        rows.add(record, {canon_display_name(record), {}, entries});
    }
    return rows.take();
}

}  // namespace ondrel
