#include "shell/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace pellucor {

WindowFit fitWindow(QSize fixed, const QRect& available) {
    WindowFit fit;
    if (fixed.isEmpty() || available.isEmpty()) {
        fit.place = QRect(available.topLeft(), fixed);
        return fit;
    }
    fit.scale = std::min(
        {1.0, double(available.width()) / fixed.width(), double(available.height()) / fixed.height()});
    // Rounded down, so the scaled window never pokes out of the area by a pixel.
    const QSize size(std::max(1, int(std::floor(fixed.width() * fit.scale + 1e-9))),
                     std::max(1, int(std::floor(fixed.height() * fit.scale + 1e-9))));
    const QPoint topLeft(available.left() + (available.width() - size.width()) / 2,
                         available.top() + (available.height() - size.height()) / 2);
    fit.place = QRect(topLeft, size);
    return fit;
}

} // namespace pellucor
