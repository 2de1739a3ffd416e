#include "ConvCanon.h"

#include <algorithm>

#include "conversion_error.h"
#include "decoding.h"
#include "layouts.h"
#include "text.h"

namespace ondrel {
namespace {

// Keys in the order of their first appearance; a repeated key keeps its place and takes
// the later value.
class RecordBuilder {
public:
    bool empty() const { return keys_.empty(); }

    void set(std::string_view key, std::string_view value, std::size_t line) {
        if (keys_.empty()) first_line_ = line;
        const auto found = std::find(keys_.begin(), keys_.end(), key);
        if (found == keys_.end()) {
            keys_.emplace_back(key);
            values_.emplace_back(value);
        } else {
            values_[static_cast<std::size_t>(found - keys_.begin())] = value;
        }
    }

    void close_into(RecordList& records) {
        records.start_record(names_for_keys(), first_line_);
        for (const std::string_view value : values_) records.add_value(value);
        keys_.clear();
        values_.clear();
    }

private:
    // An export has few different sets of keys: records with the same keys share one.
    std::shared_ptr<const FieldNames> names_for_keys() {
        for (const auto& names : known_names_) {
            if (names->names() == keys_) return names;
        }
        auto names = std::make_shared<const FieldNames>(keys_);
        if (known_names_.size() < kKnownNameSets) known_names_.push_back(names);
        return names;
    }

    static constexpr std::size_t kKnownNameSets = 32;
    std::vector<std::string> keys_;
    std::vector<std::string_view> values_;
    std::size_t first_line_ = 1;
    std::vector<std::shared_ptr<const FieldNames>> known_names_;
};

constexpr const char* kNameKeys[] = {"cn", "cnread", "mailaddress"};

std::string_view name_as_read(const ContactRecord& record) {
    for (const char* key : kNameKeys) {
        if (record.present(key)) return *record.find(key);
    }
    return {};
}

std::string_view canon_display_name(const ContactRecord& record) {
    const std::string_view name = name_as_read(record);
    return name.empty() ? std::string_view(kNoName) : name;
}

}  // namespace

RecordList CanonConverter::csv_to_dictlist(const std::string& file_name) {
    const std::string text = read_text_file(file_name, Encoding::windows1252);
    RecordList records;
    records.reserve_for_text(text.size());
    RecordBuilder current;
    std::size_t line_number = 0;
    LineReader reader(text);
    for (TextLine line; reader.next(line);) {
        ++line_number;
        const std::string_view content = line.text;
        if (content.starts_with('#') || is_blank(content)) continue;
        if (content.starts_with("subdbid") && !current.empty()) current.close_into(records);
        const std::size_t separator = content.find(": ");
        if (separator == std::string_view::npos) {
            throw ConversionError(
                at_line(file_name, line_number, "no \": \" in " + in_quotes(excerpt(content))));
        }
        const std::string_view rest = content.substr(separator + 2);
        current.set(content.substr(0, separator), rest.substr(0, rest.find(": ")), line_number);
    }
    current.close_into(records);
    return records;
}

Rows CanonConverter::dict_to_normal(const RecordList& diclist_address,
                                    const std::string& addr_name) {
    NormalRows rows(addr_name, diclist_address);
    for (const ContactRecord& record : diclist_address) {
        NormalContact contact;
        contact.id = record.required("uuid");
        contact.display_name = canon_display_name(record);
        contact.fax_number = record.value_or_empty("dialdata");
        contact.email_address = record.value_or_empty("mailaddress");
        rows.add(contact);
    }
    return rows.take();
}

Rows CanonConverter::dict_to_speed(const RecordList& diclist_address) {
    SpeedRows rows(diclist_address);
    for (const ContactRecord& record : diclist_address) {
        if (!record.present("dialdata")) {
            leave_out(record, name_as_read(record), kNoFax);
            continue;
        }
        const std::string entries = with_bar(*record.find("dialdata"));
        rows.add({canon_display_name(record), {}, entries});
    }
    return rows.take();
}

}  // namespace ondrel
