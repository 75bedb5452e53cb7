#pragma once

#include "platform/ImageCodec.h"
#include "support/TempDir.h"

#include <QImage>
#include <QString>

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

// One colour everywhere, ARGB32.
inline QImage filled(int w, int h, quint32 argb) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(argb);
    return image;
}

// Writes picture into dir under name in the format its extension names; returns the path.
inline QString writePicture(const TempDir& dir, const QString& name, const QImage& picture, bool alpha) {
    const QString path = dir.filePath(name);
    encode(picture, alpha, EncodingParams{}, path);
    return path;
}

} // namespace pellucor::test
