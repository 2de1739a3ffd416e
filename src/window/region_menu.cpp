/*
 * Fills the fleet dialog's home-region combo box, relabels its first item, and reads the choice
 * back. Each item's data is what is stored: "" to find the region or use the system's, "none", or
 * a region's code. One settings key keeps the last choice, so the menu opens on it again.
 */
#include "window/region_menu.h"

#include <QComboBox>
#include <QSettings>

#include "matching/fax_numbers.h"
#include "matching/region_names.h"
#include "window/shown_text.h"

namespace ondrel {
namespace {

constexpr const char* kRemembered = "fleet/home_region";

}  // namespace

void fill_region_menu(QComboBox* menu) {
    // Item 0 must stay first: show_found_region always relabels index 0.
    menu->addItem(QString(), QString());
    show_found_region(menu, {});
    menu->addItem("None (numbers with a country code only)", QString("none"));
    for (const std::string& region : known_regions()) {
        menu->addItem(q(region_with_name(region)), q(region));
    }
    const int at = menu->findData(QSettings().value(kRemembered).toString());
    // A remembered value that is not listed, or none remembered yet, falls back to item 0.
    menu->setCurrentIndex(at < 0 ? 0 : at);
}

void show_found_region(QComboBox* menu, const std::string& found) {
    const std::string system = system_home_region();
    menu->setItemText(
        0, found.empty()
               ? "Found in the exports, else the system's (" +
                     (system.empty() ? QString("none") : q(region_with_name(system))) + ")"
               : q(found));
}

RegionChoice chosen_region(const QComboBox* menu) {
    const QString chosen = menu->currentData().toString();
    // Every read of the choice also saves it.
    QSettings().setValue(kRemembered, chosen);
    // The system's region, which can be empty, with `find` set.
    if (chosen.isEmpty()) return {system_home_region(), true};
    return {chosen == "none" ? std::string() : chosen.toStdString(), false};
}

}  // namespace ondrel
