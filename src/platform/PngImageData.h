#pragma once

// The image data of a PNG (the zlib stream split over IDAT chunks): 8-bit RGB or RGBA rows, each
// with the filter that leaves the smallest sum of absolute differences (the usual adaptive
// choice), compressed in one piece by libdeflate, whose level 9 packs as tightly as zlib's
// at several times its speed.

#include <QByteArray>
#include <QImage>

namespace pellucor::codec::png {

// picture: Format_ARGB32 or Format_RGB32. level: 0..9 (0 stores, with no filtering).
QByteArray imageData(const QImage& picture, bool alpha, int level);

} // namespace pellucor::codec::png
