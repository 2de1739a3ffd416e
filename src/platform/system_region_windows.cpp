#include <windows.h>

#include "platform/system_region.h"

namespace ondrel {

// Reads the user's nation as its two-letter ISO code; any other reply gives an empty string.
std::string system_region() {
    const GEOID nation = GetUserGeoID(GEOCLASS_NATION);
    if (nation == GEOID_NOT_AVAILABLE) return {};
    wchar_t code[8] = {};
    if (GetGeoInfoW(nation, GEO_ISO2, code, 8, 0) != 3) return {};  // two letters and a NUL
    std::string region;
    for (int i = 0; i < 2; ++i) {
        const wchar_t c = code[i];
        if (!((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'))) return {};
        // Clearing bit 0x20 capitalises an ASCII letter: 'd' becomes 'D'.
        region += static_cast<char>(c & ~0x20);
    }
    return region;
}

}  // namespace ondrel
