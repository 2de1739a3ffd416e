#include "window/region_menu.h"

#include <QComboBox>
#include <QSettings>

#include "matching/fax_numbers.h"
#include "window/shown_text.h"

namespace ondrel {
namespace {

constexpr const char* kRemembered = "fleet/home_region";

}  // namespace

void fill_region_menu(QComboBox* menu) {
    const std::string system = system_home_region();
    menu->addItem(
        system.empty() ? QString("The system's (none)") : "The system's (" + q(system) + ")",
        QString());
    menu->addItem("None (numbers with a country code only)", QString("none"));
    for (const std::string& region : known_regions()) menu->addItem(q(region), q(region));
    const int at = menu->findData(QSettings().value(kRemembered).toString());
    menu->setCurrentIndex(at < 0 ? 0 : at);
}

std::string chosen_region(const QComboBox* menu) {
    const QString chosen = menu->currentData().toString();
    QSettings().setValue(kRemembered, chosen);
    if (chosen.isEmpty()) return system_home_region();
    return chosen == "none" ? std::string() : chosen.toStdString();
}

}  // namespace ondrel
