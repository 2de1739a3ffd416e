#include "merge/name_spelling.h"

#include "matching/name_key.h"
#include "reading/text.h"

namespace ondrel {
namespace {

// No blank at the ends and none beside another.
bool has_clean_blanks(std::string_view name) {
    if (name.empty()) return true;
    bool after_blank = true;  // at the start, a blank would be a stray one
    for (std::size_t pos = 0; pos < name.size();) {
        const char32_t c = next_code_point(name, pos);
        const bool blank = is_white_space(c);
        if (blank && (after_blank || c != ' ')) return false;
        after_blank = blank;
    }
    return !after_blank;
}

}  // namespace

bool is_comma_form(std::string_view name) {
    return name.find(',') != std::string_view::npos;
}

bool spelt_better(std::string_view candidate, std::string_view current) {
    const bool mixed = name_case(candidate) == NameCase::mixed;
    if (mixed != (name_case(current) == NameCase::mixed)) return mixed;
    const bool clean = has_clean_blanks(candidate);
    if (clean != has_clean_blanks(current)) return clean;
    return is_comma_form(current) && !is_comma_form(candidate);
}

}  // namespace ondrel
