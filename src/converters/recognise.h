// Tells from an export's first bytes and header which maker's format it is.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "maker.h"

namespace ondrel {

// The vendor label of the one maker whose format fits the file; nothing when none fits or
// several fit equally, or when the file cannot be read. A comma-separated maker fits when
// the header (after its line filter) holds its column that names a contact and one of its fax
// or e-mail columns; of several, the one with the largest share of its columns wins.
std::optional<std::string> recognise_maker(const std::string& path);

// The share of the maker's columns that `header` holds, when it holds the column that names a
// contact and a fax or e-mail column; nothing otherwise.
std::optional<double> share_of_columns(const Maker& maker, const std::vector<std::string>& header);

}  // namespace ondrel
