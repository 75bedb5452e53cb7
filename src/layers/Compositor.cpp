#include "layers/Compositor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace pellucor {
namespace {

constexpr double kFix = 4294967296.0; // 32.32 fixed point: fractions stay exact over long rows

// Alpha and green in one 64-bit word, red and blue in another, 32-bit lanes: a pixel times a
// 16-bit weight, summed over four taps, still fits each lane.
inline std::uint64_t laneAG(quint32 p) {
    return (static_cast<std::uint64_t>(p >> 24) << 32) | ((p >> 8) & 0xFFu);
}
inline std::uint64_t laneRB(quint32 p) {
    return (static_cast<std::uint64_t>((p >> 16) & 0xFFu) << 32) | (p & 0xFFu);
}

[[gnu::always_inline]] inline quint32 mix4(quint32 p00, quint32 p10, quint32 p01, quint32 p11, quint32 fx,
                                           quint32 fy) {
    const quint32 a00 = p00 >> 24, a10 = p10 >> 24, a01 = p01 >> 24, a11 = p11 >> 24;
    if ((a00 | a10 | a01 | a11) == 0) return 0; // wholly transparent: common in the gaps of a tiling canvas
    const quint32 w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
    if (a00 == a10 && a00 == a01 && a00 == a11) {
        // Equal alphas: the alpha-weighted mean reduces to the plain one.
        constexpr std::uint64_t half = (std::uint64_t{32768} << 32) | 32768;
        const std::uint64_t ag =
            laneAG(p00) * w00 + laneAG(p10) * w10 + laneAG(p01) * w01 + laneAG(p11) * w11 + half;
        const std::uint64_t rb =
            laneRB(p00) * w00 + laneRB(p10) * w10 + laneRB(p01) * w01 + laneRB(p11) * w11 + half;
        return static_cast<quint32>(((ag >> 48) & 0xFF) << 24 | ((rb >> 48) & 0xFF) << 16 |
                                    ((ag >> 16) & 0xFF) << 8 | ((rb >> 16) & 0xFF));
    }
    // Alpha-weighted: k = w·a per tap (below 2^24), so every channel sum fits 64 bits easily.
    const std::uint64_t k00 = std::uint64_t{w00} * a00, k10 = std::uint64_t{w10} * a10,
                        k01 = std::uint64_t{w01} * a01, k11 = std::uint64_t{w11} * a11;
    const std::uint64_t sa = k00 + k10 + k01 + k11;
    if (sa == 0) return 0;
    const quint32 alpha = static_cast<quint32>((sa + 32768) >> 16);
    // (sum + sa/2) div sa for each channel through one reciprocal; the estimate is corrected to
    // the exact quotient, so the result equals integer division.
    const double inverse = 1.0 / static_cast<double>(sa);
    auto channel = [&](int shift) {
        const std::uint64_t num = k00 * ((p00 >> shift) & 0xFF) + k10 * ((p10 >> shift) & 0xFF) +
                                  k01 * ((p01 >> shift) & 0xFF) + k11 * ((p11 >> shift) & 0xFF) + sa / 2;
        std::uint64_t q = static_cast<std::uint64_t>(static_cast<double>(num) * inverse);
        if (q * sa > num)
            --q;
        else if ((q + 1) * sa <= num)
            ++q;
        return static_cast<quint32>(q);
    };
    return alpha << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
}

// Fixed-point sample position (32.32, measured from pixel centres).
inline quint32 sampleFixed(const quint32* bits, qsizetype stride, int w, int h, std::int64_t su,
                           std::int64_t sv) {
    const int x0 = static_cast<int>(su >> 32);
    const int y0 = static_cast<int>(sv >> 32);
    const quint32 fx = static_cast<quint32>((su >> 24) & 0xFF);
    const quint32 fy = static_cast<quint32>((sv >> 24) & 0xFF);
    if (static_cast<unsigned>(x0) < static_cast<unsigned>(w - 1) &&
        static_cast<unsigned>(y0) < static_cast<unsigned>(h - 1)) {
        const quint32* row = bits + y0 * stride + x0;
        return mix4(row[0], row[1], row[stride], row[stride + 1], fx, fy);
    }
    auto at = [&](int x, int y) -> quint32 {
        return (x >= 0 && y >= 0 && x < w && y < h) ? bits[y * stride + x] : 0u;
    };
    return mix4(at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx, fy);
}

// Narrows [lo, hi) to the i for which low < a + b·i < high. A position or angle that is no
// number leaves nothing.
void narrow(double a, double b, double low, double high, int& lo, int& hi) {
    if (!std::isfinite(a) || !std::isfinite(b)) {
        hi = lo;
        return;
    }
    if (std::abs(b) < 1e-12) {
        if (!(a > low && a < high)) hi = lo;
        return;
    }
    double i1 = (low - a) / b, i2 = (high - a) / b;
    if (i1 > i2) std::swap(i1, i2);
    // One pixel of slack on each side: the sampler itself answers 0 off the raster.
    lo = std::max(lo, static_cast<int>(std::clamp(std::floor(i1), -1e9, 1e9)));
    hi = std::min(hi, static_cast<int>(std::clamp(std::ceil(i2) + 1, -1e9, 1e9)));
}

// The part of [areaLo, areaHi] between first and last, which are target pixel positions in
// double: they are compared before any cast, so a layer placed far off the photo (or at a
// position that is no number) reaches nothing instead of overflowing an int.
bool reach(double first, double last, int areaLo, int areaHi, int& lo, int& hi) {
    if (!(first <= areaHi && last >= areaLo)) return false;
    lo = first > areaLo ? static_cast<int>(first) : areaLo;
    hi = last < areaHi ? static_cast<int>(last) : areaHi;
    return lo <= hi;
}

} // namespace

quint32 sampleBilinear(const QImage& raster, double su, double sv) {
    if (raster.isNull()) return 0;
    const auto* bits = reinterpret_cast<const quint32*>(raster.constBits());
    const qsizetype stride = raster.bytesPerLine() / 4;
    return sampleFixed(bits, stride, raster.width(), raster.height(), std::llround(su * kFix),
                       std::llround(sv * kFix));
}

QRect paintPhotoNearest(QImage& target, const QImage& photo, QPointF origin, double scale) {
    target.fill(0);
    if (photo.isNull() || scale <= 0) return {};
    const int tw = target.width(), th = target.height();
    const int pw = photo.width(), ph = photo.height();
    std::vector<int> columns(static_cast<size_t>(tw));
    int left = tw, right = -1;
    for (int i = 0; i < tw; ++i) {
        const int x = static_cast<int>(std::floor((i + 0.5 + origin.x()) / scale));
        columns[static_cast<size_t>(i)] = x;
        if (x >= 0 && x < pw) {
            left = std::min(left, i);
            right = std::max(right, i);
        }
    }
    int top = th, bottom = -1;
    for (int j = 0; j < th; ++j) {
        const int y = static_cast<int>(std::floor((j + 0.5 + origin.y()) / scale));
        if (y < 0 || y >= ph) continue;
        top = std::min(top, j);
        bottom = std::max(bottom, j);
        const auto* src = reinterpret_cast<const quint32*>(photo.constScanLine(y));
        auto* dst = reinterpret_cast<quint32*>(target.scanLine(j));
        if (scale == 1.0 && right >= left) {
            std::copy(src + columns[static_cast<size_t>(left)], src + columns[static_cast<size_t>(right)] + 1,
                      dst + left);
            continue;
        }
        for (int i = left; i <= right; ++i)
            dst[i] = src[columns[static_cast<size_t>(i)]];
    }
    if (right < left || bottom < top) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void compositeLayer(QImage& target, const QRect& clip, QPointF origin, double scale, const TRotLayer& layer,
                    int reduction) {
    if (layer.Bitmap.isNull() || layer.MasterAlpha <= 0 || !layer.Combine || scale <= 0) return;
    const QImage& raster = reduction > 1 ? layer.reducedBitmap(reduction) : layer.Bitmap;
    const double f = reduction > 1 ? reduction : 1.0;
    const QRect area = clip.intersected(target.rect());
    if (area.isEmpty()) return;

    // Target rows and columns the turned raster can reach.
    const QRectF bounds = layer.photoBounds();
    int jMin = 0, jMax = -1, iMinBox = 0, iMaxBox = -1;
    if (!reach(std::floor(bounds.top() * scale - origin.y()) - 1,
               std::ceil(bounds.bottom() * scale - origin.y()) + 1, area.top(), area.bottom(), jMin, jMax) ||
        !reach(std::floor(bounds.left() * scale - origin.x()) - 1,
               std::ceil(bounds.right() * scale - origin.x()) + 1, area.left(), area.right(), iMinBox,
               iMaxBox))
        return;

    const double theta = layer.Angle * std::numbers::pi / 180.0;
    const double c = std::cos(theta), s = std::sin(theta);
    // Sample position (from pixel centres) of target pixel (i, j):
    //   su = ((X − Px)·c − (Y − Py)·s + Cx) / f − 0.5, sv = ((X − Px)·s + (Y − Py)·c + Cy) / f − 0.5,
    // with X = (i + 0.5 + ox) / scale, Y = (j + 0.5 + oy) / scale and f the reduction.
    const double dsuDi = c / (scale * f), dsvDi = s / (scale * f);
    const int w = raster.width(), h = raster.height();
    const auto* bits = reinterpret_cast<const quint32*>(raster.constBits());
    const qsizetype stride = raster.bytesPerLine() / 4;
    const std::int64_t stepU = std::llround(dsuDi * kFix), stepV = std::llround(dsvDi * kFix);

    // The target is walked in vertical strips: a turned raster is read along slanted lines, and a
    // narrow strip keeps the raster rows (and their pages) of one target row for the next.
    constexpr int kStrip = 128;
    thread_local std::vector<quint32> span;
    span.resize(kStrip);
    auto* targetBits = reinterpret_cast<quint32*>(target.bits());
    const qsizetype targetStride = target.bytesPerLine() / 4;

    for (int strip = iMinBox; strip <= iMaxBox; strip += kStrip) {
        const int stripEnd = std::min(iMaxBox + 1, strip + kStrip);
        for (int j = jMin; j <= jMax; ++j) {
            const double y = (j + 0.5 + origin.y()) / scale - layer.Position.Y;
            const double x0 = (0.5 + origin.x()) / scale - layer.Position.X; // i = 0
            const double a = (x0 * c - y * s + layer.BitmapCenter.X) / f - 0.5;
            const double b = (x0 * s + y * c + layer.BitmapCenter.Y) / f - 0.5;
            int lo = strip, hi = stripEnd;
            narrow(a, dsuDi, -1.0, w, lo, hi);
            narrow(b, dsvDi, -1.0, h, lo, hi);
            if (lo >= hi) continue;
            std::int64_t su = std::llround((a + lo * dsuDi) * kFix);
            std::int64_t sv = std::llround((b + lo * dsvDi) * kFix);
            const int count = hi - lo;
            quint32* out = span.data();
            for (int k = 0; k < count; ++k, su += stepU, sv += stepV)
                out[k] = sampleFixed(bits, stride, w, h, su, sv);
            layer.Combine(out, targetBits + j * targetStride + lo, count, layer.MasterAlpha);
        }
    }
}

} // namespace pellucor
