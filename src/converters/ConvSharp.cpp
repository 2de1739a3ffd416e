#include "ConvSharp.h"

#include "export_reading.h"
#include "layouts.h"

namespace ondrel {

RecordList SharpConverter::csv_to_dictlist(const std::string& file_name) {
    return read_directly(file_name, trace);
}

Rows SharpConverter::dict_to_normal(const RecordList& diclist_address,
                                    const std::string& addr_name) {
    NormalRows rows(addr_name, diclist_address);
    for (const ContactRecord& record : diclist_address) {
        if (!record.present("mail-address") && !record.present("fax-number")) {
            leave_out(record, record.value_or_empty("name"), kNoFaxOrEmail);
            continue;
        }
        NormalContact contact;
        contact.display_name = name_or_no_name(record.required("name"));
        contact.fax_number = record.value_or_empty("fax-number");
        contact.email_address = record.value_or_empty("mail-address");
        rows.add(contact);
    }
    return rows.take();
}

Rows SharpConverter::dict_to_speed(const RecordList& diclist_address) {
    return speed_dials_with_fax(diclist_address, "fax-number", "name");
}

}  // namespace ondrel
