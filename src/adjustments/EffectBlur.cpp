#include "adjustments/EffectBlur.h"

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
    double endWeight = 0;       // extended box: weight of the two samples just outside the box
    double norm = 1;            // extended box: 1 / total weight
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
    plan.endWeight = (2 * r + 1) * (3 * v - r * (r + 1.0)) / (6 * ((r + 1.0) * (r + 1.0) - v));
    plan.norm = 1.0 / (2 * r + 1 + 2 * plan.endWeight);
    return plan;
}

inline int clampIndex(int i, int n) { return i < 0 ? 0 : (i >= n ? n - 1 : i); }

// One line of n samples, `stride` floats apart (interleaved channels), from `in` to `out`.
void directLine(const float* in, float* out, int n, int stride, const GaussianPlan& plan) {
    const int r = plan.radius;
    const float* w = plan.weights.data();
    for (int i = 0; i < n; ++i) {
        float acc = w[0] * in[i * stride];
        if (i >= r && i + r < n) {
            for (int k = 1; k <= r; ++k)
                acc += w[k] * (in[(i - k) * stride] + in[(i + k) * stride]);
        } else {
            for (int k = 1; k <= r; ++k)
                acc += w[k] * (in[clampIndex(i - k, n) * stride] + in[clampIndex(i + k, n) * stride]);
        }
        out[i * stride] = acc;
    }
}

void boxLine(const float* in, float* out, int n, int stride, const GaussianPlan& plan) {
    const int r = plan.radius;
    double sum = 0;
    for (int k = -r; k <= r; ++k)
        sum += in[clampIndex(k, n) * stride];
    for (int i = 0; i < n; ++i) {
        const float entering = in[clampIndex(i + r + 1, n) * stride];
        const float before = in[clampIndex(i - r - 1, n) * stride];
        out[i * stride] = static_cast<float>((sum + plan.endWeight * (before + entering)) * plan.norm);
        sum += entering - in[clampIndex(i - r, n) * stride];
    }
}

// Blurs `channels` interleaved lines of n pixels held in `line`; `scratch` has the same size.
void blurLine(std::vector<float>& line, std::vector<float>& scratch, int n, int channels,
              const GaussianPlan& plan) {
    for (int c = 0; c < channels; ++c) {
        if (plan.direct) {
            directLine(line.data() + c, scratch.data() + c, n, channels, plan);
        } else {
            boxLine(line.data() + c, scratch.data() + c, n, channels, plan);
            boxLine(scratch.data() + c, line.data() + c, n, channels, plan);
            boxLine(line.data() + c, scratch.data() + c, n, channels, plan);
        }
    }
    line.swap(scratch);
}

// Vertical passes over a strip of `rows` rows of `span` floats each: the same filters as the
// lines, run on whole rows at once so the inner loops stream and vectorise.
void directColumns(const float* in, float* out, int rows, int span, const GaussianPlan& plan) {
    const int r = plan.radius;
    for (int y = 0; y < rows; ++y) {
        float* o = out + static_cast<std::size_t>(y) * span;
        const float* centre = in + static_cast<std::size_t>(y) * span;
        const float w0 = plan.weights[0];
        for (int s = 0; s < span; ++s)
            o[s] = w0 * centre[s];
        for (int k = 1; k <= r; ++k) {
            const float wk = plan.weights[k];
            const float* up = in + static_cast<std::size_t>(clampIndex(y - k, rows)) * span;
            const float* down = in + static_cast<std::size_t>(clampIndex(y + k, rows)) * span;
            for (int s = 0; s < span; ++s)
                o[s] += wk * (up[s] + down[s]);
        }
    }
}

void boxColumns(const float* in, float* out, int rows, int span, const GaussianPlan& plan,
                std::vector<double>& sum) {
    const int r = plan.radius;
    const double alpha = plan.endWeight;
    const double norm = plan.norm;
    auto row = [&](int y) { return in + static_cast<std::size_t>(clampIndex(y, rows)) * span; };
    std::fill(sum.begin(), sum.begin() + span, 0.0);
    for (int k = -r; k <= r; ++k) {
        const float* src = row(k);
        for (int s = 0; s < span; ++s)
            sum[s] += src[s];
    }
    for (int y = 0; y < rows; ++y) {
        const float* entering = row(y + r + 1);
        const float* before = row(y - r - 1);
        const float* leaving = row(y - r);
        float* o = out + static_cast<std::size_t>(y) * span;
        for (int s = 0; s < span; ++s) {
            o[s] = static_cast<float>((sum[s] + alpha * (before[s] + entering[s])) * norm);
            sum[s] += entering[s] - leaving[s];
        }
    }
}

// Blurs a strip in `a` (result left in `a`), using `b` as scratch.
void blurColumns(std::vector<float>& a, std::vector<float>& b, int rows, int span, const GaussianPlan& plan,
                 std::vector<double>& sum) {
    if (plan.direct) {
        directColumns(a.data(), b.data(), rows, span, plan);
    } else {
        boxColumns(a.data(), b.data(), rows, span, plan, sum);
        boxColumns(b.data(), a.data(), rows, span, plan, sum);
        boxColumns(a.data(), b.data(), rows, span, plan, sum);
    }
    a.swap(b);
}

// Columns are processed in strips this many floats wide: a strip of a 12 MP photo fits the cache.
constexpr int kStripFloats = 384;

inline std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(v <= 0.f ? 0 : (v >= 255.f ? 255 : static_cast<int>(v + 0.5f)));
}

} // namespace

void gaussianBlurRgb(QImage& rgb, double sigma) {
    if (!(sigma > 0) || rgb.isNull())
        return;
    const GaussianPlan plan = planGaussian(sigma);
    const int w = rgb.width();
    const int h = rgb.height();

    std::vector<float> line(static_cast<std::size_t>(w) * 3), lineScratch(line.size());
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = rgb.scanLine(y);
        for (int i = 0; i < w * 3; ++i)
            line[i] = p[i];
        blurLine(line, lineScratch, w, 3, plan);
        for (int i = 0; i < w * 3; ++i)
            p[i] = toByte(line[i]);
    }

    const int stripPixels = kStripFloats / 3;
    std::vector<float> strip(static_cast<std::size_t>(kStripFloats) * h), stripScratch(strip.size());
    std::vector<double> sum(kStripFloats);
    for (int x0 = 0; x0 < w; x0 += stripPixels) {
        const int span = std::min(stripPixels, w - x0) * 3;
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* p = rgb.constScanLine(y) + x0 * 3;
            float* s = strip.data() + static_cast<std::size_t>(y) * span;
            for (int i = 0; i < span; ++i)
                s[i] = p[i];
        }
        blurColumns(strip, stripScratch, h, span, plan, sum);
        for (int y = 0; y < h; ++y) {
            std::uint8_t* p = rgb.scanLine(y) + x0 * 3;
            const float* s = strip.data() + static_cast<std::size_t>(y) * span;
            for (int i = 0; i < span; ++i)
                p[i] = toByte(s[i]);
        }
    }
}

void gaussianBlurPlane(float* plane, int width, int height, double sigma) {
    if (!(sigma > 0) || width <= 0 || height <= 0)
        return;
    const GaussianPlan plan = planGaussian(sigma);

    std::vector<float> line(width), lineScratch(width);
    for (int y = 0; y < height; ++y) {
        float* row = plane + static_cast<std::size_t>(y) * width;
        std::copy(row, row + width, line.begin());
        blurLine(line, lineScratch, width, 1, plan);
        std::copy(line.begin(), line.end(), row);
    }

    std::vector<float> strip(static_cast<std::size_t>(kStripFloats) * height), stripScratch(strip.size());
    std::vector<double> sum(kStripFloats);
    for (int x0 = 0; x0 < width; x0 += kStripFloats) {
        const int span = std::min(kStripFloats, width - x0);
        for (int y = 0; y < height; ++y) {
            const float* row = plane + static_cast<std::size_t>(y) * width + x0;
            std::copy(row, row + span, strip.data() + static_cast<std::size_t>(y) * span);
        }
        blurColumns(strip, stripScratch, height, span, plan, sum);
        for (int y = 0; y < height; ++y) {
            const float* s = strip.data() + static_cast<std::size_t>(y) * span;
            std::copy(s, s + span, plane + static_cast<std::size_t>(y) * width + x0);
        }
    }
}

} // namespace pellucor
