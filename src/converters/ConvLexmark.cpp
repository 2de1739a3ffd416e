#include "ConvLexmark.h"

#include "export_reading.h"
#include "layouts.h"
#include "text.h"

namespace ondrel {
namespace {

// First name, a blank and the last name when there is one.
std::string joined_name(std::string_view first_name, const ContactRecord& record) {
    std::string name(first_name);
    if (record.present("lastname")) name.append(" ").append(*record.find("lastname"));
    return name;
}

std::string display_name(const ContactRecord& record) {
    const std::string name = joined_name(record.required("firstname"), record);
    return is_blank(name) ? std::string(kNoName) : name;
}

std::string name_as_read(const ContactRecord& record) {
    return joined_name(record.value_or_empty("firstname"), record);
}

// The export may write a number or address as a formula: one leading "=" is dropped.
std::string_view without_leading_equals(std::string_view value) {
    return value.starts_with('=') ? value.substr(1) : value;
}

}  // namespace

RecordList LexmarkConverter::csv_to_dictlist(const std::string& file_name) {
    return read_directly(file_name, trace);
}

Rows LexmarkConverter::dict_to_normal(const RecordList& diclist_address,
                                      const std::string& addr_name) {
    NormalRows rows(addr_name, diclist_address);
    for (const ContactRecord& record : diclist_address) {
        NormalContact contact;
        contact.id = record.required("guid");
        const std::string name = display_name(record);
        contact.display_name = name;
        contact.last_name = record.value_or_empty("lastname");
        contact.first_name = record.value_or_empty("firstname");
        contact.fax_number = without_leading_equals(record.value_or_empty("phone"));
        contact.email_address = without_leading_equals(record.value_or_empty("email"));
        contact.notes = record.value_or_empty("organization");
        rows.add(contact);
    }
    return rows.take();
}

Rows LexmarkConverter::dict_to_speed(const RecordList& diclist_address) {
    SpeedRows rows(diclist_address);
    for (const ContactRecord& record : diclist_address) {
        if (!record.present("phone")) {
            leave_out(record, name_as_read(record), kNoFax);
            continue;
        }
        const std::string name = display_name(record);
        rows.add({name, record.value_or_empty("organization"),
                  without_leading_equals(*record.find("phone"))});
    }
    return rows.take();
}

}  // namespace ondrel
