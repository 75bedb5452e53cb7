// Tone and colour operations: point operations and the ones that only need whole-photo statistics.

#include "adjustments/EffectRaster.h"
#include "adjustments/PhotoEffects.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pellucor {

namespace {

struct ChannelSums {
    std::uint64_t red = 0, green = 0, blue = 0;
};

ChannelSums channelSums(const QImage& rgb) {
    std::uint64_t sum[3] = {0, 0, 0};
    const int w = rgb.width();
    for (int y = 0; y < rgb.height(); ++y) {
        const std::uint8_t* p = rgb.constScanLine(y);
        std::uint32_t row[3] = {0, 0, 0}; // 3 × 255 × width stays far below 2³²
        for (int x = 0; x < w; ++x, p += 3) {
            row[0] += p[0];
            row[1] += p[1];
            row[2] += p[2];
        }
        for (int k = 0; k < 3; ++k)
            sum[k] += row[k];
    }
    return {sum[0], sum[1], sum[2]};
}

// c → round(c · numerator / denominator), clamped, with the product formed first so that exact
// halves stay exact; a zero denominator leaves the channel as it is.
ChannelTable scaleTable(std::uint64_t numerator, std::uint64_t denominator) {
    ChannelTable table;
    for (int c = 0; c < 256; ++c)
        table[c] = denominator > 0
                       ? clampByte(roundHalfEven(double(c) * double(numerator) / double(denominator)))
                       : static_cast<std::uint8_t>(c);
    return table;
}

} // namespace

void invertColours(QImage& rgb) {
    ensureRgb888(rgb);
    const int n = rgb.width() * 3;
    for (int y = 0; y < rgb.height(); ++y) {
        std::uint8_t* p = rgb.scanLine(y);
        for (int i = 0; i < n; ++i)
            p[i] = static_cast<std::uint8_t>(255 - p[i]);
    }
}

void grayscale(QImage& rgb) {
    ensureRgb888(rgb);
    const int w = rgb.width();
    for (int y = 0; y < rgb.height(); ++y) {
        std::uint8_t* p = rgb.scanLine(y);
        for (int x = 0; x < w; ++x, p += 3)
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(greyOf(p[0], p[1], p[2]));
    }
}

void addBrightness(QImage& rgb, int offset) {
    ensureRgb888(rgb);
    ChannelTable table;
    for (int c = 0; c < 256; ++c)
        table[c] = clampByte(c + offset);
    applyChannelTables(rgb, table, table, table);
}

void contrastAboutMean(QImage& rgb, int amount) {
    ensureRgb888(rgb);
    if (rgb.isNull()) return;
    const double a = std::clamp(amount, -100, 100);
    const double k = a >= 0 ? a / 10 + 1 : 1 - std::sqrt(-a) / 10;
    const ChannelSums sums = channelSums(rgb);
    const double n = static_cast<double>(rgb.width()) * rgb.height();
    auto table = [k](double mean) {
        ChannelTable t;
        for (int c = 0; c < 256; ++c)
            t[c] = clampByte(roundHalfEven((c - mean) * k + mean));
        return t;
    };
    applyChannelTables(rgb, table(sums.red / n), table(sums.green / n), table(sums.blue / n));
}

int saturationPercent(int amount) {
    return std::clamp(amount, -100, 100) + 100;
}

void scaleSaturation(QImage& rgb, int percent) {
    ensureRgb888(rgb);
    percent = std::clamp(percent, 0, 200);
    // In hundredths: Y = (30 R + 59 G + 11 B)/100 and f = percent/100, so
    // 10000·(Y + f(c − Y)) = Y₁₀₀·(100 − percent) + 100·percent·c, an exact integer n.
    // n + kLift stays within 0…18 million, so 32-bit arithmetic is exact; it is then divided by
    // 10000 with halves to even.
    constexpr std::int32_t kLift = 10000 * 1024;
    std::array<std::int32_t, 256> own;
    for (int c = 0; c < 256; ++c)
        own[c] = 100 * percent * c + kLift + 5000;
    const std::int32_t keep = 100 - percent;
    auto channel = [](std::int32_t shifted) {
        const std::uint32_t n = static_cast<std::uint32_t>(shifted);
        std::uint32_t q = n / 10000;
        if (n % 10000 == 0 && (q & 1)) // an exact half, rounded up to an odd number
            --q;
        return clampByte(static_cast<int>(q) - 1024);
    };
    const int w = rgb.width();
    for (int y = 0; y < rgb.height(); ++y) {
        std::uint8_t* p = rgb.scanLine(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const std::int32_t base = (30 * p[0] + 59 * p[1] + 11 * p[2]) * keep;
            p[0] = channel(base + own[p[0]]);
            p[1] = channel(base + own[p[1]]);
            p[2] = channel(base + own[p[2]]);
        }
    }
}

void greyWorldBalance(QImage& rgb) {
    ensureRgb888(rgb);
    if (rgb.isNull()) return;
    // M/m of the means is the same ratio of the sums.
    const ChannelSums s = channelSums(rgb);
    const std::uint64_t top = std::max({s.red, s.green, s.blue});
    applyChannelTables(rgb, scaleTable(top, s.red), scaleTable(top, s.green), scaleTable(top, s.blue));
}

void whiteBalanceFromBrightest(QImage& rgb) {
    ensureRgb888(rgb);
    if (rgb.isNull()) return;
    const int w = rgb.width();
    const int h = rgb.height();
    std::array<std::uint64_t, 766> histogram{};
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* p = rgb.constScanLine(y);
        for (int x = 0; x < w; ++x, p += 3)
            ++histogram[p[0] + p[1] + p[2]];
    }
    // The brightest 1 % (at least one pixel): every pixel at or above the threshold level.
    const std::uint64_t wanted = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(w) * h / 100);
    int threshold = 765;
    for (std::uint64_t seen = histogram[765]; seen < wanted && threshold > 0;)
        seen += histogram[--threshold];

    std::uint64_t sum[3] = {0, 0, 0}, count = 0;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* p = rgb.constScanLine(y);
        for (int x = 0; x < w; ++x, p += 3) {
            if (p[0] + p[1] + p[2] < threshold) continue;
            sum[0] += p[0];
            sum[1] += p[1];
            sum[2] += p[2];
            ++count;
        }
    }
    // 255 / w with w = sum / count.
    applyChannelTables(rgb, scaleTable(255 * count, sum[0]), scaleTable(255 * count, sum[1]),
                       scaleTable(255 * count, sum[2]));
}

namespace {

// Maps a channel through the running sums of its histogram bins raised to `exponent`
// (h⁰ = 1 for every bin, so exponent 0 leaves the channel almost as it was).
ChannelTable equalisationTable(const std::array<std::uint64_t, 256>& histogram, double exponent) {
    std::array<double, 256> running{};
    double total = 0;
    for (int v = 0; v < 256; ++v) {
        total += std::pow(static_cast<double>(histogram[v]), exponent);
        running[v] = total;
    }
    ChannelTable table;
    for (int v = 0; v < 256; ++v)
        table[v] = clampByte(total > 0 ? static_cast<int>(255 * running[v] / total) : v);
    return table;
}

// HSV saturation on 0…255 of every (V, min): (V − min)·255 / V, truncated; 0 for black.
// A table, because a division per pixel would cost more than the rest of the pass.
std::vector<std::uint8_t> hsvSaturationTable() {
    std::vector<std::uint8_t> table(256 * 256, 0);
    for (int v = 1; v < 256; ++v)
        for (int lo = 0; lo <= v; ++lo)
            table[v * 256 + lo] = static_cast<std::uint8_t>((v - lo) * 255 / v);
    return table;
}

} // namespace

void equalizeHsv(QImage& rgb, double valueExponent, double saturationExponent) {
    ensureRgb888(rgb);
    const int w = rgb.width();
    const int h = rgb.height();
    const bool mapSaturation = saturationExponent >= 0;
    const std::vector<std::uint8_t> saturationOf = hsvSaturationTable();
    std::array<std::uint64_t, 256> valueHistogram{}, saturationHistogram{};
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* p = rgb.constScanLine(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const int hi = std::max({p[0], p[1], p[2]});
            const int lo = std::min({p[0], p[1], p[2]});
            ++valueHistogram[hi];
            ++saturationHistogram[saturationOf[hi * 256 + lo]];
        }
    }
    const ChannelTable valueMap = equalisationTable(valueHistogram, valueExponent);
    ChannelTable saturationMap;
    for (int s = 0; s < 256; ++s)
        saturationMap[s] = static_cast<std::uint8_t>(s);
    if (mapSaturation) saturationMap = equalisationTable(saturationHistogram, saturationExponent);

    std::array<float, 256> reciprocal{};
    for (int d = 1; d < 256; ++d)
        reciprocal[d] = 1.f / d;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = rgb.scanLine(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const int hi = std::max({p[0], p[1], p[2]});
            const int lo = std::min({p[0], p[1], p[2]});
            const int value = valueMap[hi];
            if (hi == lo) { // no hue: a grey stays grey
                p[0] = p[1] = p[2] = static_cast<std::uint8_t>(value);
                continue;
            }
            // Same hue: every channel keeps its place between the new minimum and maximum.
            const int saturation = saturationMap[saturationOf[hi * 256 + lo]];
            const float newLo = value - value * saturation / 255.f;
            const float step = (value - newLo) * reciprocal[hi - lo];
            for (int k = 0; k < 3; ++k)
                p[k] = clampByte(roundHalfEven(newLo + step * (p[k] - lo)));
        }
    }
}

} // namespace pellucor
