// The two layouts of the target printers' contact import, with the rules every maker shares.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "converters/maker.h"
#include "reading/byte_scan.h"
#include "records/contact_record.h"

namespace ondrel {

extern const char* const kNormalHeader;
extern const char* const kSpeedHeader;

class Converter;

// What a layout of the import is, everywhere the program names it.
struct LayoutInfo {
    Layout layout;
    const char* command_word;  // the command's --type value
    const char* window_value;  // the window's output type (its `abk_to_speed`) and the form's
    const char* described;     // for the command's help
    const char* menu_label;    // the fleet dialog's output type
    bool names_a_book;         // its rows take the address-book name (`addr_name`)
    const char* header;
    // The converter's mapping of the layout into `out` (see Converter::dict_to_normal);
    // `addr_name` is for layouts that name a book.
    Rows (*make_rows)(Converter& converter, const RecordList& records, const std::string& addr_name,
                      RowsOut* out);
};

// The layouts in the order of Layout.
extern const std::array<LayoutInfo, kLayoutCount> kLayouts;

const LayoutInfo& layout_info(Layout layout);
// The layout whose window value, or whose command word (case ignored), this is.
const LayoutInfo* layout_with_window_value(std::string_view value);
const LayoutInfo* layout_with_command_word(std::string_view word);
// The fixed display name of makers that fall back to one.
extern const char* const kNoName;

// Appends one output field. A value holding a comma, a double quote, CR or LF would shift
// the later columns of its row, so it is written in double quotes with inner quotes doubled.
template <typename String>
void append_field(String& row, std::string_view value) {
    make_room(row, 2 * value.size() + 2);  // quoted, at most twice as long
    const bool needs_quotes =
        find_first_of_bytes<',', '"', '\r', '\n'>(value) != std::string_view::npos;
    if (!needs_quotes) {
        row += value;
        return;
    }
    row += '"';
    for (const char c : value) {
        if (c == '"') row += '"';
        row += c;
    }
    row += '"';
}

// The columns a maker fills in a normal row; every other column is fixed.
struct NormalContact {
    std::string_view id;
    std::string_view display_name;
    std::string_view last_name;
    std::string_view first_name;
    std::string_view fax_number;
    std::string_view email_address;
    std::string_view notes;
};

// Builds the rows of the normal layout: the header, then one row per added contact.
class NormalRows {
public:
    // With `out`, the rows are added to it (the header when it is empty); else room is made
    // at once for rows from all of `records`, and take returns them.
    NormalRows(std::string_view addr_name, const RecordList& records, RowsOut* out = nullptr);
    // Returns the row as written: empty when the gate leaves the contact out.
    std::string_view add(const ContactRecord& record, const NormalContact& contact);
    Rows take() { return std::move(own_); }

private:
    std::string book_type_;
    std::string book_name_;
    Rows own_;
    RowsOut out_;
};

// The columns a maker fills in a speed-dial row.
struct SpeedDial {
    std::string_view display_name;
    std::string_view notes;
    std::string_view entries;
};

// Builds the rows of the speed-dial layout, numbering the rows written from 0; `out` as for
// NormalRows.
class SpeedRows {
public:
    explicit SpeedRows(const RecordList& records, RowsOut* out = nullptr);
    void add(const ContactRecord& record, const SpeedDial& dial);
    Rows take() { return std::move(own_); }

private:
    Rows own_;
    RowsOut out_;
};

// A fax number as a speed-dial entry: the number followed by the bar.
std::string with_bar(std::string_view fax_number);

// "DisplayName" rule shared by most makers: the value untrimmed, "No Name" when blank.
std::string_view name_or_no_name(std::string_view name);

}  // namespace ondrel
