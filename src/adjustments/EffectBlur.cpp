#include "adjustments/EffectBlur.h"

#include "adjustments/EffectRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pellucor {

namespace {

struct GaussianPlan {
    bool direct = true;
    std::vector<float> weights; // direct: weight of offsets 0…radius
    int radius = 0;             // direct kernel radius, or the box's whole-sample radius
    float endWeight = 0;        // extended box: weight of the two samples just outside the box
    float norm = 1;             // extended box: 1 / total weight
};

constexpr int kBoxPasses = 3;

GaussianPlan planGaussian(double sigma) {
    GaussianPlan plan;
    if (sigma < 2.0) {
        plan.radius = std::max(1, static_cast<int>(std::ceil(3 * sigma)));
        plan.weights.resize(plan.radius + 1);
        double total = 0;
        for (int k = 0; k <= plan.radius; ++k) {
            plan.weights[k] = static_cast<float>(std::exp(-(k * k) / (2 * sigma * sigma)));
            total += k == 0 ? plan.weights[k] : 2 * plan.weights[k];
        }
        for (float& w : plan.weights)
            w = static_cast<float>(w / total);
        return plan;
    }
    // Extended box (a box of 2r + 1 samples plus two end samples of weight α): its variance
    // r(r+1)(2r+1)/3 + 2α(r+1)² over 2r + 1 + 2α is set to σ²/3 for each of the three passes.
    plan.direct = false;
    const double v = sigma * sigma / kBoxPasses;
    plan.radius = static_cast<int>(std::floor(0.5 * std::sqrt(12 * v + 1) - 0.5));
    const int r = plan.radius;
    const double alpha = (2 * r + 1) * (3 * v - r * (r + 1.0)) / (6 * ((r + 1.0) * (r + 1.0) - v));
    plan.endWeight = static_cast<float>(alpha);
    plan.norm = static_cast<float>(1.0 / (2 * r + 1 + 2 * alpha));
    return plan;
}

// Both directions run the same routine: a buffer of `rows` rows of `stride` floats is filtered down
// its columns, whole rows at a time. For the vertical pass a buffer is a strip of columns; for the
// horizontal pass it is a block of rows stored transposed (one buffer row per pixel column). Rows
// beyond the ends repeat the first or last row. Strides are whole numbers of 8-float chunks, and the
// per-row work runs chunk by chunk on unaliased pointers, which the compiler turns into vector code.

constexpr int kLanes = 8;

int chunksFor(int span) {
    return (span + kLanes - 1) / kLanes;
}

void scaledCopy(float* __restrict out, const float* __restrict in, float w, int chunks) {
    for (int c = 0; c < chunks; ++c, out += kLanes, in += kLanes)
        for (int k = 0; k < kLanes; ++k)
            out[k] = w * in[k];
}

void addPair(float* __restrict out, const float* __restrict a, const float* __restrict b, float w,
             int chunks) {
    for (int c = 0; c < chunks; ++c, out += kLanes, a += kLanes, b += kLanes)
        for (int k = 0; k < kLanes; ++k)
            out[k] += w * (a[k] + b[k]);
}

void addRow(float* __restrict sum, const float* __restrict in, int chunks) {
    for (int c = 0; c < chunks; ++c, sum += kLanes, in += kLanes)
        for (int k = 0; k < kLanes; ++k)
            sum[k] += in[k];
}

// One output row of an extended box, then the running sum moves on by one row.
void boxStep(float* __restrict out, float* __restrict sum, const float* __restrict before,
             const float* __restrict entering, const float* __restrict leaving, float alpha, float norm,
             int chunks) {
    for (int c = 0; c < chunks;
         ++c, out += kLanes, sum += kLanes, before += kLanes, entering += kLanes, leaving += kLanes)
        for (int k = 0; k < kLanes; ++k) {
            out[k] = (sum[k] + alpha * (before[k] + entering[k])) * norm;
            sum[k] += entering[k] - leaving[k];
        }
}

void directColumns(const float* in, float* out, int rows, int stride, const GaussianPlan& plan) {
    const int chunks = stride / kLanes;
    auto row = [&](int y) { return in + static_cast<std::size_t>(std::clamp(y, 0, rows - 1)) * stride; };
    for (int y = 0; y < rows; ++y) {
        float* o = out + static_cast<std::size_t>(y) * stride;
        scaledCopy(o, row(y), plan.weights[0], chunks);
        for (int k = 1; k <= plan.radius; ++k)
            addPair(o, row(y - k), row(y + k), plan.weights[k], chunks);
    }
}

// Float sums: over a 4000-pixel line the rounding drift stays below 0.001 of a level.
void boxColumns(const float* in, float* out, int rows, int stride, const GaussianPlan& plan, float* sum) {
    const int chunks = stride / kLanes;
    const int r = plan.radius;
    auto row = [&](int y) { return in + static_cast<std::size_t>(std::clamp(y, 0, rows - 1)) * stride; };
    std::fill(sum, sum + stride, 0.f);
    for (int k = -r; k <= r; ++k)
        addRow(sum, row(k), chunks);
    for (int y = 0; y < rows; ++y)
        boxStep(out + static_cast<std::size_t>(y) * stride, sum, row(y - r - 1), row(y + r + 1), row(y - r),
                plan.endWeight, plan.norm, chunks);
}

// Blurs the buffer in `a` (result left in `a`), using `b` as scratch.
void blurColumns(std::vector<float>& a, std::vector<float>& b, int rows, int stride, const GaussianPlan& plan,
                 std::vector<float>& sum) {
    if (plan.direct) {
        directColumns(a.data(), b.data(), rows, stride, plan);
    } else {
        boxColumns(a.data(), b.data(), rows, stride, plan, sum.data());
        boxColumns(b.data(), a.data(), rows, stride, plan, sum.data());
        boxColumns(a.data(), b.data(), rows, stride, plan, sum.data());
    }
    a.swap(b);
}

// Vertical strips and horizontal blocks hold this many floats per buffer row: a buffer for a
// 4000-pixel line is 1.5 MB and stays in the second-level cache.
constexpr int kSpanFloats = 96;
constexpr int kTransposeTile = 64;

// Bytes of `Channels` interleaved values per pixel, rows `bytesPerLine` apart.
template <int Channels>
void blurBytes(std::uint8_t* data, int w, int h, qsizetype bytesPerLine, double sigma) {
    const GaussianPlan plan = planGaussian(sigma);
    const std::size_t longest = static_cast<std::size_t>(std::max(w, h));
    std::vector<float> a(longest * kSpanFloats), b(a.size()), sum(kSpanFloats);
    auto line = [&](int y) { return data + static_cast<std::size_t>(y) * bytesPerLine; };

    // Horizontal: blocks of rows, transposed so that buffer row x holds pixel x of every row,
    // in tiles of pixel columns so that the buffer rows being written stay in cache.
    const int blockRows = kSpanFloats / Channels;
    for (int y0 = 0; y0 < h; y0 += blockRows) {
        const int rows = std::min(blockRows, h - y0);
        const int stride = chunksFor(rows * Channels) * kLanes;
        for (int x0 = 0; x0 < w; x0 += kTransposeTile) {
            const int x1 = std::min(w, x0 + kTransposeTile);
            for (int r = 0; r < rows; ++r) {
                const std::uint8_t* p = line(y0 + r) + x0 * Channels;
                float* column = a.data() + static_cast<std::size_t>(x0) * stride + r * Channels;
                for (int x = x0; x < x1; ++x, p += Channels, column += stride)
                    for (int c = 0; c < Channels; ++c)
                        column[c] = p[c];
            }
        }
        blurColumns(a, b, w, stride, plan, sum);
        for (int x0 = 0; x0 < w; x0 += kTransposeTile) {
            const int x1 = std::min(w, x0 + kTransposeTile);
            for (int r = 0; r < rows; ++r) {
                std::uint8_t* p = line(y0 + r) + x0 * Channels;
                const float* column = a.data() + static_cast<std::size_t>(x0) * stride + r * Channels;
                for (int x = x0; x < x1; ++x, p += Channels, column += stride)
                    for (int c = 0; c < Channels; ++c)
                        p[c] = toByte(column[c]);
            }
        }
    }

    // Vertical: strips of columns.
    const int stripPixels = kSpanFloats / Channels;
    for (int x0 = 0; x0 < w; x0 += stripPixels) {
        const int span = std::min(stripPixels, w - x0) * Channels;
        const int stride = chunksFor(span) * kLanes;
        for (int y = 0; y < h; ++y)
            bytesToFloats(line(y) + x0 * Channels, a.data() + static_cast<std::size_t>(y) * stride, span);
        blurColumns(a, b, h, stride, plan, sum);
        for (int y = 0; y < h; ++y)
            floatsToBytes(a.data() + static_cast<std::size_t>(y) * stride, line(y) + x0 * Channels, span);
    }
}

} // namespace

void gaussianBlurRgb(QImage& rgb, double sigma) {
    if (!(sigma > 0) || rgb.isNull()) return;
    blurBytes<3>(rgb.bits(), rgb.width(), rgb.height(), rgb.bytesPerLine(), sigma);
}

void gaussianBlurGrey(std::uint8_t* plane, int width, int height, double sigma) {
    if (!(sigma > 0) || width <= 0 || height <= 0) return;
    blurBytes<1>(plane, width, height, width, sigma);
}

void gaussianBlurPlane(float* plane, int width, int height, double sigma) {
    if (!(sigma > 0) || width <= 0 || height <= 0) return;
    const GaussianPlan plan = planGaussian(sigma);
    const std::size_t longest = static_cast<std::size_t>(std::max(width, height));
    std::vector<float> a(longest * kSpanFloats), b(a.size()), sum(kSpanFloats);
    auto row = [&](int y) { return plane + static_cast<std::size_t>(y) * width; };

    for (int y0 = 0; y0 < height; y0 += kSpanFloats) {
        const int rows = std::min(kSpanFloats, height - y0);
        const int stride = chunksFor(rows) * kLanes;
        for (int x0 = 0; x0 < width; x0 += kTransposeTile) {
            const int x1 = std::min(width, x0 + kTransposeTile);
            for (int r = 0; r < rows; ++r) {
                const float* in = row(y0 + r);
                for (int x = x0; x < x1; ++x)
                    a[static_cast<std::size_t>(x) * stride + r] = in[x];
            }
        }
        blurColumns(a, b, width, stride, plan, sum);
        for (int x0 = 0; x0 < width; x0 += kTransposeTile) {
            const int x1 = std::min(width, x0 + kTransposeTile);
            for (int r = 0; r < rows; ++r) {
                float* out = row(y0 + r);
                for (int x = x0; x < x1; ++x)
                    out[x] = a[static_cast<std::size_t>(x) * stride + r];
            }
        }
    }

    for (int x0 = 0; x0 < width; x0 += kSpanFloats) {
        const int span = std::min(kSpanFloats, width - x0);
        const int stride = chunksFor(span) * kLanes;
        for (int y = 0; y < height; ++y)
            std::copy(row(y) + x0, row(y) + x0 + span, a.data() + static_cast<std::size_t>(y) * stride);
        blurColumns(a, b, height, stride, plan, sum);
        for (int y = 0; y < height; ++y) {
            const float* s = a.data() + static_cast<std::size_t>(y) * stride;
            std::copy(s, s + span, row(y) + x0);
        }
    }
}

} // namespace pellucor
