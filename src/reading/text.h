// UTF-8 text helpers shared by the whole core. Text inside the core is UTF-8;
// everything that counts characters works on code points, never on bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// The one white-space test of the program: used for trimming and blank tests everywhere.
bool is_white_space(char32_t code_point);

// What the lead byte of a UTF-8 sequence tells: the sequence's length (0 for a byte that no
// valid sequence starts with) and the code point's bits that it carries.
struct Utf8Lead {
    std::size_t length;
    char32_t bits;
};
constexpr Utf8Lead utf8_lead(unsigned char lead) {
    if (lead < 0x80) return {1, lead};
    if (lead >= 0xC2 && lead <= 0xDF) return {2, char32_t(lead & 0x1F)};
    if (lead >= 0xE0 && lead <= 0xEF) return {3, char32_t(lead & 0x0F)};
    if (lead >= 0xF0 && lead <= 0xF4) return {4, char32_t(lead & 0x07)};
    return {0, 0};
}

// Decodes the code point that starts at `pos` of valid UTF-8 text and moves `pos` past it.
char32_t next_code_point(std::string_view text, std::size_t& pos);

void append_utf8(std::string& out, char32_t code_point);
// Writes the UTF-8 of a code point at `to` (room for four bytes) and returns its end.
char* write_utf8(char* to, char32_t code_point);

// `text` without white space at either end.
std::string_view trim(std::string_view text);

// True when `text` is empty once trimmed.
bool is_blank(std::string_view text);

// The first `count` code points of `text` (all of it when it is shorter).
std::string_view first_code_points(std::string_view text, std::size_t count);

// The number of code points of valid UTF-8 text.
std::size_t count_code_points(std::string_view text);

// The text with every control character (C0, DEL, C1) written as an escape ("\n", "\x1B",
// "\u0085"), so that a message quoting a file name or a value stays one harmless line.
std::string escape_controls(std::string_view text);

// Whether every byte is ASCII.
bool is_ascii(std::string_view text);
// A to Z as a to z, every other byte as it is.
std::string ascii_lower(std::string_view text);

// ASCII case-insensitive comparison.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);
// Whether `text` ends with `end`, ASCII case ignored (".CSV" for ".csv").
bool ends_with_ignoring_ascii_case(std::string_view text, std::string_view end);

}  // namespace ondrel

namespace ondrel {

// The length of the line end at `pos`: 2 for CR LF, 1 for a lone CR or LF, 0 for none.
inline std::size_t line_end_length(std::string_view text, std::size_t pos) {
    if (text[pos] == '\n') return 1;
    if (text[pos] != '\r') return 0;
    return pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
}

// Where the first line break at or after `from` is, and how long it is. A break that the text
// after it could still change (a CR before the end of a text that goes on) is not found yet.
struct LineBreak {
    std::size_t pos;
    std::size_t length;
};
inline constexpr std::size_t kNoBreak = std::string_view::npos;

// The line ends of every export but KM's: CR LF, LF and CR.
LineBreak find_line_end(std::string_view text, std::size_t from, bool text_ends);

// One physical line of a text and the line end that closed it (empty for a last line
// without one).
struct TextLine {
    std::string_view text;
    std::string_view end;
};

// The start of a file that was read only so far: when it was cut off, its last line may go on
// beyond it, so it ends at its last line end (a head without one stays whole).
inline std::string_view whole_lines_of(std::string_view head, bool cut_off) {
    if (!cut_off) return head;
    const std::size_t last_end = head.find_last_of("\r\n");
    return last_end == std::string_view::npos ? head : head.substr(0, last_end + 1);
}

// A line for a message: cut to a readable length.
std::string excerpt(std::string_view line);

}  // namespace ondrel
