#include "codec_fixtures.h"
#include "platform/ImageCodec.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::TempDir;

TEST(RawCodec, SensorDataIsDemosaicedIntoAPicture) {
    TempDir dir;
    // Left half lit, right half dark; every photosite of a half alike (a grey scene).
    const QString path =
        dir.write("photo.raw", test::dng(32, 24, [](int x, int) { return x < 16 ? 30000 : 2000; }));
    const ImageInfo info = probe(path);
    EXPECT_EQ(info.format, ImageFormat::CameraRaw);
    EXPECT_EQ(info.width, 32);
    EXPECT_EQ(info.height, 24);

    const DecodedImage d = decode(path);
    EXPECT_EQ(d.params.format, ImageFormat::CameraRaw);
    EXPECT_FALSE(d.hasAlpha);
    ASSERT_EQ(d.image.size(), QSize(32, 24));
    const QRgb lit = d.image.pixel(4, 12), dark = d.image.pixel(28, 12);
    // A grey scene stays grey, and the lit half is the brighter.
    EXPECT_NEAR(qRed(lit), qGreen(lit), 12);
    EXPECT_NEAR(qBlue(lit), qGreen(lit), 12);
    EXPECT_GT(qGreen(lit), qGreen(dark) + 60);
    EXPECT_EQ(qAlpha(lit), 255);
    // The camera's EXIF (here its make) is kept for a later JPEG.
    EXPECT_TRUE(info.hasExif);
    EXPECT_TRUE(d.params.exif.contains("Pellucor"));
}

TEST(RawCodec, CutSensorDataIsAnError) {
    TempDir dir;
    const QByteArray whole = test::dng(32, 24, [](int, int) { return 20000; });
    EXPECT_THROW(decode(dir.write("cut.raw", whole.left(whole.size() - 600))), Error);
    // A CRW signature with nothing behind it.
    EXPECT_THROW(decode(dir.write("x.crw", QByteArray("II\x1a\0\0\0HEAPCCDR", 14) + QByteArray(200, '\x11'))),
                 Error);
}
