#include "reading/file_reading.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "errors/conversion_error.h"
#include "errors/decode_error.h"
#include "platform/files.h"
#include "reading/byte_scan.h"
#include "reading/codesets.h"
#include "reading/encoding_detection.h"
#include "reading/text.h"

namespace ondrel {
namespace {

// The first bytes of a source, up to `end`.
class Prefix : public ByteSource {
public:
    Prefix(ByteSource& bytes, std::uint64_t end)
        : bytes_(bytes), size_(std::min(end, bytes.size())) {}
    std::uint64_t size() const override { return size_; }
    void read(std::uint64_t offset, char* to, std::size_t length) override {
        bytes_.read(offset, to, length);
    }

private:
    ByteSource& bytes_;
    std::uint64_t size_;
};

// The bytes of a source as they are, a block at a time.
class RawText : public TextSource {
public:
    explicit RawText(ByteSource& bytes) : bytes_(bytes) {}
    bool next_block(std::string& out) override {
        if (offset_ >= bytes_.size()) return false;
        const auto count = static_cast<std::size_t>(
            std::min<std::uint64_t>(export_block_bytes(), bytes_.size() - offset_));
        const std::size_t at = out.size();
        out.resize(at + count);
        bytes_.read(offset_, out.data() + at, count);
        offset_ += count;
        return true;
    }

private:
    ByteSource& bytes_;
    std::uint64_t offset_ = 0;
};

// A text followed by one more character: its last line then ends as a line that goes on.
class FollowedByOne : public TextSource {
public:
    explicit FollowedByOne(TextSource& text) : text_(text) {}
    bool next_block(std::string& out) override {
        if (text_.next_block(out)) return true;
        if (given_) return false;
        given_ = true;
        out += 'x';
        return true;
    }

private:
    TextSource& text_;
    bool given_ = false;
};

bool is_ascii(ByteSource& bytes) {
    RawText raw(bytes);
    std::string block;
    while (raw.next_block(block)) {
        if (skip_ascii(block, 0) != block.size()) return false;
        block.clear();
    }
    return true;
}

}  // namespace

std::string read_file_head(const std::string& path, std::size_t max_bytes) {
    // Said alike on every system: Windows opens no folder as a file, and says "access denied".
    std::error_code ignored;
    const std::filesystem::file_status status = std::filesystem::status(fs_path(path), ignored);
    if (std::filesystem::is_directory(status)) {
        throw ConversionError(path + ": cannot read the file: " + std::strerror(EISDIR));
    }
    // Nothing but a regular file is looked at: a FIFO would wait for a writer, and its data
    // would go to the look.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        throw ConversionError(path + ": cannot read the file: it is not a regular file");
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(open_for_reading(path), std::fclose);
    if (!file) throw ConversionError(path + ": cannot open the file: " + std::strerror(errno));
    // Read straight into the string, sized from the file where it tells its size.
    std::string bytes;
    std::size_t expected = 1 << 16;
    const auto size = size_of_open_file(file.get());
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
    const std::size_t column = count_code_points(text.substr(0, nul)) + 1;
    throw ConversionError(file, line, "NUL character at column " + std::to_string(column));
}

namespace {

struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;
};

// The line and the column (in characters, from 1) of byte `offset`.
TextPosition position_of_offset(ByteSource& bytes, std::uint64_t offset, const std::string& codeset,
                                FindLineBreak find_break) {
    // The lines before the offset, and the one it is on, ending in a character in place of the
    // one at the offset: a CR just before it ends a line.
    Prefix before(bytes, codeset.empty() ? offset : offset & ~std::uint64_t(1));
    std::unique_ptr<TextSource> text;
    if (codeset.empty()) {
        text = std::make_unique<RawText>(before);
    } else {
        text = std::make_unique<ExportText>(before, codeset);
    }
    FollowedByOne with_line(*text);
    LineStream lines(with_line, find_break);
    TextPosition position{0, 1};
    try {
        for (TextLine line; lines.next(line);) {
            ++position.line;
            if (line.end.empty()) position.column = count_code_points(line.text);
        }
    } catch (const DecodeError& earlier) {
        // The text before the offset ends in half a character (a surrogate whose other half is
        // what failed): the line is that of the half.
        if (earlier.offset == 0 || earlier.offset >= offset) {
            return {std::max<std::size_t>(position.line, 1), 1};
        }
        return {line_of_offset(bytes, earlier.offset, codeset, find_break), 1};
    }
    return position;
}

}  // namespace

std::size_t line_of_offset(ByteSource& bytes, std::uint64_t offset, const std::string& codeset,
                           FindLineBreak find_break) {
    return position_of_offset(bytes, offset, codeset, find_break).line;
}

ConversionError failure_at_offset(ByteSource& bytes, const std::string& path,
                                  const DecodeError& error, const std::string& codeset,
                                  FindLineBreak find_break) {
    if (!error.is_nul_character()) {
        return ConversionError(path, line_of_offset(bytes, error.offset, codeset, find_break),
                               error.what());
    }
    const TextPosition nul = position_of_offset(bytes, error.offset, codeset, find_break);
    return ConversionError(path, nul.line, "NUL character at column " + std::to_string(nul.column));
}

std::size_t line_of_offset(std::string_view bytes, std::size_t offset, const std::string& codeset) {
    BytesInMemory in_memory(bytes);
    return line_of_offset(in_memory, offset, codeset);
}

bool decodes_in(ByteSource& bytes, const std::string& codeset) {
    try {
        ExportText(bytes, codeset).check();
        return true;
    } catch (const DecodeError&) {
        return false;
    }
}

std::string codeset_of_mark(std::string_view head) {
    if (head.starts_with("\xEF\xBB\xBF")) return "UTF-8";
    if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) return "UTF-16";
    return {};
}

std::string codeset_for_export(ByteSource& bytes, const TextEncoding& given,
                               const std::string& system) {
    if (given.exact && !given.name.empty()) return canonical_codeset(given.name);
    char head[3] = {};
    const std::size_t head_size =
        static_cast<std::size_t>(std::min<std::uint64_t>(3, bytes.size()));
    bytes.read(0, head, head_size);
    if (std::string marked = codeset_of_mark(std::string_view(head, head_size)); !marked.empty()) {
        return marked;
    }
    // Most printers write UTF-8 whatever the system's code page: text that is valid UTF-8 and
    // not plain ASCII would be mangled by a single-byte code page, or refused by a double-byte
    // one.
    if ((system != "UTF-8" || !given.name.empty()) && !is_ascii(bytes) &&
        decodes_in(bytes, "UTF-8")) {
        return "UTF-8";
    }
    if (!given.name.empty()) return canonical_codeset(given.name);
    return system;
}

std::string encoding_to_suggest(ByteSource& bytes, const std::string& failed,
                                const std::string& home_region) {
    if (failed != "UTF-8" && decodes_in(bytes, "UTF-8")) return "utf-8";
    const std::optional<FoundEncoding> found = found_encoding(bytes, home_region);
    if (found && found->plausible && found->codeset != failed) return found->name;
    return {};
}

}  // namespace ondrel
