/*
 * Feeds small handwritten PNM files, from P1 to P7, through decode and probe. Valid ones sit in a
 * table with the size, alpha, bit depth and chosen pixels they must give; broken ones must make
 * decode throw. Each input is written to a temporary directory first, because both functions take
 * a path.
 */
#include "platform/ImageCodec.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::TempDir;

namespace {

// The header is copied up to its terminating zero, so samples are appended one at a time: this
// lets them hold zero bytes, as the second row of b.pbm does. Values run from 0 to 255.
QByteArray bin(const char* header, std::initializer_list<int> bytes) {
    QByteArray b(header);
    for (int v : bytes)
        b.append(char(v));
    return b;
}

} // namespace

TEST(PnmCodec, EveryVariantDecodesWithScaledSamples) {
    TempDir dir;
    const struct {
        const char* name;
        QByteArray bytes;
        QSize size;
        bool alpha;
        // Counts all channels of a pixel together: maxval 15 grey still gives 8, grey with alpha 2
        // * 8 = 16, and RGB with alpha 4 * 8 = 32.
        int bits;
        // Only telling pixels are listed. In b.pbm, x = 8 is the top bit of a row's second byte:
        // 0x80 makes it black in row 0, 0x00 white in row 1.
        std::vector<std::pair<QPoint, QRgb>> pixels;
    } cases[] = {
        // PBM: 1 is black; ASCII digits may touch; comments anywhere in the header.
        {"a.pbm",
         "P1\n# comment\n3 2\n101\n0 1 0\n",
         {3, 2},
         false,
         1,
         {{{0, 0}, qRgb(0, 0, 0)}, {{1, 0}, qRgb(255, 255, 255)}, {{1, 1}, qRgb(0, 0, 0)}}},
        // 9 wide: rows padded to whole bytes.
        {"b.pbm",
         bin("P4\n9 2\n", {0x80, 0x80, 0x00, 0x00}),
         {9, 2},
         false,
         1,
         {{{0, 0}, qRgb(0, 0, 0)},
          {{1, 0}, qRgb(255, 255, 255)},
          {{8, 0}, qRgb(0, 0, 0)},
          {{8, 1}, qRgb(255, 255, 255)}}},
        // maxval 15: 7 -> (7 * 255 + 7) / 15 = 119, 15 -> 255.
        {"a.pgm",
         "P2 2 1 15 7 15",
         {2, 1},
         false,
         8,
         {{{0, 0}, qRgb(119, 119, 119)}, {{1, 0}, qRgb(255, 255, 255)}}},
        // 16-bit big-endian: 0x8000 -> (32768 * 255 + 32767) / 65535 = 128.
        {"b.pgm",
         bin("P5\n2 1\n65535\n", {0x80, 0x00, 0xFF, 0xFF}),
         {2, 1},
         false,
         16,
         {{{0, 0}, qRgb(128, 128, 128)}, {{1, 0}, qRgb(255, 255, 255)}}},
        {"a.ppm",
         "P3\n2 1\n255\n255 0 0  1 2 3\n",
         {2, 1},
         false,
         24,
         {{{0, 0}, qRgb(255, 0, 0)}, {{1, 0}, qRgb(1, 2, 3)}}},
        {"b.ppm",
         bin("P6\n#c\n2 1\n255\n", {255, 0, 0, 1, 2, 3}),
         {2, 1},
         false,
         24,
         {{{0, 0}, qRgb(255, 0, 0)}, {{1, 0}, qRgb(1, 2, 3)}}},
        {"a.pam",
         bin("P7\nWIDTH 2\nHEIGHT 1\nDEPTH 2\nMAXVAL 255\nTUPLTYPE GRAYSCALE_ALPHA\nENDHDR\n",
             {10, 20, 200, 255}),
         {2, 1},
         true,
         16,
         {{{0, 0}, qRgba(10, 10, 10, 20)}, {{1, 0}, qRgba(200, 200, 200, 255)}}},
        {"b.pam",
         bin("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\n# x\nTUPLTYPE RGB_ALPHA\nENDHDR\n",
             {16, 32, 48, 64}),
         {1, 1},
         true,
         32,
         {{{0, 0}, qRgba(16, 32, 48, 64)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.write(c.name, c.bytes);
        const DecodedImage d = decode(path);
        EXPECT_EQ(d.params.format, ImageFormat::Pnm);
        // A wrong size ends the test here, before pixels are read at positions that might lie
        // outside the image.
        ASSERT_EQ(d.image.size(), c.size);
        EXPECT_EQ(d.hasAlpha, c.alpha);
        EXPECT_EQ(d.params.bitsPerPixel, c.bits);
        for (const auto& [at, colour] : c.pixels)
            EXPECT_EQ(d.image.pixel(at), colour) << at.x() << "," << at.y();
        // The probe must agree with the full decode on size and alpha.
        const ImageInfo info = probe(path);
        EXPECT_EQ(QSize(info.width, info.height), c.size);
        EXPECT_EQ(info.hasAlpha, c.alpha);
    }
}

TEST(PnmCodec, DamagedDataIsRefused) {
    TempDir dir;
    // In order: a sample above maxval, four samples of six, a PBM digit other than 0 or 1, three
    // bytes of six, a PAM of depth 5 without MAXVAL, a zero width, and a width too large for 32
    // bits.
    for (const QByteArray& bytes :
         {QByteArray("P2 2 1 15 7 16"), QByteArray("P3 2 1 255 1 2 3 4"), QByteArray("P1 3 1 1 2 1"),
          bin("P6\n2 1\n255\n", {1, 2, 3}), QByteArray("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 5\nENDHDR\n"),
          QByteArray("P5 0 4 255 "), QByteArray("P6 99999999999 2 255 ")}) {
        EXPECT_THROW(decode(dir.write("x.ppm", bytes)), Error) << bytes.constData();
    }
}
