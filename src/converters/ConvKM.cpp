#include "converters/ConvKM.h"

#include <algorithm>
#include <array>

#include "converters/layouts.h"
#include "errors/conversion_error.h"
#include "reading/csv_reader.h"
#include "reading/decoding.h"
#include "reading/export_reading.h"
#include "reading/file_reading.h"
#include "reading/text.h"

namespace ondrel {
namespace {

using enum Need;
constexpr Column kSendMode{"SendMode", Role::kind, required, optional};
constexpr Column kName{"Name", Role::contact_name, required, required};
constexpr Column kFaxPhoneNo{"FaxPhoneNo", Role::fax, optional, optional};
constexpr Column kMailAddress{"MailAddress", Role::email, optional, unused};
constexpr Column kColumns[] = {kName, kFaxPhoneNo, kMailAddress, kSendMode};
constexpr const char* kCommandNames[] = {"km"};

constexpr std::size_t kPreambleLines = 2;

// The length of the line break at `pos`, or 0 when none starts there.
std::size_t km_break_length(std::string_view text, std::size_t pos) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte == '\r') return pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
    if (byte == '\n' || byte == 0x0B || byte == 0x0C || (byte >= 0x1C && byte <= 0x1E)) return 1;
    if (text.substr(pos, 2) == "\xC2\x85") return 2;
    if (text.substr(pos, 3) == "\xE2\x80\xA8" || text.substr(pos, 3) == "\xE2\x80\xA9") return 3;
    return 0;
}

// From line 3 on, a line that is neither empty nor starts with "@", "#" or a double quote.
bool may_be_table_line(std::size_t number, std::string_view line) {
    return number > kPreambleLines && !line.empty() && line[0] != '@' && line[0] != '#' &&
           line[0] != '"';
}

// A KM export of an odd size is read with a zero byte after it, as the printer's own
// software pads it.
class PaddedToEvenSize : public ByteSource {
public:
    explicit PaddedToEvenSize(ByteSource& bytes) : bytes_(bytes) {}
    bool padded() const { return bytes_.size() % 2 != 0; }
    std::uint64_t size() const override { return bytes_.size() + (padded() ? 1 : 0); }
    void read(std::uint64_t offset, char* to, std::size_t length) override {
        const std::uint64_t real = bytes_.size();
        const auto from_file = static_cast<std::size_t>(
            offset >= real ? 0 : std::min<std::uint64_t>(length, real - offset));
        if (from_file > 0) bytes_.read(offset, to, from_file);
        if (from_file < length) to[from_file] = '\0';
    }
    void read_through() override { bytes_.read_through(); }

private:
    ByteSource& bytes_;
};

// A KM export is UTF-16 little-endian; its frame's ASCII gives every other byte a zero. Text
// saved in another encoding would decode into one long line of other characters.
bool holds_a_zero_byte(ByteSource& bytes) {
    // Found in the first bytes of any UTF-16 text of ASCII; the rest is looked through only
    // when they have none.
    std::string block;
    for (std::uint64_t offset = 0; offset < bytes.size(); offset += block.size()) {
        block.resize(static_cast<std::size_t>(
            std::min<std::uint64_t>(export_block_bytes(), bytes.size() - offset)));
        bytes.read(offset, block.data(), block.size());
        if (block.find('\0') != std::string::npos) return true;
    }
    return false;
}

void refuse_other_than_utf16le(const std::string& file_name, ByteSource& bytes) {
    const std::string head = head_of(bytes, 2);
    const bool big_endian =
        head.starts_with("\xFE\xFF") || (head.size() >= 2 && head[0] == '\0' && head[1] != '\0');
    if (big_endian) {
        throw ConversionError(file_name, 1,
                              "the export is UTF-16 big-endian text; a KM export is UTF-16 "
                              "little-endian");
    }
    if (bytes.size() > 0 && !holds_a_zero_byte(bytes)) {
        throw ConversionError(file_name, 1,
                              "the export is not UTF-16 text; a KM export is UTF-16 little-endian");
    }
}

// A head of UTF-16LE text whose table's header holds the send mode.
bool looks_like_km(std::string_view head) {
    head = head.substr(0, head.size() - head.size() % 2);
    // The head may end inside a surrogate pair.
    if (head.size() >= 2 && (static_cast<unsigned char>(head[head.size() - 1]) & 0xFC) == 0xD8) {
        head.remove_suffix(2);
    }
    const std::optional<std::string> header = km_header_line(decode_utf16le(head));
    if (!header) return false;
    const std::vector<std::string> columns = read_csv_fields(*header, '\t');
    return std::find(columns.begin(), columns.end(), std::string_view(kSendMode)) != columns.end();
}

}  // namespace

constinit const Maker kKMMaker{"KM",         kCommandNames, ExportFormat::km_table,
                               kColumns,     nullptr,       create_converter<KMConverter>,
                               looks_like_km};

LineBreak find_km_break(std::string_view text, std::size_t from, bool text_ends) {
    // The bytes that a break can begin with.
    static constexpr auto kStartsBreak = [] {
        std::array<bool, 256> starts{};
        for (const unsigned char byte : {0x0A, 0x0B, 0x0C, 0x0D, 0x1C, 0x1D, 0x1E, 0xC2, 0xE2}) {
            starts[byte] = true;
        }
        return starts;
    }();
    for (std::size_t pos = from; pos < text.size(); ++pos) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (!kStartsBreak[byte]) continue;
        // A break that the text after it could still lengthen or complete waits for it.
        if (!text_ends && text.size() - pos < 3 && (byte == '\r' || byte >= 0xC2)) break;
        if (const std::size_t length = km_break_length(text, pos)) return {pos, length};
    }
    return {kNoBreak, 0};
}

KMTableLines::KMTableLines(TextSource& text) : lines_(text, find_km_break) {
    has_ahead_ = next_candidate();
}

bool KMTableLines::next_candidate() {
    for (TextLine line; lines_.next(line);) {
        if (!may_be_table_line(++number_, line.text)) continue;
        ahead_text_.assign(line.text);
        ahead_number_ = number_;
        return true;
    }
    return false;
}

bool KMTableLines::next(SourceLine& line) {
    if (!has_ahead_) return false;
    std::swap(returned_text_, ahead_text_);
    line = {returned_text_, ahead_number_};
    has_ahead_ = next_candidate();
    // The last remaining line closes the table and is no part of it.
    return has_ahead_;
}

std::optional<std::string> km_header_line(std::string_view text) {
    WholeText whole(text);
    LineStream lines(whole, find_km_break);
    std::size_t number = 0;
    for (TextLine line; lines.next(line);) {
        if (may_be_table_line(++number, line.text)) return std::string(line.text);
    }
    return std::nullopt;
}

RecordList KMConverter::csv_to_dictlist(const std::string& file_name, const ReadingSetup& setup) {
    return with_export(setup, file_name,
                       [&](ExportFile& file) { return read_table(file, file_name, setup); });
}

RecordList KMConverter::read_table(ByteSource& file, const std::string& file_name,
                                   const ReadingSetup& setup) {
    Trace& traced = reading_trace(setup);
    traced.line(file.size());
    refuse_other_than_utf16le(file_name, file);
    PaddedToEvenSize bytes(file);
    if (bytes.padded()) {
        traced.line("append data");
        traced.line(bytes.size());
    }
    // A bad code unit fails at the line that it would have continued or begun.
    ExportReading reading(bytes, "UTF-16LE", !traced.silent(), [&](const DecodeError& error) {
        return failure_at_offset(bytes, file_name, error, "UTF-16LE", find_km_break);
    });
    // Every kept line is traced before the first record.
    if (!traced.silent()) {
        KMTableLines traced_lines(reading.text());
        for (SourceLine line; traced_lines.next(line);) traced.line(line.text);
        reading.text().rewind();
    }
    return reading.run([&](ExportText& text) {
        KMTableLines lines(text);
        return parse_csv(lines, '\t', file_name, traced, setup.records);
    });
}

Rows KMConverter::dict_to_normal(const RecordList& diclist_address, const std::string& addr_name,
                                 RowsOut* out) {
    NormalRows rows(addr_name, diclist_address, out);
    for (const ContactRecord& record : diclist_address) {
        const std::string_view send_mode = record.required(kSendMode);
        if (send_mode != "Fax" && send_mode != "Email") {
            trace.line("Not a fax or email : ", send_mode);
            leave_out(record, record.value_or_empty(kName),
                      "send mode " + in_quotes(send_mode) + " is neither Fax nor Email");
            continue;
        }
        const std::string_view name = record.required(kName);
        NormalContact contact;
        contact.display_name = name_or_no_name(name);
        contact.first_name = name;
        contact.fax_number = record.value_or_empty(kFaxPhoneNo);
        contact.email_address = record.value_or_empty(kMailAddress);
        // A contact that a merge leaves out (a duplicate) makes no row to trace.
        if (const std::string_view row = rows.add(record, contact); !row.empty()) trace.line(row);
    }
    return rows.take();
}

Rows KMConverter::dict_to_speed(const RecordList& diclist_address, RowsOut* out) {
    SpeedRows rows(diclist_address, out);
    for (const ContactRecord& record : diclist_address) {
        const auto send_mode = record.find(kSendMode);
        if (!send_mode || *send_mode != "Fax") {
            leave_out(
                record, record.value_or_empty(kName),
                send_mode ? "send mode " + in_quotes(*send_mode) + " is not Fax" : "no send mode");
            continue;
        }
        const std::string_view name = record.required(kName);
        const auto fax = record.filled(kFaxPhoneNo);
        const std::string entries = fax ? with_bar(*fax) : std::string();
        rows.add(record, {name_or_no_name(name), {}, entries});
    }
    return rows.take();
}

}  // namespace ondrel
