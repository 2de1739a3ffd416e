#include "reading/text_stream.h"

#include <algorithm>

#include "errors/decode_error.h"
#include "reading/export_file.h"

namespace ondrel {
namespace {

constexpr std::size_t kUsualBlockBytes = std::size_t(1) << 16;
std::size_t g_block_bytes = kUsualBlockBytes;

// The bytes of a codeset's smallest unit: a NUL character is one unit of zero bytes.
std::size_t unit_bytes_of(const std::string& codeset) {
    for (const char* name : {"UTF-16", "UTF16", "UCS-2"}) {
        if (codeset.starts_with(name)) return 2;
    }
    for (const char* name : {"UTF-32", "UTF32", "UCS-4"}) {
        if (codeset.starts_with(name)) return 4;
    }
    return 1;
}

// Where the first NUL character of bytes that start at a character is, or npos.
std::size_t first_nul(std::string_view bytes, std::size_t unit) {
    for (std::size_t zero = bytes.find('\0'); zero != std::string_view::npos;) {
        const std::size_t at = zero - zero % unit;
        if (at + unit > bytes.size()) break;
        if (bytes.substr(at, unit).find_first_not_of('\0') == std::string_view::npos) return at;
        zero = bytes.find('\0', at + unit);
    }
    return std::string_view::npos;
}

}  // namespace

std::size_t export_block_bytes() {
    return g_block_bytes;
}

void set_export_block_bytes(std::size_t bytes) {
    g_block_bytes = bytes == 0 ? kUsualBlockBytes : bytes;
}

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
    // The lines point into the stream's copy, which goes with it: into `text` instead.
    std::vector<TextLine> in_text;
    std::size_t at = 0;
    for (const TextLine& line : lines) {
        in_text.push_back({text.substr(at, line.text.size()),
                           text.substr(at + line.text.size(), line.end.size())});
        at += line.text.size() + line.end.size();
    }
    return in_text;
}

bool LineStream::next(TextLine& line) {
    // The line before, which may have been huge, is no longer used: its room goes back.
    constexpr std::size_t kRoomKept = std::size_t(1) << 20;
    if (window_.capacity() > kRoomKept && window_.size() - pos_ < kRoomKept / 4) {
        window_.erase(0, pos_);
        scanned_ -= pos_;
        pos_ = 0;
        window_.shrink_to_fit();
    }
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

ExportText::ExportText(ByteSource& bytes, const std::string& codeset)
    : bytes_(bytes), decoder_(codeset), unit_bytes_(unit_bytes_of(codeset)) {
    // The mark says which encoding the text is in, and is no part of it.
    if (codeset == "UTF-8" && bytes.size() >= 3) {
        char head[3];
        bytes.read(0, head, 3);
        if (std::string_view(head, 3) == "\xEF\xBB\xBF") first_ = 3;
    }
    offset_ = first_;
}

void ExportText::rewind() {
    offset_ = first_;
    pending_.clear();
    decoder_.restart();
    through_ = false;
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

bool ExportText::read_more(std::string& to, std::size_t at) {
    const std::size_t count = static_cast<std::size_t>(
        std::min<std::uint64_t>(export_block_bytes(), bytes_.size() - offset_));
    to.resize(at + pending_.size() + count);
    std::copy(pending_.begin(), pending_.end(), to.begin() + static_cast<std::ptrdiff_t>(at));
    bytes_.read(offset_, to.data() + at + pending_.size(), count);
    offset_ += count;
    return offset_ == bytes_.size();
}

bool ExportText::decode_next(std::string* out) {
    if (offset_ >= bytes_.size() && pending_.empty()) {
        if (!through_) bytes_.read_through();
        through_ = true;
        return false;
    }
    const std::uint64_t start = offset_ - pending_.size();
    try {
        if (out && decoder_.bytes_are_text()) {
            // Read where the text goes, and only checked there.
            const std::size_t at = out->size();
            const bool last = read_more(*out, at);
            const std::string_view piece = std::string_view(*out).substr(at);
            const std::size_t whole = decoder_.whole_part(piece, last);
            // A NUL byte ends no character of UTF-8: the bytes before it are checked alone.
            const std::size_t nul = first_nul(piece.substr(0, whole), 1);
            if (!checked_) decoder_.check(piece.substr(0, std::min(whole, nul)));
            if (nul != std::string_view::npos) throw nul_character(nul);
            pending_.assign(piece.substr(whole));
            out->resize(at + whole);
            return true;
        }
        const bool last = read_more(block_, 0);
        const std::size_t nul = first_nul(block_, unit_bytes_);
        std::size_t taken = 0;
        try {
            taken = decoder_.decode(block_, last, out);
        } catch (const DecodeError& error) {
            // Whichever comes first in the text is its failure.
            if (nul < error.offset) throw nul_character(nul);
            throw;
        }
        if (nul < taken) throw nul_character(nul);
        pending_.assign(std::string_view(block_).substr(taken));
    } catch (const DecodeError& error) {
        throw error.shifted(static_cast<std::size_t>(start));
    }
    return true;
}

}  // namespace ondrel
