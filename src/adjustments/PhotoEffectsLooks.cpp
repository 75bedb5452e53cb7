// Looks built from several steps: pencil sketch, bump-mapped relief, aged film.

#include "adjustments/EffectBlend.h"
#include "adjustments/EffectBlur.h"
#include "adjustments/EffectRaster.h"
#include "adjustments/EffectResample.h"
#include "adjustments/PhotoEffects.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pellucor {

void pencilSketch(QImage& rgb) {
    ensureRgb888(rgb);
    const int w = rgb.width();
    const int h = rgb.height();
    std::vector<std::uint8_t> negative(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* p = rgb.constScanLine(y);
        std::uint8_t* n = negative.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x, p += 3)
            n[x] = static_cast<std::uint8_t>(255 - greyOf(p[0], p[1], p[2]));
    }
    gaussianBlurGrey(negative.data(), w, h, 1.0);
    // Colour Dodge of the blurred negative a over the grey b, mixed at opacity 255, for every (a, b).
    std::vector<std::uint8_t> dodge(256 * 256);
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            dodge[a * 256 + b] = static_cast<std::uint8_t>(
                effectOpacityMix(b, effectBlendValue(EffectBlend::ColorDodge, a, b), 255));
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = rgb.scanLine(y);
        const std::uint8_t* n = negative.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x, p += 3)
            p[0] = p[1] = p[2] = dodge[n[x] * 256 + greyOf(p[0], p[1], p[2])];
    }
}

namespace {

// Light falling on a surface whose normal leans by ((i − 128)/128, (j − 128)/128): a cone that is
// brightest where the surface faces the light. The centre would reach 256 and is averaged from its
// diagonal neighbours so that every entry fits a byte.
using LightTable = std::array<std::uint8_t, 256 * 256>;

LightTable makeLightTable() {
    LightTable table{};
    std::array<int, 256 * 256> raw{};
    for (int i = 0; i < 256; ++i) {
        for (int j = 0; j < 256; ++j) {
            const double di = (i - 128) / 128.0;
            const double dj = (j - 128) / 128.0;
            raw[i * 256 + j] = static_cast<int>(256 * std::max(0.0, 1 - std::sqrt(di * di + dj * dj)));
        }
    }
    raw[128 * 256 + 128] = (raw[127 * 256 + 127] + raw[129 * 256 + 129]) >> 1;
    for (std::size_t k = 0; k < raw.size(); ++k)
        table[k] = clampByte(raw[k]);
    return table;
}

} // namespace

void bumpEmboss(QImage& rgb) {
    ensureRgb888(rgb);
    static const LightTable light = makeLightTable();
    const int w = rgb.width();
    const int h = rgb.height();
    if (w == 0 || h == 0) return;
    std::vector<std::uint8_t> height(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* p = rgb.constScanLine(y);
        std::uint8_t* row = height.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x, p += 3)
            row[x] = static_cast<std::uint8_t>(greyOf(p[0], p[1], p[2]));
    }
    // The lamp sits at the centre; its tilt grows towards the edges over the spread
    // (a one-row photo has no vertical spread and gets no vertical tilt).
    const int lightX = w / 2, spreadX = w;
    const int lightY = h / 2, spreadY = h / 2 + h / 4;
    std::vector<int> tiltX(w);
    for (int x = 0; x < w; ++x)
        tiltX[x] = (x - lightX) * 128 / spreadX; // C++ division truncates towards zero
    for (int y = 0; y < h; ++y) {
        const int tiltY = spreadY > 0 ? (y - lightY) * 128 / spreadY : 0;
        const std::uint8_t* above = height.data() + static_cast<std::size_t>(std::max(y - 1, 0)) * w;
        const std::uint8_t* below = height.data() + static_cast<std::size_t>(std::min(y + 1, h - 1)) * w;
        const std::uint8_t* row = height.data() + static_cast<std::size_t>(y) * w;
        std::uint8_t* p = rgb.scanLine(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const int nx =
                std::clamp(row[std::min(x + 1, w - 1)] - row[std::max(x - 1, 0)] - tiltX[x] + 128, 0, 255);
            const int ny = std::clamp(below[x] - above[x] - tiltY + 128, 0, 255);
            p[0] = p[1] = p[2] = light[nx * 256 + ny];
        }
    }
}

void agedPhoto(QImage& rgb, const QImage& texture) {
    ensureRgb888(rgb);
    if (rgb.isNull()) return;
    scaleSaturation(rgb, saturationPercent(-66));
    // Red + 30, blue − 30: applied on its own without a texture, otherwise folded into the
    // multiply tables so that the photo is read once less.
    const int shift[3] = {30, 0, -30};
    if (texture.isNull()) {
        ChannelTable tables[3];
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 256; ++c)
                tables[k][c] = clampByte(c + shift[k]);
        applyChannelTables(rgb, tables[0], tables[1], tables[2]);
        return;
    }
    const std::vector<std::uint8_t> multiply = effectBlendTable(EffectBlend::Multiply, 255);
    std::vector<std::uint8_t> shifted[3];
    for (int k = 0; k < 3; ++k) {
        shifted[k].resize(256 * 256);
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c)
                shifted[k][a * 256 + c] = multiply[a * 256 + clampByte(c + shift[k])];
    }
    // The texture, stretched to the photo, multiplied in row by row as it is resampled.
    const int w = rgb.width();
    std::vector<std::uint8_t> filmRow(static_cast<std::size_t>(w) * 3);
    resampleHermiteRows(texture, w, rgb.height(), [&](int y, const float* film) {
        floatsToBytes(film, filmRow.data(), w * 3);
        std::uint8_t* p = rgb.scanLine(y);
        const std::uint8_t* a = filmRow.data();
        for (int x = 0; x < w; ++x, p += 3, a += 3) {
            p[0] = shifted[0][a[0] * 256 + p[0]];
            p[1] = shifted[1][a[1] * 256 + p[1]];
            p[2] = shifted[2][a[2] * 256 + p[2]];
        }
    });
}

} // namespace pellucor
