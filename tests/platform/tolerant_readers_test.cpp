// Files the reference decoders read with a warning are read here too: stray bytes between JPEG
// segments, a GIF frame reaching past its screen, BMP info headers of other lengths. Truncated
// data is still refused with its reason.
#include "codec_fixtures.h"
#include "platform/Error.h"
#include "platform/ImageCodec.h"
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
