#pragma once

// Pictures and files the codec tests make for themselves.

#include "platform/ImageCodec.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace pellucor::test {

// Smooth colour ramps with a little deterministic noise: photo-like for JPEG, exact for lossless.
inline QImage photoLike(int width, int height, bool withAlpha = false, uint32_t seed = 1) {
    QImage image(width, height, QImage::Format_ARGB32);
    uint32_t state = seed;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const int noise = int(state >> 29) - 4; // -4..3
            const int r = std::clamp(x * 255 / std::max(1, width - 1) + noise, 0, 255);
            const int g = std::clamp(y * 255 / std::max(1, height - 1) + noise, 0, 255);
            const int b = std::clamp(((x + y) * 128) / std::max(1, width + height) + 64 + noise, 0, 255);
            const int a = withAlpha ? (x * 7 + y * 13) % 256 : 255;
            row[x] = qRgba(r, g, b, a);
        }
    }
    return image;
}

// Few distinct colours (for palette formats and GIF): 4x4 blocks of 6 colours.
inline QImage blocks(int width, int height, bool withTransparent = false) {
    static const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                                   qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(200, 120, 40)};
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int i = (x / 4 + y / 4 * 3) % 6;
            row[x] = (withTransparent && i == 5) ? qRgba(0, 0, 0, 0) : colours[i];
        }
    }
    return image;
}

// Largest per-channel difference between two pictures of the same size (alpha included).
inline int maxDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    if (x.size() != y.size())
        return 1000;
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            worst = std::max({worst, std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                              std::abs(qBlue(p[col]) - qBlue(q[col])), std::abs(qAlpha(p[col]) - qAlpha(q[col]))});
        }
    }
    return worst;
}

// The same picture with alpha forced to 255 (what a format without alpha gives back).
inline QImage opaque(const QImage& image) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            row[x] |= 0xFF000000u;
    }
    return out;
}

} // namespace pellucor::test
