// The BMP, TGA, TIFF and PCX writers and the PNG image data, read back by other readers:
// ImageMagick for pixels, depth, compression and resolution, libtiff for the TIFF tags.
#include "codec_fixtures.h"
#include "platform/ColorQuantizer.h"
#include "platform/ImageCodec.h"
#include "platform/PngImageData.h"
#include "support/TempDir.h"

#include <QLinearGradient>
#include <QPainter>
#include <QtEndian>

#include <Magick++.h>
#include <gtest/gtest.h>
#include <tiffio.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <set>

using namespace pellucor;
using pellucor::test::TempDir;

namespace {

using Compression = EncodeOptions::TiffCompression;

// Reads bytes through one named ImageMagick coder, so a picture another coder would accept still
// fails here. Magick++ reports unreadable data by an exception, which ends the running test as a
// failure.
Magick::Image readBack(const QByteArray& bytes, const char* coder) {
    // The static's initialiser runs once, at the first call, so each test may call readBack
    // without any set-up of its own and the library is ready before the first image exists.
    static const bool ready = [] {
        Magick::InitializeMagick(nullptr);
        return true;
    }();
    (void)ready;
    Magick::Image image;
    // The coder is named before the read because a TGA file begins with no signature to recognise
    // it by.
    image.magick(coder);
    image.read(Magick::Blob(bytes.constData(), size_t(bytes.size())));
    return image;
}

// Taken by value, since flip changes the image and the caller goes on asking its own copy for
// depth and resolution.
QImage pixelsOf(Magick::Image image) {
    QImage out(int(image.columns()), int(image.rows()), QImage::Format_ARGB32);
    if (image.orientation() == Magick::BottomLeftOrientation) image.flip(); // TGA reports, not applies
    // BGRA is the byte order of a Format_ARGB32 pixel on a little-endian machine. Rows of 32-bit
    // pixels have no padding, so the export may fill the whole raster in one run.
    image.write(0, 0, image.columns(), image.rows(), "BGRA", Magick::CharPixel, out.bits());
    // Without an alpha channel the picture goes through the same test::opaque as the expected
    // pictures of the callers, so both sides of a comparison carry alike alpha.
    if (!image.matte()) out = test::opaque(out);
    return out;
}

// The picture as the palette writers reduce it.
QImage reduced(const QImage& picture, int colours) {
    // The indices lie row after row with no padding: in a picture 37 wide, pixel (2, 1) is index 1
    // * 37 + 2 = 39. The size_t in the lookup only converts the finished sum.
    const codec::IndexedImage indexed = codec::quantizeForPalette(picture, colours);
    QImage out(indexed.width, indexed.height, QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, indexed.palette[indexed.indices[size_t(y * indexed.width + x)]]);
    return out;
}

// Gathers the distinct colours, alpha included, so a caller can compare the whole set and notice a
// missing colour as well as an extra one.
std::set<QRgb> coloursOf(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours;
}

QByteArray iccProfile() {
    // A bare profile: the 128-byte header and a tag count of zero. The size field is big-endian in
    // bytes 0 to 3, so 132 fits in byte 3 alone, and the signature belongs at offset 36.
    QByteArray icc(132, '\0');
    icc[3] = char(132);
    icc.replace(36, 4, "acsp");
    return icc;
}

// One row of the table below. The rows are filled by position, so a new field must go at the end
// with a default, or every row has to change with it.
struct Case {
    const char* name;
    ImageFormat format;
    const char* coder;
    int bits;         // asked for
    bool alpha;       // the picture's alpha is to be kept
    bool rle = false; // TGA
    Compression tiff = Compression::None;
    int depth;       // bits per sample read back
    bool palette;    // read back as a palette picture
    int colours = 0; // palette forms: the picture is the palette reduction of this many colours
};

} // namespace

TEST(RasterWriters, OtherReadersSeeTheDepthCompressionResolutionAndPixels) {
    // An odd width makes the rows need padding: 37 pixels of 3 bytes are 111 bytes, which BMP
    // rounds up to 112. A writer or reader that gets the padding wrong shears the picture, and the
    // pixel check shows it.
    const QImage picture = test::photoLike(37, 23, true, 5);
    const QImage opaque = test::opaque(picture);
    // The numbers in the palette names count colours, not bits: "bmp 16" asks for 4 bits per pixel
    // and is read back with depth 4. Zero bits leaves the choice to the writer, which must then
    // give full colour, with alpha where it is asked for.
    const std::vector<Case> cases = {
        {"bmp 24", ImageFormat::Bmp, "BMP", 0, false, false, Compression::None, 8, false},
        {"bmp 32 alpha", ImageFormat::Bmp, "BMP", 0, true, false, Compression::None, 8, false},
        {"bmp 256", ImageFormat::Bmp, "BMP", 8, false, false, Compression::None, 8, true, 256},
        {"bmp 16", ImageFormat::Bmp, "BMP", 4, false, false, Compression::None, 4, true, 16},
        {"tga 24", ImageFormat::Tga, "TGA", 24, false, false, Compression::None, 8, false},
        {"tga 24 rle", ImageFormat::Tga, "TGA", 24, false, true, Compression::None, 8, false},
        {"tga 32 alpha rle", ImageFormat::Tga, "TGA", 0, true, true, Compression::None, 8, false},
        {"tga 256 rle", ImageFormat::Tga, "TGA", 8, false, true, Compression::None, 8, true, 256},
        {"tiff 24", ImageFormat::Tiff, "TIFF", 24, false, false, Compression::None, 8, false},
        {"tiff 24 lzw", ImageFormat::Tiff, "TIFF", 24, false, false, Compression::Lzw, 8, false},
        {"tiff 24 zip", ImageFormat::Tiff, "TIFF", 24, false, false, Compression::Zip, 8, false},
        {"tiff 32 alpha zip", ImageFormat::Tiff, "TIFF", 0, true, false, Compression::Zip, 8, false},
        {"tiff 256 lzw", ImageFormat::Tiff, "TIFF", 8, false, false, Compression::Lzw, 8, true, 256},
        {"pcx 24", ImageFormat::Pcx, "PCX", 0, false, false, Compression::None, 8, false},
        {"pcx 256", ImageFormat::Pcx, "PCX", 8, false, false, Compression::None, 8, true, 256},
    };
    EncodingParams params;
    // The two resolutions differ so that a writer mixing up the axes is caught.
    params.dpiX = 300;
    params.dpiY = 150;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EncodeOptions options;
        options.bitsPerPixel = c.bits;
        options.tgaRle = c.rle;
        options.tiffCompression = c.tiff;
        // The source keeps its alpha in every case; only c.alpha tells the writer whether to store
        // it. That is why the expected picture below is chosen by the same flag.
        const QByteArray bytes = encodeToBytes(picture, c.alpha, params, c.format, options);
        const Magick::Image image = readBack(bytes, c.coder);
        EXPECT_EQ(image.depth(), size_t(c.depth));
        // PseudoClass is ImageMagick's word for a picture with a colour map, so this fails both
        // when a palette is missing and when one turns up unasked.
        EXPECT_EQ(image.classType() == Magick::PseudoClass, c.palette);
        EXPECT_EQ(image.matte(), c.alpha);
        // The palette comes first: those cases are held against the quantizer's own reduction of
        // the opaque picture. This tests the writer and not the quality of the colours, and it
        // needs the quantizer to give the same result each time for the same input.
        const QImage expected = c.colours ? reduced(opaque, c.colours) : c.alpha ? picture : opaque;
        EXPECT_EQ(test::maxDifference(pixelsOf(image), expected), 0);
        if (c.format == ImageFormat::Tga) {
            // Byte 2 of a TGA header is the image type. The run-length types 9, 10 and 11 are the
            // plain types 1, 2 and 3 plus 8, so 24-bit colour is 2 when plain and 10 when packed.
            EXPECT_EQ(bytes[2] >= 9, c.rle);
            continue; // no place for a resolution
        }
        if (c.format == ImageFormat::Tiff) {
            // The last branch stands for Zip. The table holds no Jpeg case, and adding one needs a
            // branch of its own here, as well as a looser pixel check.
            EXPECT_EQ(image.compressType(), c.tiff == Compression::None  ? Magick::NoCompression
                                            : c.tiff == Compression::Lzw ? Magick::LZWCompression
                                                                         : Magick::ZipCompression);
        }
        // BMP stores whole pixels per metre, so the value cannot come back exactly: 300 dpi is
        // 11811 per metre, or 118.11 per centimetre, and times 2.54 that gives 299.9994. The
        // tolerance of 0.5 below allows for this rounding.
        const double toInch = image.resolutionUnits() == Magick::PixelsPerCentimeterResolution ? 2.54 : 1;
        EXPECT_NEAR(image.xResolution() * toInch, 300, 0.5);
        EXPECT_NEAR(image.yResolution() * toInch, 150, 0.5);
    }
}

TEST(RasterWriters, BlackAndWhiteFormsHoldOnlyBlackAndWhite) {
    const QImage picture = test::photoLike(40, 20);
    // The colours read back must equal this set, so one stray grey fails the test, and so does a
    // picture that came out all black or all white.
    const std::set<QRgb> bw = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    for (auto [format, coder] : {std::pair{ImageFormat::Tga, "TGA"}, std::pair{ImageFormat::Tiff, "TIFF"},
                                 std::pair{ImageFormat::Bmp, "BMP"}}) {
        SCOPED_TRACE(coder);
        EncodeOptions options;
        options.bitsPerPixel = 1;
        const QByteArray bytes = encodeToBytes(picture, false, {}, format, options);
        const QImage back = pixelsOf(readBack(bytes, coder));
        EXPECT_EQ(coloursOf(back), bw);
        // Dark at the left and top, light at the bottom right, as the picture is.
        EXPECT_EQ(back.pixel(0, 0), qRgb(0, 0, 0));
        EXPECT_EQ(back.pixel(39, 19), qRgb(255, 255, 255));
    }
}

// libtiff's own reading of what matters to other TIFF readers.
TEST(RasterWriters, TiffTagsAsLibtiffReadsThem) {
    // These cases go through files because TIFFOpen takes a path.
    TempDir dir;
    // The expected predictor is 2, horizontal differencing, only where LZW or Zip packs
    // full-colour samples. Palette indices and single bits keep 1, as the difference of two
    // indices says nothing about colour. JPEG cannot hold a palette, so "palette jpeg" asks for 8
    // bits and must still come out as three YCbCr samples.
    struct TiffCase {
        const char* name;
        int bits;
        bool alpha;
        Compression compression;
        int photometric, samples, sampleBits, compressionTag, predictor;
    } cases[] = {
        {"rgb", 24, false, Compression::None, PHOTOMETRIC_RGB, 3, 8, COMPRESSION_NONE, 1},
        {"rgb lzw", 24, false, Compression::Lzw, PHOTOMETRIC_RGB, 3, 8, COMPRESSION_LZW, 2},
        {"rgba zip", 0, true, Compression::Zip, PHOTOMETRIC_RGB, 4, 8, COMPRESSION_ADOBE_DEFLATE, 2},
        {"jpeg", 24, false, Compression::Jpeg, PHOTOMETRIC_YCBCR, 3, 8, COMPRESSION_JPEG, 1},
        {"palette", 8, false, Compression::Lzw, PHOTOMETRIC_PALETTE, 1, 8, COMPRESSION_LZW, 1},
        {"palette jpeg", 8, false, Compression::Jpeg, PHOTOMETRIC_YCBCR, 3, 8, COMPRESSION_JPEG, 1},
        {"bilevel zip", 1, false, Compression::Zip, PHOTOMETRIC_MINISBLACK, 1, 1, COMPRESSION_ADOBE_DEFLATE,
         1},
    };
    EncodingParams params;
    params.dpiX = params.dpiY = 96;
    params.icc = iccProfile();
    for (const TiffCase& c : cases) {
        SCOPED_TRACE(c.name);
        EncodeOptions options;
        options.bitsPerPixel = c.bits;
        options.tiffCompression = c.compression;
        const QString path = dir.filePath(QStringLiteral("%1.tif").arg(c.name));
        encode(test::photoLike(50, 40, true), c.alpha, params, path, options);
        TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "r");
        ASSERT_NE(tif, nullptr);
        // TIFFGetField stores through untyped pointers, so each variable must have exactly the
        // width libtiff writes. An absent tag leaves its variable alone: predictor therefore
        // starts at 1, which means none, while the zeros of the others would fail the checks.
        uint16_t photometric = 0, samples = 0, sampleBits = 0, compression = 0, predictor = 1, unit = 0;
        float xres = 0;
        uint32_t iccLength = 0;
        void* icc = nullptr;
        TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &sampleBits);
        TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
        TIFFGetField(tif, TIFFTAG_PREDICTOR, &predictor);
        TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
        TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres);
        // The profile comes as a 32-bit length and a pointer into memory that libtiff owns. It is
        // valid only until TIFFClose, so the comparison has to stay above that call, and the
        // ASSERT keeps a null pointer from being read.
        ASSERT_EQ(TIFFGetField(tif, TIFFTAG_ICCPROFILE, &iccLength, &icc), 1);
        EXPECT_EQ(photometric, c.photometric);
        EXPECT_EQ(samples, c.samples);
        EXPECT_EQ(sampleBits, c.sampleBits);
        EXPECT_EQ(compression, c.compressionTag);
        EXPECT_EQ(predictor, c.predictor);
        EXPECT_EQ(unit, RESUNIT_INCH);
        EXPECT_FLOAT_EQ(xres, 96);
        EXPECT_EQ(QByteArray(static_cast<const char*>(icc), int(iccLength)), params.icc);
        // The RGBA reader fills one 32-bit value per pixel, so this size and the two numbers in
        // the call must follow the 50 by 40 picture encoded above.
        std::vector<uint32_t> rgba(50 * 40);
        EXPECT_EQ(TIFFReadRGBAImageOriented(tif, 50, 40, rgba.data(), ORIENTATION_TOPLEFT, 0), 1);
        TIFFClose(tif);
    }
}

TEST(RasterWriters, BmpCarriesAnIccProfileBehindAVersion5Header) {
    EncodingParams params;
    params.icc = iccProfile();
    const QByteArray bytes = encodeToBytes(test::photoLike(9, 7), false, params, ImageFormat::Bmp);
    // The info header starts after the 14-byte file header and opens with its own length; 124 is
    // the version 5 header. The bit count lies 14 bytes further on, at offset 28.
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 14), 124u);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), 24);
    const Magick::Image image = readBack(bytes, "BMP");
    const Magick::Blob icc = image.iccColorProfile();
    EXPECT_EQ(QByteArray(static_cast<const char*>(icc.data()), int(icc.length())), params.icc);
    // The pixels are checked too, since the longer header and the profile must not upset the
    // offset at which readers look for them.
    EXPECT_EQ(test::maxDifference(pixelsOf(image), test::photoLike(9, 7)), 0);
}

// A photograph as the batch meets it: a sky ramp under translucent shapes with fine grain, through
// a JPEG at quality 92 and back, so the rows carry a decoder's ringing and blocks.
QImage decodedPhotograph(int width, int height) {
    QImage picture(width, height, QImage::Format_ARGB32);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(40, 90, 170));
    sky.setColorAt(1, QColor(230, 200, 150));
    // A QImage made from a size holds undefined pixels. The opaque gradient covers them all before
    // the translucent ellipses blend with what lies below.
    painter.fillRect(picture.rect(), sky);
    painter.setPen(Qt::NoPen);
    uint32_t state = 7;
    // A linear congruential generator with a fixed seed, so a build draws the same picture on
    // every run. The low 8 bits are dropped because, modulo a power of two, they repeat after
    // short periods.
    auto next = [&state](uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % range);
    };
    for (int i = 0; i < 40; ++i) {
        painter.setBrush(QColor(next(256), next(256), next(256), 160));
        painter.drawEllipse(QPoint(next(uint32_t(width)), next(uint32_t(height))), 10 + next(60),
                            10 + next(60));
    }
    // The painter has to finish before the loop below writes to the raster directly.
    painter.end();
    // The grain is one value from 0 to 7 spread over red, green and blue by the multiplication.
    // XOR cannot carry into the next channel or touch alpha: with 5, the mask is 0x050505 and a
    // red of 0xE6 becomes 0xE3.
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] ^= uint32_t(next(8)) * 0x010101u;
    }
    EncodeOptions jpeg;
    jpeg.jpegQuality = 92;
    const QByteArray bytes = encodeToBytes(picture, false, {}, ImageFormat::Jpeg, jpeg);
    // The decoded picture is what callers use as their source, so the JPEG loss lies behind them
    // and they can still demand exact pixels from PNG.
    return decodeData(bytes, QStringLiteral("photo.jpg")).image;
}

// Rows that repeat the row above plus one step: one filter for every row suits them best.
QImage steppedRows(int width, int height) {
    QImage picture(width, height, QImage::Format_ARGB32);
    uint32_t state = 3;
    for (int x = 0; x < width; ++x) {
        // Row 0 is noise, so its neighbours have little in common and filters that look to the
        // left gain nothing.
        state = state * 1664525u + 1013904223u;
        picture.setPixel(x, 0, qRgba(int(state >> 24), int(state >> 16) & 0xFF, int(state >> 8) & 0xFF, 200));
    }
    // Each row is built from the finished row above, so row 0 must be filled first and the rows go
    // downwards. qRgba keeps the low 8 bits of each channel, so a red of 255 steps to 0; PNG
    // filters also count modulo 256, and the Up filter still sees 1, 0, 3, 0 for every pixel.
    for (int y = 1; y < height; ++y) {
        const auto* above = reinterpret_cast<const QRgb*>(picture.constScanLine(y - 1));
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgba(qRed(above[x]) + 1, qGreen(above[x]), qBlue(above[x]) + 3, qAlpha(above[x]));
    }
    return picture;
}

TEST(RasterWriters, PngImageDataDecodesToTheSamePixelsAtEveryLevel) {
    const struct {
        const char* name;
        QImage picture;
    } cases[] = {
        {"one pixel", test::photoLike(1, 1, true)},
        {"one column, taller than the sample", test::photoLike(1, 300, true, 2)},
        {"one row", test::photoLike(300, 1, true, 3)},
        {"ramps with alpha", test::photoLike(61, 149, true, 4)},
        {"flat blocks", test::blocks(64, 200, true)},
        {"stepped rows", steppedRows(70, 260)},
        {"decoded photograph", decodedPhotograph(120, 90)},
    };
    for (const auto& c : cases) {
        for (bool alpha : {false, true}) {
            const QImage expected = alpha ? c.picture : test::opaque(c.picture);
            // Level 0 is zlib's storing without compression, so the stream must also be valid when
            // nothing is packed.
            for (int level : {0, 1, 6, 9}) {
                SCOPED_TRACE(testing::Message() << c.name << ", alpha " << alpha << ", level " << level);
                EncodeOptions options;
                options.pngCompressionLevel = level;
                const QByteArray bytes = encodeToBytes(c.picture, alpha, {}, ImageFormat::Png, options);
                EXPECT_EQ(test::maxDifference(pixelsOf(readBack(bytes, "PNG")), expected), 0);
            }
        }
    }
}

TEST(RasterWriters, PngImageDataIsNoLargerThanImageMagicksAtLevel9) {
    const struct {
        const char* name;
        QImage picture;
    } cases[] = {
        {"smooth ramps with noise", test::photoLike(300, 200, false, 9)},
        {"decoded photograph", decodedPhotograph(800, 600)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage& picture = c.picture;
        EncodeOptions options;
        options.pngCompressionLevel = 9;
        const QByteArray ours = encodeToBytes(picture, false, {}, ImageFormat::Png, options);
        // The size below counts only if nothing was lost, so the pixels are checked first.
        EXPECT_EQ(test::maxDifference(pixelsOf(readBack(ours, "PNG")), picture), 0);
        Magick::Image theirs(size_t(picture.width()), size_t(picture.height()), "BGRA", Magick::CharPixel,
                             picture.constBits());
        // Alpha is switched off and PNG24 named so that ImageMagick writes three bytes per pixel,
        // as ours does, and does not choose a smaller palette or grey form.
        theirs.matte(false);
        theirs.quality(95); // zlib level 9, adaptive filters
        theirs.magick("PNG24");
        Magick::Blob blob;
        theirs.write(&blob);
        EXPECT_LE(ours.size(), qsizetype(blob.length()));
    }
}

namespace {

QByteArray bigEndian32(quint32 v) {
    QByteArray out(4, '\0');
    qToBigEndian(v, out.data());
    return out;
}

// The length counts the data alone, while the CRC covers the type and the data. An empty IEND thus
// has length 0 and a CRC over its four letters.
QByteArray pngChunk(const char* type, const QByteArray& data) {
    const QByteArray typed = QByteArray(type) + data;
    return bigEndian32(quint32(data.size())) + typed +
           bigEndian32(
               quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))));
}

// A PNG file made here around the image data alone, so the readers see nothing but our stream.
QByteArray pngAround(const QByteArray& imageData, QSize size, bool alpha) {
    QByteArray header = bigEndian32(quint32(size.width())) + bigEndian32(quint32(size.height()));
    // Eight bits per sample, then colour type 6 for RGBA or 2 for RGB. The three zeros are
    // compression, filter method and no interlace, which bring the header to its 13 bytes.
    header += char(8);
    header += char(alpha ? 6 : 2);
    header += QByteArray(3, '\0');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", imageData) +
           pngChunk("IEND", {});
}

} // namespace

// Bands of one row up to a few rows: every band's end falls at another bit of its last byte, so the
// joints between bands are met in all their forms.
TEST(RasterWriters, PngImageDataInBandsReadsBackInLibpngImageMagickAndZlib) {
    const struct {
        const char* name;
        QImage picture;
    } cases[] = {
        {"ramps with alpha", test::photoLike(61, 149, true, 4)},
        {"flat blocks", test::blocks(64, 120, true)},
        {"stepped rows", steppedRows(70, 90)},
        {"decoded photograph", decodedPhotograph(120, 90)},
    };
    for (const auto& c : cases) {
        for (bool alpha : {false, true}) {
            const QImage expected = alpha ? c.picture : test::opaque(c.picture);
            // A row in the stream is one filter byte and its pixels: 61 pixels take 245 bytes with
            // alpha and 184 without. Band sizes are given in bytes, so a multiple of this makes
            // whole rows.
            const size_t stride = size_t(c.picture.width()) * (alpha ? 4 : 3) + 1;
            for (size_t bandRows : {1, 2, 7}) {
                for (int level : {0, 1, 6, 9}) {
                    SCOPED_TRACE(testing::Message() << c.name << ", alpha " << alpha << ", band rows "
                                                    << bandRows << ", level " << level);
                    const QByteArray data =
                        codec::png::imageData(c.picture, alpha, level, 2, bandRows * stride);
                    // One byte more than the picture needs. With an exact buffer a surplus byte
                    // could only show as an error code; here it shows as a wrong length.
                    std::vector<uchar> rows(stride * size_t(c.picture.height()) + 1);
                    uLongf length = uLongf(rows.size());
                    // uncompress also checks the Adler-32 at the end of the stream, so the
                    // checksum has to be right for all bands together and not just for the last.
                    ASSERT_EQ(uncompress(rows.data(), &length,
                                         reinterpret_cast<const Bytef*>(data.constData()),
                                         uLong(data.size())),
                              Z_OK);
                    EXPECT_EQ(length, rows.size() - 1);
                    const QByteArray file = pngAround(data, c.picture.size(), alpha);
                    EXPECT_EQ(test::maxDifference(pixelsOf(readBack(file, "PNG")), expected), 0);
                    EXPECT_EQ(
                        test::maxDifference(decodeData(file, QStringLiteral("bands.png")).image, expected),
                        0);
                }
            }
        }
    }
}

// Three bands of the standard size: the same bytes on any number of threads (through the writer's
// option as well), and hardly larger than one deflate run over the whole picture.
TEST(RasterWriters, PngBandsGiveTheSameBytesOnAnyThreadsAndCostUnderOnePercent) {
    const QImage picture = decodedPhotograph(1500, 1200);
    for (int level : {1, 6}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        const QByteArray one = codec::png::imageData(picture, false, level, 1);
        EXPECT_EQ(codec::png::imageData(picture, false, level, 2), one);
        EXPECT_EQ(codec::png::imageData(picture, false, level, 3), one);
        // With a band size of SIZE_MAX the whole picture is one band. That it differs from the
        // default proves the picture really was cut, without which the thread comparisons above
        // would say nothing about joints.
        const QByteArray whole = codec::png::imageData(picture, false, level, 1, SIZE_MAX);
        EXPECT_NE(one, whole);
        EXPECT_LE(double(one.size()), double(whole.size()) * 1.01);
        EncodeOptions options;
        options.pngCompressionLevel = level;
        options.pngThreads = 1;
        const QByteArray file = encodeToBytes(picture, false, {}, ImageFormat::Png, options);
        // Only the thread count changes between the two files, so any difference in their bytes
        // comes from it.
        options.pngThreads = 2;
        EXPECT_EQ(encodeToBytes(picture, false, {}, ImageFormat::Png, options), file);
        EXPECT_EQ(test::maxDifference(pixelsOf(readBack(file, "PNG")), picture), 0);
    }
}

TEST(ColorQuantizer, PaletteIsCloserThanMedianCutAndKeepsFewColoursExactly) {
    const QImage photo = test::photoLike(200, 150, false, 4);
    for (int colours : {256, 16}) {
        SCOPED_TRACE(colours);
        const codec::IndexedImage ours = codec::quantizeForPalette(photo, colours);
        EXPECT_EQ(ours.palette.size(), colours) << "padded to the depth asked for";
        EXPECT_LT(codec::paletteError(photo, ours),
                  codec::paletteError(photo, codec::quantize(photo, colours, false)));
    }
    // A picture with no more colours than asked for must keep each exactly, hence an error of
    // zero, yet its palette is still filled up to 16 entries.
    const QImage few = test::blocks(20, 12);
    const codec::IndexedImage exact = codec::quantizeForPalette(few, 16);
    EXPECT_EQ(codec::paletteError(few, exact), 0);
    EXPECT_EQ(exact.palette.size(), 16);
}
