#include "text_stream.h"

#include <algorithm>

#include "decoding.h"
#include "mapped_file.h"
#include "system_text.h"

namespace ondrel {
namespace {

bool is_utf16_codeset(const std::string& codeset) {
    return codeset == "UTF-16LE" || codeset == "UTF-16BE";
}

// A codeset of the system's converters may be cut after a line feed when a line feed alone
// decodes as itself (not so for UTF-32, or for UTF-16 under another name).
bool cuts_at_line_feeds(const std::string& codeset) {
    try {
        return decode_with_system_codec("\n", codeset) == "\n";
    } catch (const DecodeError&) {
        return false;
    }
}

// How much of `chunk` decodes on its own: it may not end inside a character. The last
// chunk of the file is decoded whole, so that what is wrong at its end is found.
std::size_t decodable_length(std::string_view chunk, const std::string& codeset, bool last,
                             bool cuts_at_line_feeds) {
    if (last) return chunk.size();
    if (codeset == "UTF-8") {
        // Back from the end to the byte that starts the last character.
        for (std::size_t back = 1; back <= std::min<std::size_t>(4, chunk.size()); ++back) {
            const auto byte = static_cast<unsigned char>(chunk[chunk.size() - back]);
            if ((byte & 0xC0) == 0x80) continue;
            const std::size_t length = byte < 0x80 ? 1 : utf8_lead(byte).length;
            return length > back ? chunk.size() - back : chunk.size();
        }
        return chunk.size();
    }
    if (codeset == "CP1252" || codeset == "ASCII") return chunk.size();
    if (is_utf16_codeset(codeset)) {
        std::size_t length = chunk.size() & ~std::size_t(1);
        if (length < 2) return 0;
        const auto first = static_cast<unsigned char>(chunk[length - 2]);
        const auto second = static_cast<unsigned char>(chunk[length - 1]);
        const unsigned unit = codeset == "UTF-16LE" ? first | second << 8 : first << 8 | second;
        // A high surrogate waits for its low one.
        if (unit >= 0xD800 && unit <= 0xDBFF) length -= 2;
        return length;
    }
    if (!cuts_at_line_feeds) return 0;
    const std::size_t line_feed = chunk.rfind('\n');
    return line_feed == std::string_view::npos ? 0 : line_feed + 1;
}

// Appends the text of `bytes` to `out`, or only checks it when `out` is null.
void decode_block(std::string_view bytes, const std::string& codeset, std::string* out) {
    if (codeset == "UTF-8") {
        if (out) {
            out->append(bytes);
        } else {
            check_utf8(bytes);
        }
    } else if (codeset == "CP1252") {
        if (out) {
            append_windows1252(*out, bytes);
        } else {
            check_windows1252(bytes);
        }
    } else if (codeset == "UTF-16LE") {
        // Checked by decoding into a scratch buffer that keeps its room.
        static thread_local std::string scratch;
        scratch.clear();
        append_utf16le(out ? *out : scratch, bytes);
    } else if (codeset == "UTF-16BE") {
        const std::string text = decode_utf16(bytes, codeset);
        if (out) out->append(text);
    } else {
        const std::string text = decode_with_codeset(bytes, codeset);
        if (out) out->append(text);
    }
}

}  // namespace

bool WholeText::next_block(std::string& out) {
    if (given_) return false;
    given_ = true;
    out.append(text_);
    return true;
}

std::vector<TextLine> split_lines(std::string_view text, FindLineBreak find_break) {
    WholeText whole(text);
    LineStream stream(whole, find_break);
    std::vector<TextLine> lines;
    for (TextLine line; stream.next(line);) lines.push_back(line);
    return lines;
}

bool LineStream::next_in_place(TextLine& line) {
    // The source hears of the reading a block at a time.
    if (pos_ >= told_ + kExportBlockBytes) source_.read_up_to(told_ = pos_);
    if (pos_ >= in_place_.size()) {
        if (told_ < in_place_.size()) source_.read_up_to(told_ = in_place_.size());
        return false;
    }
    const LineBreak found = find_break_(in_place_, pos_, true);
    const std::size_t end = found.pos == kNoBreak ? in_place_.size() : found.pos;
    line = {in_place_.substr(pos_, end - pos_), in_place_.substr(end, found.length)};
    pos_ = end + (found.pos == kNoBreak ? 0 : found.length);
    return true;
}

bool LineStream::next(TextLine& line) {
    if (!in_place_.empty()) return next_in_place(line);
    while (true) {
        const std::string_view window(window_);
        const LineBreak found = find_break_(window, scanned_, source_ended_);
        if (found.pos != kNoBreak) {
            line = {window.substr(pos_, found.pos - pos_), window.substr(found.pos, found.length)};
            pos_ = scanned_ = found.pos + found.length;
            return true;
        }
        if (source_ended_) {
            if (pos_ >= window.size()) return false;
            line = {window.substr(pos_), {}};
            pos_ = scanned_ = window.size();
            return true;
        }
        // No break so far, save perhaps the start of one in the last bytes: the search goes on
        // there once the next block is in.
        constexpr std::size_t kLongestBreak = 3;
        scanned_ = std::max(pos_, window.size() - std::min(window.size(), kLongestBreak - 1));
        window_.erase(0, pos_);
        scanned_ -= pos_;
        pos_ = 0;
        source_ended_ = !source_.next_block(window_);
    }
}

ExportText::ExportText(const MappedFile& file, std::string codeset, bool pad_odd_size)
    : file_(file), whole_codeset_(codeset), codeset_(std::move(codeset)), bytes_(file.bytes()) {
    pad_ = pad_odd_size && bytes_.size() % 2 != 0;
    if (codeset_ == "UTF-16") {
        const Utf16Order order = utf16_order(bytes_, codeset_);
        start_ = order.mark_bytes;
        codeset_ = order.big_endian ? "UTF-16BE" : "UTF-16LE";
    }
    offset_ = start_;
    line_feeds_ = is_built_in_codeset(codeset_) || cuts_at_line_feeds(codeset_);
}

void ExportText::rewind() {
    file_.release_before(bytes_.size());
    offset_ = start_;
}

bool ExportText::next_block(std::string& out) {
    return decode_next(&out);
}

void ExportText::check() {
    rewind();
    while (decode_next(nullptr)) {
    }
    rewind();
    checked_ = true;
}

void ExportText::check_rest() {
    if (checked_) return;
    while (decode_next(nullptr)) {
    }
}

void ExportText::fail_as_whole() const {
    // The failure as decoding the whole export tells it: its offset and its message.
    std::string whole(bytes_);
    if (pad_) whole.push_back('\0');
    decode_with_codeset(whole, whole_codeset_);
    throw;
}

std::string_view ExportText::text_in_place() {
    if (codeset_ != "UTF-8" || offset_ != start_) return {};
    return bytes_;
}

void ExportText::read_up_to(std::size_t offset) {
    // Checked (and its pages mapped) a block ahead of the reader, so that the reader reads
    // what is checked and finds its pages in place.
    while (!checked_ && offset_ < bytes_.size() && offset_ <= offset + kExportBlockBytes) {
        decode_next(nullptr, true);
    }
    if (checked_) file_.prefetch(offset, 2 * kExportBlockBytes);
    file_.release_before(offset);
}

bool ExportText::decode_next(std::string* out, bool keep_pages) {
    if (offset_ >= bytes_.size()) return false;
    std::size_t wanted = kExportBlockBytes;
    std::size_t length = 0;
    while (true) {
        const bool last = bytes_.size() - offset_ <= wanted;
        length = decodable_length(bytes_.substr(offset_, wanted), codeset_, last, line_feeds_);
        if (length > 0 || last) break;
        wanted *= 2;
    }
    file_.prefetch(offset_, length);
    std::string_view block = bytes_.substr(offset_, length);
    std::string padded;
    if (pad_ && offset_ + length == bytes_.size()) {
        padded.assign(block).push_back('\0');
        block = padded;
    }
    try {
        // UTF-8 is its own text: it is checked unless check has passed.
        if (out && !checked_ && codeset_ == "UTF-8") decode_block(block, codeset_, nullptr);
        decode_block(block, codeset_, out);
    } catch (const DecodeError&) {
        fail_as_whole();
    }
    if (!keep_pages) file_.release_before(offset_);
    offset_ += length;
    return true;
}

}  // namespace ondrel
