// A frame in the highlight colour around a widget that has the keyboard's focus, for widgets
// that show none of their own (a read-only text box, a list before anything is chosen in it).
#pragma once

#include <QString>
#include <QWidget>

namespace ondrel {

inline void show_focus_frame(QWidget* widget) {
    const QString type = widget->metaObject()->className();
    widget->setStyleSheet(type + ":focus { border: 2px solid palette(highlight); }");
}

}  // namespace ondrel
