#include <cstdlib>
#include <string_view>

#include "platform/system_region.h"

namespace ondrel {
namespace {

// "DE" of "de_DE.UTF-8@euro"; "" of "C", "POSIX" or "en".
std::string territory_of(std::string_view locale) {
    const std::size_t underscore = locale.find('_');
    if (underscore == std::string_view::npos) return {};
    std::string_view territory = locale.substr(underscore + 1);
    territory = territory.substr(0, territory.find_first_of(".@"));
    if (territory.size() != 2) return {};
    std::string region;
    for (const char c : territory) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return {};
        region += static_cast<char>(c & ~0x20);
    }
    return region;
}

}  // namespace

std::string system_region() {
    // The first of them that is set decides, as it does for the locale itself.
    for (const char* name : {"LC_ALL", "LC_TELEPHONE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return territory_of(value);
    }
    return {};
}

}  // namespace ondrel
