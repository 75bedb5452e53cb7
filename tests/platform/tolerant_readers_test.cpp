// Files the reference decoders read with a warning are read here too: stray bytes between JPEG
// segments, a GIF frame reaching past its screen, GIFs cut short or without a trailer, BMP info headers of
// other lengths. Truncated data is still refused with its reason.
#include "codec_fixtures.h"
#include "platform/CodecWarnings.h"
#include "platform/Error.h"
#include "platform/ImageCodec.h"
#include "support/Pictures.h"
#include "support/RawGif.h"
#include "support/TempDir.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::TempDir;

namespace {

QString reasonOf(const QByteArray& bytes, const QString& name, bool headerOnly = false) {
    try {
        if (headerOnly)
            probeData(bytes, name);
        else
            decodeData(bytes, name);
    } catch (const Error& e) {
        return e.message();
    }
    return {};
}

// Offset just after the segment that starts at `at` (FF xx with a two-byte length).
qsizetype segmentEnd(const QByteArray& jpeg, qsizetype at) {
    return at + 2 + qFromBigEndian<quint16>(jpeg.constData() + at + 2);
}

} // namespace

TEST(TolerantReaders, JpegWithStrayBytesBetweenSegmentsDecodesAsLibjpegDoes) {
    const QByteArray clean = encodeToBytes(test::photoLike(64, 48), false, {}, ImageFormat::Jpeg);
    ASSERT_EQ(uchar(clean[2]), 0xFF);
    ASSERT_EQ(uchar(clean[3]), 0xE0); // JFIF APP0 first
    const qsizetype afterApp0 = segmentEnd(clean, 2);
    const DecodedImage expected = decodeData(clean, QStringLiteral("clean.jpg"));

    // Junk text, a stuffed FF 00 and NUL padding: each is skipped by libjpeg's marker search.
    for (const QByteArray& junk : {QByteArray("junk"), QByteArray("\xFF\x00", 2), QByteArray(7, '\0')}) {
        QByteArray stray = clean;
        stray.insert(afterApp0, junk);
        const ImageInfo info = probeData(stray, QStringLiteral("stray.jpg"));
        EXPECT_EQ(QSize(info.width, info.height), QSize(64, 48));
        const DecodedImage d = decodeData(stray, QStringLiteral("stray.jpg"));
        EXPECT_EQ(test::maxDifference(d.image, expected.image), 0);
    }

    // Cut inside the entropy-coded data: still refused, with the reason.
    const QString cut = reasonOf(clean.left(clean.size() / 2), QStringLiteral("cut.jpg"));
    EXPECT_FALSE(cut.isEmpty());
    // Junk and no frame header at all is not a picture.
    const QByteArray junkOnly = clean.left(afterApp0) + QByteArray(64, 'x');
    EXPECT_FALSE(reasonOf(junkOnly, QStringLiteral("x.jpg")).isEmpty());
    const QString noFrame = reasonOf(junkOnly, QStringLiteral("x.jpg"), true);
    EXPECT_TRUE(noFrame.contains(QStringLiteral("frame header"))) << noFrame.toStdString();
}

TEST(TolerantReaders, GifFrameReachingPastTheScreenIsCutToIt) {
    const QImage picture = test::blocks(16, 12);
    QByteArray gif = encodeToBytes(picture, false, {}, ImageFormat::Gif);
    // The logical screen descriptor says 10 x 8: the frame overruns it right and below.
    qToLittleEndian<quint16>(10, gif.data() + 6);
    qToLittleEndian<quint16>(8, gif.data() + 8);

    const ImageInfo info = probeData(gif, QStringLiteral("over.gif"));
    EXPECT_EQ(QSize(info.width, info.height), QSize(10, 8));
    const DecodedImage d = decodeData(gif, QStringLiteral("over.gif"));
    EXPECT_EQ(test::maxDifference(d.image, picture.copy(0, 0, 10, 8)), 0);

    const GifAnimation frames = decodeGifFramesData(gif, QStringLiteral("over.gif"));
    ASSERT_EQ(frames.frames.size(), 1u);
    EXPECT_EQ(frames.canvas, QSize(10, 8));
    EXPECT_EQ(frames.frames[0].position, QPoint(0, 0));
    EXPECT_EQ(test::maxDifference(frames.frames[0].image, picture.copy(0, 0, 10, 8)), 0);
}

TEST(TolerantReaders, BmpInfoHeadersOfOtherLengthsAreRead) {
    const QImage picture = test::blocks(12, 10);
    EncodeOptions rgb;
    rgb.bitsPerPixel = 24;
    const QByteArray plain = encodeToBytes(picture, false, {}, ImageFormat::Bmp, rgb);
    ASSERT_EQ(qFromLittleEndian<quint32>(plain.constData() + 14), 40u);
    // The same picture behind an OS/2 2.x header of 64 bytes: its first 40 bytes read as the
    // Windows header, the rest is zero.
    for (quint32 length : {64u, 48u}) {
        SCOPED_TRACE(length);
        QByteArray longer = plain;
        longer.insert(14 + 40, QByteArray(int(length - 40), '\0'));
        qToLittleEndian<quint32>(length, longer.data() + 14);
        qToLittleEndian<quint32>(qFromLittleEndian<quint32>(plain.constData() + 10) + length - 40,
                                 longer.data() + 10);
        qToLittleEndian<quint32>(quint32(longer.size()), longer.data() + 2);
        const DecodedImage d = decodeData(longer, QStringLiteral("long.bmp"));
        EXPECT_EQ(test::maxDifference(d.image, picture), 0);
    }
}

TEST(TolerantReaders, BrokenGifsAreReadAsFarAsTheyGoWithAWarning) {
    using pellucor::test::filled;
    using pellucor::test::RawGif;
    const QRgb red = 0xFFFF0000u, blue = 0xFF0000FFu;
    // Two whole frames (red, then blue over the right half), then what each case appends.
    auto twoFrames = [&] {
        RawGif gif(8, 6);
        gif.control(10, 1);
        gif.frame({0, 0}, filled(8, 6, red));
        gif.control(20, 1);
        gif.frame({4, 0}, filled(4, 6, blue));
        return gif;
    };
    const QByteArray whole = twoFrames().finish();
    RawGif third = twoFrames();
    third.control(30, 1);
    third.frame({0, 0}, filled(8, 6, blue));
    const QByteArray cutInThird = third.bytes().left(third.bytes().size() - 20);
    // Large enough for several data blocks: rows before the cut could be shown, yet a picture
    // with no whole frame is refused.
    RawGif one(8, 200);
    one.frame({0, 0}, filled(8, 200, red));
    const QByteArray cutInFirst = one.bytes().left(one.bytes().size() - 100);

    const struct {
        const char* what;
        QByteArray bytes;
        int frames;
        const char* warning; // empty: none
    } cases[] = {
        {"whole", whole, 2, ""},
        {"no trailer", whole.chopped(1), 2, "ends without its trailer"},
        {"junk instead of the trailer", whole.chopped(1) + QByteArray("\0\0garbage\xff", 10), 2,
         "start no block"},
        {"stray zero between frames", whole.left(whole.size() - 1) + QByteArray(1, '\0') + ";", 2,
         "start no block"},
        {"cut inside the third frame", cutInThird, 2, "frame 3 of the GIF is cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList warnings;
        const CodecWarningHandler before =
            setCodecWarningHandler([&](const QString& message) { warnings.append(message); });
        EXPECT_EQ(probeData(c.bytes, QStringLiteral("broken.gif")).frameCount, c.frames);
        GifAnimation animation;
        EXPECT_NO_THROW(animation = decodeGifFramesData(c.bytes, QStringLiteral("broken.gif")));
        setCodecWarningHandler(before);
        ASSERT_EQ(int(animation.frames.size()), c.frames);
        EXPECT_EQ(animation.frames[0].image.pixel(1, 1), red);
        EXPECT_EQ(animation.frames[1].position, QPoint(4, 0));
        EXPECT_EQ(animation.frames[1].image.pixel(3, 5), blue);
        EXPECT_EQ(animation.frames[1].delayCs, 20);
        if (*c.warning == 0) {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        } else {
            ASSERT_FALSE(warnings.isEmpty());
            EXPECT_TRUE(warnings.join('\n').contains(QLatin1String(c.warning)))
                << warnings.join('\n').toStdString();
            EXPECT_TRUE(warnings.front().startsWith("broken.gif: ")) << warnings.front().toStdString();
        }
    }
    for (const bool headerOnly : {false, true})
        EXPECT_FALSE(reasonOf(cutInFirst, QStringLiteral("cut.gif"), headerOnly).isEmpty());
    // Nothing but a header and junk holds no picture: refused.
    EXPECT_THROW(decodeData(QByteArray(whole.left(13)) + "garbage", QStringLiteral("junk.gif")), Error);
}

TEST(TolerantReaders, GifFramePastTheScreenWithTransparencyIsCutToTheScreen) {
    using pellucor::test::filled;
    using pellucor::test::RawGif;
    // A 10 x 8 screen; the frame, 8 x 8 at (6, 4), has its left column transparent.
    QImage picture = filled(8, 8, 0xFF00FF00u);
    for (int y = 0; y < 8; ++y)
        picture.setPixel(0, y, 0);
    RawGif gif(10, 8);
    gif.control(0, 0, 1);
    ASSERT_EQ(gif.frame({6, 4}, picture), 1);
    const QByteArray bytes = gif.finish();
    const DecodedImage d = decodeData(bytes, QStringLiteral("past.gif"));
    ASSERT_EQ(d.image.size(), QSize(10, 8));
    EXPECT_TRUE(d.hasAlpha);
    EXPECT_EQ(qAlpha(d.image.pixel(6, 5)), 0);
    EXPECT_EQ(d.image.pixel(7, 5), 0xFF00FF00u);
    EXPECT_EQ(d.image.pixel(9, 7), 0xFF00FF00u);
    EXPECT_EQ(qAlpha(d.image.pixel(2, 2)), 0); // uncovered screen
    const GifAnimation frames = decodeGifFramesData(bytes, QStringLiteral("past.gif"));
    ASSERT_EQ(frames.frames.size(), 1u);
    EXPECT_EQ(frames.frames[0].image.size(), QSize(4, 4));
}

TEST(TolerantReaders, ARefusedJpeg2000SaysWhyOnOneLine) {
    // A codestream whose size marker is cut short: OpenJPEG's words end in a line break.
    const QByteArray j2k = QByteArray("\xFF\x4F\xFF\x51\x00\x29", 6) + QByteArray(80, '\0');
    const QString reason = reasonOf(j2k, QStringLiteral("broken.j2k"));
    EXPECT_TRUE(reason.contains(QLatin1String("SIZ"))) << reason.toStdString();
    EXPECT_FALSE(reason.contains(u'\n')) << reason.toStdString();
}
