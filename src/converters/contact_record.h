// One contact as read from an export: an ordered map from column or key name to text.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// The names of a record, in order; shared by every record of one CSV header.
class FieldNames {
public:
    explicit FieldNames(std::vector<std::string> names);

    const std::vector<std::string>& names() const { return names_; }
    // The column a name selects; a repeated name selects its later column. -1 when absent.
    long index_of(std::string_view name) const;

private:
    std::vector<std::string> names_;
    std::map<std::string, std::size_t, std::less<>> index_;
};

class ContactRecord {
public:
    // `values` holds one value for each name, in order; fewer values leave the later names
    // absent. `line` is the line of the export on which the record starts.
    ContactRecord(std::shared_ptr<const FieldNames> names, std::vector<std::string> values,
                  std::size_t line);

    // The value under `name`, or nullptr when the record lacks the name.
    const std::string* find(std::string_view name) const;
    // Not absent and not empty.
    bool present(std::string_view name) const;
    // The value when present, else the empty text.
    std::string_view value_or_empty(std::string_view name) const;
    // The value of a required name; an absent one fails the conversion (ConversionError
    // naming the record's line and the name; the run adds the file).
    const std::string& required(std::string_view name) const;

    std::size_t line() const { return line_; }
    bool empty() const;
    const std::vector<std::string>& names() const { return names_->names(); }
    const std::vector<std::string>& values() const { return values_; }

private:
    std::shared_ptr<const FieldNames> names_;
    std::vector<std::string> values_;
    std::size_t line_;
};

using RecordList = std::vector<ContactRecord>;
// One output line each, without its line end; the first is the layout's header.
using Rows = std::vector<std::string>;

// "name=value, name=value" for the trace of a record as it is read.
std::string describe_record(const ContactRecord& record);

}  // namespace ondrel
