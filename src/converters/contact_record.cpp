#include "contact_record.h"

#include "conversion_error.h"

namespace ondrel {

FieldNames::FieldNames(std::vector<std::string> names) : names_(std::move(names)) {
    for (std::size_t i = 0; i < names_.size(); ++i) index_[names_[i]] = i;
}

long FieldNames::index_of(std::string_view name) const {
    const auto found = index_.find(name);
    return found == index_.end() ? -1 : static_cast<long>(found->second);
}

ContactRecord::ContactRecord(std::shared_ptr<const FieldNames> names,
                             std::vector<std::string> values, std::size_t line)
    : names_(std::move(names)), values_(std::move(values)), line_(line) {
    if (values_.size() > names_->names().size()) values_.resize(names_->names().size());
}

const std::string* ContactRecord::find(std::string_view name) const {
    const long index = names_->index_of(name);
    if (index < 0 || static_cast<std::size_t>(index) >= values_.size()) return nullptr;
    return &values_[static_cast<std::size_t>(index)];
}

bool ContactRecord::present(std::string_view name) const {
    const std::string* value = find(name);
    return value && !value->empty();
}

std::string_view ContactRecord::value_or_empty(std::string_view name) const {
    const std::string* value = find(name);
    return value ? std::string_view(*value) : std::string_view();
}

const std::string& ContactRecord::required(std::string_view name) const {
    const std::string* value = find(name);
    if (!value) {
        throw ConversionError("line " + std::to_string(line_) + ": the record has no " +
                              quoted(std::string(name)) + " value");
    }
    return *value;
}

bool ContactRecord::empty() const {
    return values_.empty();
}

std::string describe_record(const ContactRecord& record) {
    std::string text;
    const auto& names = record.names();
    for (std::size_t i = 0; i < record.values().size(); ++i) {
        if (i > 0) text += ", ";
        text += names[i];
        text += '=';
        text += record.values()[i];
    }
    return text;
}

}  // namespace ondrel
