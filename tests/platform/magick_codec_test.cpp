/*
 * Checks decode, probe and encode on small pictures in many formats, comparing pixels, alpha,
 * size, depth and resolution. The input comes from byte arrays laid out by hand, from ImageMagick
 * through magickWrite, or from encode itself. The hand-made files give expected pixels that can be
 * worked out from the bytes, so an error shared by a writer and a reader cannot cancel out. Files
 * go through a TempDir, and picture sizes or byte counts are often asserted first, because the
 * lines after them index into the result.
 */
#include "codec_fixtures.h"
#include "platform/ImageCodec.h"
#include "support/TempDir.h"

#include <QtEndian>

#include <cmath>

#include <Magick++.h>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::TempDir;

namespace {

// Appends the low byte first whatever the host's byte order. The masks also make negative values
// work.
void le16(QByteArray& b, int v) {
    b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}
// Splits the value into two little-endian halves. A height of -2 becomes 0xFFFE and 0xFFFF, so the
// bytes FE FF FF FF, which is -2 in two's complement.
void le32(QByteArray& b, qint64 v) {
    le16(b, int(v & 0xFFFF));
    le16(b, int((v >> 16) & 0xFFFF));
}

// 2 x 2, 32 bits with alpha (descriptor: 8 alpha bits; origin upper or lower left).
QByteArray tga32(bool topDown) {
    QByteArray b;
    // Type 2 is uncompressed true colour. With no ID field and no colour map, the pixels start
    // right after the 18-byte header.
    b.append(char(0)).append(char(0)).append(char(2)).append(QByteArray(5, '\0'));
    le16(b, 0), le16(b, 0), le16(b, 2), le16(b, 2);
    // Bit 5 (0x20) of the descriptor puts the origin at the top, and the low four bits give the
    // number of alpha bits, here 8.
    b.append(char(32)).append(char(topDown ? 0x28 : 0x08));
    // top row: red opaque, green half; bottom row: blue opaque, white transparent
    const QByteArray top("\x00\x00\xFF\xFF\x00\xFF\x00\x80", 8),
        bottom("\xFF\x00\x00\xFF\xFF\xFF\xFF\x00", 8);
    // Pixels are stored as blue, green, red, alpha, so 00 00 FF FF is opaque red. The row order
    // must match the descriptor, so that both variants decode to the same picture.
    b.append(topDown ? top + bottom : bottom + top);
    return b;
}

// 2 x 2, 32 bits with alpha, BITMAPINFOHEADER, rows from the top (negative height) or from the
// bottom.
QByteArray bmp32(bool topDown) {
    QByteArray b("BM");
    // 54 is the 14-byte file header plus the 40-byte info header, and 16 is four pixels of 4
    // bytes. The last field is the offset of the pixels.
    le32(b, 54 + 16), le32(b, 0), le32(b, 54);
    le32(b, 40), le32(b, 2), le32(b, topDown ? -2 : 2), le16(b, 1), le16(b, 32), le32(b, 0), le32(b, 16);
    // The resolution is in pixels per metre: 300 / 0.0254 is about 11811.
    le32(b, 11811), le32(b, 11811), le32(b, 0), le32(b, 0); // 300 dpi
    const QByteArray top("\x00\x00\xFF\xFF\x00\xFF\x00\x80", 8),
        bottom("\xFF\x00\x00\xFF\xFF\xFF\xFF\x00", 8);
    b.append(topDown ? top + bottom : bottom + top);
    return b;
}

// 4 x 2, 8 bits with a 256-entry palette, run-length coded, 300 dpi.
QByteArray pcx8() {
    QByteArray b(128, '\0');
    b[0] = 0x0A, b[1] = 5, b[2] = 1, b[3] = 8;
    auto put16 = [&](int at, int v) { b[at] = char(v & 0xFF), b[at + 1] = char(v >> 8); };
    // The window's right and bottom edges are inclusive, so 3 and 1 mean 4 columns and 2 rows.
    put16(8, 3), put16(10, 1), put16(12, 300), put16(14, 300);
    b[65] = 1;
    put16(66, 4), put16(68, 1);
    // A byte with its two top bits set is a run whose length is in the low six bits. C3 01 gives
    // three pixels of index 1, 02 stands for itself, and C4 00 fills the second row with four of
    // index 0.
    b.append(QByteArray("\xC3\x01\x02\xC4\x00", 5));
    QByteArray palette(768, '\0');
    palette[3] = char(255);                                               // 1: red
    palette[6] = char(10), palette[7] = char(200), palette[8] = char(30); // 2
    // The marker 0x0C comes just before the 768 palette bytes, which close the file. Entry n
    // starts at byte 3n, in red, green, blue order.
    b.append(char(0x0C)).append(palette);
    return b;
}

// 4 x 2, 8-bit palette of two colours (black, red), BI_RLE8: bottom row four reds; top row two
// blacks and two reds.
QByteArray bmpRle8() {
    // Pairs of count and index: 04 01 is four reds, 00 00 ends the row, 02 00 and 02 01 are two
    // blacks and two reds, and 00 01 ends the bitmap. The explicit length is needed because the
    // data contains zero bytes.
    const QByteArray data("\x04\x01\x00\x00\x02\x00\x02\x01\x00\x01", 10);
    QByteArray b("BM");
    le32(b, 14 + 40 + 8 + data.size()), le32(b, 0), le32(b, 14 + 40 + 8);
    le32(b, 40), le32(b, 4), le32(b, 2), le16(b, 1), le16(b, 8), le32(b, 1), le32(b, data.size());
    le32(b, 2835), le32(b, 2835), le32(b, 2), le32(b, 0);
    // Palette entries are blue, green, red and an unused byte, so the second one is red.
    b.append(QByteArray("\x00\x00\x00\x00\x00\x00\xFF\x00", 8)).append(data);
    return b;
}

// The result includes alpha. Comparing it with qRgb, which sets alpha to 255, therefore also
// demands an opaque pixel.
QRgb px(const QImage& image, int x, int y) {
    return image.pixel(x, y);
}

// Writes picture with ImageMagick in the given coder (for fixtures of formats we only read).
QByteArray magickWrite(const QImage& picture, const char* coder, bool alpha = true) {
    // On a little-endian machine ARGB32 lies in memory as B, G, R, A, matching the "BGRA" map
    // below. At four bytes a pixel the rows have no padding, so the buffer can be passed as one
    // block.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    Magick::Image image(size_t(argb.width()), size_t(argb.height()), "BGRA", Magick::CharPixel,
                        argb.constBits());
    image.matte(alpha);
    image.depth(8);
    image.magick(coder);
    if (QByteArray(coder) == "JP2") image.quality(100);
    Magick::Blob blob;
    image.write(&blob);
    // Copies the bytes, since the blob's own buffer goes away with it on return.
    return QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
}

} // namespace

TEST(MagickCodec, HandMadeFilesOfTheSmallFormatsDecodeExactly) {
    TempDir dir;
    const struct {
        const char* name;
        QByteArray bytes;
        ImageFormat format;
        bool alpha;
    } cases[] = {
        {"top.tga", tga32(true), ImageFormat::Tga, true},
        {"bottom.tga", tga32(false), ImageFormat::Tga, true},
        {"top.bmp", bmp32(true), ImageFormat::Bmp, true},
        {"bottom.bmp", bmp32(false), ImageFormat::Bmp, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.write(c.name, c.bytes);
        const DecodedImage d = decode(path);
        EXPECT_EQ(d.params.format, c.format);
        EXPECT_EQ(d.hasAlpha, c.alpha);
        ASSERT_EQ(d.image.size(), QSize(2, 2));
        EXPECT_EQ(px(d.image, 0, 0), qRgba(255, 0, 0, 255));
        EXPECT_EQ(px(d.image, 1, 0), qRgba(0, 255, 0, 128));
        EXPECT_EQ(px(d.image, 0, 1), qRgba(0, 0, 255, 255));
        // Only the alpha is checked here, so the colour under a fully transparent pixel may
        // change.
        EXPECT_EQ(qAlpha(px(d.image, 1, 1)), 0);
        const ImageInfo info = probe(path);
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.width, 2);
        EXPECT_EQ(info.hasAlpha, c.alpha);
    }
}

TEST(MagickCodec, PcxWithPaletteAndDpi) {
    TempDir dir;
    const DecodedImage d = decode(dir.write("a.pcx", pcx8()));
    ASSERT_EQ(d.image.size(), QSize(4, 2));
    EXPECT_EQ(px(d.image, 0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(px(d.image, 2, 0), qRgb(255, 0, 0));
    EXPECT_EQ(px(d.image, 3, 0), qRgb(10, 200, 30));
    EXPECT_EQ(px(d.image, 1, 1), qRgb(0, 0, 0));
    EXPECT_FALSE(d.hasAlpha);
    EXPECT_EQ(d.params.dpiX, 300);
}

TEST(MagickCodec, RunLengthBmpWithPalette) {
    TempDir dir;
    const QString path = dir.write("rle.bmp", bmpRle8());
    const DecodedImage d = decode(path);
    ASSERT_EQ(d.image.size(), QSize(4, 2));
    EXPECT_EQ(px(d.image, 0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(px(d.image, 1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(px(d.image, 2, 0), qRgb(255, 0, 0));
    EXPECT_EQ(px(d.image, 0, 1), qRgb(255, 0, 0));
    EXPECT_EQ(px(d.image, 3, 1), qRgb(255, 0, 0));
    EXPECT_FALSE(d.hasAlpha);
    // The file stores 8 bits per pixel, but the two-colour palette is expected to be reported as 1
    // bit, by decode and probe alike.
    EXPECT_EQ(d.params.bitsPerPixel, 1);
    // 2835 pixels per metre is about 72.009 dpi, yet exactly 72 is expected.
    EXPECT_EQ(d.params.dpiX, 72);
    EXPECT_EQ(probe(path).bitsPerPixel, 1);
}

TEST(MagickCodec, WbmpDecodes) {
    TempDir dir;
    // 9 x 2; 1 is white.
    const QString wbmp = dir.write("a.wbmp", QByteArray("\x00\x00\x09\x02\xAA\x80\x00\x00", 8));
    const DecodedImage d = decode(wbmp);
    EXPECT_EQ(d.params.format, ImageFormat::Wbmp);
    ASSERT_EQ(d.image.size(), QSize(9, 2));
    EXPECT_EQ(px(d.image, 0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(px(d.image, 1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(px(d.image, 8, 0), qRgb(255, 255, 255));
    EXPECT_EQ(px(d.image, 8, 1), qRgb(0, 0, 0));
    EXPECT_EQ(probe(wbmp).width, 9);
}

TEST(MagickCodec, LayeredAndContainerFormatsKeepAlpha) {
    TempDir dir;
    const QImage picture = test::blocks(12, 8, true);
    const struct {
        const char* name;
        const char* coder;
        ImageFormat format;
        int tolerance;
    } cases[] = {
        {"a.psd", "PSD", ImageFormat::Psd, 0}, {"a.tif", "TIFF", ImageFormat::Tiff, 0},
        {"a.ico", "ICO", ImageFormat::Ico, 0}, {"a.cur", "ICO", ImageFormat::Cur, 0},
        {"a.pam", "PAM", ImageFormat::Pnm, 0}, {"a.jp2", "JP2", ImageFormat::Jpeg2000, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = magickWrite(picture, c.coder);
        if (c.format == ImageFormat::Cur) bytes[2] = 2; // a cursor is an icon directory of type 2
        const QString path = dir.write(c.name, bytes);
        const DecodedImage d = decode(path);
        EXPECT_EQ(d.params.format, c.format);
        EXPECT_TRUE(d.hasAlpha);
        // JPEG 2000 is allowed a difference of 2, the other formats none. The two pixel checks
        // below are exact for every case.
        EXPECT_LE(test::maxDifference(d.image, picture), c.tolerance);
        EXPECT_EQ(px(d.image, 0, 0), qRgb(255, 0, 0));
        EXPECT_EQ(qAlpha(px(d.image, 8, 4)), 0);
        const ImageInfo info = probe(path);
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.width, 12);
        EXPECT_EQ(info.height, 8);
    }
}

TEST(MagickCodec, OutputFormatsRoundTripExactly) {
    TempDir dir;
    const QImage withAlpha = test::photoLike(19, 11, true);
    // A format without alpha gets the transparent picture laid over white.
    QImage overWhite = withAlpha;
    for (int y = 0; y < overWhite.height(); ++y)
        for (int x = 0; x < overWhite.width(); ++x) {
            const QRgb p = overWhite.pixel(x, y);
            const int a = qAlpha(p);
            // For example, a channel of 100 at alpha 128 gives (12800 + 255 * 127) / 255 = 177.2,
            // rounded to 177.
            auto mix = [a](int c) { return int(std::lround((c * a + 255.0 * (255 - a)) / 255.0)); };
            overWhite.setPixel(x, y, qRgb(mix(qRed(p)), mix(qGreen(p)), mix(qBlue(p))));
        }
    const struct {
        const char* name;
        bool alphaKept;
    } cases[] = {{"o.bmp", true},  {"o.tga", true},  {"o.tif", true},
                 {"o.tiff", true}, {"o.pcx", false}, {"o.ico", true}};
    // Icons always carry a mask, so even an opaque one decodes with alpha (all 255).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        encode(withAlpha, true, {}, path);
        DecodedImage d = decode(path);
        EXPECT_EQ(d.hasAlpha, c.alphaKept);
        EXPECT_EQ(test::maxDifference(d.image, c.alphaKept ? withAlpha : overWhite), 0);
        // Writes over the same file, now without alpha. The expected picture is test::opaque of
        // the source, not the mix over white.
        encode(withAlpha, false, {}, path);
        d = decode(path);
        EXPECT_EQ(test::maxDifference(d.image, test::opaque(withAlpha)), 0);
        if (QByteArray(c.name) != "o.ico") {
            EXPECT_FALSE(d.hasAlpha);
            EXPECT_EQ(d.params.bitsPerPixel, 24);
        }
    }
}

TEST(MagickCodec, TgaOutputStartsAtTheUpperLeft) {
    TempDir dir;
    const QString path = dir.filePath("o.tga");
    encode(test::blocks(8, 8), false, {}, path);
    const QByteArray bytes = test::readAll(path);
    // Guards the reads below, which reach byte 20.
    ASSERT_GT(bytes.size(), 21);
    EXPECT_EQ(bytes[2], 2) << "uncompressed true colour";
    EXPECT_EQ(bytes[16], 24);
    // Bits 4 and 5 hold the origin: 0x20 alone means top and left.
    EXPECT_EQ(bytes[17] & 0x30, 0x20) << "origin upper left";
    EXPECT_EQ(bytes.mid(18, 3), QByteArray("\x00\x00\xFF", 3)) << "first pixel is the red top-left block";
}

TEST(MagickCodec, OpaqueBmpOutputHasTheClassicHeader) {
    TempDir dir;
    const QString path = dir.filePath("o.bmp");
    encode(test::blocks(8, 8), false, {}, path);
    const QByteArray bytes = test::readAll(path);
    ASSERT_GT(bytes.size(), 30);
    // The info header follows the 14-byte file header and starts with its own size. 40 is
    // BITMAPINFOHEADER; the later versions are longer.
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 14), 40u);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), 24);
}

TEST(MagickCodec, DpiRoundTripWhereTheFormatHasAPlace) {
    TempDir dir;
    EncodingParams params;
    // The two values differ so that swapped axes would show.
    params.dpiX = 300;
    params.dpiY = 200;
    for (const char* name : {"d.bmp", "d.tif", "d.pcx"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(name);
        encode(test::photoLike(4, 4), false, params, path);
        const DecodedImage d = decode(path);
        // The tolerance leaves room for rounding to whole pixels per metre in BMP, where 300 dpi
        // is stored as 11811 and reads back as 299.9994.
        EXPECT_NEAR(d.params.dpiX, 300, 0.5);
        EXPECT_NEAR(d.params.dpiY, 200, 0.5);
        EXPECT_NEAR(probe(path).dpiX, 300, 0.5);
    }
}

TEST(MagickCodec, TiffExifAndIccComeBackAsBlocks) {
    TempDir dir;
    const QString path = dir.filePath("meta.tif");
    EncodingParams params;
    // The smallest well-formed profile frame: a 128-byte header and a tag count of zero. The first
    // four bytes hold the size, big-endian, and "acsp" at offset 36 is the signature.
    params.icc = QByteArray(132, '\0');
    params.icc[3] = char(132);
    params.icc.replace(36, 4, "acsp");
    encode(test::photoLike(6, 4), false, params, path);
    {
        // The inner scope releases the Exiv2 image before probe and decode open the file. The two
        // tags sit in different directories, the main one and the Exif one, so both must be
        // carried.
        auto image = Exiv2::ImageFactory::open(path.toStdString());
        image->readMetadata();
        image->exifData()["Exif.Image.Artist"] = "Somebody";
        image->exifData()["Exif.Photo.DateTimeOriginal"] = "2024:05:06 07:08:09";
        image->writeMetadata();
    }
    EXPECT_TRUE(probe(path).hasExif);
    const DecodedImage d = decode(path);
    EXPECT_EQ(d.params.icc, params.icc);
    ASSERT_FALSE(d.params.exif.isEmpty());
    Exiv2::ExifData exif;
    Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(d.params.exif.constData()),
                              uint32_t(d.params.exif.size()));
    EXPECT_EQ(exif["Exif.Image.Artist"].toString(), "Somebody");
    EXPECT_EQ(exif["Exif.Photo.DateTimeOriginal"].toString(), "2024:05:06 07:08:09");
    // findKey is used because operator[] would add the missing key.
    EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Image.StripOffsets")), exif.end())
        << "the TIFF's own structure stays behind";
    // Carried on into a JPEG.
    const QString jpeg = dir.filePath("meta.jpg");
    encode(d.image, false, d.params, jpeg);
    EXPECT_TRUE(probe(jpeg).hasExif);
}

TEST(MagickCodec, LargePictureBecomesAnIconOfAtMost256) {
    TempDir dir;
    const QString path = dir.filePath("big.ico");
    encode(test::photoLike(600, 300), false, {}, path);
    // An icon directory keeps the width in one byte, where 0 stands for 256, so probe has to
    // translate it.
    EXPECT_EQ(probe(path).width, 256);
    // 600 x 300 is scaled by 256 / 600, which keeps the proportions: 300 becomes 128.
    EXPECT_EQ(decode(path).image.size(), QSize(256, 128));
}

TEST(MagickCodec, CmykJpegFromAnotherWriterDecodes) {
    TempDir dir;
    Magick::Image image(Magick::Geometry(8, 8), Magick::Color("red"));
    image.colorSpace(Magick::CMYKColorspace);
    image.magick("JPEG");
    image.quality(100);
    image.write(dir.filePath("cmyk.jpg").toStdString());
    const DecodedImage d = decode(dir.filePath("cmyk.jpg"));
    // Four channels of 8 bits: the depth describes the CMYK file, while the pixels below are read
    // as RGB.
    EXPECT_EQ(d.params.bitsPerPixel, 32);
    EXPECT_NEAR(qRed(px(d.image, 3, 3)), 255, 3);
    EXPECT_NEAR(qGreen(px(d.image, 3, 3)), 0, 3);
    EXPECT_NEAR(qBlue(px(d.image, 3, 3)), 0, 3);
}
