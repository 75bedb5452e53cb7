#pragma once

// The image data of a PNG (the zlib stream split over IDAT chunks): 8-bit RGB or RGBA rows,
// filtered the way a sample of the picture's rows compresses smallest (each row by its smallest
// sum of absolute differences, or one filter for all rows), compressed in one piece by libdeflate
// at several times zlib's speed.

#include <QByteArray>
#include <QImage>

namespace pellucor::codec::png {

// picture: Format_ARGB32 or Format_RGB32. level: 0..9 (0 stores, with no filtering).
QByteArray imageData(const QImage& picture, bool alpha, int level);

} // namespace pellucor::codec::png
