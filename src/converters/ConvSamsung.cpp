#include "ConvSamsung.h"

#include "export_reading.h"
#include "layouts.h"
#include "text.h"

namespace ondrel {
namespace {

struct NameParts {
    std::string_view last;
    std::string_view first;
};

// Cut once at the last space; a name without one is both last and first name.
NameParts split_at_last_blank(std::string_view name) {
    const std::size_t blank = name.rfind(' ');
    if (blank == std::string_view::npos) return {name, name};
    return {name.substr(blank + 1), name.substr(0, blank)};
}

}  // namespace

bool keeps_samsung_line(std::string_view line) {
    return line.find(",,,,,,,,,,") == std::string_view::npos;
}

RecordList SamConverter::csv_to_dictlist(const std::string& file_name) {
    return read_filtered_lines(file_name, trace, keeps_samsung_line);
}

Rows SamConverter::dict_to_normal(const RecordList& diclist_address, const std::string& addr_name) {
    NormalRows rows(addr_name, diclist_address);
    for (const ContactRecord& record : diclist_address) {
        if (!record.present("Fax") && !record.present("Email")) {
            leave_out(record, record.value_or_empty("User Name"), kNoFaxOrEmail);
            continue;
        }
        const std::string_view user_name = record.required("User Name");
        NormalContact contact;
        if (!is_blank(user_name)) {
            contact.display_name = user_name;
        } else {
            const std::string_view email = record.required("Email");
            contact.display_name = email.substr(0, email.find('@'));
        }
        const NameParts parts = split_at_last_blank(user_name);
        contact.last_name = parts.last;
        contact.first_name = parts.first;
        contact.fax_number = record.value_or_empty("Fax");
        contact.email_address = record.value_or_empty("Email");
        rows.add(contact);
    }
    return rows.take();
}

Rows SamConverter::dict_to_speed(const RecordList& diclist_address) {
    return speed_dials_with_fax(diclist_address, "Fax", "User Name");
}

}  // namespace ondrel
