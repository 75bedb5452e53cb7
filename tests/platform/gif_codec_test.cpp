#include "codec_fixtures.h"
#include "platform/ImageCodec.h"
#include "support/Pictures.h"
#include "support/TempDir.h"

#include <Magick++.h>
#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::filled;
using pellucor::test::TempDir;

namespace {

GifFrame frame(const QImage& image, QPoint position, int delay, int disposal) {
    GifFrame f;
    f.image = image;
    f.position = position;
    f.delayCs = delay;
    f.disposal = disposal;
    return f;
}

} // namespace

TEST(GifCodec, FewColoursRoundTripExactly) {
    TempDir dir;
    const QImage picture = test::blocks(24, 16);
    const QString path = dir.filePath("a.gif");
    encode(picture, false, {}, path);
    const DecodedImage d = decode(path);
    EXPECT_EQ(d.params.format, ImageFormat::Gif);
    EXPECT_FALSE(d.hasAlpha);
    EXPECT_EQ(test::maxDifference(d.image, picture), 0);
    const ImageInfo info = probe(path);
    EXPECT_EQ(info.format, ImageFormat::Gif);
    EXPECT_EQ(info.width, 24);
    EXPECT_EQ(info.height, 16);
    EXPECT_EQ(info.frameCount, 1);
}

TEST(GifCodec, AlphaBecomesTheTransparentIndex) {
    TempDir dir;
    const QImage picture = test::blocks(24, 16, true);
    const QString path = dir.filePath("t.gif");
    encode(picture, true, {}, path);
    const DecodedImage d = decode(path);
    EXPECT_TRUE(d.hasAlpha);
    EXPECT_EQ(test::maxDifference(d.image, picture), 0);
    EXPECT_EQ(d.image.pixel(20, 0), 0u) << "block of colour 5 is transparent";
    EXPECT_TRUE(probe(path).hasAlpha);
    // Without alpha the same picture is written opaque.
    encode(picture, false, {}, path);
    EXPECT_FALSE(decode(path).hasAlpha);
}

TEST(GifCodec, ManyColoursAreReducedToAClosePalette) {
    TempDir dir;
    const QImage picture = test::photoLike(200, 150);
    const QString path = dir.filePath("photo.gif");
    encode(picture, false, {}, path);
    const GifAnimation animation = decodeGifFrames(path);
    ASSERT_EQ(animation.frames.size(), 1u);
    EXPECT_LE(animation.globalPalette.size(), 256);
    EXPECT_GT(animation.globalPalette.size(), 128);
    const QImage back = decode(path).image;
    qint64 total = 0;
    for (int y = 0; y < back.height(); ++y)
        for (int x = 0; x < back.width(); ++x) {
            const QRgb a = back.pixel(x, y), b = picture.pixel(x, y);
            total +=
                std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    EXPECT_LT(double(total) / (3.0 * back.width() * back.height()), 4.0) << "mean error per channel";
    EXPECT_LE(test::maxDifference(back, picture), 32);
}

TEST(GifCodec, AnimationFramesKeepPositionDelayDisposalAndLoop) {
    TempDir dir;
    GifAnimation animation;
    animation.canvas = QSize(20, 10);
    animation.loopCount = 0;
    animation.frames.push_back(frame(filled(20, 10, qRgb(255, 0, 0)), QPoint(0, 0), 10, 1));
    QImage second = filled(5, 4, qRgb(0, 0, 255));
    second.setPixel(0, 0, qRgba(0, 0, 0, 0));
    animation.frames.push_back(frame(second, QPoint(3, 2), 25, 2));
    animation.frames.push_back(frame(filled(4, 4, qRgb(0, 255, 0)), QPoint(16, 6), 7, 3));
    const QString path = dir.filePath("anim.gif");
    encodeGifAnimation(animation, path);

    const GifAnimation back = decodeGifFrames(path);
    EXPECT_EQ(back.canvas, QSize(20, 10));
    EXPECT_EQ(back.loopCount, 0);
    ASSERT_EQ(back.frames.size(), 3u);
    const int delays[] = {10, 25, 7}, disposals[] = {1, 2, 3};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.frames[i].position, animation.frames[i].position);
        EXPECT_EQ(back.frames[i].delayCs, delays[i]);
        EXPECT_EQ(back.frames[i].disposal, disposals[i]);
        EXPECT_EQ(test::maxDifference(back.frames[i].image, animation.frames[i].image), 0) << i;
    }
    EXPECT_EQ(back.frames[0].transparentIndex, -1);
    ASSERT_GE(back.frames[1].transparentIndex, 0);
    EXPECT_EQ(qAlpha(back.frames[1].image.pixel(0, 0)), 0);
    EXPECT_TRUE(back.frames[1].palette.contains(qRgb(0, 0, 255)));
    EXPECT_EQ(probe(path).frameCount, 3);

    // decode() gives the first frame.
    const DecodedImage first = decode(path);
    EXPECT_EQ(first.image.size(), QSize(20, 10));
    EXPECT_EQ(first.image.pixel(19, 9), qRgb(255, 0, 0));
}

TEST(GifCodec, FirstFrameSmallerThanTheScreenSitsOnATransparentScreen) {
    TempDir dir;
    GifAnimation animation;
    animation.canvas = QSize(8, 6);
    animation.frames.push_back(frame(filled(2, 3, qRgb(0, 255, 0)), QPoint(5, 1), 0, 0));
    const QString path = dir.filePath("small.gif");
    encodeGifAnimation(animation, path);
    const DecodedImage d = decode(path);
    EXPECT_EQ(d.image.size(), QSize(8, 6));
    EXPECT_TRUE(d.hasAlpha);
    EXPECT_EQ(d.image.pixel(0, 0), 0u);
    EXPECT_EQ(d.image.pixel(5, 1), qRgb(0, 255, 0));
    EXPECT_EQ(d.image.pixel(6, 3), qRgb(0, 255, 0));
    EXPECT_EQ(d.image.pixel(6, 4), 0u);
    EXPECT_EQ(decodeGifFrames(path).loopCount, -1);
}

TEST(GifCodec, InterlacedGifFromAnotherWriterDecodes) {
    TempDir dir;
    const QImage picture = test::blocks(16, 19);
    Magick::Image image(16, 19, "BGRA", Magick::CharPixel, picture.constBits());
    image.interlaceType(Magick::LineInterlace);
    image.magick("GIF");
    image.write(dir.filePath("i.gif").toStdString());
    const DecodedImage d = decode(dir.filePath("i.gif"));
    EXPECT_EQ(test::maxDifference(d.image, picture), 0);
}
