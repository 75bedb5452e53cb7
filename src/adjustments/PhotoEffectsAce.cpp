// Automatic colour equalisation (ACE): every pixel is compared with the pixels of a sub-sampled
// copy of the photo; the differences pass through a slope-limited function and are weighted by
// inverse distance; the responses are then stretched to 0…255 per channel.
//
// The response of a pixel depends on its own value v and, smoothly, on where it is. So the
// responses for all 256 values are computed once at every sample position (a node), and each
// pixel blends the responses of its 2 × 2 nearest nodes for its own value: exact in v,
// interpolated in space, and about 3000 times cheaper than comparing every pixel with every sample.

#include "adjustments/EffectRaster.h"
#include "adjustments/PhotoEffects.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace pellucor {

namespace {

constexpr int kSampledSize = 60;     // the sub-sampled copy takes every (W / 60)-th pixel
constexpr double kSlopeDegrees = 20; // slope of the limiting function, as an angle
constexpr double kCut = 0.25;        // the function saturates at ±25 % of the full range
// A tall narrow photo would get far more nodes than W / 60 suggests; beyond this many the step
// grows, which keeps the pairwise work bounded (a 4:3 photo of any orientation stays below it).
constexpr int kMaxNodes = 8000;

struct Grid {
    int step = 1, columns = 1, rows = 1;
    int count() const { return columns * rows; }
};

Grid gridFor(int w, int h) {
    Grid g;
    g.step = std::max(1, w / kSampledSize);
    for (;; ++g.step) {
        g.columns = (w - 1) / g.step + 1;
        g.rows = (h - 1) / g.step + 1;
        if (g.count() <= kMaxNodes) return g;
    }
}

} // namespace

void autoColourEqualization(QImage& rgb, const EffectProgress& progress) {
    ensureRgb888(rgb);
    if (rgb.isNull()) return;
    const int w = rgb.width();
    const int h = rgb.height();
    const Grid grid = gridFor(w, h);
    const int nodes = grid.count();

    // Sample values, channel-major.
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(nodes) * 3);
    for (int j = 0; j < grid.rows; ++j) {
        const std::uint8_t* row = rgb.constScanLine(j * grid.step);
        for (int i = 0; i < grid.columns; ++i)
            for (int c = 0; c < 3; ++c)
                samples[static_cast<std::size_t>(c) * nodes + j * grid.columns + i] =
                    row[i * grid.step * 3 + c];
    }
    // Inverse distance by grid offset (the step is a common factor and cancels out).
    std::vector<double> inverseDistance(static_cast<std::size_t>(grid.columns) * grid.rows, 0.0);
    for (int dj = 0; dj < grid.rows; ++dj)
        for (int di = 0; di < grid.columns; ++di)
            if (di != 0 || dj != 0)
                inverseDistance[dj * grid.columns + di] = 1.0 / std::sqrt(double(di) * di + double(dj) * dj);

    // The limiting function of a difference d (levels): clamp(tan(slope) · d/255, ±cut);
    // linear for |d| ≤ linearReach.
    const double slope = std::tan(kSlopeDegrees * std::numbers::pi / 180) / 255;
    const int linearReach = static_cast<int>(std::floor(kCut / slope));

    // responses[node][channel][v], the mean limited difference between v and the samples.
    std::vector<float> responses(static_cast<std::size_t>(nodes) * 3 * 256);
    std::array<double, 256> weights;
    std::array<double, 257> count, moment; // running sums of weights and of value × weight
    for (int p = 0; p < nodes; ++p) {
        const int pi = p % grid.columns, pj = p / grid.columns;
        for (int c = 0; c < 3; ++c) {
            weights.fill(0.0);
            const std::uint8_t* values = samples.data() + static_cast<std::size_t>(c) * nodes;
            for (int qj = 0; qj < grid.rows; ++qj) {
                const double* rowWeights = inverseDistance.data() + std::abs(qj - pj) * grid.columns;
                const std::uint8_t* rowValues = values + qj * grid.columns;
                for (int qi = 0; qi < grid.columns; ++qi)
                    weights[rowValues[qi]] += rowWeights[std::abs(qi - pi)];
            }
            count[0] = moment[0] = 0;
            for (int u = 0; u < 256; ++u) {
                count[u + 1] = count[u] + weights[u];
                moment[u + 1] = moment[u] + u * weights[u];
            }
            const double total = count[256];
            float* out = responses.data() + (static_cast<std::size_t>(p) * 3 + c) * 256;
            for (int v = 0; v < 256; ++v) {
                if (total <= 0) {
                    out[v] = 0;
                    continue;
                }
                const int lo = std::max(0, v - linearReach);
                const int hi = std::min(255, v + linearReach);
                const double darker = count[lo];              // samples more than the reach below v
                const double lighter = total - count[hi + 1]; // … and above v
                const double near = count[hi + 1] - count[lo];
                const double linear = slope * (v * near - (moment[hi + 1] - moment[lo]));
                out[v] = static_cast<float>((kCut * (darker - lighter) + linear) / total);
            }
        }
        if (progress && p % 256 == 0) progress(60 * p / nodes);
    }

    // Each pixel's place between its 2 × 2 nearest nodes.
    std::vector<int> column0(w), column1(w);
    std::vector<float> columnFraction(w);
    for (int x = 0; x < w; ++x) {
        column0[x] = std::min(x / grid.step, grid.columns - 1);
        column1[x] = std::min(column0[x] + 1, grid.columns - 1);
        columnFraction[x] = column0[x] == column1[x] ? 0.f : float(x - column0[x] * grid.step) / grid.step;
    }
    auto forEachResponse = [&](auto&& use) {
        for (int y = 0; y < h; ++y) {
            const int j0 = std::min(y / grid.step, grid.rows - 1);
            const int j1 = std::min(j0 + 1, grid.rows - 1);
            const float fy = j0 == j1 ? 0.f : float(y - j0 * grid.step) / grid.step;
            std::uint8_t* p = rgb.scanLine(y);
            for (int x = 0; x < w; ++x, p += 3) {
                const float fx = columnFraction[x];
                const float* n00 =
                    responses.data() + static_cast<std::size_t>(j0 * grid.columns + column0[x]) * 768;
                const float* n10 =
                    responses.data() + static_cast<std::size_t>(j0 * grid.columns + column1[x]) * 768;
                const float* n01 =
                    responses.data() + static_cast<std::size_t>(j1 * grid.columns + column0[x]) * 768;
                const float* n11 =
                    responses.data() + static_cast<std::size_t>(j1 * grid.columns + column1[x]) * 768;
                for (int c = 0; c < 3; ++c) {
                    const int v = c * 256 + p[c];
                    const float top = n00[v] + fx * (n10[v] - n00[v]);
                    const float bottom = n01[v] + fx * (n11[v] - n01[v]);
                    use(p, c, top + fy * (bottom - top));
                }
            }
            if (progress && y % 64 == 0) progress(std::min(99, 60 + 40 * y / h));
        }
    };

    float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
    forEachResponse([&](std::uint8_t*, int c, float r) {
        low[c] = std::min(low[c], r);
        high[c] = std::max(high[c], r);
    });
    float scale[3];
    for (int c = 0; c < 3; ++c)
        scale[c] = high[c] - low[c] > 1e-7f ? 255.f / (high[c] - low[c]) : 0.f;
    forEachResponse([&](std::uint8_t* p, int c, float r) {
        if (scale[c] > 0) // a channel without any spread of responses stays as it was
            p[c] = clampByte(roundHalfEven((r - low[c]) * scale[c]));
    });
    if (progress) progress(100);
}

} // namespace pellucor
