#include "adjustments/BoxResample.h"

#include "platform/Error.h"
#include "platform/ImageCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pellucor {
namespace {

constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;

struct Footprint {
    int first = 0;
    std::vector<int> weights; // fixed point, summing to kWeightOne
};

// The source pixels under each target pixel and how much of each.
std::vector<Footprint> footprints(int srcLen, int dstLen) {
    std::vector<Footprint> out(static_cast<size_t>(dstLen));
    const double ratio = static_cast<double>(srcLen) / dstLen;
    for (int i = 0; i < dstLen; ++i) {
        const double start = i * ratio, end = (i + 1) * ratio;
        const int first = std::clamp(static_cast<int>(std::floor(start)), 0, srcLen - 1);
        const int last = std::clamp(static_cast<int>(std::ceil(end)) - 1, first, srcLen - 1);
        Footprint& f = out[static_cast<size_t>(i)];
        f.first = first;
        std::vector<double> cover;
        for (int k = first; k <= last; ++k)
            cover.push_back(std::max(0.0, std::min<double>(end, k + 1) - std::max<double>(start, k)));
        double total = 0;
        for (double c : cover)
            total += c;
        int sum = 0;
        size_t biggest = 0;
        for (size_t k = 0; k < cover.size(); ++k) {
            const int w = total > 0 ? static_cast<int>(std::lround(cover[k] / total * kWeightOne)) : 0;
            f.weights.push_back(w);
            sum += w;
            if (w > f.weights[biggest]) biggest = k;
        }
        // Rounding leftovers go to the largest weight so every footprint sums exactly to one.
        f.weights[biggest] += kWeightOne - sum;
    }
    return out;
}

} // namespace

QImage boxResample(const QImage& input, QSize size) {
    if (size.width() < 1 || size.height() < 1)
        throw Error(QStringLiteral("Cannot resample to %1 x %2: the picture would be empty")
                        .arg(size.width())
                        .arg(size.height()));
    if (static_cast<qint64>(size.width()) * size.height() > kMaxPixels)
        throw Error(QStringLiteral("Cannot resample to %1 x %2: the picture would be too large")
                        .arg(size.width())
                        .arg(size.height()));
    QImage src = input;
    if (src.format() != QImage::Format_ARGB32 && src.format() != QImage::Format_Grayscale8)
        src = src.convertToFormat(QImage::Format_ARGB32);
    if (src.isNull()) throw Error(QStringLiteral("Cannot resample an empty picture"));
    if (src.size() == size) return src.copy();

    const int bpp = src.format() == QImage::Format_Grayscale8 ? 1 : 4;
    const int sw = src.width(), sh = src.height(), dw = size.width(), dh = size.height();

    // Horizontal pass: sw × sh -> dw × sh.
    QImage mid(dw, sh, src.format());
    const std::vector<Footprint> fx = footprints(sw, dw);
    for (int y = 0; y < sh; ++y) {
        const uchar* in = src.constScanLine(y);
        uchar* out = mid.scanLine(y);
        for (int x = 0; x < dw; ++x) {
            const Footprint& f = fx[static_cast<size_t>(x)];
            for (int c = 0; c < bpp; ++c) {
                std::uint32_t acc = kWeightOne / 2;
                const uchar* p = in + static_cast<size_t>(f.first) * bpp + c;
                for (int w : f.weights) {
                    acc += static_cast<std::uint32_t>(w) * *p;
                    p += bpp;
                }
                out[x * bpp + c] = static_cast<uchar>(acc >> kWeightBits);
            }
        }
    }

    // Vertical pass: dw × sh -> dw × dh, accumulated row by row.
    QImage dst(dw, dh, src.format());
    const std::vector<Footprint> fy = footprints(sh, dh);
    std::vector<std::uint32_t> acc(static_cast<size_t>(dw) * bpp);
    for (int y = 0; y < dh; ++y) {
        const Footprint& f = fy[static_cast<size_t>(y)];
        std::fill(acc.begin(), acc.end(), static_cast<std::uint32_t>(kWeightOne / 2));
        for (size_t k = 0; k < f.weights.size(); ++k) {
            const std::uint32_t w = static_cast<std::uint32_t>(f.weights[k]);
            const uchar* in = mid.constScanLine(f.first + static_cast<int>(k));
            for (size_t i = 0; i < acc.size(); ++i)
                acc[i] += w * in[i];
        }
        uchar* out = dst.scanLine(y);
        for (size_t i = 0; i < acc.size(); ++i)
            out[i] = static_cast<uchar>(acc[i] >> kWeightBits);
    }
    return dst;
}

} // namespace pellucor
