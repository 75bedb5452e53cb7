#include "platform/PngImageData.h"

#include "platform/CodecSupport.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include <libdeflate.h>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "ARGB32 rows are read as B,G,R,A bytes");

namespace pellucor::codec::png {

namespace {

enum Filter : uchar { kNone, kSub, kUp, kAverage, kPaeth };

// The PNG level (0..9) as libdeflate's level (0..12). Its level 9 (lazy matching) packs a filtered
// photo 1 to 5 % looser than zlib's 9 at a third of the time; its 10 to 12 (near-optimal parsing)
// pack 3 to 6 % tighter than its 9 but take 1.5 to 3 times as long. Level 9 is the batch's PNG
// level and the one people compare with other tools: it gets libdeflate's 10, so its files are not
// larger than zlib's at 9 and a whole photo still takes under half of what a zlib writer needs
// (about 40 % more than with libdeflate's 9). Levels 1 to 8 keep their numbers.
constexpr std::array kDeflateLevel{0, 1, 2, 3, 4, 5, 6, 7, 8, 10};

// How the rows of one picture are filtered: one filter for every row, or each row's own choice.
constexpr int kPerRow = -1;
constexpr std::array kStrategies{kPerRow, int(kNone), int(kSub), int(kUp), int(kAverage), int(kPaeth)};

// The sample the strategy is chosen on: bands of kSampleRows rows spread over the picture, one
// band per kRowsPerBand rows up to kSampleBands. Trying the six strategies on it then costs at
// most 40 % of a compression at level 1 from 256 rows up (a 12 MP photo: a quarter).
constexpr int kSampleBands = 8;
constexpr int kSampleRows = 16;
constexpr int kRowsPerBand = 256;
constexpr size_t kSmallPicture = size_t(4) << 20; // filtered bytes
// The sample is compressed fast: the ranking of strategies holds at the stronger levels.
constexpr int kSampleLevel = 1;
// A single filter is taken when its sample is at least 1/256 smaller than the per-row choice's.
constexpr size_t kClearWin = 256;

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
using Compressor = std::unique_ptr<libdeflate_compressor, CompressorFree>;

Compressor makeCompressor(int level) {
    Compressor compressor(libdeflate_alloc_compressor(level));
    if (!compressor) throw std::bad_alloc();
    return compressor;
}

// The Paeth predictor without branches (p - a = b - c, p - b = a - c, p - c = a + b - 2c), so the
// loop over a row can run in vector registers.
inline int paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    const int bc = pb <= pc ? b : c;
    return pa <= pb && pa <= pc ? a : bc;
}

// Sum of the filtered bytes read as signed values: small sums mean runs of small differences.
inline unsigned cost(const uchar* bytes, size_t n) {
    unsigned sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += unsigned(std::abs(int(static_cast<signed char>(bytes[i]))));
    return sum;
}

// Filters row (raw bytes of bpp bytes per pixel) against the row above into out, one filter. The
// first pixel, which has no left neighbour, is done apart so that the loops have no branches.
void applyFilter(Filter f, const uchar* __restrict row, const uchar* __restrict up, size_t n, int bpp,
                 uchar* __restrict out) {
    const size_t first = std::min(n, size_t(bpp));
    switch (f) {
    case kNone:
        std::copy(row, row + n, out);
        break;
    case kSub:
        std::copy(row, row + first, out);
        for (size_t i = first; i < n; ++i)
            out[i] = uchar(row[i] - row[i - first]);
        break;
    case kUp:
        for (size_t i = 0; i < n; ++i)
            out[i] = uchar(row[i] - up[i]);
        break;
    case kAverage:
        for (size_t i = 0; i < first; ++i)
            out[i] = uchar(row[i] - up[i] / 2);
        for (size_t i = first; i < n; ++i)
            out[i] = uchar(row[i] - (row[i - first] + up[i]) / 2);
        break;
    case kPaeth:
        for (size_t i = 0; i < first; ++i)
            out[i] = uchar(row[i] - up[i]);
        for (size_t i = first; i < n; ++i)
            out[i] = uchar(row[i] - paeth(row[i - first], up[i], up[i - first]));
        break;
    }
}

// Filters rows first..last-1 of the picture into out, each as its filter byte and its bytes.
class RowFilter {
public:
    RowFilter(const QImage& picture, bool alpha)
        : picture_(picture), alpha_(alpha), bpp_(alpha ? 4 : 3), n_(size_t(picture.width()) * size_t(bpp_)),
          raw_(n_), above_(n_), candidate_(n_), best_(n_) {}

    size_t stride() const { return n_ + 1; }

    void filter(int strategy, int first, int last, uchar* out) {
        if (first > 0)
            pack(first - 1, above_.data());
        else
            std::fill(above_.begin(), above_.end(), uchar(0));
        for (int y = first; y < last; ++y, out += stride()) {
            pack(y, raw_.data());
            if (strategy == kPerRow)
                filterByCost(out);
            else {
                out[0] = uchar(strategy);
                applyFilter(Filter(strategy), raw_.data(), above_.data(), n_, bpp_, out + 1);
            }
            std::swap(raw_, above_);
        }
    }

private:
    // The row in PNG byte order: R, G, B and, with alpha, A.
    void pack(int y, uchar* dst) const {
        const uchar* src = picture_.constScanLine(y);
        const int w = picture_.width();
        if (alpha_) {
            for (int x = 0; x < w; ++x, src += 4, dst += 4) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
                dst[3] = src[3];
            }
        } else {
            for (int x = 0; x < w; ++x, src += 4, dst += 3) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
            }
        }
    }

    // The filter that leaves the smallest sum of absolute differences (the usual adaptive choice).
    void filterByCost(uchar* out) {
        unsigned lowest = std::numeric_limits<unsigned>::max();
        for (Filter f : {kNone, kSub, kUp, kAverage, kPaeth}) {
            applyFilter(f, raw_.data(), above_.data(), n_, bpp_, candidate_.data());
            const unsigned c = cost(candidate_.data(), n_);
            if (c < lowest) {
                lowest = c;
                out[0] = f;
                std::swap(candidate_, best_);
            }
        }
        std::copy(best_.begin(), best_.end(), out + 1);
    }

    const QImage& picture_;
    const bool alpha_;
    const int bpp_;
    const size_t n_;
    std::vector<uchar> raw_, above_, candidate_, best_;
};

// The strategy whose filtered sample compresses smallest. The per-row choice by cost suits most
// photographs; yet a picture whose rows repeat their neighbours' changes (banding, scans, some
// renderings) packs several percent tighter under one filter for all rows, which no per-row cost
// sees. A single filter has to win clearly (kClearWin) to be taken: on a near tie the per-row choice
// is safer where the sample missed part of the picture.
int chooseStrategy(RowFilter& rows, int height) {
    // A small picture is sampled whole or in every band: its trials cost little in any case, and
    // a few bands would not stand for it.
    const bool small = rows.stride() * size_t(height) <= kSmallPicture;
    int bands = std::clamp(height / kRowsPerBand, 1, kSampleBands);
    int bandRows = std::min(height, kSampleRows);
    if (small && height <= kSampleBands * kSampleRows) {
        bands = 1;
        bandRows = height;
    } else if (small)
        bands = kSampleBands;
    std::vector<uchar> sample(rows.stride() * size_t(bandRows));
    const Compressor compressor = makeCompressor(kSampleLevel);
    std::vector<uchar> packed(libdeflate_deflate_compress_bound(compressor.get(), sample.size()));
    int chosen = kPerRow;
    size_t smallest = std::numeric_limits<size_t>::max();
    for (int strategy : kStrategies) {
        size_t total = 0;
        for (int band = 0; band < bands; ++band) {
            const int first = (height - bandRows) * (2 * band + 1) / (2 * bands);
            rows.filter(strategy, first, first + bandRows, sample.data());
            total += libdeflate_deflate_compress(compressor.get(), sample.data(), sample.size(),
                                                 packed.data(), packed.size());
        }
        if (strategy == kPerRow)
            smallest = total - total / kClearWin;
        else if (total < smallest) {
            smallest = total;
            chosen = strategy;
        }
    }
    return chosen;
}

} // namespace

QByteArray imageData(const QImage& picture, bool alpha, int level) {
    level = std::clamp(level, 0, 9);
    const int h = picture.height();
    RowFilter rows(picture, alpha);
    std::vector<uchar> filtered(rows.stride() * size_t(h));
    if (h > 0) rows.filter(level == 0 ? int(kNone) : chooseStrategy(rows, h), 0, h, filtered.data());

    const Compressor compressor = makeCompressor(kDeflateLevel[level]);
    const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), filtered.size());
    if (bound > size_t(std::numeric_limits<qsizetype>::max()))
        fail(QStringLiteral("the picture is too large for a PNG file"));
    QByteArray out(qsizetype(bound), Qt::Uninitialized);
    const size_t size =
        libdeflate_zlib_compress(compressor.get(), filtered.data(), filtered.size(), out.data(), bound);
    if (size == 0) fail(QStringLiteral("the PNG image data cannot be compressed"));
    out.truncate(qsizetype(size));
    return out;
}

} // namespace pellucor::codec::png
