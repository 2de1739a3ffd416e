#include "ConvFujiXrx.h"

#include "conversion_error.h"
#include "export_reading.h"
#include "layouts.h"
#include "text.h"

namespace ondrel {
namespace {

bool is_mail_or_fax(const ContactRecord& record) {
    const auto type = record.find("MFADDRT");
    return type && (*type == "MAIL" || *type == "FAX");
}

std::string address_type_reason(const ContactRecord& record) {
    const auto type = record.find("MFADDRT");
    return type ? "address type " + in_quotes(*type) + " is neither MAIL nor FAX"
                : "no address type";
}

// "MFCN" when not blank; else given name, blank, surname; "No Name" when that is blank too.
std::string display_name(const ContactRecord& record) {
    const std::string_view common_name = record.required("MFCN");
    if (!is_blank(common_name)) return std::string(common_name);
    const std::string_view given_name = record.required("MFGN");
    const std::string_view surname = record.required("MFSN");
    std::string joined = std::string(given_name) + " " + std::string(surname);
    return is_blank(joined) ? std::string(kNoName) : joined;
}

}  // namespace

bool keeps_fuji_xerox_line(std::string_view line) {
    return !line.starts_with("\"*\"");
}

RecordList FjXrxConverter::csv_to_dictlist(const std::string& file_name) {
    return read_filtered_lines(file_name, trace, keeps_fuji_xerox_line);
}

Rows FjXrxConverter::dict_to_normal(const RecordList& diclist_address,
                                    const std::string& addr_name) {
    NormalRows rows(addr_name, diclist_address);
    for (const ContactRecord& record : diclist_address) {
        if (!is_mail_or_fax(record)) {
            leave_out(record, record.value_or_empty("MFCN"), address_type_reason(record));
            continue;
        }
        const std::string name = display_name(record);
        const std::string_view fax = record.required("MFFAX");
        NormalContact contact;
        contact.display_name = name;
        contact.last_name = record.required("MFSN");
        contact.first_name = record.required("MFGN");
        contact.fax_number = !fax.empty() ? std::string_view(fax) : record.value_or_empty("MFAUX1");
        contact.email_address = record.value_or_empty("MFMAIL");
        rows.add(contact);
    }
    return rows.take();
}

Rows FjXrxConverter::dict_to_speed(const RecordList& diclist_address) {
    SpeedRows rows(diclist_address);
    for (const ContactRecord& record : diclist_address) {
        if (!is_mail_or_fax(record)) {
            leave_out(record, record.value_or_empty("MFCN"), address_type_reason(record));
            continue;
        }
        const std::string name = display_name(record);
        std::string entries;
        if (record.present("MFFAX")) {
            entries = with_bar(*record.find("MFFAX"));
        } else if (record.present("MFAUX1")) {
            entries = with_bar(*record.find("MFAUX1"));
        }
        rows.add({name, {}, entries});
    }
    return rows.take();
}

}  // namespace ondrel
