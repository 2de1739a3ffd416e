// What the windows call a region: its code and its country's name.
#pragma once

#include <string>

namespace ondrel {

// "DE (Germany)"; the code alone for a code of no known region.
std::string region_with_name(const std::string& code);

}  // namespace ondrel
