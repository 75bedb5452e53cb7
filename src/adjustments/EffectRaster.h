#pragma once

// Small helpers shared by the photo effects: every effect works on QImage::Format_RGB888,
// three bytes per pixel (R, G, B), rows reached once each through scanLine.

#include <QImage>

#include <algorithm>
#include <array>
#include <cstdint>

namespace pellucor {

using ChannelTable = std::array<std::uint8_t, 256>;

inline std::uint8_t clampByte(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// The picture itself when it already is RGB888, otherwise a converted copy.
inline QImage asRgb888(const QImage& image) {
    return image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
}

// Makes the raster RGB888 in place (effects are handed 24-bit rasters; this guards other callers).
inline void ensureRgb888(QImage& image) {
    if (!image.isNull() && image.format() != QImage::Format_RGB888)
        image = image.convertToFormat(QImage::Format_RGB888);
}

// Grey by the weights 21/71/8 (integer division by 100), as the "Grayscale" effect writes it.
inline int greyOf(int r, int g, int b) { return (21 * r + 71 * g + 8 * b) / 100; }

inline void applyChannelTables(QImage& rgb, const ChannelTable& red, const ChannelTable& green,
                               const ChannelTable& blue) {
    const int w = rgb.width();
    for (int y = 0; y < rgb.height(); ++y) {
        std::uint8_t* p = rgb.scanLine(y);
        for (int x = 0; x < w; ++x, p += 3) {
            p[0] = red[p[0]];
            p[1] = green[p[1]];
            p[2] = blue[p[2]];
        }
    }
}

} // namespace pellucor
