/*
 * Converts Lexmark comma-separated exports: reading goes to the shared comma-separated reader with
 * the Lexmark maker and no line filter, and the two mappings turn each record into a normal or a
 * speed-dial row from the columns declared here. Both mappings build the display name the same
 * way, first name and last name joined, with kNoName when that comes out blank. Phone and e-mail
 * values lose one leading "=" on the way out. The normal mapping keeps every record, while the
 * speed-dial mapping leaves out, under kNoFax, each record without a phone number.
 */
#include "converters/ConvLexmark.h"

#include "converters/layouts.h"
#include "reading/text.h"

namespace ondrel {
namespace {

using enum Need;
constexpr Column kFirstName{"firstname", Role::contact_name, required, required};
constexpr Column kPhone{"phone", Role::fax, optional, optional};
constexpr Column kEmail{"email", Role::email, optional, unused};
constexpr Column kGuid{"guid", Role::id, required, unused};
constexpr Column kLastName{"lastname", Role::name_part, optional, optional};
constexpr Column kOrganization{"organization", Role::notes, optional, optional};
// The columns that kLexmarkMaker is built with.
constexpr Column kColumns[] = {kFirstName, kPhone, kEmail, kGuid, kLastName, kOrganization};
constexpr const char* kCommandNames[] = {"lexmark"};

// First name, a blank and the last name when there is one.
std::string joined_name(std::string_view first_name, const ContactRecord& record) {
    // "Ann" with last name "Lee" gives "Ann Lee"; without a last name it gives "Ann".
    std::string name(first_name);
    if (const auto last_name = record.filled(kLastName)) name.append(" ").append(*last_name);
    return name;
}

// The first name is read with required, so a record lacking that column fails the conversion
// rather than getting kNoName.
std::string display_name(const ContactRecord& record) {
    const std::string name = joined_name(record.required(kFirstName), record);
    return is_blank(name) ? std::string(kNoName) : name;
}

// For the left-out list: a missing first name reads as empty and no kNoName is put in, so the
// record is named as it appears in the export.
std::string name_as_read(const ContactRecord& record) {
    return joined_name(record.value_or_empty(kFirstName), record);
}

// The export may write a number or address as a formula: one leading "=" is dropped.
std::string_view without_leading_equals(std::string_view value) {
    // Only one "=" goes: "==5" becomes "=5", and a value without one is returned unchanged.
    return value.starts_with('=') ? value.substr(1) : value;
}

}  // namespace

// nullptr as the line filter: every line of the export reaches the parser.
constinit const Maker kLexmarkMaker{"Lexmark", kCommandNames, ExportFormat::comma_separated,
                                    kColumns,  nullptr,       create_converter<LexmarkConverter>};

RecordList LexmarkConverter::csv_to_dictlist(const std::string& file_name,
                                             const ReadingSetup& setup) {
    return read_comma_separated_export(kLexmarkMaker, file_name, setup);
}

Rows LexmarkConverter::dict_to_normal(const RecordList& diclist_address,
                                      const std::string& addr_name, RowsOut* out) {
    NormalRows rows(addr_name, diclist_address, out);
    for (const ContactRecord& record : diclist_address) {
        NormalContact contact;
        // The guid is required here, so a record lacking it ends the conversion with a
        // ConversionError.
        contact.id = record.required(kGuid);
        const std::string name = display_name(record);
        contact.display_name = name;
        contact.last_name = record.value_or_empty(kLastName);
        contact.first_name = record.value_or_empty(kFirstName);
        // "=0123456" becomes "0123456"; an absent phone stays empty.
        contact.fax_number = without_leading_equals(record.value_or_empty(kPhone));
        contact.email_address = without_leading_equals(record.value_or_empty(kEmail));
        contact.notes = record.value_or_empty(kOrganization);
        rows.add(record, contact);
    }
    return rows.take();
}

Rows LexmarkConverter::dict_to_speed(const RecordList& diclist_address, RowsOut* out) {
    SpeedRows rows(diclist_address, out);
    for (const ContactRecord& record : diclist_address) {
        const auto phone = record.filled(kPhone);
        // A record without a phone number gives no speed dial and is recorded as left out with
        // kNoFax.
        if (!phone) {
            leave_out(record, name_as_read(record), kNoFax);
            continue;
        }
        const std::string name = display_name(record);
        // Name, organization as notes, and the phone without its leading "=".
        rows.add(record,
                 {name, record.value_or_empty(kOrganization), without_leading_equals(*phone)});
    }
    return rows.take();
}

}  // namespace ondrel
