#include "platform/TgaWriter.h"

#include "platform/CodecSupport.h"
#include "platform/ColorQuantizer.h"

#include <cstring>
#include <vector>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "ARGB32 rows are B,G,R,A bytes, as TGA stores them");

namespace pellucor::codec::tga {

namespace {

enum Type : uchar { kColourMapped = 1, kTrueColour = 2, kGrey = 3, kRle = 8 };

// One row of pixels of `size` bytes each as run-length packets: runs of 2 or more equal pixels
// become one run packet, the rest raw packets, at most 128 pixels per packet.
void packRow(QByteArray& out, const uchar* row, int width, int size) {
    auto same = [&](int a, int b) { return std::memcmp(row + a * size, row + b * size, size_t(size)) == 0; };
    int x = 0;
    while (x < width) {
        int run = 1;
        while (x + run < width && run < 128 && same(x, x + run))
            ++run;
        if (run >= 2) {
            out.append(char(0x80 | (run - 1)));
            out.append(reinterpret_cast<const char*>(row + x * size), size);
            x += run;
            continue;
        }
        int raw = 1;
        while (x + raw < width && raw < 128 && !(x + raw + 1 < width && same(x + raw, x + raw + 1)))
            ++raw;
        out.append(char(raw - 1));
        out.append(reinterpret_cast<const char*>(row + x * size), qsizetype(raw) * size);
        x += raw;
    }
}

} // namespace

QByteArray encode(const QImage& source, bool alpha, int bitsPerPixel, bool rle, QByteArray* kept) {
    const QImage picture =
        source.format() == QImage::Format_ARGB32 ? source : source.convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull()) fail(QStringLiteral("not enough memory to convert the picture"));
    const int w = picture.width(), h = picture.height();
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
        mapEntries = 1 << bits;
        indexed = quantizeForPalette(picture, mapEntries);
    }

    QByteArray out;
    if (kept) {
        out = std::move(*kept);
        out.resize(0); // keeps what was reserved: the next file faults nothing in
    }
    out.reserve(18 + mapEntries * 3 + qsizetype(w) * h * pixelSize + (rle ? h * 2 : 0));
    uchar head[18] = {};
    head[1] = mapEntries ? 1 : 0;
    head[2] = uchar(type | (rle ? kRle : 0));
    head[5] = uchar(mapEntries & 0xFF);
    head[6] = uchar(mapEntries >> 8);
    head[7] = mapEntries ? 24 : 0;
    head[12] = uchar(w & 0xFF);
    head[13] = uchar(w >> 8);
    head[14] = uchar(h & 0xFF);
    head[15] = uchar(h >> 8);
    head[16] = uchar(pixelSize * 8);
    head[17] = uchar(0x20 | (pixelSize == 4 ? 8 : 0)); // upper-left origin; alpha bits
    out.append(reinterpret_cast<const char*>(head), sizeof head);
    for (int i = 0; i < mapEntries; ++i) {
        const QRgb c = indexed.palette[i];
        const char entry[3] = {char(qBlue(c)), char(qGreen(c)), char(qRed(c))};
        out.append(entry, 3);
    }

    std::vector<uchar> row(size_t(w) * size_t(pixelSize));
    for (int y = 0; y < h; ++y) {
        const uchar* src = picture.constScanLine(y);
        const uchar* pixels = row.data();
        if (type == kColourMapped) {
            pixels = indexed.indices.data() + size_t(y) * size_t(w);
        } else if (type == kGrey) {
            const auto* bw = reinterpret_cast<const QRgb*>(blackWhite.constScanLine(y));
            for (int x = 0; x < w; ++x)
                row[size_t(x)] = uchar(qRed(bw[x]));
        } else if (pixelSize == 4) {
            pixels = src;
        } else {
            uchar* dst = row.data();
            for (int x = 0; x < w; ++x, src += 4, dst += 3) {
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
            }
        }
        if (rle)
            packRow(out, pixels, w, pixelSize);
        else
            out.append(reinterpret_cast<const char*>(pixels), qsizetype(w) * pixelSize);
    }
    if (kept) *kept = out;
    return out;
}

} // namespace pellucor::codec::tga
