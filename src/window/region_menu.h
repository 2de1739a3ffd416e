// The menu of home regions that the fleet dialog offers: where fax numbers without a country
// code are read as dialled.
#pragma once

#include <string>

class QComboBox;

namespace ondrel {

// "The system's (DE)" first (data ""), then "None ..." (data "none") and every region that
// phone numbers know; the choice made last, remembered in the user's settings, is chosen.
void fill_region_menu(QComboBox* menu);
// The region the menu's choice names for the run ("" for none), and remembered for the next
// time.
std::string chosen_region(const QComboBox* menu);

}  // namespace ondrel
