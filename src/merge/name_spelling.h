// Of two spellings of one person's name, the one a person would choose for the import.
#pragma once

#include <string_view>

namespace ondrel {

// Whether `candidate` is the better spelling: capitals and small letters over one case
// ("Anna Müller" over "ANNA MÜLLER"), then blanks as a person types them over stray ones
// ("Anna Müller" over "Anna  Müller "), then "First Last" over "Last, First".
bool spelt_better(std::string_view candidate, std::string_view current);

// "Müller, Anna": the family name first, set apart by a comma.
bool is_comma_form(std::string_view name);

}  // namespace ondrel
