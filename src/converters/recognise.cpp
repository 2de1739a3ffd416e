#include "recognise.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "ConvFujiXrx.h"
#include "ConvKM.h"
#include "ConvSamsung.h"
#include "csv_reader.h"
#include "decoding.h"
#include "text.h"

namespace ondrel {
namespace {

// Enough of the start of any export to see its framing and header.
constexpr std::size_t kHeadBytes = 64 * 1024;

bool has_columns(const std::vector<std::string>& header, const std::vector<const char*>& columns) {
    return std::all_of(columns.begin(), columns.end(), [&](const char* column) {
        return std::find(header.begin(), header.end(), column) != header.end();
    });
}

// The header of a comma-separated export: its first line that the maker's reader keeps.
std::vector<std::string> csv_header(std::string_view text,
                                    const std::function<bool(std::string_view)>& keep_line) {
    for (const TextLine& line : split_lines(text)) {
        if (keep_line(line.text)) return read_csv_header(line.text, ',');
    }
    return {};
}

bool looks_like_canon(std::string_view bytes) {
    const std::string text = decode_windows1252(bytes);
    for (const TextLine& line : split_lines(text)) {
        if (line.text.starts_with("subdbid: ")) return true;
    }
    return false;
}

bool looks_like_km(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.size() - bytes.size() % 2);
    // The head may end inside a surrogate pair.
    if (bytes.size() >= 2 && (static_cast<unsigned char>(bytes[bytes.size() - 1]) & 0xFC) == 0xD8) {
        bytes.remove_suffix(2);
    }
    const std::string text = decode_utf16le(bytes);
    const std::optional<std::string_view> header = km_header_line(text);
    return header && has_columns(read_csv_header(*header, '\t'), {"SendMode"});
}

struct CsvMaker {
    const char* label;
    std::vector<const char*> columns;
    std::function<bool(std::string_view)> keep_line;
};

const std::vector<CsvMaker>& csv_makers() {
    static const std::vector<CsvMaker> makers = {
        {"Samsung (XOA)", {"User Name", "Email", "Fax"}, keeps_samsung_line},
        {"Fuji Xerox",
         {"MFADDRT", "MFCN", "MFSN", "MFGN", "MFFAX", "MFAUX1", "MFMAIL"},
         keeps_fuji_xerox_line},
        {"Xerox",
         {"DisplayName", "LastName", "FirstName", "FaxNumber", "E-mailAddress", "Company"},
         [](std::string_view) { return true; }},
        {"Lexmark",
         {"guid", "firstname", "lastname", "phone", "email", "organization"},
         [](std::string_view) { return true; }},
        {"Sharp", {"name", "fax-number", "mail-address"}, [](std::string_view) { return true; }},
    };
    return makers;
}

// Runs one test; a head that the maker's decoding or parsing refuses does not fit.
bool fits(const std::function<bool()>& test) {
    try {
        return test();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

std::optional<std::string> recognise_maker(const std::string& path) {
    std::string bytes;
    try {
        bytes = read_file_head(path, kHeadBytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    std::vector<std::string> fitting;
    if (fits([&] { return looks_like_canon(bytes); })) fitting.emplace_back("Canon");
    if (fits([&] { return looks_like_km(bytes); })) fitting.emplace_back("KM");
    // A cut-off head ends with its last whole line.
    const std::string_view whole_lines =
        bytes.size() < kHeadBytes
            ? std::string_view(bytes)
            : std::string_view(bytes).substr(0, bytes.find_last_of("\r\n") + 1);
    std::string text;
    if (fits([&] {
            text = decode_system_default(whole_lines);
            return true;
        })) {
        for (const CsvMaker& maker : csv_makers()) {
            if (fits([&] {
                    return has_columns(csv_header(text, maker.keep_line), maker.columns);
                })) {
                fitting.emplace_back(maker.label);
            }
        }
    }
    if (fitting.size() != 1) return std::nullopt;
    return fitting.front();
}

}  // namespace ondrel
