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

// Decodes the code point that starts at `pos` of valid UTF-8 text and moves `pos` past it.
char32_t next_code_point(std::string_view text, std::size_t& pos);

void append_utf8(std::string& out, char32_t code_point);

// `text` without white space at either end.
std::string_view trim(std::string_view text);

// True when `text` is empty once trimmed.
bool is_blank(std::string_view text);

// The first `count` code points of `text` (all of it when it is shorter).
std::string_view first_code_points(std::string_view text, std::size_t count);

// ASCII case-insensitive comparison.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace ondrel

namespace ondrel {

// One physical line of a text and the line end that closed it (empty for a last line
// without one).
struct TextLine {
    std::string_view text;
    std::string_view end;
};

// Reads the lines of a text one at a time, split at CR LF, LF and CR. A line end at the very
// end of the text starts no further line.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}
    bool next(TextLine& line);
    std::size_t text_bytes() const { return text_.size(); }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// All lines at once, for short texts.
std::vector<TextLine> split_lines(std::string_view text);

// A line for a message: cut to a readable length.
std::string excerpt(std::string_view line);

}  // namespace ondrel
