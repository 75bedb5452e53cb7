// Automatic local tone enhancement. The luma is taken to linear light (gamma 2.2) and smoothed at
// two scales (σ = 3 and 1.5); their mean, back in gamma space, is the local base b. The base is
// lifted in the shadows and lowered in the highlights (b^(1 + s(2b − 1)), s = 0.35), the detail
// around it is raised by 1 + s, and every pixel's colour follows its luma. The saturation rule with
// factor 0.8 finishes. The smoothing repeats the border pixels, which is what padding the photo on
// the right and bottom before smoothing and cutting the pad off afterwards amounts to.

#include "adjustments/EffectBlur.h"
#include "adjustments/EffectRaster.h"
#include "adjustments/PhotoEffects.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace pellucor {

namespace {

constexpr double kStrength = 0.35;
constexpr double kGamma = 2.2;
constexpr double kScales[2] = {3.0, 1.5};
constexpr int kFinalSaturationPercent = 80;

// Luma × 1000 in integers, so the linear-light value comes from a table.
inline int lumaMilli(const std::uint8_t* p) {
    return 299 * p[0] + 587 * p[1] + 114 * p[2];
}
constexpr int kLumaMilliMax = 255000;

} // namespace

void localToneEnhancement(QImage& rgb, const EffectProgress& progress) {
    ensureRgb888(rgb);
    if (rgb.isNull()) return;
    const int w = rgb.width();
    const int h = rgb.height();
    const std::size_t n = static_cast<std::size_t>(w) * h;

    std::vector<float> linear(kLumaMilliMax + 1);
    for (int i = 0; i <= kLumaMilliMax; ++i)
        linear[i] = static_cast<float>(std::pow(i / double(kLumaMilliMax), kGamma));

    std::vector<float> coarse(n), fine(n);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* p = rgb.constScanLine(y);
        float* a = coarse.data() + static_cast<std::size_t>(y) * w;
        float* b = fine.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x, p += 3)
            a[x] = b[x] = linear[lumaMilli(p)];
    }
    if (progress) progress(10);
    gaussianBlurPlane(coarse.data(), w, h, kScales[0]);
    if (progress) progress(35);
    gaussianBlurPlane(fine.data(), w, h, kScales[1]);
    if (progress) progress(60);

    const float inverseGamma = static_cast<float>(1 / kGamma);
    const float strength = static_cast<float>(kStrength);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = rgb.scanLine(y);
        const float* a = coarse.data() + static_cast<std::size_t>(y) * w;
        const float* b = fine.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x, p += 3) {
            const float luma = lumaMilli(p) / float(kLumaMilliMax);
            const float base = std::pow(std::max(0.f, 0.5f * (a[x] + b[x])), inverseGamma);
            const float toned = base > 0 ? std::pow(base, 1 + strength * (2 * base - 1)) : 0.f;
            const float result = std::clamp(toned + (1 + strength) * (luma - base), 0.f, 1.f);
            if (luma > 0) {
                const float gain = result / luma;
                for (int c = 0; c < 3; ++c)
                    p[c] = clampByte(static_cast<int>(p[c] * gain + 0.5f));
            } else {
                p[0] = p[1] = p[2] = clampByte(static_cast<int>(result * 255 + 0.5f));
            }
        }
    }
    if (progress) progress(90);
    scaleSaturation(rgb, kFinalSaturationPercent);
    if (progress) progress(100);
}

} // namespace pellucor
