/*
 * Converts Xerox comma-separated exports with no line filter. The normal mapping leaves out
 * records with neither fax number nor e-mail and carries the display, last and first names, fax,
 * e-mail and company as notes. Speed dials go through the shared fax-only helper, which here also
 * passes the company as notes.
 */
#include "converters/ConvXerox.h"

#include "converters/layouts.h"

namespace ondrel {
namespace {

using enum Need;
// Read with required by both mappings, so a record lacking it fails the conversion.
constexpr Column kDisplayName{"DisplayName", Role::contact_name, required, required};
constexpr Column kLastName{"LastName", Role::name_part, optional, unused};
constexpr Column kFirstName{"FirstName", Role::name_part, optional, unused};
constexpr Column kFaxNumber{"FaxNumber", Role::fax, optional, optional};
constexpr Column kEmailAddress{"E-mailAddress", Role::email, optional, unused};
constexpr Column kCompany{"Company", Role::notes, optional, optional};
constexpr Column kColumns[] = {kDisplayName, kFaxNumber, kEmailAddress,
                               kLastName,    kFirstName, kCompany};
constexpr const char* kCommandNames[] = {"xerox"};

}  // namespace

constinit const Maker kXeroxMaker{"Xerox",  kCommandNames, ExportFormat::comma_separated,
                                  kColumns, nullptr,       create_converter<XeroxConverter>};

RecordList XeroxConverter::csv_to_dictlist(const std::string& file_name,
                                           const ReadingSetup& setup) {
    return read_comma_separated_export(kXeroxMaker, file_name, setup);
}

Rows XeroxConverter::dict_to_normal(const RecordList& diclist_address, const std::string& addr_name,
                                    RowsOut* out) {
    NormalRows rows(addr_name, diclist_address, out);
    for (const ContactRecord& record : diclist_address) {
        // A record with neither fax number nor e-mail is left out under its display name.
        if (!has_fax_or_email(record, kFaxNumber, kEmailAddress, kDisplayName)) continue;
        NormalContact contact;
        // A blank display name becomes the no-name placeholder; last and first names are carried
        // as read.
        contact.display_name = name_or_no_name(record.required(kDisplayName));
        contact.last_name = record.value_or_empty(kLastName);
        contact.first_name = record.value_or_empty(kFirstName);
        contact.fax_number = record.value_or_empty(kFaxNumber);
        contact.email_address = record.value_or_empty(kEmailAddress);
        contact.notes = record.value_or_empty(kCompany);
        rows.add(record, contact);
    }
    return rows.take();
}

Rows XeroxConverter::dict_to_speed(const RecordList& diclist_address, RowsOut* out) {
    // Passing kCompany makes the company the notes of each speed dial.
    return speed_dials_with_fax(diclist_address, out, kFaxNumber, kDisplayName, &kCompany);
}

}  // namespace ondrel
