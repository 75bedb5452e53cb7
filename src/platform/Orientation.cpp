/*
 * Puts a stored picture upright by its EXIF orientation: 2 to 4 need mirroring alone, 5 to 8 start
 * from a quarter turn.
 */
#include "platform/Orientation.h"

#include <QTransform>

#include <utility>

namespace pellucor::codec {

namespace {

// Qt turns by exact quarter turns without resampling (a plain row/column copy).
QImage turned(const QImage& picture, int degrees) {
    return picture.transformed(QTransform().rotate(degrees));
}

} // namespace

QImage upright(QImage stored, int orientation) {
    switch (orientation) {
    case 2:
        return std::move(stored).mirrored(true, false);
    case 3:
        return std::move(stored).mirrored(true, true);
    case 4:
        return std::move(stored).mirrored(false, true);
    case 5:
        // The turn takes stored pixel (x, y) to (h-1-y, x), and the left-right mirror takes that
        // to (y, x): the transpose.
        return turned(stored, 90).mirrored(true, false);
    case 6:
        return turned(stored, 90);
    case 7:
        return turned(stored, 90).mirrored(false, true);
    case 8:
        return turned(stored, 270);
    default:
        return stored;
    }
}

} // namespace pellucor::codec
