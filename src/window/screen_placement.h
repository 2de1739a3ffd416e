// Where a window goes on its screen.
#pragma once

#include <QPoint>
#include <QWidget>

namespace ondrel {

// Moves the window to `top_left`, or, where it would run past the screen there (a small screen
// at 150%), as far up and left as it must to fit.
void place_on_screen(QWidget* window, QPoint top_left);

}  // namespace ondrel
