/*
 * Resizes a picture with a separable Hermite filter. tapsFor turns each axis into flat lists of
 * source samples and weights; resampleHermiteRows then filters every source row to the target
 * width, keeping floats, and blends those rows into each target row, which goes to a callback.
 * resampleHermite takes the same path with a callback that rounds each row into an RGB888 picture.
 */
#include "adjustments/EffectResample.h"

#include "adjustments/EffectRaster.h"

#include <cmath>
#include <vector>

namespace pellucor {

namespace {

double hermite(double t) {
    t = std::fabs(t);
    return t < 1 ? (2 * t - 3) * t * t + 1 : 0;
}

// The taps of output sample i lie at positions first[i] up to, but not including, first[i + 1] of
// index and weight, so first holds one entry more than there are samples.
struct Taps {
    std::vector<int> first; // first tap of each output sample in `index`
    std::vector<int> index; // source sample of each tap
    std::vector<float> weight;
};

// The taps of every output sample along one axis, weights normalised to 1.
Taps tapsFor(int sourceSize, int targetSize) {
    Taps taps;
    const double scale = static_cast<double>(targetSize) / sourceSize;
    const double stretch = scale < 1 ? scale : 1.0; // shrinking widens the filter
    const double support = 1.0 / stretch;
    taps.first.reserve(targetSize + 1);
    for (int i = 0; i < targetSize; ++i) {
        taps.first.push_back(static_cast<int>(taps.index.size()));
        // Sample centres lie at half positions. Shrinking 4 samples to 2 gives scale 0.5, support
        // 2 and, for i = 0, a centre of 0.5: samples 0 and 1 weigh 0.84375 each, -1 and 2 weigh
        // 0.15625 each, before the division by their total of 2.
        const double centre = (i + 0.5) / scale - 0.5;
        const int lo = static_cast<int>(std::floor(centre - support));
        const int hi = static_cast<int>(std::ceil(centre + support));
        double total = 0;
        const std::size_t start = taps.weight.size();
        for (int j = lo; j <= hi; ++j) {
            const double w = hermite((j - centre) * stretch);
            if (w <= 0) continue;
            // Taps beyond an edge repeat the edge sample, so one source sample can appear several
            // times for the same output sample.
            taps.index.push_back(std::clamp(j, 0, sourceSize - 1));
            taps.weight.push_back(static_cast<float>(w));
            total += w;
        }
        if (taps.weight.size() == start) { // cannot happen for support ≥ 1, kept for safety
            taps.index.push_back(std::clamp(static_cast<int>(std::lround(centre)), 0, sourceSize - 1));
            taps.weight.push_back(1.f);
            total = 1;
        }
        for (std::size_t k = start; k < taps.weight.size(); ++k)
            taps.weight[k] = static_cast<float>(taps.weight[k] / total);
    }
    taps.first.push_back(static_cast<int>(taps.index.size()));
    return taps;
}

} // namespace

void resampleHermiteRows(const QImage& source, int width, int height,
                         const std::function<void(int y, const float* rgb)>& useRow) {
    if (source.isNull() || width <= 0 || height <= 0) return;
    const QImage src = asRgb888(source);
    const int sw = src.width();
    const int sh = src.height();
    const Taps across = tapsFor(sw, width);
    const Taps down = tapsFor(sh, height);

    // Horizontal pass into floats, one row per source row.
    std::vector<float> mid(static_cast<std::size_t>(width) * 3 * sh);
    for (int y = 0; y < sh; ++y) {
        const std::uint8_t* in = src.constScanLine(y);
        float* out = mid.data() + static_cast<std::size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            float r = 0, g = 0, b = 0;
            for (int k = across.first[x]; k < across.first[x + 1]; ++k) {
                const std::uint8_t* p = in + across.index[k] * 3;
                const float w = across.weight[k];
                r += w * p[0];
                g += w * p[1];
                b += w * p[2];
            }
            out[x * 3] = r;
            out[x * 3 + 1] = g;
            out[x * 3 + 2] = b;
        }
    }

    // One buffer serves all target rows, so the pointer given to useRow holds a row's values only
    // until the next row is built.
    std::vector<float> acc(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        std::fill(acc.begin(), acc.end(), 0.f);
        for (int k = down.first[y]; k < down.first[y + 1]; ++k)
            addScaled(acc.data(), mid.data() + static_cast<std::size_t>(down.index[k]) * width * 3,
                      down.weight[k], width * 3);
        useRow(y, acc.data());
    }
}

QImage resampleHermite(const QImage& source, int width, int height) {
    if (source.isNull() || width <= 0 || height <= 0) return {};
    QImage result(width, height, QImage::Format_RGB888);
    resampleHermiteRows(source, width, height,
                        [&](int y, const float* rgb) { floatsToBytes(rgb, result.scanLine(y), width * 3); });
    return result;
}

} // namespace pellucor
