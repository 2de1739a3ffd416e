#include "reading/preview.h"

#include "errors/conversion_error.h"
#include "reading/codesets.h"
#include "reading/decoding.h"
#include "reading/file_reading.h"
#include "reading/text.h"
#include "reading/text_stream.h"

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
std::string decoded_utf16_head(std::string_view bytes, const std::string& path, bool cut_off) {
    bytes.remove_suffix(bytes.size() % 2);
    if (cut_off && bytes.size() >= 4) {
        const bool big_endian = utf16_order(bytes, "UTF-16").big_endian;
        const auto high = static_cast<unsigned char>(bytes[bytes.size() - (big_endian ? 2 : 1)]);
        if ((high & 0xFC) == 0xD8) bytes.remove_suffix(2);
    }
    try {
        return decode_utf16(bytes, "UTF-16");
    } catch (const DecodeError& error) {
        throw ConversionError(path, line_of_offset(bytes, error.offset, "UTF-16"), error.what());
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
            // As the conversion reads it: UTF-8 that is not plain ASCII as UTF-8 on a system
            // of another code page, where most printers' exports would show mangled.
            BytesInMemory head_bytes(head);
            text = decode_with_codeset(
                head, codeset_for_export(head_bytes, TextEncoding{}, system_encoding_name()));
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
