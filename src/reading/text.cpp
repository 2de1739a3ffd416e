/*
 * Helpers for UTF-8 and ASCII text: stepping through and counting code points, encoding them,
 * trimming Unicode white space, escaping controls for display, ASCII case folding and comparison,
 * and finding line ends in text that arrives in blocks. The stepping helpers do not validate, so
 * an invalid byte counts as one character. escape_controls alone checks each sequence before
 * decoding it. find_line_end works with block-wise readers by not ending a line on a CR that may
 * be the first half of a CR LF split across blocks.
 */
#include "reading/text.h"

#include <algorithm>

#include "reading/byte_scan.h"

#include <cstdio>

namespace ondrel {

// Besides Unicode's White_Space set, this also matches 0x1C to 0x1F, which that set leaves out.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

// Decodes without validation: a byte that is not a lead is one character with its own value, and a
// sequence cut off by the end keeps only the bits read. pos still moves by the full length and may
// pass text.size(), so callers loop while pos < size.
char32_t next_code_point(std::string_view text, std::size_t& pos) {
    const Utf8Lead lead = utf8_lead(static_cast<unsigned char>(text[pos]));
    const std::size_t length = lead.length == 0 ? 1 : lead.length;
    char32_t code_point = lead.length == 0 ? static_cast<unsigned char>(text[pos]) : lead.bits;
    for (std::size_t i = 1; i < length && pos + i < text.size(); ++i) {
        code_point = (code_point << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    }
    pos += length;
    return code_point;
}

// Invalid bytes count one each; refuse_nul adds one to this count to get a column, so "aé" before
// a NUL gives column 3.
std::size_t count_code_points(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) next_code_point(text, pos);
    return count;
}

namespace {

// True only when the lead's whole length fits in the text and each following byte has the 10xxxxxx
// form.
bool starts_valid_sequence(std::string_view text, std::size_t pos) {
    const std::size_t length = utf8_lead(static_cast<unsigned char>(text[pos])).length;
    if (length == 0 || pos + length > text.size()) return false;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) return false;
    }
    return true;
}

}  // namespace

std::string escape_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        char escape[8] = {};
        if (!starts_valid_sequence(text, pos)) {
            // A file name need not be UTF-8: a stray byte is shown by its value.
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[pos]));
            out += escape;
            ++pos;
            continue;
        }
        const char32_t c = next_code_point(text, pos);
        if (c == '\n' || c == '\r' || c == '\t') {
            out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(c));
            out += escape;
        } else if (c >= 0x80 && c <= 0x9F) {
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            out += escape;
        } else {
            out.append(text.substr(start, pos - start));
        }
    }
    return out;
}

// Writes one to four bytes by the size of c, with no checks; for example, 0x20AC becomes E2 82 AC.
char* write_utf8(char* to, char32_t c) {
    if (c < 0x80) {
        *to++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *to++ = static_cast<char>(0xC0 | (c >> 6));
        *to++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *to++ = static_cast<char>(0xE0 | (c >> 12));
        *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *to++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *to++ = static_cast<char>(0xF0 | (c >> 18));
        *to++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *to++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return to;
}

// Four bytes suffice, since write_utf8 writes at most four.
void append_utf8(std::string& out, char32_t c) {
    char bytes[4];
    out.append(bytes, write_utf8(bytes, c));
}

namespace {

// True when the last byte is a character of its own and not white space: it and the three
// before it are ASCII, so that no longer sequence ends there. Most values end so.
bool ends_in_plain_ascii(std::string_view text) {
    // A UTF-8 sequence is at most four bytes, so if none of the last four is 0x80 or above, the
    // last byte cannot end a longer character.
    const std::size_t from = text.size() < 4 ? 0 : text.size() - 4;
    for (std::size_t i = from; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    }
    return !text.empty() && !is_white_space(static_cast<unsigned char>(text.back()));
}

}  // namespace

// Leading white space is skipped one code point at a time. Trailing white space is cut by moving
// end past each non-space character, so "  a b" followed by U+3000 trims to "a b"; the plain-ASCII
// test lets most values skip that second scan.
std::string_view trim(std::string_view text) {
    std::size_t begin = 0;
    for (std::size_t pos = 0; pos < text.size(); begin = pos) {
        if (!is_white_space(next_code_point(text, pos))) break;
    }
    // Text that is empty or all white space gives an empty view.
    if (begin >= text.size()) return text.substr(0, 0);
    if (ends_in_plain_ascii(text)) return text.substr(begin);
    std::size_t end = begin;
    for (std::size_t pos = begin; pos < text.size();) {
        if (!is_white_space(next_code_point(text, pos))) end = pos;
    }
    return text.substr(begin, end - begin);
}

bool is_blank(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        if (!is_white_space(next_code_point(text, pos))) return false;
    }
    return true;
}

// Cuts only at code point boundaries and takes fewer when the text runs out, which keeps excerpt
// from splitting a character.
std::string_view first_code_points(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < count && pos < text.size(); ++n) next_code_point(text, pos);
    return text.substr(0, pos);
}

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Only A to Z change, so the bytes of non-ASCII UTF-8 pass through untouched.
std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return lower;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool ends_with_ignoring_ascii_case(std::string_view text, std::string_view end) {
    return text.size() >= end.size() &&
           equals_ignoring_ascii_case(text.substr(text.size() - end.size()), end);
}

}  // namespace ondrel

namespace ondrel {

// Gives where the first break at or after from starts. A CR as the last byte is a break only when
// text_ends, since the next block may begin with its LF: "ab\r" gives no break while the text goes
// on, and a break at 2 once it ends.
LineBreak find_line_end(std::string_view text, std::size_t from, bool text_ends) {
    const std::size_t stop = find_first_of_bytes<'\n', '\r'>(text, from);
    if (stop == std::string_view::npos) return {kNoBreak, 0};
    if (stop + 1 < text.size() || text[stop] == '\n' || text_ends) {
        return {stop, line_end_length(text, stop)};
    }
    // A CR at the end of a text that goes on may be the start of a CR LF.
    return {kNoBreak, 0};
}

// A line longer than 80 code points is cut at a character boundary and gets "..."; a shorter one
// is copied whole.
std::string excerpt(std::string_view line) {
    constexpr std::size_t kLongest = 80;
    const std::string_view head = first_code_points(line, kLongest);
    return head.size() < line.size() ? std::string(head) + "..." : std::string(line);
}

}  // namespace ondrel
