// Tells from an export's first bytes and header which maker's format it is.
#pragma once

#include <optional>
#include <string>

namespace ondrel {

// The vendor label of the one maker whose format fits the file; nothing when none or several
// fit, or when the file cannot be read.
std::optional<std::string> recognise_maker(const std::string& path);

}  // namespace ondrel
