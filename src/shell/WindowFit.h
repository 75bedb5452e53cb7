#pragma once

#include <QRect>
#include <QSize>

namespace pellucor {

// How a window drawn at a fixed size goes on a screen whose available area (logical pixels, the
// panels taken out) may be smaller, as at 200 % scaling: scaled down as a whole until it fits,
// never up, and centred in the area.
struct WindowFit {
    double scale = 1.0; // 0 < scale <= 1
    QRect place;        // the scaled window, centred in the area
};

WindowFit fitWindow(QSize fixed, const QRect& available);

} // namespace pellucor
