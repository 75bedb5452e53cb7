/*
 * Writes GIFs into temporary folders and reads them back, through the single-picture calls, the
 * whole-animation calls and the frame-by-frame writer. Pictures with few colours must come back
 * exactly, while photo-like ones are held to error limits. Animations are compared either frame by
 * frame, when each frame's stored fields matter, or as composed screens, when two files may store
 * different frames yet must show the same. A writer has to be finished before its file is read.
 */
#include "codec_fixtures.h"
#include "platform/ImageCodec.h"
#include "support/GifScreens.h"
#include "support/Pictures.h"
#include "support/TempDir.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>

using namespace pellucor;
using pellucor::test::filled;
using pellucor::test::TempDir;

namespace {

// Sets just these four fields and leaves the others at their defaults, so the palette and
// transparent index are left to the encoder. The delay is in hundredths of a second.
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
    // Six colours fit in a GIF palette without reduction, which is why the test can ask for a
    // difference of zero.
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
    // x 20 gives block 20 / 4 = 5 in the top row. The whole pixel must be zero, hidden colour
    // included.
    EXPECT_EQ(d.image.pixel(20, 0), 0u) << "block of colour 5 is transparent";
    EXPECT_TRUE(probe(path).hasAlpha);
    // Without alpha the same picture is written opaque.
    encode(picture, false, {}, path);
    // The picture still holds transparent pixels; the flag passed to encode decides, not the
    // pixels.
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
    // A lower bound as well: a palette of 128 colours or fewer would waste room that a photo
    // needs.
    EXPECT_GT(animation.globalPalette.size(), 128);
    const QImage back = decode(path).image;
    qint64 total = 0;
    for (int y = 0; y < back.height(); ++y)
        for (int x = 0; x < back.width(); ++x) {
            const QRgb a = back.pixel(x, y), b = picture.pixel(x, y);
            total +=
                std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    // The mean catches a palette that is off everywhere, the maximum below a few badly matched
    // pixels. For 200 x 150 there are 90,000 channel values, so the total must stay below 360,000.
    EXPECT_LT(double(total) / (3.0 * back.width() * back.height()), 4.0) << "mean error per channel";
    EXPECT_LE(test::maxDifference(back, picture), 32);
}

TEST(GifCodec, AnimationFramesKeepPositionDelayDisposalAndLoop) {
    TempDir dir;
    // The three frames differ in size, position, delay and disposal, so a value stored with the
    // wrong frame shows.
    GifAnimation animation;
    animation.canvas = QSize(20, 10);
    animation.loopCount = 0;
    animation.frames.push_back(frame(filled(20, 10, qRgb(255, 0, 0)), QPoint(0, 0), 10, 1));
    QImage second = filled(5, 4, qRgb(0, 0, 255));
    // One clear pixel forces a transparent index on this frame alone; the first must come back
    // with -1, meaning none.
    second.setPixel(0, 0, qRgba(0, 0, 0, 0));
    animation.frames.push_back(frame(second, QPoint(3, 2), 25, 2));
    // Ends exactly at the canvas corner, 16 + 4 = 20 and 6 + 4 = 10, the furthest a frame of this
    // size can go.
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
    // The third frame paints this corner green, so red proves that later frames were not drawn
    // over the first.
    EXPECT_EQ(first.image.pixel(19, 9), qRgb(255, 0, 0));
}

TEST(GifCodec, FirstFrameSmallerThanTheScreenSitsOnATransparentScreen) {
    TempDir dir;
    GifAnimation animation;
    animation.canvas = QSize(8, 6);
    // Covers x 5..6 and y 1..3, so the checks below take its first and last pixel and the one just
    // under it.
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
    // No loop count was set, and it reads back as -1, distinct from the 0 of the animation above.
    EXPECT_EQ(decodeGifFrames(path).loopCount, -1);
}

TEST(GifCodec, InterlacedGifFromAnotherWriterDecodes) {
    TempDir dir;
    // A height of 19 makes the four interlace passes uneven, with 3, 2, 5 and 9 rows, so a row put
    // in the wrong place changes the picture.
    const QImage picture = test::blocks(16, 19);
    // On a little-endian machine ARGB32 pixels lie in memory as blue, green, red, alpha. Rows of
    // 16 pixels have no padding, so the buffer can be passed as one block.
    Magick::Image image(16, 19, "BGRA", Magick::CharPixel, picture.constBits());
    image.interlaceType(Magick::LineInterlace);
    image.magick("GIF");
    image.write(dir.filePath("i.gif").toStdString());
    const DecodedImage d = decode(dir.filePath("i.gif"));
    EXPECT_EQ(test::maxDifference(d.image, picture), 0);
}

namespace {

// A photo-like screen with a moving disc: frame k differs from frame k - 1 around the disc only
// (and, with many colours, wherever the frame's own palette differs from the one before).
QImage movingDisc(int k, bool manyColours) {
    // The fixed seed gives the same background in every frame, so only the disc makes a difference
    // before palettes are chosen.
    QImage image = manyColours ? test::photoLike(64, 48, false, 3) : filled(64, 48, qRgb(30, 60, 200));
    QPainter p(&image);
    // Smooth edges would add blended colours; without them the plain variant has exactly two.
    p.setRenderHint(QPainter::Antialiasing, manyColours);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 200, 20));
    p.drawEllipse(QPointF(8 + 5 * k, 20 + k), 6, 6);
    return image;
}

} // namespace

TEST(GifCodec, ScreenFramesCarryOnlyTheChangeAndShowTheSamePictures) {
    TempDir dir;
    for (bool manyColours : {false, true}) {
        SCOPED_TRACE(manyColours);
        const QString whole = dir.filePath("whole.gif"), lean = dir.filePath("lean.gif");
        {
            // The inner block destroys both writers before the files are read and measured.
            GifAnimationWriter a(whole, QSize(64, 48), 0), b(lean, QSize(64, 48), 0);
            // Frame 4 repeats frame 3: nothing changes, yet it keeps its delay.
            for (int k : {0, 1, 2, 3, 3, 5, 6, 7}) {
                a.add(frame(movingDisc(k, manyColours), QPoint(0, 0), 5 + k, 2));
                b.addScreen(movingDisc(k, manyColours), 5 + k, 2);
            }
            a.finish();
            b.finish();
        }
        const GifAnimation wholeBack = decodeGifFrames(whole), leanBack = decodeGifFrames(lean);
        ASSERT_EQ(leanBack.frames.size(), 8u);
        // The stored frames differ in size by design, so only the composed screens can be
        // compared.
        const std::vector<QImage> expected = test::gifScreens(wholeBack), shown = test::gifScreens(leanBack);
        for (size_t k = 0; k < 8; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(leanBack.frames[k].delayCs, wholeBack.frames[k].delayCs);
            EXPECT_EQ(test::maxDifference(shown[k], expected[k]), 0);
        }
        // The first frame is whole; later ones only cover the disc's old and new places.
        EXPECT_EQ(leanBack.frames[0].image.size(), QSize(64, 48));
        if (!manyColours) {
            // From frame 0 to 1 the centre moves from (8, 20) to (13, 21) with radius 6, so old
            // and new disc together span about 17 x 13 pixels; the limits leave some slack.
            EXPECT_LE(leanBack.frames[1].image.width(), 30);
            EXPECT_LE(leanBack.frames[1].image.height(), 20);
            // The repeated picture still needs a frame to carry its delay, and one pixel is the
            // smallest a frame can be.
            EXPECT_EQ(leanBack.frames[4].image.size(), QSize(1, 1));
        }
        EXPECT_LT(QFile(lean).size(), QFile(whole).size());
    }
}

TEST(GifCodec, ScreenFramesWithTransparencyAreWrittenWhole) {
    TempDir dir;
    const QString path = dir.filePath("t.gif");
    {
        GifAnimationWriter writer(path, QSize(8, 8), 0);
        writer.addScreen(filled(8, 8, qRgb(255, 0, 0)), 4, 0);
        QImage holed = filled(8, 8, qRgb(0, 0, 255));
        holed.setPixel(2, 2, qRgba(0, 0, 0, 0));
        // A transparent pixel in a GIF frame leaves what is already on the screen, so the hole
        // cannot be written as a small change over the red picture.
        writer.addScreen(holed, 4, 2);
        // Differs from the frame before only in the hole, yet disposal 2 clears that frame's area,
        // so a one-pixel change would leave the rest empty.
        writer.addScreen(filled(8, 8, qRgb(0, 0, 255)), 4, 0);
        writer.finish();
    }
    const GifAnimation back = decodeGifFrames(path);
    ASSERT_EQ(back.frames.size(), 3u);
    EXPECT_EQ(back.frames[1].image.size(), QSize(8, 8));
    EXPECT_EQ(back.frames[1].disposal, 2);
    EXPECT_EQ(qAlpha(back.frames[1].image.pixel(2, 2)), 0);
    // After a frame with transparency the next one is whole again.
    EXPECT_EQ(back.frames[2].image.size(), QSize(8, 8));
    EXPECT_EQ(test::gifScreens(back)[2].pixel(2, 2), qRgb(0, 0, 255));
}
