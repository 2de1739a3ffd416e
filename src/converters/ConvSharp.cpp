/*
 * Converts Sharp comma-separated exports with no line filter. The normal mapping leaves out
 * records with neither fax number nor e-mail and names the rest by their name, or kNoName when
 * blank. Speed dials go through the shared fax-only helper keyed on the fax-number column.
 */
#include "converters/ConvSharp.h"

#include "converters/layouts.h"

namespace ondrel {
namespace {

using enum Need;
// Required by both mappings: a record without a name column fails the conversion.
constexpr Column kName{"name", Role::contact_name, required, required};
constexpr Column kFaxNumber{"fax-number", Role::fax, optional, optional};
constexpr Column kMailAddress{"mail-address", Role::email, optional, unused};
constexpr Column kColumns[] = {kName, kFaxNumber, kMailAddress};
constexpr const char* kCommandNames[] = {"sharp"};

}  // namespace

constinit const Maker kSharpMaker{"Sharp",  kCommandNames, ExportFormat::comma_separated,
                                  kColumns, nullptr,       create_converter<SharpConverter>};

RecordList SharpConverter::csv_to_dictlist(const std::string& file_name,
                                           const ReadingSetup& setup) {
    return read_comma_separated_export(kSharpMaker, file_name, setup);
}

Rows SharpConverter::dict_to_normal(const RecordList& diclist_address, const std::string& addr_name,
                                    RowsOut* out) {
    NormalRows rows(addr_name, diclist_address, out);
    for (const ContactRecord& record : diclist_address) {
        // A record with neither fax number nor e-mail is left out under its name.
        if (!has_fax_or_email(record, kFaxNumber, kMailAddress, kName)) continue;
        NormalContact contact;
        // A blank name becomes the no-name placeholder.
        contact.display_name = name_or_no_name(record.required(kName));
        contact.fax_number = record.value_or_empty(kFaxNumber);
        contact.email_address = record.value_or_empty(kMailAddress);
        rows.add(record, contact);
    }
    return rows.take();
}

Rows SharpConverter::dict_to_speed(const RecordList& diclist_address, RowsOut* out) {
    // Records without a fax number are left out; the rest give a row named by kName.
    return speed_dials_with_fax(diclist_address, out, kFaxNumber, kName);
}

}  // namespace ondrel
