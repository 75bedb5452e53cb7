/*
 * Writes pictures through the PNG and JPEG encoders and reads them back with decode and probe,
 * comparing pixels, alpha, resolution and metadata. Generated pictures serve as input, and as PNG
 * is lossless its results must match exactly, while JPEG gets a tolerance that depends on quality
 * and chroma sampling. Two helpers build the EXIF and ICC blocks that are carried through. Further
 * tests cover header-only probing, decoding at a reduced scale, failed encodes that must leave the
 * old file, and decoding from memory.
 */
#include "codec_fixtures.h"
#include "platform/ImageCodec.h"
#include "support/TempDir.h"

#include <QDir>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::TempDir;

namespace {

// An EXIF block (TIFF structure) with a make, 300 dpi and a JPEG thumbnail of thumbSize.
QByteArray exifWithThumbnail(QSize thumbSize) {
    // The thumbnail is generated at its own size, not scaled down from a larger picture. A test
    // can therefore compare the decoded thumbnail with photoLike of the same size.
    const QByteArray thumb =
        encodeToBytes(test::photoLike(thumbSize.width(), thumbSize.height()), false, {}, ImageFormat::Jpeg);
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "Pellucor Test";
    exif["Exif.Image.XResolution"] = Exiv2::URational(300, 1);
    exif["Exif.Image.YResolution"] = Exiv2::URational(300, 1);
    // Unit 2 is the inch in TIFF and EXIF; it is what makes the two 300/1 values above dots per
    // inch.
    exif["Exif.Image.ResolutionUnit"] = uint16_t(2);
    Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumb.constData()),
                                            long(thumb.size()));
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
}

// The 128-byte header of an ICC profile with an empty tag table (ICC.1:2010 section 7).
QByteArray minimalIccProfile() {
    // 132 bytes are the 128-byte header and a 4-byte tag count, which the zero fill leaves at 0.
    QByteArray icc(132, '\0');
    // The size is a big-endian 32-bit number in bytes 0 to 3. As 132 fits in one byte, only the
    // last of them is set.
    icc[3] = char(132);         // profile size
    icc.replace(12, 4, "mntr"); // device class
    icc.replace(16, 4, "RGB "); // colour space
    icc.replace(20, 4, "XYZ "); // connection space
    icc[8] = 2;                 // version 2.1
    // The minor version sits in the upper four bits of this byte, so 0x10 stands for the .1.
    icc[9] = 0x10;
    icc.replace(36, 4, "acsp");
    return icc;
}

} // namespace

TEST(PngCodec, RoundTripKeepsEveryPixelAndAlpha) {
    TempDir dir;
    const QImage picture = test::photoLike(37, 23, true);
    const QString path = dir.filePath("a.png");
    encode(picture, true, {}, path);
    const DecodedImage d = decode(path);
    EXPECT_EQ(d.image.format(), QImage::Format_ARGB32);
    EXPECT_TRUE(d.hasAlpha);
    EXPECT_EQ(d.params.format, ImageFormat::Png);
    EXPECT_EQ(test::maxDifference(d.image, picture), 0);
    EXPECT_EQ(d.image.pixel(5, 3), picture.pixel(5, 3));
    // Pixel (0, 0) of this fixture is fully transparent, which shows that alpha 0 survives the
    // trip and not just partly opaque values.
    EXPECT_EQ(qAlpha(d.image.pixel(0, 0)), 0);
}

TEST(PngCodec, WithoutAlphaTheFileIsOpaque) {
    TempDir dir;
    const QImage picture = test::photoLike(16, 9, true);
    const QString path = dir.filePath("b.png");
    // The picture still has its alpha channel; the false argument alone makes the encoder drop it.
    // The file then holds three channels of 8 bits, hence the 24 below.
    encode(picture, false, {}, path);
    const DecodedImage d = decode(path);
    EXPECT_FALSE(d.hasAlpha);
    EXPECT_EQ(d.params.bitsPerPixel, 24);
    EXPECT_EQ(test::maxDifference(d.image, test::opaque(picture)), 0);
    const ImageInfo info = probe(path);
    EXPECT_EQ(info.format, ImageFormat::Png);
    EXPECT_EQ(info.width, 16);
    EXPECT_EQ(info.height, 9);
    EXPECT_FALSE(info.hasAlpha);
}

TEST(PngCodec, PaletteGreyAndSixteenBitFilesDecode) {
    TempDir dir;
    // Qt writes these forms; the decoder must expand each to ARGB32.
    QImage grey(4, 2, QImage::Format_Grayscale8);
    grey.fill(0);
    grey.setPixel(1, 0, qRgb(200, 200, 200));
    ASSERT_TRUE(grey.save(dir.filePath("g.png")));
    DecodedImage d = decode(dir.filePath("g.png"));
    EXPECT_EQ(d.image.pixel(1, 0), qRgb(200, 200, 200));
    EXPECT_EQ(d.image.pixel(0, 0), qRgb(0, 0, 0));

    QImage indexed = test::blocks(8, 8).convertToFormat(QImage::Format_Indexed8);
    ASSERT_TRUE(indexed.save(dir.filePath("p.png")));
    d = decode(dir.filePath("p.png"));
    EXPECT_EQ(d.image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(d.image.pixel(4, 0), qRgb(0, 255, 0));

    QImage deep(3, 1, QImage::Format_RGBA64);
    // A 16-bit channel maps to 8 bits by a factor of 257: 32896 is 128 * 257 and 65535 is 255 *
    // 257. The expected values below are thus exact and leave no room for a rounding difference.
    deep.setPixelColor(0, 0, QColor::fromRgba64(65535, 0, 0, 32896));
    deep.setPixelColor(1, 0, QColor::fromRgba64(0, 65535, 0, 65535));
    deep.setPixelColor(2, 0, QColor::fromRgba64(0, 0, 65535, 0));
    ASSERT_TRUE(deep.save(dir.filePath("d.png")));
    d = decode(dir.filePath("d.png"));
    EXPECT_TRUE(d.hasAlpha);
    // The depth describes the file, four channels of 16 bits, and not the decoded image, which has
    // 8 bits per channel.
    EXPECT_EQ(d.params.bitsPerPixel, 64);
    EXPECT_EQ(d.image.pixel(0, 0), qRgba(255, 0, 0, 128));
    EXPECT_EQ(d.image.pixel(1, 0), qRgba(0, 255, 0, 255));
    EXPECT_EQ(qAlpha(d.image.pixel(2, 0)), 0);
}

TEST(PngCodec, DpiExifAndIccRoundTrip) {
    TempDir dir;
    EncodingParams params;
    params.dpiX = 300;
    params.dpiY = 150;
    params.exif = exifWithThumbnail(QSize(32, 24));
    params.icc = minimalIccProfile();
    const QString path = dir.filePath("dpi.png");
    encode(test::photoLike(8, 8), false, params, path);
    const DecodedImage d = decode(path);
    EXPECT_EQ(d.params.dpiX, 300);
    // The EXIF block says 300 in both directions, so a 150 here can only come from the parameters.
    // PNG stores whole pixels per metre, and 150 dpi is about 5905.5 of them, so an exact 150 also
    // needs rounding on the way back.
    EXPECT_EQ(d.params.dpiY, 150);
    EXPECT_EQ(d.params.exif, params.exif);
    const ImageInfo info = probe(path);
    EXPECT_EQ(info.dpiX, 300);
    EXPECT_TRUE(info.hasExif);
    EXPECT_EQ(info.exifThumbnailSize, QSize(32, 24));
}

TEST(JpegCodec, RoundTripStaysClose) {
    TempDir dir;
    const QImage picture = test::photoLike(64, 48);
    const QString path = dir.filePath("a.jpg");
    encode(picture, false, {}, path);
    const DecodedImage d = decode(path);
    EXPECT_EQ(d.image.format(), QImage::Format_ARGB32);
    EXPECT_FALSE(d.hasAlpha);
    EXPECT_EQ(d.params.format, ImageFormat::Jpeg);
    EXPECT_EQ(d.params.bitsPerPixel, 24);
    // No options were passed to encode, so 90 is the quality it uses by default. JPEG has no field
    // for quality; the number shows itself in the quantisation tables.
    EXPECT_EQ(d.params.jpegQuality, 90);
    EXPECT_FALSE(d.params.jpegProgressive);
    // Quality 90 with 4:2:0 on smooth ramps with +-4 noise.
    EXPECT_LE(test::maxDifference(d.image, picture), 24);
    EXPECT_EQ(qAlpha(d.image.pixel(10, 10)), 255);
}

TEST(JpegCodec, QualityAndProgressiveAreReadBack) {
    TempDir dir;
    EncodeOptions options;
    options.jpegQuality = 75;
    options.jpegProgressive = true;
    const QString path = dir.filePath("q.jpg");
    encode(test::photoLike(40, 30), false, {}, path, options);
    const DecodedImage d = decode(path);
    EXPECT_EQ(d.params.jpegQuality, 75);
    EXPECT_TRUE(d.params.jpegProgressive);
    options.jpegQuality = 100;
    options.jpegChroma444 = true;
    options.jpegProgressive = false;
    encode(test::photoLike(40, 30), false, {}, path, options);
    EXPECT_EQ(decode(path).params.jpegQuality, 100);
    // Quality 100 without chroma subsampling leaves little but rounding errors, hence a limit of 4
    // where quality 90 with 4:2:0 is allowed 24.
    EXPECT_LE(test::maxDifference(decode(path).image, test::photoLike(40, 30)), 4);
}

TEST(JpegCodec, DpiRoundTrip) {
    TempDir dir;
    EncodingParams params;
    // Different values for the two axes would reveal a swap or one value being used for both.
    params.dpiX = 300;
    params.dpiY = 72;
    const QString path = dir.filePath("dpi.jpg");
    encode(test::photoLike(8, 8), false, params, path);
    const DecodedImage d = decode(path);
    EXPECT_EQ(d.params.dpiX, 300);
    EXPECT_EQ(d.params.dpiY, 72);
    const ImageInfo info = probe(path);
    EXPECT_EQ(info.dpiX, 300);
    EXPECT_EQ(info.dpiY, 72);
}

TEST(JpegCodec, ExifXmpAndIccAreCarriedIntoTheOutput) {
    TempDir dir;
    EncodingParams params;
    // The thumbnail differs in size from the 320 x 240 picture, so a probe that mixed up the two
    // would be noticed.
    params.exif = exifWithThumbnail(QSize(160, 120));
    params.xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"></x:xmpmeta>";
    params.icc = minimalIccProfile();
    const QString path = dir.filePath("exif.jpg");
    encode(test::photoLike(320, 240), false, params, path);

    const ImageInfo info = probe(path);
    EXPECT_EQ(info.format, ImageFormat::Jpeg);
    EXPECT_EQ(info.width, 320);
    EXPECT_EQ(info.height, 240);
    EXPECT_TRUE(info.hasExif);
    EXPECT_EQ(info.exifThumbnailSize, QSize(160, 120));

    const DecodedImage d = decode(path);
    // The three blocks must come back byte for byte, not merely with the same meaning.
    EXPECT_EQ(d.params.exif, params.exif);
    EXPECT_EQ(d.params.xmp, params.xmp);
    EXPECT_EQ(d.params.icc, params.icc);

    // Exiv2 reads the same block from the written file.
    auto image = Exiv2::ImageFactory::open(path.toStdString());
    image->readMetadata();
    EXPECT_EQ(image->exifData()["Exif.Image.Make"].toString(), "Pellucor Test");

    const DecodedImage thumb = decodeExifThumbnail(path);
    EXPECT_EQ(thumb.image.size(), QSize(160, 120));
    EXPECT_LE(test::maxDifference(thumb.image, test::photoLike(160, 120)), 24);
}

TEST(JpegCodec, ProbeWithoutExifSaysSo) {
    TempDir dir;
    const QString path = dir.filePath("plain.jpg");
    encode(test::photoLike(10, 10), false, {}, path);
    const ImageInfo info = probe(path);
    EXPECT_FALSE(info.hasExif);
    // Without a thumbnail the size stays invalid, which sets it apart from a real size; asking for
    // the thumbnail anyway throws.
    EXPECT_FALSE(info.exifThumbnailSize.isValid());
    EXPECT_THROW(decodeExifThumbnail(path), Error);
}

TEST(JpegCodec, ProbeReadsOnlyTheHeader) {
    // The header of a 4000 x 3000 JPEG with garbage instead of pixel data: probe answers,
    // decode refuses.
    TempDir dir;
    EncodingParams params;
    params.exif = exifWithThumbnail(QSize(160, 120));
    QByteArray jpeg = encodeToBytes(test::photoLike(4000, 3000), false, params, ImageFormat::Jpeg);
    // Searching from the end finds the scan of the main picture. Inside entropy-coded data an 0xFF
    // byte is followed by a stuffed zero or a restart marker, so this pair cannot turn up there by
    // chance.
    const qsizetype sos = jpeg.lastIndexOf("\xFF\xDA"); // the thumbnail has its own scan
    ASSERT_GT(sos, 0);
    // Keeps every header and 200 bytes counted from the scan marker. That is enough for probe, but
    // decode runs out of data and must throw instead of returning a partly filled picture.
    jpeg.truncate(sos + 200);
    const QString path = dir.write("header.jpg", jpeg);
    const ImageInfo info = probe(path);
    EXPECT_EQ(info.width, 4000);
    EXPECT_EQ(info.height, 3000);
    EXPECT_TRUE(info.hasExif);
    EXPECT_EQ(info.exifThumbnailSize, QSize(160, 120));
    // This test sets no dpi itself; 300 is the XResolution written into the EXIF block.
    EXPECT_NEAR(info.dpiX, 300, 1e-9);
    EXPECT_THROW(decode(path), Error);
}

TEST(JpegCodec, SizeHintDecodesAtAReducedScale) {
    TempDir dir;
    const QString path = dir.filePath("big.jpg");
    encode(test::photoLike(4000, 3000), false, {}, path);
    const DecodedImage small = decode(path, QSize(140, 105));
    EXPECT_LE(small.image.width(), 1000);
    EXPECT_LE(small.image.height(), 750);
    EXPECT_GE(small.image.width(), 140);
    EXPECT_GE(small.image.height(), 105);
    EXPECT_EQ(small.image.size(), QSize(500, 375)); // 1/8, the smallest scale covering the hint
    // The next smaller step, 2/8, would give 1000 x 750 and miss the hint of 1100 x 800, so 3/8 is
    // chosen. An invalid hint, as on the next line, means full size.
    EXPECT_EQ(decode(path, QSize(1100, 800)).image.size(), QSize(1500, 1125)); // 3/8
    EXPECT_EQ(decode(path, QSize()).image.size(), QSize(4000, 3000));
}

TEST(JpegCodec, GreyscaleJpegDecodes) {
    TempDir dir;
    QImage grey(8, 8, QImage::Format_Grayscale8);
    grey.fill(128);
    ASSERT_TRUE(grey.save(dir.filePath("g.jpg"), "JPG", 100));
    DecodedImage d = decode(dir.filePath("g.jpg"));
    EXPECT_EQ(d.params.bitsPerPixel, 8);
    EXPECT_NEAR(qRed(d.image.pixel(3, 3)), 128, 1);
    // Equal red and blue show that the single grey channel was copied to the colours without a
    // tint.
    EXPECT_EQ(qRed(d.image.pixel(3, 3)), qBlue(d.image.pixel(3, 3)));
}

TEST(ImageCodec, EncodeReplacesTheFileWholeAndRefusesUnknownExtensions) {
    TempDir dir;
    // The old content is deliberately no PNG, so any partial write by the failing encode would
    // show in the comparison.
    const QString path = dir.write("keep.png", "old");
    EXPECT_THROW(encode(test::photoLike(4, 4), false, {}, dir.filePath("x.pxm")), Error); // read only
    EXPECT_THROW(encode(QImage(), false, {}, path), Error);
    EXPECT_EQ(test::readAll(path), QByteArray("old")) << "a failed encode leaves the old file";
    encode(test::photoLike(4, 4), false, {}, path);
    EXPECT_EQ(probe(path).width, 4);
    // The single entry is keep.png. The count also proves that the refused x.pxm was never
    // created.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left behind";
}

TEST(ImageCodec, ErrorsNameTheFile) {
    TempDir dir;
    const QString path = dir.write("text.jpg", "this is not a picture");
    try {
        decode(path);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
    EXPECT_THROW(probe(dir.filePath("missing.png")), Error);
    EXPECT_THROW(decode(dir.path()), Error);
}

TEST(ImageCodec, DecodeDataReadsFromMemory) {
    const QByteArray png = encodeToBytes(test::photoLike(5, 5, true), true, {}, ImageFormat::Png);
    // The name has no extension, so the format has to be found from the bytes.
    const DecodedImage d = decodeData(png, "texture");
    EXPECT_EQ(test::maxDifference(d.image, test::photoLike(5, 5, true)), 0);
    EXPECT_EQ(probeData(png, "texture").width, 5);
}
