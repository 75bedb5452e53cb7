// Operations that look at neighbouring pixels: dithering, thresholding, edges, cells, sharpen, blur.

#include "adjustments/EffectBlur.h"
#include "adjustments/EffectRaster.h"
#include "adjustments/PhotoEffects.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace pellucor {

namespace {

// Copies source row y (clamped to the photo) into `out` with one repeated pixel on either side,
// so 3 × 3 neighbourhoods need no edge tests.
void loadPaddedRow(const QImage& rgb, int y, std::vector<std::uint8_t>& out) {
    const int w = rgb.width();
    const std::uint8_t* p = rgb.constScanLine(std::clamp(y, 0, rgb.height() - 1));
    std::memcpy(out.data() + 3, p, static_cast<std::size_t>(w) * 3);
    std::memcpy(out.data(), p, 3);
    std::memcpy(out.data() + 3 * (w + 1), p + 3 * (w - 1), 3);
}

// Rolling window of three padded source rows around the row being rewritten in place.
class RowWindow {
public:
    explicit RowWindow(const QImage& rgb) : m_image(rgb) {
        for (auto& row : m_rows)
            row.resize(static_cast<std::size_t>(rgb.width() + 2) * 3);
        loadPaddedRow(rgb, -1, m_rows[0]);
        loadPaddedRow(rgb, 0, m_rows[1]);
        loadPaddedRow(rgb, 1, m_rows[2]);
    }
    // Rows y − 1, y, y + 1 of the unmodified photo, as padded rows (pixel x at index 3(x + 1)).
    const std::uint8_t* above() const { return m_rows[m_top].data(); }
    const std::uint8_t* centre() const { return m_rows[(m_top + 1) % 3].data(); }
    const std::uint8_t* below() const { return m_rows[(m_top + 2) % 3].data(); }
    // Moves to row y + 1, where y is the row just finished; call before rewriting row y + 1.
    void advance(int finishedRow) {
        loadPaddedRow(m_image, finishedRow + 2, m_rows[m_top]);
        m_top = (m_top + 1) % 3;
    }

private:
    const QImage& m_image;
    std::array<std::vector<std::uint8_t>, 3> m_rows;
    int m_top = 0;
};

// Otsu's threshold: the level t that best separates grey ≤ t from grey > t.
int otsuThreshold(const QImage& rgb) {
    std::array<std::uint64_t, 256> histogram{};
    const int w = rgb.width();
    for (int y = 0; y < rgb.height(); ++y) {
        const std::uint8_t* p = rgb.constScanLine(y);
        for (int x = 0; x < w; ++x, p += 3)
            ++histogram[greyOf(p[0], p[1], p[2])];
    }
    const double total = static_cast<double>(rgb.width()) * rgb.height();
    double sumAll = 0;
    for (int v = 0; v < 256; ++v)
        sumAll += v * static_cast<double>(histogram[v]);
    double weightLow = 0, sumLow = 0, best = 0;
    int threshold = 127; // a flat photo has no split; mid-grey keeps light and dark apart
    for (int t = 0; t < 255; ++t) {
        weightLow += histogram[t];
        sumLow += t * static_cast<double>(histogram[t]);
        const double weightHigh = total - weightLow;
        if (weightLow == 0 || weightHigh == 0) continue;
        const double meanLow = sumLow / weightLow;
        const double meanHigh = (sumAll - sumLow) / weightHigh;
        const double between = weightLow * weightHigh * (meanLow - meanHigh) * (meanLow - meanHigh);
        if (between > best) {
            best = between;
            threshold = t;
        }
    }
    return threshold;
}

// The speck removal over N pixels of 0/1 bits: a pixel agreeing with at most one of its eight
// neighbours flips. Rows are padded by one bit on either side.
template <int N>
void removeSpecks(const std::uint8_t* __restrict up, const std::uint8_t* __restrict mid,
                  const std::uint8_t* __restrict down, std::uint8_t* __restrict out) {
    for (int x = 0; x < N; ++x) {
        const std::uint8_t white =
            up[x - 1] + up[x] + up[x + 1] + mid[x - 1] + mid[x + 1] + down[x - 1] + down[x] + down[x + 1];
        const std::uint8_t agreeing = mid[x] ? white : 8 - white;
        out[x] = agreeing <= 1 ? 1 - mid[x] : mid[x];
    }
}

void removeSpecksInRow(const std::uint8_t* up, const std::uint8_t* mid, const std::uint8_t* down,
                       std::uint8_t* out, int w) {
    int x = 0;
    for (; x + 16 <= w; x += 16) // fixed-size chunks compile to vector code
        removeSpecks<16>(up + x, mid + x, down + x, out + x);
    for (; x < w; ++x)
        removeSpecks<1>(up + x, mid + x, down + x, out + x);
}

} // namespace

void floydSteinbergDither(QImage& rgb) {
    ensureRgb888(rgb);
    const int w = rgb.width();
    // Errors in whole levels for the current and next row, one guard cell on each side. The 7, 3
    // and 5 sixteenths are truncated and the last share takes the remainder, so no error is lost.
    std::vector<int> current(w + 2, 0), next(w + 2, 0);
    for (int y = 0; y < rgb.height(); ++y) {
        std::fill(next.begin(), next.end(), 0);
        std::uint8_t* p = rgb.scanLine(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const int v = greyOf(p[0], p[1], p[2]) + current[x + 1];
            const int out = v >= 128 ? 255 : 0;
            const int error = v - out;
            const int right = error * 7 / 16, belowLeft = error * 3 / 16, below = error * 5 / 16;
            current[x + 2] += right;
            next[x] += belowLeft;
            next[x + 1] += below;
            next[x + 2] += error - right - belowLeft - below;
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(out);
        }
        current.swap(next);
    }
}

void blackWhiteDenoised(QImage& rgb) {
    ensureRgb888(rgb);
    if (rgb.isNull()) return;
    const int w = rgb.width();
    const int h = rgb.height();
    const int threshold = otsuThreshold(rgb);

    // Bits with a one-pixel border that repeats the edge, so every pixel has eight neighbours.
    const int stride = w + 2;
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride) * (h + 2));
    auto row = [&](int y) { return bits.data() + static_cast<std::size_t>(y + 1) * stride + 1; };
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* p = rgb.constScanLine(y);
        std::uint8_t* b = row(y);
        for (int x = 0; x < w; ++x, p += 3)
            b[x] = greyOf(p[0], p[1], p[2]) > threshold ? 1 : 0;
    }

    // Each pass rewrites the rows in place, keeping copies of the two rows above the one being
    // rewritten as they were before the pass.
    std::vector<std::uint8_t> aboveCopy(stride), centreCopy(stride);
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < h; ++y) {
            row(y)[-1] = row(y)[0];
            row(y)[w] = row(y)[w - 1];
        }
        std::copy_n(row(0) - 1, stride, row(-1) - 1);
        std::copy_n(row(h - 1) - 1, stride, row(h) - 1);
        std::copy_n(row(-1) - 1, stride, aboveCopy.data());
        for (int y = 0; y < h; ++y) {
            std::copy_n(row(y) - 1, stride, centreCopy.data());
            removeSpecksInRow(aboveCopy.data() + 1, centreCopy.data() + 1, row(y + 1), row(y), w);
            aboveCopy.swap(centreCopy);
        }
    }
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = rgb.scanLine(y);
        const std::uint8_t* b = row(y);
        for (int x = 0; x < w; ++x, p += 3)
            p[0] = p[1] = p[2] = b[x] ? 255 : 0;
    }
}

void sobelNegative(QImage& rgb) {
    ensureRgb888(rgb);
    if (rgb.isNull()) return;
    const int w = rgb.width();
    RowWindow window(rgb);
    for (int y = 0; y < rgb.height(); ++y) {
        const std::uint8_t* up = window.above();
        const std::uint8_t* mid = window.centre();
        const std::uint8_t* down = window.below();
        std::uint8_t* out = rgb.scanLine(y);
        for (int i = 3; i < 3 * (w + 1); ++i) { // i runs over channels of padded pixels 1…w
            const int gx =
                (up[i + 3] + 2 * mid[i + 3] + down[i + 3]) - (up[i - 3] + 2 * mid[i - 3] + down[i - 3]);
            const int gy = (down[i - 3] + 2 * down[i] + down[i + 3]) - (up[i - 3] + 2 * up[i] + up[i + 3]);
            const int magnitude = std::min(255, (std::abs(gx) + std::abs(gy)) >> 2);
            out[i - 3] = static_cast<std::uint8_t>(255 - magnitude);
        }
        window.advance(y);
    }
}

void pixelate(QImage& rgb, int cell) {
    ensureRgb888(rgb);
    if (cell <= 0 || rgb.isNull()) return;
    const int w = rgb.width();
    const int h = rgb.height();
    const int offset = cell / 2 + cell % 2;
    const int cellsAcross = (w + cell - 1) / cell;
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(cellsAcross) * 3);
    for (int top = 0; top < h; top += cell) {
        // The sample row may lie inside this band, so every sample is read before any is written.
        const std::uint8_t* sampleRow = rgb.constScanLine(std::min(top + offset, h - 1));
        for (int c = 0; c < cellsAcross; ++c)
            std::memcpy(&samples[c * 3], sampleRow + 3 * std::min(c * cell + offset, w - 1), 3);
        for (int y = top; y < std::min(top + cell, h); ++y) {
            std::uint8_t* p = rgb.scanLine(y);
            for (int x = 0; x < w; ++x, p += 3)
                std::memcpy(p, &samples[(x / cell) * 3], 3);
        }
    }
}

void sharpen(QImage& rgb, int intensity) {
    ensureRgb888(rgb);
    if (intensity == 0 || rgb.isNull()) return;
    const int w = rgb.width();
    RowWindow window(rgb);
    for (int y = 0; y < rgb.height(); ++y) {
        const std::uint8_t* up = window.above();
        const std::uint8_t* mid = window.centre();
        const std::uint8_t* down = window.below();
        std::uint8_t* out = rgb.scanLine(y);
        for (int i = 3; i < 3 * (w + 1); ++i) {
            const int c = mid[i];
            const int laplacian = 4 * c - up[i] - down[i] - mid[i - 3] - mid[i + 3];
            const int tenths = 10 * c + intensity * laplacian + 5; // c + intensity/10 · laplacian, rounded
            out[i - 3] = clampByte(tenths >= 0 ? tenths / 10 : -((-tenths + 9) / 10));
        }
        window.advance(y);
    }
}

void gaussianBlur(QImage& rgb, double sigma) {
    ensureRgb888(rgb);
    gaussianBlurRgb(rgb, sigma);
}

} // namespace pellucor
