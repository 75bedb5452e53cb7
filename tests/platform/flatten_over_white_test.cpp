// A transparent picture written where alpha has no place comes out over white, not over the
// colours hidden under its transparent pixels.
#include "codec_fixtures.h"
#include "platform/ImageCodec.h"

#include <gtest/gtest.h>

using namespace pellucor;

namespace {

// Left half transparent with black hidden under it, a half-transparent blue column, the right
// half an opaque red logo.
QImage transparentWithLogo() {
    QImage image(32, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            image.setPixel(x, y,
                           x < 16 ? (x == 8 ? qRgba(0, 0, 255, 128) : qRgba(0, 0, 0, 0)) : qRgb(220, 0, 0));
    return image;
}

} // namespace

TEST(FlattenOverWhite, FormatsWithoutAlphaGetTransparentAreasOverWhite) {
    const QImage picture = transparentWithLogo();
    struct Case {
        ImageFormat format;
        int bitsPerPixel;
        int tolerance; // JPEG is lossy
    };
    for (const Case& c :
         {Case{ImageFormat::Jpeg, 0, 12}, Case{ImageFormat::Bmp, 24, 0}, Case{ImageFormat::Tga, 24, 0},
          Case{ImageFormat::Tiff, 24, 0}, Case{ImageFormat::Pcx, 0, 0}}) {
        SCOPED_TRACE(formatName(c.format).toStdString());
        EncodeOptions options;
        options.bitsPerPixel = c.bitsPerPixel;
        options.jpegQuality = 100;
        options.jpegChroma444 = true;
        const QByteArray bytes = encodeToBytes(picture, true, {}, c.format, options);
        const QImage back = decodeData(bytes, QStringLiteral("out.") + formatName(c.format).toLower()).image;
        ASSERT_EQ(back.size(), picture.size());
        auto near = [&](QRgb got, QRgb want) {
            return std::abs(qRed(got) - qRed(want)) <= c.tolerance &&
                   std::abs(qGreen(got) - qGreen(want)) <= c.tolerance &&
                   std::abs(qBlue(got) - qBlue(want)) <= c.tolerance;
        };
        EXPECT_TRUE(near(back.pixel(2, 8), qRgb(255, 255, 255))) << std::hex << back.pixel(2, 8);
        // 128/255 of blue over white: (0·128 + 255·127) / 255 = 127 for red and green.
        EXPECT_TRUE(near(back.pixel(8, 8), qRgb(127, 127, 255))) << std::hex << back.pixel(8, 8);
        EXPECT_TRUE(near(back.pixel(24, 8), qRgb(220, 0, 0))) << std::hex << back.pixel(24, 8);
    }
}

TEST(FlattenOverWhite, FormatsWithAlphaKeepIt) {
    const QImage picture = transparentWithLogo();
    const QImage back = decodeData(encodeToBytes(picture, true, {}, ImageFormat::Png), "out.png").image;
    EXPECT_EQ(test::maxDifference(back, picture), 0);
}
