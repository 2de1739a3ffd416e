// The country the system is set up for, which phone numbers written without a country code
// belong to.
#pragma once

#include <string>

namespace ondrel {

// The two letters of ISO 3166 in capitals ("DE"), or "" when the system tells none: the
// territory of the locale (LC_ALL, LC_TELEPHONE, LANG, as "de_DE.UTF-8") on POSIX, the user's
// region on Windows.
std::string system_region();

}  // namespace ondrel
