/*
 * Writes a picture to a ByteSink as a TGA file: an 18-byte header, an optional colour map, then
 * the rows from top to bottom. encode first settles the pixel form, which fixes the type, the
 * bytes per pixel and the number of map entries that the header and the row loop share. Each row
 * is then either laid straight into the output block or handed to packRow, which packs it into
 * that block.
 */
#include "platform/TgaWriter.h"

#include "platform/CodecSupport.h"
#include "platform/ColorQuantizer.h"

#include <cstring>
#include <vector>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "ARGB32 rows are B,G,R,A bytes, as TGA stores them");

namespace pellucor::codec::tga {

namespace {

// kRle is a flag added to one of the other three: run-length true colour is 2 | 8 = 10.
enum Type : uchar { kColourMapped = 1, kTrueColour = 2, kGrey = 3, kRle = 8 };

// One row of pixels of `size` bytes each as run-length packets: runs of 2 or more equal pixels
// become one run packet, the rest raw packets, at most 128 pixels per packet. out has room for
// width * (size + 1) bytes, the longest a row can pack to; returns how many it took.
qsizetype packRow(uchar* out, const uchar* row, int width, int size) {
    auto same = [&](int a, int b) { return std::memcmp(row + a * size, row + b * size, size_t(size)) == 0; };
    uchar* const start = out;
    int x = 0;
    while (x < width) {
        int run = 1;
        // Pixels A B B B C pack as raw A (0x00), a run of three B (0x82) and raw C (0x00).
        while (x + run < width && run < 128 && same(x, x + run))
            ++run;
        // The high bit marks a run and the low seven bits hold its length less one, so 128 pixels
        // give 0xFF.
        if (run >= 2) {
            *out++ = uchar(0x80 | (run - 1));
            std::memcpy(out, row + x * size, size_t(size));
            out += size;
            x += run;
            continue;
        }
        int raw = 1;
        // A raw packet stops before a pixel that equals its successor, leaving that pair to start
        // the next run packet. The row's last pixel has no successor and can join the raw packet.
        while (x + raw < width && raw < 128 && !(x + raw + 1 < width && same(x + raw, x + raw + 1)))
            ++raw;
        *out++ = uchar(raw - 1);
        std::memcpy(out, row + x * size, size_t(raw) * size_t(size));
        out += raw * size;
        x += raw;
    }
    return out - start;
}

} // namespace

void encode(const QImage& source, bool alpha, int bitsPerPixel, bool rle, ByteSink& sink) {
    const QImage picture =
        source.format() == QImage::Format_ARGB32 ? source : source.convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull()) fail(QStringLiteral("not enough memory to convert the picture"));
    const int w = picture.width(), h = picture.height();
    // The header has two bytes for each dimension.
    if (w > 65535 || h > 65535) fail(QStringLiteral("the picture is too large for a TGA file"));
    const int bits = bitsPerPixel == 0 ? (alpha ? 32 : 24) : bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        fail(QStringLiteral("TGA has no %1-bit form").arg(bits));

    IndexedImage indexed;
    QImage blackWhite; // black or white by luminance, as the black-and-white reduction decides
    int mapEntries = 0;
    uchar type = kTrueColour;
    int pixelSize = bits / 8;
    if (bits == 1) {
        type = kGrey;
        pixelSize = 1;
        blackWhite = reduceToBlackWhite(picture, false);
    } else if (bits <= 8) {
        type = kColourMapped;
        pixelSize = 1;
        // With 4 bits the map shrinks to 16 entries, but an index still fills a whole byte, so the
        // header gives 8 bits per pixel.
        mapEntries = 1 << bits;
        indexed = quantizeForPalette(picture, mapEntries);
    }

    const qsizetype rowBytes = qsizetype(w) * pixelSize;
    // Exact for unpacked rows: 100 x 50 at 24 bits is 18 + 15000 bytes. The packed size is not
    // known yet, so two bytes a row are added as an estimate.
    sink.expect(18 + mapEntries * 3 + qint64(rowBytes) * h + (rle ? h * 2 : 0));
    BlockWriter out(sink);
    uchar head[18] = {};
    head[1] = mapEntries ? 1 : 0;
    head[2] = uchar(type | (rle ? kRle : 0));
    // Low byte first: 256 entries are stored as 0, 1.
    head[5] = uchar(mapEntries & 0xFF);
    head[6] = uchar(mapEntries >> 8);
    head[7] = mapEntries ? 24 : 0;
    head[12] = uchar(w & 0xFF);
    head[13] = uchar(w >> 8);
    head[14] = uchar(h & 0xFF);
    head[15] = uchar(h >> 8);
    head[16] = uchar(pixelSize * 8);
    head[17] = uchar(0x20 | (pixelSize == 4 ? 8 : 0)); // upper-left origin; alpha bits
    out.put(head, sizeof head);
    for (int i = 0; i < mapEntries; ++i) {
        const QRgb c = indexed.palette[i];
        const uchar entry[3] = {uchar(qBlue(c)), uchar(qGreen(c)), uchar(qRed(c))};
        out.put(entry, 3);
    }

    // Uncompressed rows are made in place in the output block; packed rows are made first.
    std::vector<uchar> row(rle ? size_t(rowBytes) : 0);
    for (int y = 0; y < h; ++y) {
        const uchar* src = picture.constScanLine(y);
        // made is where a row may be built, pixels where it really lies; they differ when an
        // existing buffer already has the right bytes.
        uchar* const made = rle ? row.data() : out.room(rowBytes);
        const uchar* pixels = made;
        if (type == kColourMapped) {
            pixels = indexed.indices.data() + size_t(y) * size_t(w);
        } else if (type == kGrey) {
            const auto* bw = reinterpret_cast<const QRgb*>(blackWhite.constScanLine(y));
            // The reduced picture holds black and white alone, so one channel gives the grey
            // value, 0 or 255.
            for (int x = 0; x < w; ++x)
                made[x] = uchar(qRed(bw[x]));
        } else if (pixelSize == 4) {
            // ARGB32 rows already have TGA's byte order and can be used as they are.
            pixels = src;
        } else {
            argbRowToBgr(made, src, w);
        }
        if (rle) {
            // Worst case is one packet byte per pixel, hence w extra bytes of room; just the bytes
            // packRow used are committed.
            out.commit(packRow(out.room(rowBytes + w), pixels, w, pixelSize));
        } else {
            if (pixels != made) std::memcpy(made, pixels, size_t(rowBytes));
            out.commit(rowBytes);
        }
    }
    out.finish();
}

} // namespace pellucor::codec::tga
