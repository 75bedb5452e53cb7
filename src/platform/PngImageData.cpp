#include "platform/PngImageData.h"

#include "platform/CodecSupport.h"
#include "platform/RgbRowPacker.h"

#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include <libdeflate.h>
#include <zlib.h>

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
    void pack(int y, uchar* dst) const {
        packRgbRow(picture_.constScanLine(y), picture_.width(), alpha_, dst);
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

// Runs work(i, thread) for every i below count on up to threads threads, the caller's among them
// (thread: 0 for the caller, then 1, 2, ...); the first exception thrown is thrown again here once
// every thread has stopped.
template <typename Work> void runOnThreads(int count, int threads, const Work& work) {
    std::atomic<int> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto loop = [&](int thread) {
        for (int i = next++; i < count; i = next++) {
            try {
                work(i, thread);
            } catch (...) {
                std::lock_guard<std::mutex> hold(failureLock);
                if (!failure) failure = std::current_exception();
                next = count;
            }
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < std::min(threads, count); ++t)
        helpers.emplace_back(loop, t);
    loop(0);
    for (std::thread& helper : helpers)
        helper.join();
    if (failure) std::rethrow_exception(failure);
}

// Where the last block of a raw deflate stream begins and where it ends, in bits from the start
// (deflate fills each byte from its lowest bit). zlib's inflater stops at every block boundary when
// asked, which is the one sure way to find them: libdeflate says nothing of its blocks.
struct LastBlock {
    size_t headerBit = 0;
    size_t endBit = 0;
};

LastBlock findLastBlock(const uchar* data, size_t size) {
    z_stream inflater{};
    if (inflateInit2(&inflater, -15) != Z_OK) throw std::bad_alloc();
    std::vector<uchar> sink(size_t(64) << 10);
    inflater.next_in = const_cast<uchar*>(data);
    inflater.avail_in = uInt(size);
    LastBlock last;
    for (;;) {
        inflater.next_out = sink.data();
        inflater.avail_out = uInt(sink.size());
        const int result = inflate(&inflater, Z_BLOCK);
        if (result != Z_OK) break;
        // At a boundary: bit 128 of data_type; bit 64 once the final block has been read; the low
        // bits count the bits of the last byte taken that are not used yet.
        if (!(inflater.data_type & 128)) continue;
        const size_t at = size_t(inflater.next_in - data) * 8 - size_t(inflater.data_type & 7);
        if (!(inflater.data_type & 64)) {
            last.headerBit = at;
            continue;
        }
        last.endBit = at;
        break;
    }
    inflateEnd(&inflater);
    if (last.endBit == 0) fail(QStringLiteral("the PNG image data cannot be compressed"));
    return last;
}

// Turns a whole raw deflate stream into one that the next band's blocks may follow: the last block
// loses its final mark and is followed by an empty stored block, which ends on a byte boundary
// (what zlib writes for a full flush).
void openEnd(std::vector<uchar>& stream) {
    const LastBlock last = findLastBlock(stream.data(), stream.size());
    stream[last.headerBit / 8] &= uchar(~(1u << (last.headerBit % 8)));
    stream.resize((last.endBit + 7) / 8);
    const unsigned used = last.endBit % 8;
    if (used != 0) stream.back() &= uchar((1u << used) - 1);
    // The stored block's three header bits are zeros: in the last byte when they fit there.
    if (used == 0 || used > 5) stream.push_back(0);
    for (uchar b : {0x00, 0x00, 0xff, 0xff})
        stream.push_back(b);
}

// The rows of one band compressed on their own: its deflate blocks and the Adler-32 of its bytes.
struct Band {
    std::vector<uchar> blocks;
    uint32_t adler = 1;
    size_t bytes = 0;
};

// What one thread keeps from band to band.
struct BandWorker {
    BandWorker(const QImage& picture, bool alpha, int level)
        : rows(picture, alpha), compressor(makeCompressor(level)) {}
    RowFilter rows;
    Compressor compressor;
    std::vector<uchar> filtered, packed;
};

// The zlib header (RFC 1950) libdeflate writes for its level: deflate with a 32 KiB window and the
// level's class in FLEVEL.
std::array<uchar, 2> zlibHeader(int deflateLevel) {
    const unsigned flevel = deflateLevel < 2 ? 0 : deflateLevel < 6 ? 1 : deflateLevel == 6 ? 2 : 3;
    unsigned header = (0x78u << 8) | (flevel << 6);
    header += 31 - header % 31;
    return {uchar(header >> 8), uchar(header)};
}

QByteArray sized(size_t bytes) {
    if (bytes > size_t(std::numeric_limits<qsizetype>::max()))
        fail(QStringLiteral("the picture is too large for a PNG file"));
    return QByteArray(qsizetype(bytes), Qt::Uninitialized);
}

// The whole picture as one zlib stream of one deflate run.
QByteArray compressWhole(const QImage& picture, bool alpha, int level, int strategy) {
    const int h = picture.height();
    RowFilter rows(picture, alpha);
    std::vector<uchar> filtered(rows.stride() * size_t(h));
    if (h > 0) rows.filter(strategy, 0, h, filtered.data());
    const Compressor compressor = makeCompressor(kDeflateLevel[level]);
    const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), filtered.size());
    QByteArray out = sized(bound);
    const size_t size =
        libdeflate_zlib_compress(compressor.get(), filtered.data(), filtered.size(), out.data(), bound);
    if (size == 0) fail(QStringLiteral("the PNG image data cannot be compressed"));
    out.truncate(qsizetype(size));
    return out;
}

} // namespace

QByteArray imageData(const QImage& picture, bool alpha, int level, int threads, size_t bandBytes) {
    level = std::clamp(level, 0, 9);
    if (threads <= 0) threads = std::max(1, QThread::idealThreadCount());
    const int h = picture.height();
    const size_t stride = size_t(picture.width()) * (alpha ? 4 : 3) + 1;
    const int bandRows = int(std::clamp<size_t>(bandBytes / stride, 1, size_t(std::max(h, 1))));
    const int bandCount = h == 0 ? 1 : (h + bandRows - 1) / bandRows;
    int strategy = kNone;
    if (level > 0 && h > 0) {
        RowFilter rows(picture, alpha);
        strategy = chooseStrategy(rows, h);
    }
    if (bandCount == 1) return compressWhole(picture, alpha, level, strategy);

    std::vector<Band> bands(static_cast<size_t>(bandCount));
    threads = std::min(threads, bandCount);
    std::vector<std::unique_ptr<BandWorker>> workers(static_cast<size_t>(threads));
    runOnThreads(bandCount, threads, [&](int index, int thread) {
        std::unique_ptr<BandWorker>& worker = workers[size_t(thread)];
        if (!worker) worker = std::make_unique<BandWorker>(picture, alpha, kDeflateLevel[level]);
        const int first = index * bandRows;
        const int last = std::min(h, first + bandRows);
        worker->filtered.resize(worker->rows.stride() * size_t(last - first));
        worker->rows.filter(strategy, first, last, worker->filtered.data());
        Band& band = bands[size_t(index)];
        band.bytes = worker->filtered.size();
        band.adler = libdeflate_adler32(1, worker->filtered.data(), band.bytes);
        worker->packed.resize(libdeflate_deflate_compress_bound(worker->compressor.get(), band.bytes));
        const size_t size =
            libdeflate_deflate_compress(worker->compressor.get(), worker->filtered.data(), band.bytes,
                                        worker->packed.data(), worker->packed.size());
        if (size == 0) fail(QStringLiteral("the PNG image data cannot be compressed"));
        band.blocks.assign(worker->packed.begin(), worker->packed.begin() + std::ptrdiff_t(size));
        if (index + 1 < bandCount) openEnd(band.blocks);
    });
    workers.clear();

    size_t total = 2 + 4;
    uLong adler = 1;
    for (const Band& band : bands) {
        total += band.blocks.size();
        adler = adler32_combine(adler, band.adler, z_off_t(band.bytes));
    }
    QByteArray out = sized(total);
    auto* at = reinterpret_cast<uchar*>(out.data());
    const std::array<uchar, 2> header = zlibHeader(kDeflateLevel[level]);
    at = std::copy(header.begin(), header.end(), at);
    for (Band& band : bands) {
        at = std::copy(band.blocks.begin(), band.blocks.end(), at);
        std::vector<uchar>().swap(band.blocks);
    }
    for (int shift : {24, 16, 8, 0})
        *at++ = uchar(adler >> shift);
    return out;
}

} // namespace pellucor::codec::png
