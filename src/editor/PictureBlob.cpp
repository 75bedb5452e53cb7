#include "editor/PictureBlob.h"

#include "platform/Error.h"
#include "platform/ImageCodec.h"

#include <QtEndian>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace pellucor {

namespace {

constexpr int kHeaderSize = 54;
// Blobs that are not our own BMP go to the general decoder; they may inflate this far.
constexpr qsizetype kMaxForeignBlob = 256 * 1024 * 1024;

void put16(char* p, quint16 v) {
    qToLittleEndian(v, p);
}
void put32(char* p, quint32 v) {
    qToLittleEndian(v, p);
}
quint16 get16(const char* p) {
    return qFromLittleEndian<quint16>(p);
}
qint32 get32(const char* p) {
    return qFromLittleEndian<qint32>(p);
}

} // namespace

QByteArray encodeBmp32(const QImage& input) {
    const QImage picture =
        input.format() == QImage::Format_ARGB32 ? input : input.convertToFormat(QImage::Format_ARGB32);
    const int w = picture.width(), h = picture.height();
    const quint32 pixelBytes = quint32(w) * quint32(h) * 4;
    QByteArray bmp(kHeaderSize + qsizetype(pixelBytes), '\0');
    char* p = bmp.data();
    p[0] = 'B';
    p[1] = 'M';
    put32(p + 2, kHeaderSize + pixelBytes);
    put32(p + 10, kHeaderSize);
    put32(p + 14, 40);
    put32(p + 18, quint32(w));
    put32(p + 22, quint32(-h));
    put16(p + 26, 1);
    put16(p + 28, 32);
    put32(p + 34, pixelBytes);
    char* out = p + kHeaderSize;
    for (int y = 0; y < h; ++y) {
        // ARGB32 in memory is blue, green, red, alpha on little-endian machines: the BMP order.
        const auto* row = reinterpret_cast<const quint32*>(picture.constScanLine(y));
        for (int x = 0; x < w; ++x, out += 4)
            qToLittleEndian(row[x], out);
    }
    return bmp;
}

static bool isOwnBmp(const QByteArray& bytes) {
    return bytes.size() >= kHeaderSize && bytes.startsWith("BM") && get16(bytes.constData() + 26) == 1 &&
           get16(bytes.constData() + 28) == 32 && get32(bytes.constData() + 30) == 0;
}

QImage decodeBmp32(const QByteArray& bytes) {
    if (!isOwnBmp(bytes)) return decodeData(bytes, QStringLiteral("template picture")).image;
    const char* p = bytes.constData();
    const qint32 w = get32(p + 18);
    const qint32 rawH = get32(p + 22);
    const qint32 offset = get32(p + 10);
    if (w <= 0 || rawH == 0 || rawH == INT32_MIN || offset < kHeaderSize)
        throw Error(QStringLiteral("template picture: bad size"));
    const qint64 h = rawH < 0 ? -qint64(rawH) : rawH;
    if (qint64(w) * h > kMaxPixels)
        throw Error(QStringLiteral("template picture: %1 x %2 is too large").arg(w).arg(h));
    if (qint64(offset) + qint64(w) * h * 4 > bytes.size())
        throw Error(QStringLiteral("template picture: truncated"));
    QImage picture(w, int(h), QImage::Format_ARGB32);
    if (picture.isNull()) throw Error(QStringLiteral("template picture: out of memory"));
    const char* pixels = p + offset;
    for (int y = 0; y < int(h); ++y) {
        const int sourceRow = rawH < 0 ? y : int(h) - 1 - y;
        const char* src = pixels + qsizetype(sourceRow) * w * 4;
        auto* row = reinterpret_cast<quint32*>(picture.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = qFromLittleEndian<quint32>(src + 4 * x);
    }
    return picture;
}

namespace {

QByteArray makeBlob(const QImage& picture) {
    const QByteArray bmp = encodeBmp32(picture);
    uLongf size = compressBound(uLong(bmp.size()));
    QByteArray blob(4 + qsizetype(size), '\0');
    if (compress2(reinterpret_cast<Bytef*>(blob.data() + 4), &size,
                  reinterpret_cast<const Bytef*>(bmp.constData()), uLong(bmp.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        throw Error(QStringLiteral("template picture: cannot compress"));
    put32(blob.data(), quint32(size));
    blob.truncate(4 + qsizetype(size));
    return blob;
}

// Undo snapshots write every image layer's picture before and after each change, and compressing
// a logo takes far longer than a frame. The pictures themselves rarely change, so the blobs of the
// ones seen last are kept, keyed by QImage::cacheKey(), which changes whenever pixels do.
class BlobCache {
public:
    // Keeps at most `entries` blobs and, beyond the newest one, at most `bytes` bytes of them.
    BlobCache(std::size_t entries, qsizetype bytes) : m_maxEntries(entries), m_maxBytes(bytes) {}

    // A blob just read stands for the picture it gave: writing that picture again needs no
    // compression (a snapshot after an undo, a template saved after a load).
    void remember(const QImage& picture, const QByteArray& blob) {
        std::lock_guard lock(m_mutex);
        insert(picture.cacheKey(), blob);
    }

    QByteArray blobOf(const QImage& picture) {
        const qint64 key = picture.cacheKey();
        {
            std::lock_guard lock(m_mutex);
            for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
                if (it->key == key) {
                    Entry hit = *it;
                    m_entries.erase(it);
                    m_entries.push_front(hit);
                    return hit.blob;
                }
            }
        }
        QByteArray blob = makeBlob(picture);
        std::lock_guard lock(m_mutex);
        insert(key, blob);
        return blob;
    }

private:
    void insert(qint64 key, const QByteArray& blob) {
        const auto same =
            std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.key == key; });
        if (same != m_entries.end()) {
            m_bytes -= same->blob.size();
            m_entries.erase(same);
        }
        m_entries.push_front({key, blob});
        m_bytes += blob.size();
        while (m_entries.size() > m_maxEntries || (m_bytes > m_maxBytes && m_entries.size() > 1)) {
            m_bytes -= m_entries.back().blob.size();
            m_entries.pop_back();
        }
    }

    const std::size_t m_maxEntries;
    const qsizetype m_maxBytes;
    struct Entry {
        qint64 key;
        QByteArray blob;
    };
    std::mutex m_mutex;
    std::deque<Entry> m_entries;
    qsizetype m_bytes = 0;
};

// One cache for the whole program, shared by every editor and batch worker: room for the pictures
// of a design (a few logos, a frame, textures) and of the snapshots around it, in bounded memory.
constexpr std::size_t kCachedPictures = 16;
constexpr qsizetype kCachedBlobBytes = 64 * 1024 * 1024;

BlobCache& blobCache() {
    static BlobCache cache(kCachedPictures, kCachedBlobBytes);
    return cache;
}

// Pictures are read from the same blobs again and again: a batch checks its template and then
// every worker loads it, and each undo step reads back the pictures of its snapshot. The pictures
// of the blobs read last are kept by the blobs' bytes, so the same bytes inflate and decode once.
class DecodedBlobs {
public:
    DecodedBlobs(std::size_t entries, qsizetype pixelBytes) : m_maxEntries(entries), m_maxBytes(pixelBytes) {}

    struct Known {
        QImage picture;
        QByteArray blob; // the kept copy of the bytes, shared rather than copied again
    };
    std::optional<Known> find(QByteArrayView blob) {
        const size_t hash = qHash(blob);
        std::lock_guard lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->hash != hash || QByteArrayView(it->blob) != blob) continue;
            Entry hit = *it;
            m_entries.erase(it);
            m_entries.push_front(hit);
            return Known{hit.picture, hit.blob};
        }
        return std::nullopt;
    }

    void keep(const QByteArray& blob, const QImage& picture) {
        const qsizetype bytes = picture.sizeInBytes();
        if (picture.isNull() || bytes > m_maxBytes) return;
        std::lock_guard lock(m_mutex);
        m_entries.push_front({qHash(blob), blob, picture});
        m_bytes += bytes;
        while (m_entries.size() > m_maxEntries || m_bytes > m_maxBytes) {
            m_bytes -= m_entries.back().picture.sizeInBytes();
            m_entries.pop_back();
        }
    }

private:
    struct Entry {
        size_t hash;
        QByteArray blob;
        QImage picture;
    };
    const std::size_t m_maxEntries;
    const qsizetype m_maxBytes;
    std::mutex m_mutex;
    std::deque<Entry> m_entries;
    qsizetype m_bytes = 0;
};

DecodedBlobs& decodedBlobs() {
    static DecodedBlobs cache(8, 256 * 1024 * 1024);
    return cache;
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// The whole stream inflated into exactly `total` bytes by libdeflate (several times faster than
// zlib); empty when the stream is not exactly that long or is damaged, which zlib then reports.
QByteArray inflateExactly(const char* stream, qsizetype count, qsizetype total) {
    const std::unique_ptr<libdeflate_decompressor, DecompressorFree> d(libdeflate_alloc_decompressor());
    QByteArray out(total, Qt::Uninitialized);
    if (!d || out.size() != total) return {};
    size_t actual = 0;
    if (libdeflate_zlib_decompress(d.get(), stream, size_t(count), out.data(), size_t(total), &actual) !=
            LIBDEFLATE_SUCCESS ||
        actual != size_t(total))
        return {};
    return out;
}

// A zlib stream over a picture's compressed bytes, ended however its reader leaves.
struct Inflater {
    z_stream z{};
    Inflater(const char* stream, qint32 count) {
        if (inflateInit(&z) != Z_OK) throw Error(QStringLiteral("template picture: zlib"));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream));
        z.avail_in = uInt(count);
    }
    ~Inflater() { inflateEnd(&z); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
};

} // namespace

void appendPictureBlob(QByteArray& out, const QImage& picture) {
    out.append(picture.isNull() ? makeBlob(picture) : blobCache().blobOf(picture));
}

qint64 templatePictureNeed(QSize pixels) {
    // Five pictures' worth, as measured at the peak of a batch that loads a 20000 x 20000 logo.
    return 5 * 4 * qint64(std::max(pixels.width(), 0)) * std::max(pixels.height(), 0);
}

QSize readPictureBlobSize(const QByteArray& data, qsizetype& pos) {
    if (data.size() - pos < 4) throw Error(QStringLiteral("template picture: truncated"));
    const qint32 count = get32(data.constData() + pos);
    if (count < 0 || count > data.size() - pos - 4)
        throw Error(QStringLiteral("template picture: its size passes the end of the data"));
    const char* stream = data.constData() + pos + 4;
    pos += 4 + count;
    Inflater inflater(stream, count);
    z_stream& z = inflater.z;
    // Enough for the header of any format the general decoder reads; a BMP needs 54 bytes.
    QByteArray head(kHeaderSize, '\0');
    qsizetype got = 0;
    int rc = Z_OK;
    for (qsizetype want = kHeaderSize; got < want && rc == Z_OK;
         want = std::min<qsizetype>(want * 16, 1 << 20)) {
        head.resize(want);
        z.next_out = reinterpret_cast<Bytef*>(head.data() + got);
        z.avail_out = uInt(want - got);
        rc = inflate(&z, Z_SYNC_FLUSH);
        got = want - qsizetype(z.avail_out);
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            throw Error(QStringLiteral("template picture: damaged zlib stream"));
        if (got >= kHeaderSize && isOwnBmp(head.left(got))) break;
        if (rc == Z_BUF_ERROR) break;
    }
    head.truncate(got);
    if (isOwnBmp(head)) {
        const qint64 w = get32(head.constData() + 18), h = qAbs(qint64(get32(head.constData() + 22)));
        if (w <= 0 || h <= 0 || w * h > kMaxPixels) throw Error(QStringLiteral("template picture: bad size"));
        return QSize(int(w), int(h));
    }
    try {
        const ImageInfo info = probeData(head, QStringLiteral("template picture"));
        if (info.width > 0 && info.height > 0) return QSize(info.width, info.height);
    } catch (const Error&) {
    }
    // A header the probe cannot read from the first megabyte: counted at the largest picture the
    // general decoder would make.
    const int side = int(std::sqrt(double(kMaxPixels)));
    return QSize(side, side);
}

QImage readPictureBlob(const QByteArray& data, qsizetype& pos) {
    if (data.size() - pos < 4) throw Error(QStringLiteral("template picture: truncated"));
    const qint32 count = get32(data.constData() + pos);
    if (count < 0 || count > data.size() - pos - 4)
        throw Error(QStringLiteral("template picture: its size passes the end of the data"));
    const char* stream = data.constData() + pos + 4;
    const QByteArrayView blob(data.constData() + pos, 4 + count);
    pos += 4 + count;
    if (const auto known = decodedBlobs().find(blob)) {
        blobCache().remember(known->picture, known->blob);
        return known->picture;
    }

    Inflater inflater(stream, count);
    z_stream& z = inflater.z;
    // The header first: it says how much may follow.
    QByteArray header(kHeaderSize, '\0');
    z.next_out = reinterpret_cast<Bytef*>(header.data());
    z.avail_out = kHeaderSize;
    int rc = inflate(&z, Z_SYNC_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END)
        throw Error(QStringLiteral("template picture: damaged zlib stream"));
    const qsizetype got = kHeaderSize - qsizetype(z.avail_out);
    header.truncate(got);
    qsizetype total = kMaxForeignBlob;
    const bool own = isOwnBmp(header);
    if (own) {
        const qint64 w = get32(header.constData() + 18), h = qAbs(qint64(get32(header.constData() + 22)));
        const qint64 offset = get32(header.constData() + 10);
        if (w <= 0 || h <= 0 || w * h > kMaxPixels || offset < kHeaderSize || offset > 1024)
            throw Error(QStringLiteral("template picture: bad size"));
        total = qsizetype(offset + w * h * 4);
    }
    QByteArray bytes = own ? inflateExactly(stream, count, total) : QByteArray();
    const bool whole = !bytes.isEmpty();
    if (!whole) bytes = header;
    while (!whole && rc != Z_STREAM_END) {
        const qsizetype have = bytes.size();
        if (have >= total) break;
        const qsizetype step = std::min<qsizetype>(total - have, 16 * 1024 * 1024);
        bytes.resize(have + step);
        z.next_out = reinterpret_cast<Bytef*>(bytes.data() + have);
        z.avail_out = uInt(step);
        rc = inflate(&z, Z_SYNC_FLUSH);
        bytes.resize(have + step - qsizetype(z.avail_out));
        if (rc == Z_BUF_ERROR && z.avail_in == 0)
            throw Error(QStringLiteral("template picture: truncated zlib stream"));
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            throw Error(QStringLiteral("template picture: damaged zlib stream"));
    }
    QImage picture = decodeBmp32(bytes);
    if (own && (whole || rc == Z_STREAM_END) && !picture.isNull()) {
        const QByteArray kept = blob.toByteArray();
        blobCache().remember(picture, kept);
        decodedBlobs().keep(kept, picture);
    }
    return picture;
}

} // namespace pellucor
