/*
 * Chooses the codeset an export is read in and turns decoding failures into ConversionErrors
 * naming the file and the line, mostly through ExportReading, which holds the codeset, an
 * ExportText and a function mapping DecodeError to ConversionError. The first constructor picks
 * the codeset from the bytes, then builds the text in it; with check_first the whole text is
 * checked before any of it is read. It also reads file heads and refuses NUL characters found in a
 * line.
 */
#include "file_reading.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "conversion_error.h"
#include "decoding.h"
#include "files.h"
#include "mapped_file.h"
#include "text.h"

namespace ondrel {

std::string read_file_head(const std::string& path, std::size_t max_bytes) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(open_for_reading(path), std::fclose);
    if (!file) throw ConversionError(path + ": cannot open the file: " + std::strerror(errno));
    // Read straight into the string, sized from the file where it tells its size.
    std::string bytes;
    std::size_t expected = 1 << 16;
    const auto size = size_of_open_file(file.get());
    // Size + 1, capped at max_bytes, lets a known-size file end after one short fread.
    if (size && *size > 0) expected = std::min(*size + 1, max_bytes);
    while (bytes.size() < max_bytes) {
        const std::size_t wanted = std::min(expected, max_bytes - bytes.size());
        const std::size_t start = bytes.size();
        bytes.resize(start + wanted);
        const std::size_t count = std::fread(bytes.data() + start, 1, wanted, file.get());
        bytes.resize(start + count);
        if (count < wanted) break;
        expected = std::max<std::size_t>(bytes.size(), 1 << 16);
    }
    if (std::ferror(file.get())) {
        throw ConversionError(path + ": cannot read the file: " + std::strerror(errno));
    }
    return bytes;
}

void refuse_nul(std::string_view text, const std::string& file, std::size_t line) {
    const std::size_t nul = text.find('\0');
    if (nul == std::string_view::npos) return;
    // Columns count code points from 1: one two-byte character before the NUL gives column 2.
    const std::size_t column = count_code_points(text.substr(0, nul)) + 1;
    throw ConversionError(file, line, "NUL character at column " + std::to_string(column));
}

std::size_t line_of_offset(std::string_view bytes, std::size_t offset) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset && i < bytes.size();) {
        const std::size_t end = line_end_length(bytes, i);
        if (end == 0) {
            ++i;
            continue;
        }
        // A CR LF cut by the offset still ends the line before it.
        i += end;
        if (i <= offset || end == 1) ++line;
    }
    return line;
}

std::size_t line_of_utf16_offset(std::string_view bytes, std::size_t offset,
                                 const std::string& codeset) {
    // Rounded down to whole two-byte units so the decoder sees no half unit; the lines are counted
    // in the decoded text before the bad one.
    const std::string before = decode_utf16(bytes.substr(0, offset & ~std::size_t(1)), codeset);
    return line_of_offset(before + "x", before.size());
}

std::string codeset_for_export(std::string_view bytes, const std::string& given,
                               const std::string& system) {
    if (!given.empty()) return canonical_codeset(given);
    if (system == "UTF-8") return system;
    // Most printers write UTF-8 whatever the system's code page: text that is valid UTF-8 and
    // not plain ASCII would be mangled by a single-byte code page, or refused by a double-byte
    // one.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // ASCII text is the same in either reading, so it keeps `system`; non-ASCII valid UTF-8 on,
    // say, a CP1252 system is read as UTF-8.
    if (!ascii && is_valid_utf8(bytes)) return "UTF-8";
    return system;
}

std::string encoding_to_suggest(std::string_view bytes, const std::string& failed) {
    // UTF-8 is suggested first unless it is the one that failed; when CP1252 failed and the bytes
    // are not UTF-8, nothing is left to suggest.
    if (failed != "UTF-8" && is_valid_utf8(bytes)) return "utf-8";
    if (failed != "CP1252") return "windows-1252";
    return {};
}

namespace {

std::string codeset_of(const MappedFile& file, Encoding encoding, const std::string& codeset) {
    if (encoding == Encoding::windows1252) return "CP1252";
    if (encoding == Encoding::utf8) return "UTF-8";
    const std::string name = codeset_for_export(file.bytes(), codeset, system_encoding_name());
    file.release_before(file.bytes().size());
    return name;
}

// What a DecodeError in the text of `file` becomes: the line that holds the bad byte.
ConversionError decoding_failure(const MappedFile& file, const std::string& path, Encoding encoding,
                                 const std::string& codeset, const DecodeError& error) {
    const std::string_view bytes = file.bytes();
    const std::size_t line = codeset.starts_with("UTF-16")
                                 ? line_of_utf16_offset(bytes, error.offset, codeset)
                                 : line_of_offset(bytes, error.offset);
    // An encoding the user named gets no suggestion.
    if (encoding != Encoding::system_default) return ConversionError(path, line, error.what());
    return ConversionError::decoding_failure(path, line, error.what(),
                                             encoding_to_suggest(bytes, codeset));
}

}  // namespace

// codeset_ is declared before text_ and failure_, so both use the name chosen here; the failure
// closure copies path and codeset but holds `file` by reference, so the MappedFile must outlive
// this reading.
ExportReading::ExportReading(const MappedFile& file, const std::string& path, Encoding encoding,
                             const std::string& codeset, bool check_first)
    : codeset_(codeset_of(file, encoding, codeset)),
      text_(file, codeset_),
      failure_([&file, path, encoding, read_as = codeset_](const DecodeError& error) {
          return decoding_failure(file, path, encoding, read_as, error);
      }) {
    check_if(check_first);
}

ExportReading::ExportReading(const MappedFile& file, const std::string& codeset, bool pad_odd_size,
                             bool check_first, Failure failure)
    : codeset_(codeset), text_(file, codeset, pad_odd_size), failure_(std::move(failure)) {
    check_if(check_first);
}

void ExportReading::check_if(bool check_first) {
    if (!check_first) return;
    try {
        text_.check();
    } catch (const DecodeError& error) {
        // A failed check comes out as the ConversionError the failure function builds, before
        // anything is read.
        throw failure_(error);
    }
}

}  // namespace ondrel
