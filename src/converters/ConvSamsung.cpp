/*
 * Converts Samsung (XOA) comma-separated exports: keeps_samsung_line drops filler lines before
 * parsing, then the two mappings build rows from the user name, fax and e-mail columns. The normal
 * mapping leaves out a record with neither fax nor e-mail, takes the display name from the user
 * name or else from the e-mail before its "@", and splits the user name into last and first name.
 * Speed dials go through the shared fax-only helper.
 */
#include "converters/ConvSamsung.h"

#include "converters/layouts.h"
#include "reading/text.h"

namespace ondrel {
namespace {

using enum Need;
constexpr Column kUserName{"User Name", Role::contact_name, required, required};
constexpr Column kFax{"Fax", Role::fax, optional, optional};
// Required only when the user name is blank, for the display name.
constexpr Column kEmail{"Email", Role::email, optional, unused};
constexpr Column kColumns[] = {kUserName, kFax, kEmail};
constexpr const char* kCommandNames[] = {"samsung"};

// Views into the name passed to split_at_last_blank, valid only while that text lives.
struct NameParts {
    std::string_view last;
    std::string_view first;
};

// Cut once at the last space; a name without one is both last and first name.
NameParts split_at_last_blank(std::string_view name) {
    // "Ann Marie Lee" gives last "Lee" and first "Ann Marie"; "Cher" gives "Cher" for both; an
    // empty name gives two empty parts.
    const std::size_t blank = name.rfind(' ');
    if (blank == std::string_view::npos) return {name, name};
    return {name.substr(blank + 1), name.substr(0, blank)};
}

}  // namespace

bool keeps_samsung_line(std::string_view line) {
    // Ten or more commas in a row anywhere in the line make this false.
    return line.find(",,,,,,,,,,") == std::string_view::npos;
}

// keeps_samsung_line is the line filter the comma-separated reader applies.
constinit const Maker kSamsungMaker{
    "Samsung (XOA)", kCommandNames,      ExportFormat::comma_separated,
    kColumns,        keeps_samsung_line, create_converter<SamConverter>};

RecordList SamConverter::csv_to_dictlist(const std::string& file_name, const ReadingSetup& setup) {
    return read_comma_separated_export(kSamsungMaker, file_name, setup);
}

Rows SamConverter::dict_to_normal(const RecordList& diclist_address, const std::string& addr_name,
                                  RowsOut* out) {
    NormalRows rows(addr_name, diclist_address, out);
    for (const ContactRecord& record : diclist_address) {
        // Leaves out the record under its user name when it has neither fax nor e-mail.
        if (!has_fax_or_email(record, kFax, kEmail, kUserName)) continue;
        const std::string_view user_name = record.required(kUserName);
        NormalContact contact;
        if (!is_blank(user_name)) {
            contact.display_name = user_name;
        } else {
            // Required here: a blank user name with no e-mail column fails the conversion.
            const std::string_view email = record.required(kEmail);
            contact.display_name = email.substr(0, email.find('@'));
        }
        // The split uses the user name even when it is blank, so both name parts are then empty.
        const NameParts parts = split_at_last_blank(user_name);
        contact.last_name = parts.last;
        contact.first_name = parts.first;
        contact.fax_number = record.value_or_empty(kFax);
        contact.email_address = record.value_or_empty(kEmail);
        rows.add(record, contact);
    }
    return rows.take();
}

Rows SamConverter::dict_to_speed(const RecordList& diclist_address, RowsOut* out) {
    return speed_dials_with_fax(diclist_address, out, kFax, kUserName);
}

}  // namespace ondrel
