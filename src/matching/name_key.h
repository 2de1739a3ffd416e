// Names (and e-mail addresses) as people compare them: under Unicode, without case, however
// the export spelt the white space.
#pragma once

#include <string>
#include <string_view>

namespace ondrel {

// NFKC with full case folding, white space at the ends gone and each run of it inside one
// space: "  MEIẞNER\tAnna" and "meissner anna" give the same text, "ＯΔΟΣ" and "οδος" too.
std::string folded_text(std::string_view text);

// NFKC with full case folding alone, white space as it is ("ＳＴＲＡ" gives "stra").
std::string folded_case(std::string_view text);

// NFKC alone: compatibility characters as their plain forms ("０３０" gives "030", "ﬁ" "fi").
std::string nfkc(std::string_view text);

// A folded name's words (split at white space and commas) sorted, each once a space apart:
// "müller, anna" and "anna müller" give the same.
std::string words_in_any_order(std::string_view folded);

// Whether the code point is a letter of any script.
bool is_letter(char32_t code_point);

// How a name is written: a person writes "Anna Müller" rather than "ANNA MÜLLER".
enum class NameCase { mixed, one_case, no_letters };
NameCase name_case(std::string_view name);

}  // namespace ondrel
