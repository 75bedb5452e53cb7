// Photos stored sideways with an EXIF Orientation come out of every reader upright, and what is
// written from them says Orientation 1.
#include "codec_fixtures.h"
#include "platform/ImageCodec.h"
#include "support/TempDir.h"

#include <Magick++.h>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::TempDir;

namespace {

// 48 x 24, eight 12 x 12 blocks of distinct flat colours: no turn or mirror maps it onto itself,
// and flat 8-aligned areas survive JPEG almost unchanged away from their edges.
QImage uprightPicture() {
    static const QRgb colours[8] = {qRgb(230, 20, 20),   qRgb(20, 200, 20),  qRgb(20, 20, 230),
                                    qRgb(240, 240, 30),  qRgb(30, 230, 230), qRgb(230, 30, 230),
                                    qRgb(250, 250, 250), qRgb(10, 10, 10)};
    QImage image(48, 24, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, colours[(y / 12) * 4 + x / 12]);
    return image;
}

// The stored picture of an upright one under each orientation, from the tag's definition (which
// visual side row 0 and column 0 show), pixel by pixel: independent of the codec's transforms.
QImage storedAs(const QImage& up, int orientation) {
    const int W = up.width(), H = up.height();
    const bool sideways = orientation >= 5;
    QImage stored(sideways ? H : W, sideways ? W : H, QImage::Format_ARGB32);
    for (int y = 0; y < stored.height(); ++y)
        for (int x = 0; x < stored.width(); ++x) {
            // Row 0 and column 0 show: 1 top, left; 2 top, right; 3 bottom, right; 4 bottom, left;
            // 5 left, top; 6 right, top; 7 right, bottom; 8 left, bottom.
            QPoint from;
            switch (orientation) {
            case 1:
                from = {x, y};
                break;
            case 2:
                from = {W - 1 - x, y};
                break;
            case 3:
                from = {W - 1 - x, H - 1 - y};
                break;
            case 4:
                from = {x, H - 1 - y};
                break;
            case 5:
                from = {y, x};
                break;
            case 6:
                from = {W - 1 - y, x};
                break;
            case 7:
                from = {W - 1 - y, H - 1 - x};
                break;
            case 8:
                from = {y, H - 1 - x};
                break;
            }
            stored.setPixel(x, y, up.pixel(from));
        }
    return stored;
}

// An EXIF block saying the orientation, with a make and, when given, a JPEG thumbnail.
QByteArray exifBlock(int orientation, const QImage& thumbnail = QImage()) {
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "Pellucor Test";
    exif["Exif.Image.Orientation"] = uint16_t(orientation);
    if (!thumbnail.isNull()) {
        EncodeOptions best;
        best.jpegQuality = 100;
        best.jpegChroma444 = true;
        const QByteArray jpeg = encodeToBytes(thumbnail, false, {}, ImageFormat::Jpeg, best);
        Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()),
                                                long(jpeg.size()));
    }
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::bigEndian, exif);
    return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
}

// The Orientation values Exiv2 finds in a file (every entry, so a doubled block shows).
std::vector<long> orientationsIn(const QString& path) {
    auto image = Exiv2::ImageFactory::open(path.toStdString());
    image->readMetadata();
    std::vector<long> values;
    for (const auto& datum : image->exifData())
        if (datum.key() == "Exif.Image.Orientation") values.push_back(datum.toLong());
    return values;
}

int chunkCount(const QByteArray& png, const char* type) {
    int count = 0;
    for (qsizetype at = png.indexOf(type); at >= 0; at = png.indexOf(type, at + 4))
        ++count;
    return count;
}

} // namespace

TEST(Orientation, EveryOrientationDecodesUprightFromPngAndJpeg) {
    TempDir dir;
    const QImage up = uprightPicture();
    EncodeOptions best;
    best.jpegQuality = 100;
    best.jpegChroma444 = true;
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        EncodingParams params;
        params.exif = exifBlock(orientation);
        const QImage stored = storedAs(up, orientation);

        const QString png = dir.filePath(QStringLiteral("o%1.png").arg(orientation));
        encode(stored, false, params, png);
        const ImageInfo pngInfo = probe(png);
        EXPECT_EQ(QSize(pngInfo.width, pngInfo.height), up.size());
        EXPECT_EQ(pngInfo.orientation, orientation);
        const DecodedImage fromPng = decode(png);
        EXPECT_EQ(test::maxDifference(fromPng.image, up), 0);

        const QString jpg = dir.filePath(QStringLiteral("o%1.jpg").arg(orientation));
        encode(stored, false, params, jpg, best);
        const ImageInfo jpgInfo = probe(jpg);
        EXPECT_EQ(QSize(jpgInfo.width, jpgInfo.height), up.size());
        const DecodedImage fromJpg = decode(jpg);
        ASSERT_EQ(fromJpg.image.size(), up.size());
        // Block centres: away from the colour edges JPEG ringing stays small.
        for (int by = 0; by < 2; ++by)
            for (int bx = 0; bx < 4; ++bx) {
                const QPoint centre(bx * 12 + 6, by * 12 + 6);
                const QRgb got = fromJpg.image.pixel(centre), want = up.pixel(centre);
                EXPECT_LE(std::abs(qRed(got) - qRed(want)) + std::abs(qGreen(got) - qGreen(want)) +
                              std::abs(qBlue(got) - qBlue(want)),
                          12)
                    << "block " << bx << "," << by;
            }

        // The carried EXIF says upright, and keeps what else it said.
        for (const QByteArray& exif : {fromPng.params.exif, fromJpg.params.exif}) {
            Exiv2::ExifData data;
            Exiv2::ExifParser::decode(data, reinterpret_cast<const Exiv2::byte*>(exif.constData()),
                                      uint32_t(exif.size()));
            EXPECT_EQ(data["Exif.Image.Orientation"].toLong(), 1);
            EXPECT_EQ(data["Exif.Image.Make"].toString(), "Pellucor Test");
        }
    }
}

TEST(Orientation, ReducedDecodeAndExifThumbnailStandUprightToo) {
    TempDir dir;
    // 8x larger so the reduced decode has something to reduce.
    const QImage up = uprightPicture().scaled(384, 192);
    const QImage small = uprightPicture();
    for (int orientation : {3, 6, 7, 8}) {
        SCOPED_TRACE(orientation);
        EncodingParams params;
        params.exif = exifBlock(orientation, storedAs(small, orientation));
        EncodeOptions best;
        best.jpegQuality = 100;
        best.jpegChroma444 = true;
        const QString jpg = dir.filePath(QStringLiteral("t%1.jpg").arg(orientation));
        encode(storedAs(up, orientation), false, params, jpg, best);

        // A hint of a quarter of the upright size gives a quarter scale, in the upright shape.
        const DecodedImage reduced = decode(jpg, QSize(96, 48));
        EXPECT_EQ(reduced.image.size(), QSize(96, 48));
        EXPECT_LE(test::maxDifference(reduced.image, up.scaled(96, 48)), 40);

        const DecodedImage thumb = decodeExifThumbnail(jpg);
        ASSERT_EQ(thumb.image.size(), small.size());
        const QRgb corner = thumb.image.pixel(2, 2); // the top-left block is red
        EXPECT_GT(qRed(corner), 180);
        EXPECT_LT(qGreen(corner), 80);
    }
}

TEST(Orientation, WrittenCopiesSayUprightOnceAndAreNotTurnedAgain) {
    TempDir dir;
    const QImage up = uprightPicture();
    EncodingParams params;
    params.exif = exifBlock(6);
    const QString source = dir.filePath("side.png");
    encode(storedAs(up, 6), false, params, source);

    const DecodedImage decoded = decode(source);
    for (const char* name : {"out.png", "out.jpg"}) {
        SCOPED_TRACE(name);
        const QString out = dir.filePath(QString::fromLatin1(name));
        EncodeOptions options;
        options.jpegExifThumbnail = true;
        encode(decoded.image, false, decoded.params, out, options);
        EXPECT_EQ(orientationsIn(out), std::vector<long>{1});
        const ImageInfo info = probe(out);
        EXPECT_EQ(QSize(info.width, info.height), up.size());
        EXPECT_EQ(info.orientation, 1);
    }
    EXPECT_EQ(chunkCount(test::readAll(dir.filePath("out.png")), "eXIf"), 1);
}

TEST(Orientation, TiffOrientationTagIsAppliedToo) {
    TempDir dir;
    const QImage up = uprightPicture();
    for (int orientation : {2, 6, 8}) {
        SCOPED_TRACE(orientation);
        const QImage stored = storedAs(up, orientation);
        Magick::Image image(size_t(stored.width()), size_t(stored.height()), "BGRA", Magick::CharPixel,
                            stored.constBits());
        image.depth(8);
        image.matte(false);
        image.orientation(Magick::OrientationType(orientation));
        image.magick("TIFF");
        const QString path = dir.filePath(QStringLiteral("o%1.tif").arg(orientation));
        image.write(path.toStdString());

        const ImageInfo info = probe(path);
        EXPECT_EQ(QSize(info.width, info.height), up.size());
        EXPECT_EQ(test::maxDifference(decode(path).image, up), 0);
    }
}
