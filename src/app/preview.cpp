#include "preview.h"

#include "conversion_error.h"
#include "decoding.h"
#include "file_reading.h"
#include "text.h"

namespace ondrel {
namespace {

// Enough bytes for the first lines of any real export; a huge file is not read whole.
constexpr std::size_t kPreviewBytes = 1 << 20;

// The bytes up to the end of line `count`, or of the last whole line in a cut-off head.
std::string_view head_lines(std::string_view bytes, std::size_t count, bool cut_off) {
    std::size_t lines = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::size_t end = line_end_length(bytes, i);
        if (end == 0) continue;
        i += end - 1;
        if (++lines == count) return bytes.substr(0, i + 1);
    }
    return whole_lines_of(bytes, cut_off);
}

// A head that starts with a UTF-16 byte-order mark (a KM export), as UTF-8 without the mark;
// a head cut inside a character ends before it.
std::string decoded_utf16_head(std::string bytes, const std::string& path, bool cut_off) {
    const bool big_endian = bytes.starts_with("\xFE\xFF");
    bytes.erase(0, 2);
    if (big_endian) {
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    }
    if (bytes.size() % 2 != 0) bytes.pop_back();
    const auto last_unit = [&] { return static_cast<unsigned char>(bytes[bytes.size() - 1]); };
    if (cut_off && bytes.size() >= 2 && (last_unit() & 0xFC) == 0xD8)
        bytes.resize(bytes.size() - 2);
    try {
        return decode_utf16le(bytes);
    } catch (const DecodeError& error) {
        const std::string before = decode_utf16le(std::string_view(bytes).substr(0, error.offset));
        throw ConversionError(path, split_lines(before + "x").size(), error.what());
    }
}

}  // namespace

std::vector<std::string> read_first_lines(const std::string& path, std::size_t count) {
    const std::string bytes = read_file_head(path, kPreviewBytes);
    const bool cut_off = bytes.size() == kPreviewBytes;
    std::string text;
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        text = decoded_utf16_head(bytes, path, cut_off);
    } else {
        const std::string_view head = head_lines(bytes, count, cut_off);
        try {
            text = decode_system_default(head);
        } catch (const DecodeError& error) {
            throw ConversionError(path, line_of_offset(head, error.offset), error.what());
        }
    }
    std::vector<std::string> lines;
    for (const TextLine& line : split_lines(text)) {
        if (lines.size() == count) break;
        lines.emplace_back(trim(line.text));
    }
    lines.resize(count);
    return lines;
}

}  // namespace ondrel
