// Multi-scale Retinex on the luma: log Y minus the log of Y blurred at three scales, averaged,
// then stretched from mean − 1.8 sd … mean + 1.8 sd onto 0…255. Cb and Cr (JPEG full range)
// are kept, so the colour of every pixel is rebuilt around its new luma.

#include "adjustments/EffectBlur.h"
#include "adjustments/EffectRaster.h"
#include "adjustments/PhotoEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pellucor {

namespace {

constexpr double kScales[3] = {2.0, 2.0 + 200.0 / 3, 2.0 + 400.0 / 3};
constexpr double kSpread = 1.8; // standard deviations on either side of the mean

inline float lumaOf(const std::uint8_t* p) {
    return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
}

// log(v + 1) for v in 0…255 from a table in steps of 1/64 with linear interpolation: within 3·10⁻⁵
// of the true value, far below one output level, and several times faster than calling log.
class LogTable {
public:
    LogTable() : m_values(kSteps * 256 + 2) {
        for (std::size_t i = 0; i < m_values.size(); ++i)
            m_values[i] = static_cast<float>(std::log(double(i) / kSteps + 1));
    }
    float operator()(float v) const {
        const float position = std::clamp(v, 0.f, 255.f) * kSteps;
        const int i = static_cast<int>(position);
        return m_values[i] + (position - i) * (m_values[i + 1] - m_values[i]);
    }

private:
    static constexpr int kSteps = 64;
    std::vector<float> m_values;
};

void fillLuma(const QImage& rgb, std::vector<float>& plane) {
    const int w = rgb.width();
    for (int y = 0; y < rgb.height(); ++y) {
        const std::uint8_t* p = rgb.constScanLine(y);
        float* out = plane.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x, p += 3)
            out[x] = lumaOf(p);
    }
}

} // namespace

void retinexLuma(QImage& rgb, const EffectProgress& progress) {
    ensureRgb888(rgb);
    if (rgb.isNull()) return;
    const int w = rgb.width();
    const int h = rgb.height();
    const std::size_t n = static_cast<std::size_t>(w) * h;

    const LogTable logOnePlus;
    std::vector<float> retinex(n), surround(n);
    fillLuma(rgb, retinex);
    for (float& v : retinex)
        v = 3 * logOnePlus(v);
    int step = 0;
    for (double scale : kScales) {
        fillLuma(rgb, surround);
        gaussianBlurPlane(surround.data(), w, h, scale);
        for (std::size_t i = 0; i < n; ++i)
            retinex[i] -= logOnePlus(surround[i]);
        if (progress) progress(25 * ++step);
    }
    surround = {};

    double sum = 0, squares = 0;
    for (float v : retinex) {
        sum += v;
        squares += double(v) * v;
    }
    const double mean = sum / n;
    const double deviation = std::sqrt(std::max(0.0, squares / n - mean * mean));
    if (!(deviation > 1e-9)) { // a flat photo has nothing to stretch
        if (progress) progress(100);
        return;
    }
    const double low = mean - kSpread * deviation;
    const double gain = 255 / (2 * kSpread * deviation);

    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = rgb.scanLine(y);
        const float* r = retinex.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x, p += 3) {
            const double luma = std::clamp(std::trunc((r[x] - low) * gain), 0.0, 255.0);
            const double cb = -0.168736 * p[0] - 0.331264 * p[1] + 0.5 * p[2]; // Cb − 128
            const double cr = 0.5 * p[0] - 0.418688 * p[1] - 0.081312 * p[2];  // Cr − 128
            p[0] = clampByte(roundHalfEven(luma + 1.402 * cr));
            p[1] = clampByte(roundHalfEven(luma - 0.344136 * cb - 0.714136 * cr));
            p[2] = clampByte(roundHalfEven(luma + 1.772 * cb));
        }
    }
    if (progress) progress(100);
}

} // namespace pellucor
