#include "ConvXerox.h"

#include "export_reading.h"
#include "layouts.h"

namespace ondrel {

RecordList XeroxConverter::csv_to_dictlist(const std::string& file_name) {
    return read_directly(file_name, trace);
}

Rows XeroxConverter::dict_to_normal(const RecordList& diclist_address,
                                    const std::string& addr_name) {
    NormalRows rows(addr_name, diclist_address);
    for (const ContactRecord& record : diclist_address) {
        if (!record.present("FaxNumber") && !record.present("E-mailAddress")) {
            leave_out(record, record.value_or_empty("DisplayName"), kNoFaxOrEmail);
            continue;
        }
        NormalContact contact;
        contact.display_name = name_or_no_name(record.required("DisplayName"));
        contact.last_name = record.value_or_empty("LastName");
        contact.first_name = record.value_or_empty("FirstName");
        contact.fax_number = record.value_or_empty("FaxNumber");
        contact.email_address = record.value_or_empty("E-mailAddress");
        contact.notes = record.value_or_empty("Company");
        rows.add(contact);
    }
    return rows.take();
}

Rows XeroxConverter::dict_to_speed(const RecordList& diclist_address) {
    return speed_dials_with_fax(diclist_address, "FaxNumber", "DisplayName", "Company");
}

}  // namespace ondrel
