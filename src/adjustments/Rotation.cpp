/*
 * Turns pictures by pulling: for each output pixel the source position that lands there is worked
 * out, so the result has no holes. rotatePicture brings the picture to four-byte colour or
 * one-byte grey, folds the angle, then copies pixels for quarter turns or resamples for other
 * angles. rotatedSize gives the output dimensions that the resampling relies on. applyRotation
 * runs the same flips and turn over a photo and its optional mask, so the two stay aligned.
 */
#include "adjustments/Rotation.h"

#include "platform/Error.h"
#include "platform/ImageCodec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace pellucor {
namespace {

// The angle folded into [0, 360).
double normalised(double angle) {
    // fmod keeps the sign of its argument, so −450 gives −90 here and the next line makes it 270.
    double a = std::fmod(angle, 360.0);
    if (a < 0) a += 360.0;
    return a;
}

// Works for quarters 1 to 3. For a 3 x 2 source and one quarter the output is 2 x 3, and its pixel
// (0, 0) reads source (2, 0): the top right corner moves to the top left.
template <int Bpp> QImage quarterTurn(const QImage& src, int quarters) {
    const int w = src.width(), h = src.height();
    const bool swap = quarters % 2 == 1;
    QImage out(swap ? h : w, swap ? w : h, src.format());
    for (int y = 0; y < out.height(); ++y) {
        uchar* dst = out.scanLine(y);
        for (int x = 0, xEnd = out.width(); x < xEnd; ++x) {
            int sx = 0, sy = 0;
            switch (quarters) {
            case 1: // counter-clockwise
                sx = w - 1 - y;
                sy = x;
                break;
            case 2:
                sx = w - 1 - x;
                sy = h - 1 - y;
                break;
            default: // three quarters counter-clockwise = one clockwise
                sx = y;
                sy = h - 1 - x;
                break;
            }
            std::memcpy(dst + x * Bpp, src.constScanLine(sy) + sx * Bpp, Bpp);
        }
    }
    return out;
}

// Keys' cubic convolution kernel with a = −0.5, weights in 1/2048.
inline void cubicWeights(double t, std::array<int, 4>& w) {
    constexpr double a = -0.5;
    auto k = [](double x) {
        x = std::abs(x);
        if (x < 1) return (a + 2) * x * x * x - (a + 3) * x * x + 1;
        if (x < 2) return a * x * x * x - 5 * a * x * x + 8 * a * x - 4 * a;
        return 0.0;
    };
    const double v[4] = {k(1 + t), k(t), k(1 - t), k(2 - t)};
    int sum = 0;
    for (int i = 0; i < 4; ++i) {
        w[static_cast<size_t>(i)] = static_cast<int>(std::lround(v[i] * 2048));
        sum += w[static_cast<size_t>(i)];
    }
    // Rounding each weight separately can leave the sum slightly off 2048, which would shift the
    // brightness of flat areas. The remainder goes to the tap at floor(position).
    w[1] += 2048 - sum; // keep the weights summing to exactly one
}

template <int Bpp>
QImage freeTurn(const QImage& src, double angle, const std::array<uchar, 4>& bg, bool antialias) {
    const int w = src.width(), h = src.height();
    const QSize size = rotatedSize(src.size(), angle);
    // Widened to 64 bits before multiplying, since the product of two int sides can overflow, and
    // tested before the output is allocated.
    if (static_cast<qint64>(size.width()) * size.height() > kMaxPixels)
        throw Error(QStringLiteral("Cannot rotate: the turned picture would be too large"));
    QImage out(size, src.format());
    const double theta = angle * std::numbers::pi / 180.0;
    const double c = std::cos(theta), s = std::sin(theta);
    const double cxOut = size.width() / 2.0, cyOut = size.height() / 2.0;
    const double cxIn = w / 2.0, cyIn = h / 2.0;
    const uchar* bits = src.constBits();
    const qsizetype stride = src.bytesPerLine();

    for (int y = 0; y < size.height(); ++y) {
        uchar* dst = out.scanLine(y);
        const double dy = y + 0.5 - cyOut;
        for (int x = 0, xEnd = size.width(); x < xEnd; ++x) {
            const double dx = x + 0.5 - cxOut;
            // Inverse of the counter-clockwise turn, measured from pixel centres.
            const double su = dx * c - dy * s + cxIn - 0.5;
            // At 90 degrees c is about 0 and s is 1, so su falls as dy grows: the top output row
            // reads the right-hand source column, as in quarterTurn.
            const double sv = dx * s + dy * c + cyIn - 0.5;
            uchar* out4 = dst + x * Bpp;
            if (!antialias) {
                // floor rather than a plain cast, which truncates towards zero: su = −0.7 must
                // give −1, outside the photo, not column 0.
                const int ix = static_cast<int>(std::floor(su + 0.5)),
                          iy = static_cast<int>(std::floor(sv + 0.5));
                if (ix >= 0 && iy >= 0 && ix < w && iy < h)
                    std::memcpy(out4, bits + iy * stride + ix * Bpp, Bpp);
                else
                    std::memcpy(out4, bg.data(), Bpp);
                continue;
            }
            const int x0 = static_cast<int>(std::floor(su)), y0 = static_cast<int>(std::floor(sv));
            // The taps span x0 − 1 to x0 + 2. At x0 = −2 the last one still touches column 0 and
            // at x0 = w the first touches column w − 1; further out all sixteen would be
            // background.
            if (x0 < -2 || y0 < -2 || x0 > w || y0 > h) {
                std::memcpy(out4, bg.data(), Bpp);
                continue;
            }
            std::array<int, 4> wx, wy;
            cubicWeights(su - x0, wx);
            cubicWeights(sv - y0, wy);
            // When all sixteen taps lie in the photo, the bounds test for each tap is skipped.
            const bool inside = x0 >= 1 && y0 >= 1 && x0 + 2 < w && y0 + 2 < h;
            // An int is wide enough: the absolute weights sum to at most about 1.25 x 2048 = 2560
            // per axis, and 2560 x 2560 x 255 is about 1.67 billion, below 2^31.
            int acc[Bpp] = {};
            for (int j = 0; j < 4; ++j) {
                const int yy = y0 - 1 + j;
                int row[Bpp] = {};
                for (int i = 0; i < 4; ++i) {
                    const int xx = x0 - 1 + i;
                    const uchar* p = (inside || (xx >= 0 && yy >= 0 && xx < w && yy < h))
                                         ? bits + yy * stride + xx * Bpp
                                         : bg.data();
                    for (int ch = 0; ch < Bpp; ++ch)
                        row[ch] += wx[static_cast<size_t>(i)] * p[ch];
                }
                for (int ch = 0; ch < Bpp; ++ch)
                    acc[ch] += wy[static_cast<size_t>(j)] * row[ch];
            }
            // Both passes scale by 2048, together 2^22, so adding 2^21 before the shift rounds to
            // nearest. The kernel's negative weights can overshoot at sharp edges, hence the
            // clamp.
            for (int ch = 0; ch < Bpp; ++ch)
                out4[ch] = static_cast<uchar>(std::clamp((acc[ch] + (1 << 21)) >> 22, 0, 255));
        }
    }
    return out;
}

} // namespace

QSize rotatedSize(QSize src, double angleDegrees) {
    const double a = normalised(angleDegrees);
    // Exact sizes for quarter turns, free of the rounding error in cos and sin.
    if (a == 90 || a == 270) return src.transposed();
    if (a == 0 || a == 180) return src;
    const double theta = a * std::numbers::pi / 180.0;
    // Absolute values make one formula serve all quadrants. A 100 x 100 picture at 45 degrees
    // gives 141.42, so 141 a side.
    const double c = std::abs(std::cos(theta)), s = std::abs(std::sin(theta));
    return {static_cast<int>(std::lround(src.width() * c + src.height() * s)),
            static_cast<int>(std::lround(src.width() * s + src.height() * c))};
}

QImage rotatePicture(const QImage& input, double angleDegrees, QRgb background, bool antialias) {
    QImage src = input;
    if (src.format() != QImage::Format_ARGB32 && src.format() != QImage::Format_Grayscale8)
        src = src.convertToFormat(QImage::Format_ARGB32);
    // Tested after the conversion, so a null input and a failed conversion both return a null
    // image.
    if (src.isNull()) return src;
    const double a = normalised(angleDegrees);
    const bool grey = src.format() == QImage::Format_Grayscale8;
    if (a == 0) return src.copy();
    if (a == 90 || a == 180 || a == 270) {
        const int quarters = static_cast<int>(a / 90);
        return grey ? quarterTurn<1>(src, quarters) : quarterTurn<4>(src, quarters);
    }
    // Bytes of one background pixel as it lies in memory (ARGB32 is BGRA on little-endian).
    std::array<uchar, 4> bg{};
    if (grey) {
        bg[0] = static_cast<uchar>(qRed(background));
        return freeTurn<1>(src, a, bg, antialias);
    }
    const quint32 value = background;
    std::memcpy(bg.data(), &value, 4);
    return freeTurn<4>(src, a, bg, antialias);
}

void applyRotation(QImage& photo, QImage* mask, const RotationSettings& settings, bool antialias) {
    if (settings.isNeutral()) return;
    auto turn = [&](QImage& picture, QRgb background, bool smooth) {
        if (picture.isNull()) return;
        if (settings.flipHorizontal || settings.flipVertical)
            picture = picture.mirrored(settings.flipHorizontal, settings.flipVertical);
        // The turn follows the flips, and the order matters: flipping along one axis after the
        // turn would equal turning the other way.
        if (settings.angle != 0) picture = rotatePicture(picture, settings.angle, background, smooth);
    };
    turn(photo, settings.background, antialias);
    // Black is the mask's fill whatever the photo's background is, and its edges are smoothed even
    // when antialias is off.
    if (mask) turn(*mask, qRgb(0, 0, 0), true);
}

} // namespace pellucor
