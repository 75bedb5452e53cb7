/*
 * Builds a PCX file in memory: encode checks size and depth, reduces the colours for an indexed
 * form, fills the header, then packs the picture row by row. One plane buffer serves each
 * packPlane call in turn, holding a row of indices or a row's red, green or blue. The palette has
 * to follow the last row.
 */
#include "platform/PcxWriter.h"

#include "platform/CodecSupport.h"
#include "platform/ColorQuantizer.h"

#include <vector>

namespace pellucor::codec::pcx {

namespace {

constexpr int kHeader = 128;

// PCX run-length coding of one plane's row: a byte of 0xC0 | count (1..63) before a repeated
// byte; a single byte below 0xC0 stands for itself.
void packPlane(QByteArray& out, const uchar* bytes, int length) {
    int x = 0;
    while (x < length) {
        const uchar v = bytes[x];
        int run = 1;
        // The count has six bits, so a run stops at 63: 100 equal bytes become runs of 63 and 37.
        while (x + run < length && run < 63 && bytes[x + run] == v)
            ++run;
        // A lone 0xC8 would be read as a count, so it goes out as 0xC1 0xC8; a lone 0x20 goes out
        // bare.
        if (run > 1 || v >= 0xC0) out.append(char(0xC0 | run));
        out.append(char(v));
        x += run;
    }
}

void put16(QByteArray& b, int at, int v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

} // namespace

QByteArray encode(const QImage& source, const EncodingParams& params, int bitsPerPixel) {
    const QImage picture =
        source.format() == QImage::Format_ARGB32 ? source : source.convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull()) fail(QStringLiteral("not enough memory to convert the picture"));
    const int w = picture.width(), h = picture.height();
    if (w > 65535 || h > 65535) fail(QStringLiteral("the picture is too large for a PCX file"));
    const bool indexedForm = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8;
    if (!indexedForm && bitsPerPixel != 0 && bitsPerPixel != 24)
        fail(QStringLiteral("PCX has no %1-bit form").arg(bitsPerPixel));
    const int planes = indexedForm ? 1 : 3;
    // Rounded up to even: 5 pixels take 6 bytes, and so do 6.
    const int lineBytes = (w + 1) & ~1;

    IndexedImage indexed;
    if (bitsPerPixel == 1)
        indexed = quantize(reduceToBlackWhite(picture, false), 2, false);
    else if (indexedForm)
        indexed = quantizeForPalette(picture, 1 << bitsPerPixel);

    QByteArray out(kHeader, '\0');
    out[0] = 0x0A; // manufacturer
    out[1] = 5;    // version 3.0 and later: palette at the end
    out[2] = 1;    // run-length coding
    out[3] = 8;    // bits per pixel per plane
    // The header names the last column and row, not the counts: 640 pixels across give 639.
    put16(out, 8, w - 1);
    put16(out, 10, h - 1);
    put16(out, 12, params.dpiX > 0 ? qRound(params.dpiX) : 0);
    put16(out, 14, params.dpiY > 0 ? qRound(params.dpiY) : 0);
    out[65] = char(planes);
    put16(out, 66, lineBytes);
    put16(out, 68, 1); // colour, not grey
    out.reserve(kHeader + qsizetype(h) * lineBytes * planes + 769);

    // The loops below fill w bytes only, so the padding byte of an odd width stays 0.
    std::vector<uchar> plane(size_t(lineBytes), 0);
    for (int y = 0; y < h; ++y) {
        if (indexedForm) {
            const uint8_t* idx = indexed.indices.data() + size_t(y) * size_t(w);
            std::copy(idx, idx + w, plane.begin());
            packPlane(out, plane.data(), lineBytes);
            continue;
        }
        const uchar* src = picture.constScanLine(y);
        for (int p = 0; p < 3; ++p) {
            const int byte = 2 - p; // B,G,R,A in memory: red is byte 2
            for (int x = 0; x < w; ++x)
                plane[size_t(x)] = src[x * 4 + byte];
            packPlane(out, plane.data(), lineBytes);
        }
    }
    if (indexedForm) {
        out.append(char(0x0C));
        QByteArray palette(768, '\0');
        // Unused entries stay black; the palette keeps its 768 bytes, so a reader finds the 0x0C
        // marker 769 bytes before the end.
        for (int i = 0; i < indexed.palette.size() && i < 256; ++i) {
            palette[i * 3] = char(qRed(indexed.palette[i]));
            palette[i * 3 + 1] = char(qGreen(indexed.palette[i]));
            palette[i * 3 + 2] = char(qBlue(indexed.palette[i]));
        }
        out.append(palette);
    }
    return out;
}

} // namespace pellucor::codec::pcx
