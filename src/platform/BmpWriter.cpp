/*
 * Writes a picture as BMP in file order: headers, colour table, rows, then the ICC profile. encode
 * settles every size first, because the header carries the file's length and offsets before any
 * row is made, and an unsupported depth or an oversized file fails before the sink is touched.
 * Palette forms quantize the whole picture up front and pack each row from the index array; other
 * rows are taken from the ARGB pixels. Head holds the part before the rows, and BlockWriter
 * gathers everything on its way to the sink.
 */
#include "platform/BmpWriter.h"

#include "platform/CodecSupport.h"
#include "platform/ColorQuantizer.h"

#include <QtEndian>

#include <cstring>
#include <vector>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "ARGB32 rows are B,G,R,A bytes, as BMP stores them");

namespace pellucor::codec::bmp {

namespace {

constexpr quint32 kFileHeader = 14;
constexpr quint32 kInfoHeader = 40;
constexpr quint32 kV5Header = 124;
constexpr quint32 kBitfields = 3;
constexpr quint32 kSrgb = 0x73524742;     // 'sRGB'
constexpr quint32 kEmbedded = 0x4D424544; // 'MBED'
constexpr quint32 kPerceptual = 4;        // LCS_GM_IMAGES

// The headers and the colour table, before the rows.
class Head {
public:
    // Zero-filled, so any header field that encode does not set is written as 0.
    explicit Head(qsizetype size) : m_bytes(size_t(size), 0) {}
    void u16(qsizetype at, quint16 v) { qToLittleEndian(v, m_bytes.data() + at); }
    void u32(qsizetype at, quint32 v) { qToLittleEndian(v, m_bytes.data() + at); }
    uchar* at(qsizetype offset) { return m_bytes.data() + offset; }
    qsizetype size() const { return qsizetype(m_bytes.size()); }

private:
    std::vector<uchar> m_bytes;
};

// For example, 72 dpi becomes 2834.6 and is stored as 2835; 0 stands for an unknown resolution.
quint32 pixelsPerMetre(double dpi) {
    return dpi > 0 ? quint32(qRound(dpi / 0.0254)) : 0;
}

// The leftmost pixel takes the highest bits: at 4 bits, indices 5 and 10 give 0x5A. Missing pixels
// in the last byte count as 0, and the bytes after it are left to the caller.
void packIndices(uchar* dst, const uint8_t* src, int width, int bits) {
    if (bits == 8) {
        std::memcpy(dst, src, size_t(width));
        return;
    }
    const int perByte = 8 / bits;
    for (int x = 0; x < width; x += perByte) {
        uchar b = 0;
        for (int k = 0; k < perByte; ++k) {
            const int v = x + k < width ? src[x + k] : 0;
            b = uchar(b | v << (8 - bits * (k + 1)));
        }
        dst[x / perByte] = b;
    }
}

} // namespace

void encode(const QImage& source, bool alpha, const EncodingParams& params, int bitsPerPixel,
            ByteSink& sink) {
    const QImage picture =
        source.format() == QImage::Format_ARGB32 ? source : source.convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull()) fail(QStringLiteral("not enough memory to convert the picture"));
    const int bits = bitsPerPixel == 0 ? (alpha ? 32 : 24) : bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        fail(QStringLiteral("BMP has no %1-bit form").arg(bits));
    const int w = picture.width(), h = picture.height();
    // The profile's offset and size have fields only in the larger header, so a profile forces it
    // at every depth.
    const bool v5 = bits == 32 || !params.icc.isEmpty();
    const quint32 header = v5 ? kV5Header : kInfoHeader;
    const quint32 colours = bits <= 8 ? 1u << bits : 0;
    // Rows are rounded up to whole 4-byte units: 5 pixels at 24 bits are 120 bits, which take 16
    // bytes.
    const qint64 rowBytes = ((qint64(w) * bits + 31) / 32) * 4;
    const qint64 pixelOffset = kFileHeader + header + colours * 4;
    const qint64 pixelBytes = rowBytes * h;
    const qint64 total = pixelOffset + pixelBytes + params.icc.size();
    // File size and offsets are 32-bit fields; this check, made in 64 bits, keeps the narrowing
    // casts below from cutting them.
    if (total > 0xFFFFFFFFll) fail(QStringLiteral("the picture is too large for a BMP file"));

    IndexedImage indexed;
    if (colours) {
        indexed = bits == 1 ? quantize(reduceToBlackWhite(picture, false), 2, false)
                            : quantizeForPalette(picture, int(colours));
        // The pixel offset already counts a full table and the loop that writes it reads every
        // entry, so a shorter palette must be filled up first.
        while (quint32(indexed.palette.size()) < colours)
            indexed.palette.append(qRgb(0, 0, 0));
    }

    Head out(pixelOffset);
    *out.at(0) = 'B';
    *out.at(1) = 'M';
    out.u32(2, quint32(total));
    out.u32(10, quint32(pixelOffset));
    const qsizetype dib = kFileHeader;
    out.u32(dib, header);
    out.u32(dib + 4, quint32(w));
    out.u32(dib + 8, quint32(h)); // positive: rows from the bottom
    out.u16(dib + 12, 1);
    out.u16(dib + 14, quint16(bits));
    out.u32(dib + 16, bits == 32 ? kBitfields : 0);
    out.u32(dib + 20, quint32(pixelBytes));
    out.u32(dib + 24, pixelsPerMetre(params.dpiX));
    out.u32(dib + 28, pixelsPerMetre(params.dpiY));
    out.u32(dib + 32, colours);
    if (v5) {
        if (bits == 32) {
            out.u32(dib + 40, 0x00FF0000u);
            out.u32(dib + 44, 0x0000FF00u);
            out.u32(dib + 48, 0x000000FFu);
            out.u32(dib + 52, 0xFF000000u);
        }
        out.u32(dib + 56, params.icc.isEmpty() ? kSrgb : kEmbedded);
        out.u32(dib + 108, kPerceptual);
        if (!params.icc.isEmpty()) {
            // The profile follows the rows; its offset counts from the start of the header.
            out.u32(dib + 112, quint32(pixelOffset + pixelBytes - dib));
            out.u32(dib + 116, quint32(params.icc.size()));
        }
    }
    // Entries are stored as blue, green, red; the fourth byte keeps the 0 it got from Head.
    for (quint32 i = 0; i < colours; ++i) {
        const QRgb c = indexed.palette[int(i)];
        uchar* entry = out.at(kFileHeader + header + i * 4);
        entry[0] = uchar(qBlue(c));
        entry[1] = uchar(qGreen(c));
        entry[2] = uchar(qRed(c));
    }

    sink.expect(total);
    BlockWriter file(sink);
    file.put(out.at(0), out.size());
    // Bytes of a row that hold pixels: 10 pixels at 1 bit use 2 of the row's 4.
    const qint64 used = (qint64(w) * bits + 7) / 8;
    for (int y = h - 1; y >= 0; --y) { // the bottom row comes first
        uchar* dst = file.room(rowBytes);
        // room() hands out memory that is uninitialised or still holds earlier rows, so the tail
        // has to be cleared each time.
        std::memset(dst + used, 0, size_t(rowBytes - used)); // the row's padding
        if (colours)
            packIndices(dst, indexed.indices.data() + size_t(y) * size_t(w), w, bits);
        else if (bits == 32)
            std::memcpy(dst, picture.constScanLine(y), size_t(w) * 4);
        else
            argbRowToBgr(dst, picture.constScanLine(y), w);
        file.commit(rowBytes);
    }
    file.put(params.icc.constData(), params.icc.size());
    file.finish();
}

} // namespace pellucor::codec::bmp
