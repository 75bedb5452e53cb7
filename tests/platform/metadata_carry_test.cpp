// What a photographer's JPEG carries besides pixels survives a decode and a JPEG write: maker
// notes, IPTC captions and copyright; a block too large for a JPEG segment costs only itself.
#include "codec_fixtures.h"
#include "platform/CodecWarnings.h"
#include "platform/ImageCodec.h"
#include "support/TempDir.h"

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::TempDir;

namespace {

std::unique_ptr<Exiv2::Image> readBack(const QString& path) {
    auto image = Exiv2::ImageFactory::open(path.toStdString());
    image->readMetadata();
    return std::unique_ptr<Exiv2::Image>(image.release());
}

std::string exifValue(Exiv2::Image& image, const char* key) {
    const auto it = image.exifData().findKey(Exiv2::ExifKey(key));
    return it == image.exifData().end() ? std::string() : it->toString();
}

std::string iptcValue(Exiv2::Image& image, const char* key) {
    const auto it = image.iptcData().findKey(Exiv2::IptcKey(key));
    return it == image.iptcData().end() ? std::string() : it->toString();
}

// Captures codec warnings for the life of the guard.
struct Warnings {
    QStringList lines;
    CodecWarningHandler previous;
    Warnings() {
        previous = setCodecWarningHandler([this](const QString& line) { lines << line; });
    }
    ~Warnings() { setCodecWarningHandler(previous); }
};

} // namespace

TEST(MetadataCarry, MakerNoteAndIptcSurviveAJpegWrite) {
    TempDir dir;
    const QString source = dir.filePath("camera.jpg");
    encode(test::photoLike(320, 240), false, {}, source);
    {
        // A camera's file: EXIF with an Olympus maker note, IPTC caption and copyright.
        auto image = Exiv2::ImageFactory::open(source.toStdString());
        Exiv2::ExifData exif;
        exif["Exif.Image.Make"] = "OLYMPUS IMAGING CORP.";
        exif["Exif.Image.Model"] = "E-M5";
        exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
        exif["Exif.Olympus.Quality"] = uint16_t(2);
        exif["Exif.Olympus.Macro"] = uint16_t(1);
        image->setExifData(exif);
        Exiv2::IptcData iptc;
        iptc["Iptc.Application2.Caption"] = "Harbour at dawn";
        iptc["Iptc.Application2.Copyright"] = "(c) A. Photographer";
        image->setIptcData(iptc);
        image->writeMetadata();
    }
    {
        auto fixture = readBack(source);
        ASSERT_EQ(exifValue(*fixture, "Exif.Olympus.Macro"), "1"); // the fixture does hold a maker note
        ASSERT_EQ(iptcValue(*fixture, "Iptc.Application2.Caption"), "Harbour at dawn");
    }

    const DecodedImage decoded = decode(source);
    EXPECT_FALSE(decoded.params.iptc.isEmpty());
    const QString out = dir.filePath("out.jpg");
    EncodeOptions options; // as the batch writes JPEG: a fresh EXIF thumbnail in the block
    options.jpegExifThumbnail = true;
    encode(decoded.image, false, decoded.params, out, options);

    auto written = readBack(out);
    EXPECT_EQ(exifValue(*written, "Exif.Image.Model"), "E-M5");
    EXPECT_EQ(exifValue(*written, "Exif.Olympus.Quality"), "2");
    EXPECT_EQ(exifValue(*written, "Exif.Olympus.Macro"), "1");
    EXPECT_EQ(exifValue(*written, "Exif.Photo.ExposureTime"), "1/250");
    EXPECT_EQ(iptcValue(*written, "Iptc.Application2.Caption"), "Harbour at dawn");
    EXPECT_EQ(iptcValue(*written, "Iptc.Application2.Copyright"), "(c) A. Photographer");
    EXPECT_FALSE(Exiv2::ExifThumb(written->exifData()).copy().size_ == 0);
}

TEST(MetadataCarry, BlockTooLargeForAJpegSegmentIsLeftOutWithAWarning) {
    TempDir dir;
    EncodingParams params;
    params.xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">" + QByteArray(80000, ' ') + "</x:xmpmeta>";
    params.iptc = QByteArray("\x1C\x02\x00\x00\x02\x00\x04", 7); // record version 4
    params.icc = QByteArray();                                   // nothing else
    Warnings warnings;
    const QString out = dir.filePath("big.jpg");
    ASSERT_NO_THROW(encode(test::photoLike(64, 48), false, params, out));
    ASSERT_EQ(warnings.lines.size(), 1);
    EXPECT_TRUE(warnings.lines[0].contains(QStringLiteral("XMP packet"))) << warnings.lines[0].toStdString();
    EXPECT_TRUE(warnings.lines[0].contains(out));

    const DecodedImage back = decode(out);
    EXPECT_EQ(back.image.size(), QSize(64, 48));
    EXPECT_TRUE(back.params.xmp.isEmpty());
    EXPECT_EQ(back.params.iptc, params.iptc); // the blocks that fit are still written
}
