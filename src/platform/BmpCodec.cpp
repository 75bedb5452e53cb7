/*
 * Reads 32-bit uncompressed BMP data straight from the byte view. probe and decode take the same
 * path: readHeader accepts or rejects the layout, checkedPixels bounds the pixel array, and
 * anyAlpha settles whether the fourth bytes count as alpha. isPlain32 stops after the header, so
 * true from it does not promise that the pixel data is complete. A header that does not fit comes
 * back as false, which probe and decode turn into an Error, while bad dimensions or short data
 * throw from checkedPixels.
 */
#include "platform/BmpCodec.h"

#include <QtEndian>

#include <cstring>

namespace pellucor::codec::bmp {

namespace {

constexpr size_t kFileHeader = 14;

struct Header {
    qint64 width = 0, height = 0; // height < 0: rows from the top
    size_t pixelOffset = 0;
    // Stays true for compression 0, which carries no masks, so there the pixel bytes alone decide.
    bool alphaMask = true;
    double dpiX = 0, dpiY = 0;
};

quint32 u32(const uchar* p) {
    return qFromLittleEndian<quint32>(p);
}
qint32 s32(const uchar* p) {
    return qFromLittleEndian<qint32>(p);
}
quint16 u16(const uchar* p) {
    return qFromLittleEndian<quint16>(p);
}

// The fields of h count only when this returns true, and even then size and offset are raw file
// values until checkedPixels has passed them.
bool readHeader(const ByteView& in, Header* h) {
    if (in.size < kFileHeader + 40 || std::memcmp(in.data, "BM", 2) != 0) return false;
    const uchar* dib = in.data + kFileHeader;
    const quint32 dibSize = u32(dib);
    if (dibSize != 40 && dibSize != 52 && dibSize != 56 && dibSize != 108 && dibSize != 124) return false;
    if (in.size < kFileHeader + dibSize || u16(dib + 12) != 1 || u16(dib + 14) != 32) return false;
    const quint32 compression = u32(dib + 16);
    if (compression == 3) { // BI_BITFIELDS: masks after a 40-byte header or inside a bigger one
        // The colour masks start 40 bytes into the header whatever its size, so one read serves
        // both layouts; a 40-byte header has so far proved only 54 bytes, and the masks need 66.
        if (in.size < kFileHeader + 40 + 12) return false;
        const uchar* masks = dib + 40;
        if (u32(masks) != 0x00FF0000u || u32(masks + 4) != 0x0000FF00u || u32(masks + 8) != 0x000000FFu)
            return false;
        // Headers of 40 or 52 bytes have no fourth mask and leave alphaMask false, so their
        // pictures decode as opaque.
        const bool hasAlphaField = dibSize >= 56 && in.size >= kFileHeader + 56;
        h->alphaMask = hasAlphaField && u32(masks + 12) == 0xFF000000u;
        if (hasAlphaField && u32(masks + 12) != 0 && !h->alphaMask) return false;
    } else if (compression != 0) {
        return false;
    }
    h->width = s32(dib + 4);
    h->height = s32(dib + 8);
    h->pixelOffset = u32(in.data + 10);
    const qint32 xppm = s32(dib + 24), yppm = s32(dib + 28);
    // For example, 2835 pixels per metre gives 72.009, rounded to 72; zero or negative values mean
    // no resolution.
    h->dpiX = xppm > 0 ? double(qRound(xppm * 0.0254)) : 0;
    h->dpiY = yppm > 0 ? double(qRound(yppm * 0.0254)) : 0;
    return true;
}

// Rows of the pixel array in file order, checked against the data; then whether any fourth
// byte is non-zero.
const uchar* checkedPixels(const ByteView& in, const Header& h) {
    const qint64 rows = h.height < 0 ? -h.height : h.height;
    // Refuses zero or negative sizes first, which the unsigned casts below rely on.
    checkPixels(h.width, rows, in.size, 1);
    const size_t bytes = size_t(h.width) * size_t(rows) * 4;
    // The offset is compared with the size before the subtraction, which would otherwise wrap
    // around to a huge unsigned value.
    if (h.pixelOffset < kFileHeader + 40 || h.pixelOffset > in.size || bytes > in.size - h.pixelOffset)
        fail(QStringLiteral("the BMP pixel data ends early"));
    return in.data + h.pixelOffset;
}

bool anyAlpha(const uchar* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (pixels[4 * i + 3]) return true;
    return false;
}

} // namespace

bool isPlain32(const ByteView& in) {
    Header h;
    return readHeader(in, &h);
}

ImageInfo probe(const ByteView& in) {
    Header h;
    if (!readHeader(in, &h)) fail(QStringLiteral("not a 32-bit uncompressed BMP"));
    const uchar* pixels = checkedPixels(in, h);
    ImageInfo info;
    info.format = ImageFormat::Bmp;
    info.width = int(h.width);
    info.height = int(h.height < 0 ? -h.height : h.height);
    info.bitsPerPixel = 32;
    info.hasAlpha = h.alphaMask && anyAlpha(pixels, size_t(info.width) * size_t(info.height));
    info.dpiX = h.dpiX;
    info.dpiY = h.dpiY;
    return info;
}

DecodedImage decode(const ByteView& in) {
    Header h;
    if (!readHeader(in, &h)) fail(QStringLiteral("not a 32-bit uncompressed BMP"));
    const uchar* pixels = checkedPixels(in, h);
    const int w = int(h.width), rows = int(h.height < 0 ? -h.height : h.height);
    DecodedImage result;
    result.hasAlpha = h.alphaMask && anyAlpha(pixels, size_t(w) * size_t(rows));
    result.image = allocateArgb(w, rows);
    const size_t rowBytes = size_t(w) * 4;
    for (int y = 0; y < rows; ++y) {
        const int target = h.height < 0 ? y : rows - 1 - y;
        uchar* dst = result.image.scanLine(target);
        std::memcpy(dst, pixels + size_t(y) * rowBytes, rowBytes);
        // Left as stored, fourth bytes of 0 would make the picture fully transparent.
        if (!result.hasAlpha)
            for (int x = 0; x < w; ++x)
                dst[4 * x + 3] = 0xFF;
    }
    result.params.format = ImageFormat::Bmp;
    result.params.bitsPerPixel = 32;
    result.params.dpiX = h.dpiX;
    result.params.dpiY = h.dpiY;
    return result;
}

} // namespace pellucor::codec::bmp
