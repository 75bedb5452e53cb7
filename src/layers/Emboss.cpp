/*
 * Convolves a picture in place with a 3 × 3 kernel, keeping unfiltered copies of just two rows so
 * that finished pixels never feed into later sums.
 */
#include "layers/Emboss.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pellucor {

void embossRaster(QImage& raster, const std::array<std::int32_t, 9>& ray, std::int32_t z) {
    const int w = raster.width(), h = raster.height();
    if (w < 3 || h < 3) return;
    // Rasters under 3 pixels either way have already returned with their format unchanged; the
    // loops below read and write whole 32-bit pixels.
    if (raster.format() != QImage::Format_ARGB32) raster = raster.convertToFormat(QImage::Format_ARGB32);
    const int divisor = z == 0 ? 1 : z;
    // Rows y - 1 and y as they were before the filter; row y + 1 is still untouched in place.
    std::vector<quint32> above(w), middle(w);
    std::memcpy(above.data(), raster.constScanLine(0), size_t(w) * 4);
    for (int y = 1; y < h - 1; ++y) {
        quint32* row = reinterpret_cast<quint32*>(raster.scanLine(y));
        std::memcpy(middle.data(), row, size_t(w) * 4);
        const quint32* below = reinterpret_cast<const quint32*>(raster.constScanLine(y + 1));
        const quint32* rows[3] = {above.data(), middle.data(), below};
        for (int x = 1; x < w - 1; ++x) {
            int v[3] = {0, 0, 0};
            for (int ky = 0; ky < 3; ++ky) {
                for (int kx = 0; kx < 3; ++kx) {
                    const int k = ray[size_t(ky * 3 + kx)];
                    if (k == 0) continue;
                    const quint32 p = rows[ky][x + kx - 1];
                    v[0] += k * int((p >> 16) & 0xFF);
                    v[1] += k * int((p >> 8) & 0xFF);
                    v[2] += k * int(p & 0xFF);
                }
            }
            // With the header's kernel, whose weights add up to 1, a flat area of 100 gives 3 ·
            // 100 − 2 · 100 = 100 and keeps its colour.
            quint32 out = row[x] & 0xFF000000u;
            for (int ch = 0; ch < 3; ++ch)
                out |= quint32(std::clamp(v[ch] / divisor, 0, 255)) << (16 - 8 * ch);
            row[x] = out;
        }
        // above now holds row y unfiltered, as the next row needs; the stale middle is overwritten
        // before it is read.
        std::swap(above, middle);
    }
}

} // namespace pellucor
