// The menu of home regions that the fleet dialog offers: where fax numbers without a country
// code are read as dialled.
#pragma once

#include <string>

class QComboBox;

namespace ondrel {

// "Found in the exports, else the system's (US (United States))" first (data ""), then
// "None ..." (data "none") and every region that phone numbers know, with its name ("DE
// (Germany)"); the choice made last, remembered in the user's settings, is chosen.
void fill_region_menu(QComboBox* menu);
// The first item once a merge's look found the exports' region ("DE, found in the exports:
// ..."), or none found (empty).
void show_found_region(QComboBox* menu, const std::string& found);

struct RegionChoice {
    std::string region;  // "" for none; with `find`, the system's
    bool find = false;   // found in a merge's exports, else `region`
};
// What the menu's choice names for the run, remembered for the next time.
RegionChoice chosen_region(const QComboBox* menu);

}  // namespace ondrel
