/*
 * Turns a blend mode and an opacity into lookup tables and applies them to photos.
 * effectBlendValue() computes one channel, effectOpacityMix() weakens the result towards the base,
 * and the composites store the outcome for each of the 256 channel values before touching the
 * raster. A table per pair (a, b) is needed only when the top layer is a picture.
 */
#include "adjustments/EffectBlend.h"

#include "adjustments/EffectRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace pellucor {

int effectBlendValue(EffectBlend blend, int a, int b) {
    int x = 0;
    switch (blend) {
    case EffectBlend::Multiply:
        // The shift divides by 256, so white on white gives 65025 >> 8 = 254.
        x = (a * b) >> 8;
        break;
    case EffectBlend::Screen:
        x = 255 - (255 - a) * (255 - b) / 255;
        break;
    case EffectBlend::Difference:
        x = std::abs(b - a);
        break;
    case EffectBlend::Minimum:
        x = std::min(a, b);
        break;
    case EffectBlend::Overlay:
        x = b >= 128 ? 255 - (((255 - a) * (255 - b)) >> 7) : (a * b) >> 7;
        break;
    case EffectBlend::SoftLight: {
        const double s = a / 255.0;
        const double d = b / 255.0;
        // Both formulas give d at s = ½, so the result does not jump where they meet.
        const double v =
            s >= 0.5 ? std::sqrt(d) * (2 * s - 1) + 2 * d * (1 - s) : d * d * (1 - 2 * s) + 2 * s * d;
        x = static_cast<int>(v * 255);
        break;
    }
    case EffectBlend::Crossfade: {
        const int m = (a * b) / 256;
        const int s = 255 - ((255 - a) * (255 - b)) / 256;
        // b also sets the mix: a = 255, b = 128 gives m = 127, s = 255 and 127 + (128·128 >> 8) =
        // 191.
        x = m + (((s - m) * b) >> 8);
        break;
    }
    case EffectBlend::ColorDodge:
        // The test for 255 avoids a division by zero; a = 128, b = 64 gives 16384 / 127 = 129.
        x = a == 255 ? 255 : std::min(255, (b * 256) / (255 - a));
        break;
    case EffectBlend::ColorBurn:
        x = a == 0 ? 0 : std::max(0, 255 - ((255 - b) * 256) / a);
        break;
    }
    return std::clamp(x, 0, 255);
}

namespace {

int clampOpacity(int opacity) {
    return std::clamp(opacity, 0, 255);
}

} // namespace

std::vector<std::uint8_t> effectBlendTable(EffectBlend blend, int opacity) {
    const int t = clampOpacity(opacity);
    std::vector<std::uint8_t> table(256 * 256);
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            table[a * 256 + b] =
                static_cast<std::uint8_t>(effectOpacityMix(b, effectBlendValue(blend, a, b), t));
    return table;
}

// Top and base are the same pixel here, so a = b = c and one table serves all three channels.
// Difference then always blends to 0: at opacity 128 a value of 200 becomes 100.
void compositeSelf(QImage& photo, EffectBlend blend, int opacity) {
    const int t = clampOpacity(opacity);
    ChannelTable table;
    for (int c = 0; c < 256; ++c)
        table[c] = static_cast<std::uint8_t>(effectOpacityMix(c, effectBlendValue(blend, c, c), t));
    applyChannelTables(photo, table, table, table);
}

void compositeSolid(QImage& photo, int red, int green, int blue, EffectBlend blend, int opacity) {
    const int t = clampOpacity(opacity);
    // Clamped because the blend formulas expect 0…255.
    const int colour[3] = {std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255)};
    ChannelTable tables[3];
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 256; ++c)
            tables[k][c] =
                static_cast<std::uint8_t>(effectOpacityMix(c, effectBlendValue(blend, colour[k], c), t));
    applyChannelTables(photo, tables[0], tables[1], tables[2]);
}

} // namespace pellucor
