#include "converters/recognise.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "converters/layouts.h"
#include "converters/makers.h"
#include "reading/codesets.h"
#include "reading/csv_reader.h"
#include "reading/decoding.h"
#include "reading/file_reading.h"
#include "reading/text.h"

namespace ondrel {
namespace {

// Enough of the start of any export to see its framing and header, past long comments,
// padding and marker lines.
constexpr std::size_t kHeadBytes = std::size_t(1) << 20;

bool has_column(const std::vector<std::string>& header, std::string_view column) {
    return std::find(header.begin(), header.end(), column) != header.end();
}

// The maker's columns that the header of a comma-separated export names: its first line that
// the maker's reader keeps. The others are not kept: a header may have a million names.
std::vector<std::string> csv_header(std::string_view text, const Maker& maker) {
    std::vector<std::string> columns;
    for (const TextLine& line : split_lines(text)) {
        if (maker.keep_line && !maker.keep_line(line.text)) continue;
        for_each_header_field(line.text, ',', [&](std::string_view field) {
            for (const Column& column : maker.columns) {
                if (field == column.name && !has_column(columns, field))
                    columns.emplace_back(field);
            }
        });
        break;
    }
    return columns;
}

// The head decoded as far as it can be: a byte of another encoding further down must not hide
// a header above it.
std::string decoded_head(std::string_view whole_lines, const std::string& codeset) {
    try {
        return decode_with_codeset(whole_lines, codeset);
    } catch (const DecodeError& error) {
        const std::size_t line_end = whole_lines.substr(0, error.offset).find_last_of("\r\n");
        if (line_end == std::string_view::npos) return {};
        return decode_with_codeset(whole_lines.substr(0, line_end + 1), codeset);
    }
}

// Runs one test; a head that the maker's decoding or parsing refuses does not fit.
bool fits(const std::function<bool()>& test) {
    try {
        return test();
    } catch (const std::exception&) {
        return false;
    }
}

// The comma-separated maker whose columns the text's header shows best, if one does.
const Maker* best_comma_separated_maker(std::string_view text) {
    const Maker* best = nullptr;
    double best_share = 0;
    bool tied = false;
    for (const Maker* maker : kMakers) {
        if (maker->format != ExportFormat::comma_separated) continue;
        std::vector<std::string> header;
        if (!fits([&] {
                header = csv_header(text, *maker);
                return true;
            })) {
            continue;
        }
        const std::optional<double> share = share_of_columns(*maker, header);
        if (!share) continue;
        if (*share > best_share) {
            best = maker;
            best_share = *share;
            tied = false;
        } else if (*share == best_share) {
            tied = true;
        }
    }
    return tied ? nullptr : best;
}

}  // namespace

std::optional<double> share_of_columns(const Maker& maker, const std::vector<std::string>& header) {
    bool names_contact = false;
    bool has_address = false;
    std::size_t present = 0;
    for (const Column& column : maker.columns) {
        if (!has_column(header, column.name)) continue;
        ++present;
        names_contact = names_contact || column.names_contact();
        has_address = has_address || column.holds_address();
    }
    if (!names_contact || !has_address) return std::nullopt;
    return static_cast<double>(present) / static_cast<double>(maker.columns.size());
}

bool is_kovalt_import_head(std::string_view head) {
    if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
    const std::string_view first_line = head.substr(0, head.find_first_of("\r\n"));
    return std::any_of(kLayouts.begin(), kLayouts.end(),
                       [&](const LayoutInfo& layout) { return first_line == layout.header; });
}

// read_file_head looks into regular files only: a FIFO is never opened, which would wait for
// a writer and take its data from the conversion.
bool is_kovalt_import(const std::string& path) {
    try {
        return is_kovalt_import_head(read_file_head(path, kHeadBytes));
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<std::string> recognise_maker(const std::string& path, const std::string& encoding) {
    std::string bytes;
    try {
        bytes = read_file_head(path, kHeadBytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return recognise_head(bytes, bytes.size() == kHeadBytes, encoding);
}

std::optional<std::string> recognise_export(const ExportFile& file, const std::string& encoding) {
    std::string bytes;
    try {
        bytes = file.head(kHeadBytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return recognise_head(bytes, bytes.size() == kHeadBytes, encoding);
}

std::optional<std::string> recognise_head(std::string_view bytes, bool cut_off,
                                          const std::string& encoding) {
    if (is_kovalt_import_head(bytes)) return std::nullopt;
    std::vector<const Maker*> fitting;
    for (const Maker* maker : kMakers) {
        if (maker->looks_like && fits([&] { return maker->looks_like(bytes); })) {
            fitting.push_back(maker);
        }
    }
    std::string_view whole_lines = whole_lines_of(bytes, cut_off);
    // A byte-order mark names the encoding and is no part of the header.
    std::string codeset = codeset_of_mark(whole_lines);
    if (codeset == "UTF-8") whole_lines.remove_prefix(3);
    if (codeset.empty())
        codeset = encoding.empty() ? system_encoding_name() : canonical_codeset(encoding);
    std::string text;
    if (fits([&] {
            text = codeset == "UTF-16"
                       ? decode_utf16(whole_lines.substr(0, whole_lines.size() & ~std::size_t(1)),
                                      codeset)
                       : decoded_head(whole_lines, codeset);
            return true;
        })) {
        if (const Maker* maker = best_comma_separated_maker(text)) fitting.push_back(maker);
    }
    if (fitting.size() != 1) return std::nullopt;
    return fitting.front()->label;
}

}  // namespace ondrel
