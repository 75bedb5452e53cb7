/*
 * Makes deterministic pictures and raw files in memory, so that codec tests need no stored samples
 * and can compare results by numbers. The picture makers fill Format_ARGB32 images straight
 * through their scan lines, and the comparison converts both sides to that format before reading
 * them the same way. The DNG builder works in two passes: it gathers all tags and pixel bytes
 * first, then computes offsets and writes header, directory, long values and pixels in exactly the
 * order those offsets assume.
 */
#pragma once

// Pictures and files the codec tests make for themselves.

#include "platform/ImageCodec.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace pellucor::test {

// Smooth colour ramps with a little deterministic noise: photo-like for JPEG, exact for lossless.
inline QImage photoLike(int width, int height, bool withAlpha = false, uint32_t seed = 1) {
    QImage image(width, height, QImage::Format_ARGB32);
    // The generator steps once per pixel in row order, so the same size and seed give the same
    // picture, while another width shifts the noise from the second row on.
    uint32_t state = seed;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            // The shift keeps the top three bits, 0..7; the low bits of such a generator repeat
            // after short periods.
            const int noise = int(state >> 29) - 4; // -4..3
            // The max avoids a division by zero in a picture one pixel wide, and the clamp catches
            // noise at the ramp's ends: 255 + 3 stays 255.
            const int r = std::clamp(x * 255 / std::max(1, width - 1) + noise, 0, 255);
            const int g = std::clamp(y * 255 / std::max(1, height - 1) + noise, 0, 255);
            const int b = std::clamp(((x + y) * 128) / std::max(1, width + height) + 64 + noise, 0, 255);
            const int a = withAlpha ? (x * 7 + y * 13) % 256 : 255;
            row[x] = qRgba(r, g, b, a);
        }
    }
    return image;
}

// Few distinct colours (for palette formats and GIF): 4x4 blocks of 6 colours.
inline QImage blocks(int width, int height, bool withTransparent = false) {
    static const QRgb colours[] = {qRgb(255, 0, 0),     qRgb(0, 255, 0), qRgb(0, 0, 255),
                                   qRgb(255, 255, 255), qRgb(0, 0, 0),   qRgb(200, 120, 40)};
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Each block row starts three colours further on, so rows two apart repeat. Colour 5
            // is at x 20..23 in the top block row and at x 8..11 in the next.
            const int i = (x / 4 + y / 4 * 3) % 6;
            row[x] = (withTransparent && i == 5) ? qRgba(0, 0, 0, 0) : colours[i];
        }
    }
    return image;
}

// Largest per-channel difference between two pictures of the same size (alpha included).
inline int maxDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    // Beyond the 255 a channel can differ by, so a size mismatch fails any tolerance a test may
    // use.
    if (x.size() != y.size()) return 1000;
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            // Colours under fully transparent pixels count too, so pictures that look alike can
            // still differ here.
            worst = std::max(
                {worst, std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                 std::abs(qBlue(p[col]) - qBlue(q[col])), std::abs(qAlpha(p[col]) - qAlpha(q[col]))});
        }
    }
    return worst;
}

// The same picture with alpha forced to 255 (what a format without alpha gives back).
inline QImage opaque(const QImage& image) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        // scanLine detaches the copy first, so the caller's picture stays unchanged even where the
        // conversion shared its data.
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            row[x] |= 0xFF000000u;
    }
    return out;
}

// A minimal little-endian DNG: one IFD, uncompressed 16-bit RGGB sensor data, the colour matrix
// of sRGB primaries (XYZ to camera) and a neutral white balance. sample(x, y) gives each photosite.
template <class Sample> inline QByteArray dng(int width, int height, Sample sample) {
    struct Entry {
        quint16 type;
        quint32 count;
        QByteArray value;
    };
    // TIFF wants directory entries in ascending tag order, which the map gives whatever the order
    // of the assignments.
    std::map<quint16, Entry> tags;
    auto u16s = [](std::initializer_list<int> v) {
        QByteArray b;
        for (int x : v)
            b.append(char(x & 0xFF)).append(char(x >> 8));
        return b;
    };
    // Taking qint64 lets sizes and offsets go in braces without narrowing. Negative numbers come
    // out in two's complement: -15372 gives F4 C3 FF FF.
    auto u32s = [](std::initializer_list<qint64> v) {
        QByteArray b;
        for (qint64 x : v)
            for (int i = 0; i < 4; ++i)
                b.append(char((x >> (8 * i)) & 0xFF));
        return b;
    };
    auto ascii = [](const char* s) { return QByteArray(s).append('\0'); };
    QByteArray pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.append(u16s({sample(x, y)}));
    tags[254] = {4, 1, u32s({0})};
    tags[256] = {4, 1, u32s({width})};
    tags[257] = {4, 1, u32s({height})};
    tags[258] = {3, 1, u16s({16})};
    tags[259] = {3, 1, u16s({1})};
    tags[262] = {3, 1, u16s({32803})}; // CFA
    tags[271] = {2, 9, ascii("Pellucor")};
    tags[272] = {2, 5, ascii("Test")};
    // The entry must exist now, because the directory's length depends on the number of tags.
    tags[273] = {4, 1, QByteArray()}; // strip offset, filled below
    tags[274] = {3, 1, u16s({1})};
    tags[277] = {3, 1, u16s({1})};
    tags[278] = {4, 1, u32s({height})};
    tags[279] = {4, 1, u32s({pixels.size()})};
    tags[284] = {3, 1, u16s({1})};
    tags[33421] = {3, 2, u16s({2, 2})};
    tags[33422] = {1, 4, QByteArray("\x00\x01\x01\x02", 4)};
    tags[50706] = {1, 4, QByteArray("\x01\x04\x00\x00", 4)};
    tags[50708] = {2, 14, ascii("Pellucor Test")};
    tags[50714] = {4, 1, u32s({0})};
    tags[50717] = {4, 1, u32s({65535})};
    // XYZ (D65) to linear sRGB, in ten-thousandths.
    tags[50721] = {10, 9,
                   u32s({32406, 10000, -15372, 10000, -4986, 10000, -9689, 10000, 18758, 10000, 415, 10000,
                         557, 10000, -2040, 10000, 10570, 10000})};
    tags[50728] = {5, 3, u32s({1, 1, 1, 1, 1, 1})};
    tags[50778] = {3, 1, u16s({21})};

    const int typeSize[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8};
    // Two bytes of entry count, 12 per entry and 4 for the next directory's offset: 23 tags give
    // 282.
    const quint32 ifdSize = 2 + quint32(tags.size()) * 12 + 4;
    quint32 extra = 8 + ifdSize;
    QByteArray ifd = u16s({int(tags.size())}), data;
    // Must add up the same even-padded sizes as the loop below. Here 10 + 6 + 14 + 72 + 24 = 126
    // bytes follow offset 290, so the pixels start at 416.
    const quint32 pixelOffset = [&] {
        quint32 size = 0;
        for (auto& [tag, e] : tags)
            if (e.value.size() > 4) size += quint32(e.value.size() + (e.value.size() & 1));
        return extra + size;
    }();
    tags[273].value = u32s({pixelOffset});
    for (auto& [tag, e] : tags) {
        ifd.append(u16s({tag, e.type})).append(u32s({e.count}));
        Q_ASSERT(e.value.size() == typeSize[e.type] * qsizetype(e.count));
        if (e.value.size() <= 4) {
            // Values of up to four bytes sit in the entry itself, left-aligned; longer ones are
            // replaced by their offset from the file's start.
            ifd.append(e.value.leftJustified(4, '\0'));
        } else {
            ifd.append(u32s({extra + quint32(data.size())}));
            data.append(e.value);
            if (data.size() & 1) data.append('\0');
        }
    }
    ifd.append(u32s({0}));
    // The explicit length keeps the zero bytes of the header, which a plain C string would cut
    // off.
    return QByteArray("II*\0\x08\0\0\0", 8) + ifd + data + pixels;
}

} // namespace pellucor::test
