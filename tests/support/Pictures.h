#pragma once

#include <QImage>

namespace pellucor::test {

// Every pixel different, opaque: (x, y) -> colour x + 1000·y; shows where each pixel went.
inline QImage numbered(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto* px = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            px[x] = 0xFF000000u | static_cast<quint32>(x + 1000 * y);
    }
    return image;
}

} // namespace pellucor::test
