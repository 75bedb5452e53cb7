#include "editor/PropertiesWindowPlace.h"

#include <algorithm>

namespace pellucor {

QPoint propertiesWindowPlace(const QRect& editor, const QRect& screen, QSize window, int panelTop) {
    const bool roomRight = editor.right() + 1 + window.width() <= screen.right() + 1;
    const int x = roomRight ? editor.right() + 1 : editor.right() + 1 - window.width();
    // Level with the side panels, but never off the bottom of the screen.
    const int lowest = std::max(screen.top(), screen.bottom() + 1 - window.height());
    const int y = std::clamp(editor.top() + panelTop, screen.top(), lowest);
    return {std::max(x, screen.left()), y};
}

} // namespace pellucor
