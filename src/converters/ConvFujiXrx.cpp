/*
 * Maps Fuji Xerox comma-separated exports onto normal and speed-dial rows. Reading goes to the
 * shared comma-separated reader under kFujiXeroxMaker, whose keeps_fuji_xerox_line drops marker
 * lines first. Both row builders leave out records whose address type is not MAIL or FAX, and they
 * name contacts through display_name.
 */
#include "converters/ConvFujiXrx.h"

#include "converters/layouts.h"
#include "errors/conversion_error.h"
#include "reading/text.h"

namespace ondrel {
namespace {

using enum Need;
constexpr Column kCommonName{"MFCN", Role::contact_name, required, required};
constexpr Column kFax{"MFFAX", Role::fax, required, optional};
constexpr Column kAuxFax{"MFAUX1", Role::fax, optional, optional};
constexpr Column kMail{"MFMAIL", Role::email, optional, unused};
constexpr Column kAddressType{"MFADDRT", Role::kind, optional, optional};
// Required in speed dials only for a blank common name.
constexpr Column kSurname{"MFSN", Role::name_part, required, optional};
constexpr Column kGivenName{"MFGN", Role::name_part, required, optional};
constexpr Column kColumns[] = {kCommonName,  kFax,     kAuxFax,   kMail,
                               kAddressType, kSurname, kGivenName};
constexpr const char* kCommandNames[] = {"fujixerox", "fuji-xerox"};

bool is_mail_or_fax(const ContactRecord& record) {
    // The match is exact and case-sensitive. A record with no address type is left out.
    const auto type = record.find(kAddressType);
    return type && (*type == "MAIL" || *type == "FAX");
}

std::string address_type_reason(const ContactRecord& record) {
    const auto type = record.find(kAddressType);
    return type ? "address type " + in_quotes(*type) + " is neither MAIL nor FAX"
                : "no address type";
}

// "MFCN" when not blank; else given name, blank, surname; "No Name" when that is blank too.
std::string display_name(const ContactRecord& record) {
    const std::string_view common_name = record.required(kCommonName);
    if (!is_blank(common_name)) return std::string(common_name);
    const std::string_view given_name = record.required(kGivenName);
    const std::string_view surname = record.required(kSurname);
    std::string joined = std::string(given_name) + " " + std::string(surname);
    return is_blank(joined) ? std::string(kNoName) : joined;
}

}  // namespace

// Only the three bytes at the start are checked, so a marker anywhere else in a line keeps the
// line.
bool keeps_fuji_xerox_line(std::string_view line) {
    return !line.starts_with("\"*\"");
}

constinit const Maker kFujiXeroxMaker{
    "Fuji Xerox", kCommandNames,         ExportFormat::comma_separated,
    kColumns,     keeps_fuji_xerox_line, create_converter<FjXrxConverter>};

RecordList FjXrxConverter::csv_to_dictlist(const std::string& file_name,
                                           const ReadingSetup& setup) {
    return read_comma_separated_export(kFujiXeroxMaker, file_name, setup);
}

Rows FjXrxConverter::dict_to_normal(const RecordList& diclist_address, const std::string& addr_name,
                                    RowsOut* out) {
    NormalRows rows(addr_name, diclist_address, out);
    for (const ContactRecord& record : diclist_address) {
        if (!is_mail_or_fax(record)) {
            leave_out(record, record.value_or_empty(kCommonName), address_type_reason(record));
            continue;
        }
        const std::string name = display_name(record);
        const std::string_view fax = record.required(kFax);
        NormalContact contact;
        contact.display_name = name;
        contact.last_name = record.required(kSurname);
        contact.first_name = record.required(kGivenName);
        // MFAUX1 is used only when MFFAX is empty. A blank but non-empty MFFAX is kept as it is.
        contact.fax_number = !fax.empty() ? fax : record.value_or_empty(kAuxFax);
        contact.email_address = record.value_or_empty(kMail);
        rows.add(record, contact);
    }
    return rows.take();
}

Rows FjXrxConverter::dict_to_speed(const RecordList& diclist_address, RowsOut* out) {
    SpeedRows rows(diclist_address, out);
    for (const ContactRecord& record : diclist_address) {
        if (!is_mail_or_fax(record)) {
            leave_out(record, record.value_or_empty(kCommonName), address_type_reason(record));
            continue;
        }
        const std::string name = display_name(record);
        std::string entries;
        // Unlike the normal rows, this takes the first filled number of MFFAX and MFAUX1.
        if (const auto fax = record.filled(kFax)) {
            entries = with_bar(*fax);
        } else if (const auto aux_fax = record.filled(kAuxFax)) {
            entries = with_bar(*aux_fax);
        }
        // A MAIL or FAX record with neither number still gets a speed-dial row, with empty
        // entries.
        rows.add(record, {name, {}, entries});
    }
    return rows.take();
}

}  // namespace ondrel
