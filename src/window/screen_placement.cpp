#include "window/screen_placement.h"

#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace ondrel {

void place_on_screen(QWidget* window, QPoint top_left) {
    const QScreen* screen = window->screen();
    if (!screen) {
        window->move(top_left);
        return;
    }
    const QRect available = screen->availableGeometry();
    QSize frame = window->frameGeometry().size();
    if (frame == window->size()) {
        // A frame that the system does not tell (a window manager draws it): room for a title
        // bar and borders all the same.
        const QStyle* style = window->style();
        const int border = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, window);
        frame +=
            QSize(border, style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + border);
    }
    // A window manager may draw a frame a little other than the system says: a few pixels to
    // spare where the window must move.
    constexpr int kSpare = 8;
    const auto fit = [](int wanted, int first, int after_last, int size) {
        if (wanted + size <= after_last) return wanted;
        return std::max(first, after_last - size - kSpare);
    };
    const int x = fit(top_left.x(), available.left(), available.right() + 1, frame.width());
    const int y = fit(top_left.y(), available.top(), available.bottom() + 1, frame.height());
    window->move(x, y);
}

}  // namespace ondrel
