/*
 * Fills an encoding menu: "as read" with empty data first, then UTF-8 and each printer encoding,
 * each shown and carried by its own name.
 */
#include "window/encoding_menu.h"

#include <QComboBox>
#include <string>

#include "reading/codesets.h"
#include "reading/encoding_detection.h"

namespace ondrel {

void fill_encoding_menu(QComboBox* menu) {
    menu->addItem("as read", QString());
    std::vector<std::string> names = {"utf-8"};
    for (const std::string& name : printer_encoding_names()) names.push_back(name);
    for (const std::string& name : names) {
        const std::string codeset = canonical_codeset(name);
        // A name is offered only when its canonical codeset can be decoded here.
        if (!can_decode(codeset)) continue;
        const QString shown = QString::fromStdString(name);
        menu->addItem(shown, shown);
    }
}

}  // namespace ondrel
