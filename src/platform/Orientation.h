#pragma once

// The EXIF Orientation tag (TIFF tag 274) applied to pixels: cameras and phones store the sensor's
// rows as they came and say in the tag how the picture must be turned and mirrored to stand upright.

#include <QImage>
#include <QSize>

namespace pellucor::codec {

// Whether the orientation swaps width and height (5..8: a quarter turn is part of it).
inline bool swapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

inline QSize uprightSize(QSize stored, int orientation) {
    return swapsSides(orientation) ? stored.transposed() : stored;
}

// The stored picture turned and mirrored as the tag says: 2 mirrored left-right, 3 turned half,
// 4 mirrored top-bottom, 5 transposed, 6 turned a quarter clockwise, 7 transposed the other way,
// 8 turned a quarter counter-clockwise. 1 and values outside 1..8 leave the picture as it is.
QImage upright(QImage stored, int orientation);

} // namespace pellucor::codec
