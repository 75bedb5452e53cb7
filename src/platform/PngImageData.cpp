#include "platform/PngImageData.h"

#include "platform/CodecSupport.h"

#include <algorithm>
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

inline uchar paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uchar(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Sum of the filtered bytes read as signed values: small sums mean runs of small differences.
inline unsigned cost(const uchar* bytes, size_t n) {
    unsigned sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += unsigned(std::abs(int(static_cast<signed char>(bytes[i]))));
    return sum;
}

// Filters row (raw bytes of bpp bytes per pixel) against the row above into out, one filter.
void applyFilter(Filter f, const uchar* row, const uchar* up, size_t n, int bpp, uchar* out) {
    switch (f) {
    case kNone:
        std::copy(row, row + n, out);
        break;
    case kSub:
        for (size_t i = 0; i < n; ++i)
            out[i] = uchar(row[i] - (i >= size_t(bpp) ? row[i - bpp] : 0));
        break;
    case kUp:
        for (size_t i = 0; i < n; ++i)
            out[i] = uchar(row[i] - up[i]);
        break;
    case kAverage:
        for (size_t i = 0; i < n; ++i)
            out[i] = uchar(row[i] - ((i >= size_t(bpp) ? row[i - bpp] : 0) + up[i]) / 2);
        break;
    case kPaeth:
        for (size_t i = 0; i < size_t(bpp) && i < n; ++i)
            out[i] = uchar(row[i] - up[i]);
        for (size_t i = size_t(bpp); i < n; ++i)
            out[i] = uchar(row[i] - paeth(row[i - bpp], up[i], up[i - bpp]));
        break;
    }
}

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

} // namespace

QByteArray imageData(const QImage& picture, bool alpha, int level) {
    level = std::clamp(level, 0, 9);
    const int w = picture.width(), h = picture.height();
    const int bpp = alpha ? 4 : 3;
    const size_t n = size_t(w) * size_t(bpp);
    const size_t stride = n + 1;
    std::vector<uchar> filtered(stride * size_t(h));
    std::vector<uchar> raw(n), above(n, 0), trial(n);
    for (int y = 0; y < h; ++y) {
        const uchar* src = picture.constScanLine(y);
        uchar* dst = raw.data();
        for (int x = 0; x < w; ++x, src += 4, dst += bpp) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            if (alpha) dst[3] = src[3];
        }
        uchar* line = filtered.data() + size_t(y) * stride;
        if (level == 0) {
            line[0] = kNone;
            std::copy(raw.begin(), raw.end(), line + 1);
        } else {
            unsigned best = ~0u;
            for (Filter f : {kNone, kSub, kUp, kAverage, kPaeth}) {
                applyFilter(f, raw.data(), above.data(), n, bpp, trial.data());
                const unsigned c = cost(trial.data(), n);
                if (c < best) {
                    best = c;
                    line[0] = f;
                    std::copy(trial.begin(), trial.end(), line + 1);
                }
            }
        }
        std::swap(raw, above);
    }

    std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(libdeflate_alloc_compressor(level));
    if (!compressor) throw std::bad_alloc();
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
