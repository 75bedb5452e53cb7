#include "adjustments/BoxResample.h"

#include "platform/Error.h"
#include "platform/ImageCodec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace pellucor {
namespace {

constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;

// The source pixels under target pixel i of srcLen -> dstLen and how much of each: weights
// (fixed point, summing to kWeightOne) for the source pixels from the returned first one on.
// cover is scratch space.
int footprint(int i, int srcLen, int dstLen, std::vector<double>& cover, std::vector<int>& weights) {
    const double ratio = static_cast<double>(srcLen) / dstLen;
    const double start = i * ratio, end = (i + 1) * ratio;
    const int first = std::clamp(static_cast<int>(std::floor(start)), 0, srcLen - 1);
    const int last = std::clamp(static_cast<int>(std::ceil(end)) - 1, first, srcLen - 1);
    cover.clear();
    for (int k = first; k <= last; ++k)
        cover.push_back(std::max(0.0, std::min<double>(end, k + 1) - std::max<double>(start, k)));
    double total = 0;
    for (double c : cover)
        total += c;
    weights.clear();
    int sum = 0;
    size_t biggest = 0;
    for (size_t k = 0; k < cover.size(); ++k) {
        const int w = total > 0 ? static_cast<int>(std::lround(cover[k] / total * kWeightOne)) : 0;
        weights.push_back(w);
        sum += w;
        if (w > weights[biggest]) biggest = k;
    }
    // Rounding leftovers go to the largest weight so every footprint sums exactly to one.
    weights[biggest] += kWeightOne - sum;
    return first;
}

// Every column's footprint along a row, in flat arrays: column x reads the weights
// [start[x], start[x + 1]) from the source pixels first[x], first[x] + 1, …
struct RowFootprints {
    RowFootprints(int srcLen, int dstLen)
        : first(static_cast<size_t>(dstLen)), start(static_cast<size_t>(dstLen) + 1) {
        // A footprint covers at most ratio + 2 source pixels, and footprints overlap by at most one.
        weights.reserve(static_cast<size_t>(srcLen) + 2 * static_cast<size_t>(dstLen));
        std::vector<double> cover;
        std::vector<int> one;
        for (int x = 0; x < dstLen; ++x) {
            first[static_cast<size_t>(x)] = footprint(x, srcLen, dstLen, cover, one);
            start[static_cast<size_t>(x)] = static_cast<int>(weights.size());
            weights.insert(weights.end(), one.begin(), one.end());
        }
        start[static_cast<size_t>(dstLen)] = static_cast<int>(weights.size());
    }
    std::vector<int> first, start, weights;
};

// One source row resampled along its length (rounded to 8 bits, as the columns then read it).
void resampleRow(const uchar* in, uchar* out, const RowFootprints& fx, int bpp) {
    const int dw = static_cast<int>(fx.first.size());
    for (int x = 0; x < dw; ++x) {
        const int* w0 = fx.weights.data() + fx.start[static_cast<size_t>(x)];
        const int* w1 = fx.weights.data() + fx.start[static_cast<size_t>(x) + 1];
        const uchar* from = in + static_cast<size_t>(fx.first[static_cast<size_t>(x)]) * bpp;
        for (int c = 0; c < bpp; ++c) {
            std::uint32_t acc = kWeightOne / 2;
            const uchar* p = from + c;
            for (const int* w = w0; w != w1; ++w, p += bpp)
                acc += static_cast<std::uint32_t>(*w) * *p;
            out[x * bpp + c] = static_cast<uchar>(acc >> kWeightBits);
        }
    }
}

// The rows resampled along their length, made when first asked for. Target rows ask for
// source rows in order, each footprint starting where the last one ended or later, so the two
// latest rows are all that is ever asked for again: no dw × sh intermediate picture is made.
class WideRows {
public:
    WideRows(const QImage& src, int dw, int bpp) : m_src(src), m_fx(src.width(), dw), m_bpp(bpp) {
        for (auto& row : m_rows)
            row.resize(static_cast<size_t>(dw) * bpp);
    }
    const uchar* row(int y) {
        for (size_t k = 0; k < 2; ++k)
            if (m_index[k] == y) return m_rows[k].data();
        const size_t k = m_index[0] < m_index[1] ? 0 : 1; // the older one
        resampleRow(m_src.constScanLine(y), m_rows[k].data(), m_fx, m_bpp);
        m_index[k] = y;
        return m_rows[k].data();
    }

private:
    const QImage& m_src;
    RowFootprints m_fx;
    int m_bpp;
    std::array<std::vector<uchar>, 2> m_rows;
    std::array<int, 2> m_index{-1, -1};
};

QImage makeTarget(QSize size, QImage::Format format) {
    QImage dst(size, format);
    if (dst.isNull())
        throw Error(QStringLiteral("Cannot resample to %1 x %2: not enough memory")
                        .arg(size.width())
                        .arg(size.height()));
    return dst;
}

// Rows first: each target row mixes the widened source rows under it.
QImage resampleRowsFirst(const QImage& src, QSize size, int bpp) {
    const int sh = src.height(), dw = size.width(), dh = size.height();
    QImage dst = makeTarget(size, src.format());
    WideRows wide(src, dw, bpp);
    std::vector<double> cover;
    std::vector<int> weights;
    std::vector<std::uint32_t> acc(static_cast<size_t>(dw) * bpp);
    for (int y = 0; y < dh; ++y) {
        const int first = footprint(y, sh, dh, cover, weights);
        if (weights.size() == 1) {
            // One source row of weight one: the mix is that row (the common case when enlarging).
            std::memcpy(dst.scanLine(y), wide.row(first), acc.size());
            continue;
        }
        std::fill(acc.begin(), acc.end(), static_cast<std::uint32_t>(kWeightOne / 2));
        for (size_t k = 0; k < weights.size(); ++k) {
            const std::uint32_t w = static_cast<std::uint32_t>(weights[k]);
            const uchar* in = wide.row(first + static_cast<int>(k));
            for (size_t i = 0; i < acc.size(); ++i)
                acc[i] += w * in[i];
        }
        uchar* out = dst.scanLine(y);
        for (size_t i = 0; i < acc.size(); ++i)
            out[i] = static_cast<uchar>(acc[i] >> kWeightBits);
    }
    return dst;
}

// Columns first: each target row is the source rows under it mixed into one row of the source's
// width (rounded to 8 bits), then resampled along its length.
QImage resampleColumnsFirst(const QImage& src, QSize size, int bpp) {
    const int sw = src.width(), sh = src.height(), dw = size.width(), dh = size.height();
    QImage dst = makeTarget(size, src.format());
    const RowFootprints fx(sw, dw);
    std::vector<double> cover;
    std::vector<int> weights;
    std::vector<std::uint32_t> acc(static_cast<size_t>(sw) * bpp);
    std::vector<uchar> tall(acc.size());
    for (int y = 0; y < dh; ++y) {
        const int first = footprint(y, sh, dh, cover, weights);
        std::fill(acc.begin(), acc.end(), static_cast<std::uint32_t>(kWeightOne / 2));
        for (size_t k = 0; k < weights.size(); ++k) {
            const std::uint32_t w = static_cast<std::uint32_t>(weights[k]);
            const uchar* in = src.constScanLine(first + static_cast<int>(k));
            for (size_t i = 0; i < acc.size(); ++i)
                acc[i] += w * in[i];
        }
        for (size_t i = 0; i < acc.size(); ++i)
            tall[i] = static_cast<uchar>(acc[i] >> kWeightBits);
        resampleRow(tall.data(), dst.scanLine(y), fx, bpp);
    }
    return dst;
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
    // Rows first, as it always was. Its work is the source height times the target width: where
    // that would pass the pixel cap (a wide, low target made from a taller picture) the columns
    // go first, which rounds differently but costs about the target's size.
    const qint64 rowsFirstWork = static_cast<qint64>(size.width()) * src.height();
    const qint64 columnsFirstWork = static_cast<qint64>(src.width()) * size.height();
    if (rowsFirstWork > kMaxPixels && columnsFirstWork > kMaxPixels)
        throw Error(QStringLiteral("Cannot resample %1 x %2 to %3 x %4: the work would be too large")
                        .arg(src.width())
                        .arg(src.height())
                        .arg(size.width())
                        .arg(size.height()));
    try {
        return rowsFirstWork <= kMaxPixels ? resampleRowsFirst(src, size, bpp)
                                           : resampleColumnsFirst(src, size, bpp);
    } catch (const std::bad_alloc&) {
        throw Error(QStringLiteral("Cannot resample to %1 x %2: not enough memory")
                        .arg(size.width())
                        .arg(size.height()));
    }
}

} // namespace pellucor
