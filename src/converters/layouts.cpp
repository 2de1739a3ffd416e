/*
 * Builds the two layouts of the import: a table with one entry per Layout, lookups into it, and
 * two row builders. NormalRows and SpeedRows write either into a caller's RowsOut or into their
 * own Rows, and they add the layout's header only when that target has no rows yet, so several
 * exports can be merged into one output. Each add first asks the target's gate, if there is one,
 * whether to admit the contact. It then writes the row field by field through append_field and
 * closes it with end_row.
 */
#include "converters/layouts.h"

#include <algorithm>

#include "converters/converter.h"
#include "reading/text.h"

namespace ondrel {

// These exact strings become each output's first row and are also compared with a file's first
// line to tell an import from an export, so changing one changes both.
const char* const kNormalHeader =
    "RecordType,ID,DisplayName,Furigana,LastName,FirstName,FaxNumber,EmailAddress,"
    "NetworkFolderPath,FtpServer,FtpPort,NetworkFolderType,AuthDomain,AuthUserName,AuthPassword,"
    "Notes,ChildContacts,AddressBookType,AddressBookName,AccessCode";
const char* const kSpeedHeader =
    "RecordType,DisplayName,Furigana,FaxSpeedDialCode,Notes,FaxSpeedDialEntries";
const char* const kNoName = "No Name";

// layout_info indexes this array by the Layout value, so the entries must stay in the enum's
// order; the speed entry ignores addr_name because its rows name no book.
const std::array<LayoutInfo, kLayoutCount> kLayouts = {{
    {Layout::normal, "normal", "Normal", "address book", "Normal address book", true, kNormalHeader,
     [](Converter& converter, const RecordList& records, const std::string& addr_name,
        RowsOut* out) { return converter.dict_to_normal(records, addr_name, out); }},
    {Layout::speed, "speed", "Speed", "fax speed dials", "Speed dials", false, kSpeedHeader,
     [](Converter& converter, const RecordList& records, const std::string&, RowsOut* out) {
         return converter.dict_to_speed(records, out);
     }},
}};

const LayoutInfo& layout_info(Layout layout) {
    return kLayouts[static_cast<std::size_t>(layout)];
}

// Exact, case-sensitive match; nullptr when no entry has this value.
const LayoutInfo* layout_with_window_value(std::string_view value) {
    for (const LayoutInfo& info : kLayouts) {
        if (value == info.window_value) return &info;
    }
    return nullptr;
}

const LayoutInfo* layout_with_command_word(std::string_view word) {
    for (const LayoutInfo& info : kLayouts) {
        // As makers' names: "Normal" is "normal".
        if (equals_ignoring_ascii_case(word, info.command_word)) return &info;
    }
    return nullptr;
}

namespace {

// Every row holds its fixed columns and at most the values of its record.
constexpr std::size_t kFixedRowBytes = 64;

}  // namespace

NormalRows::NormalRows(std::string_view addr_name, const RecordList& records, RowsOut* out)
    : out_(out ? *out : RowsOut{own_}) {
    // A row may hold a value twice (a name as display name and first name); room that stays
    // unused costs address space only, while a buffer that outgrows its room is copied whole.
    if (!out) {
        // For example, 1000 records holding 50000 value bytes under the book "Office" reserve 1001
        // rows and 2*50000 + 1001*(64+6) = 170070 bytes.
        own_.reserve(
            records.size() + 1,
            2 * records.value_bytes() + (records.size() + 1) * (kFixedRowBytes + addr_name.size()));
    }
    // "Local" is written as both type and name without quoting; any other name makes a Custom book
    // whose name is quoted as a field when it needs to be.
    if (addr_name == "Local") {
        book_type_ = "Local";
        book_name_ = "Local";
    } else {
        book_type_ = "Custom";
        append_field(book_name_, addr_name);
    }
    // A target that already holds rows gets no second header.
    if (out_.rows.empty()) out_.push_back(kNormalHeader);
}

// The gate sees the record's line, id, display name, fax and e-mail; a refused contact writes
// nothing and returns an empty view.
std::string_view NormalRows::add(const ContactRecord& record, const NormalContact& c) {
    if (ContactGate* gate = out_.gate) {
        if (!gate->admit({record.line(), c.id, c.display_name, c.fax_number, c.email_address})) {
            return {};
        }
    }
    LargeString& row = out_.rows.row_buffer();
    row += "Single,";
    append_field(row, c.id);
    row += ',';
    append_field(row, c.display_name);
    // Leaves Furigana empty.
    row += ",,";
    append_field(row, c.last_name);
    row += ',';
    append_field(row, c.first_name);
    row += ',';
    append_field(row, c.fax_number);
    row += ',';
    append_field(row, c.email_address);
    // These are an empty network folder path and FTP server, FTP port 21, folder type NA, and
    // three empty authentication columns before Notes.
    row += ",,,21,NA,,,,";
    append_field(row, c.notes);
    row += ",,";
    row += book_type_;
    row += ',';
    row += book_name_;
    // Closes AddressBookName and leaves AccessCode empty.
    row += ",,";
    return out_.end_row();
}

SpeedRows::SpeedRows(const RecordList& records, RowsOut* out) : out_(out ? *out : RowsOut{own_}) {
    if (!out) {
        own_.reserve(records.size() + 1,
                     2 * records.value_bytes() + (records.size() + 1) * kFixedRowBytes);
    }
    if (out_.rows.empty()) out_.push_back(kSpeedHeader);
}

void SpeedRows::add(const ContactRecord& record, const SpeedDial& dial) {
    if (ContactGate* gate = out_.gate) {
        std::string_view fax = dial.entries;
        // One trailing bar is dropped, so the gate checks "0123" for the entry "0123|".
        if (fax.ends_with('|')) fax.remove_suffix(1);
        if (!gate->admit({record.line(), {}, dial.display_name, fax, {}})) return;
    }
    // Codes count the dials before this one: every row but the header, over every export of a
    // merge.
    const std::size_t code = out_.rows.size() - 1;
    LargeString& row = out_.rows.row_buffer();
    row += "FaxSpeedDial,";
    append_field(row, dial.display_name);
    row += ",,";
    row += std::to_string(code);
    row += ',';
    append_field(row, dial.notes);
    row += ',';
    append_field(row, dial.entries);
    out_.end_row();
}

// For example, "555" becomes "555|".
std::string with_bar(std::string_view fax_number) {
    std::string entry(fax_number);
    entry += '|';
    return entry;
}

// A name that is empty once trimmed, such as "  ", becomes "No Name"; " Ann " is returned as it
// is.
std::string_view name_or_no_name(std::string_view name) {
    return is_blank(name) ? std::string_view(kNoName) : name;
}

}  // namespace ondrel
