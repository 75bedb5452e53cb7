/*
 * Checks the storage of pictures as a little-endian 32-bit byte count followed by a zlib stream
 * that inflates to a picture file. The writer appends to a byte array, and the reader takes a
 * position by reference and moves it past what it read, so blobs can sit among other data. One
 * helper supplies a tiny picture with varied alpha; the other frames arbitrary content the same
 * way, which lets the tests give the reader content the writer would not produce. Input that
 * cannot be read must end in an Error.
 */
#include "editor/PictureBlob.h"

#include "platform/Error.h"
#include "platform/ImageCodec.h"
#include "support/QtPrinters.h"

#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

using namespace pellucor;

namespace {

// The alphas run from 0 through 1, 7F, 80 and FE to FF. The format is not premultiplied, so
// 0x01FF0000 keeps its full red; premultiplying would reduce that red to 1 and lose the exact
// colour.
QImage softPicture() {
    QImage p(3, 2, QImage::Format_ARGB32);
    const quint32 px[6] = {0x00000000u, 0x80112233u, 0xFFFFFFFFu, 0x01FF0000u, 0x7F00FF00u, 0xFE0000FFu};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            reinterpret_cast<quint32*>(p.scanLine(y))[x] = px[y * 3 + x];
    return p;
}

QByteArray zlibBlob(const QByteArray& content) {
    // compress2 takes the buffer's capacity in size and overwrites it with the packed length, so
    // the buffer starts at zlib's worst case and is cut down afterwards.
    uLongf size = compressBound(uLong(content.size()));
    QByteArray packed(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
              reinterpret_cast<const Bytef*>(content.constData()), uLong(content.size()),
              Z_DEFAULT_COMPRESSION);
    packed.truncate(qsizetype(size));
    QByteArray out(4, '\0');
    // The count covers the packed bytes only, not its own four.
    qToLittleEndian(qint32(size), out.data());
    return out + packed;
}

} // namespace

TEST(PictureBlob, BmpLayoutIsTopDown32BitWithTheStatedHeader) {
    const QByteArray bmp = encodeBmp32(softPicture());
    // 54 is the 14-byte file header plus the 40-byte info header. A row of three pixels takes 12
    // bytes, already a multiple of four, so no padding follows it.
    ASSERT_EQ(bmp.size(), 54 + 3 * 2 * 4);
    const char* p = bmp.constData();
    EXPECT_EQ(bmp.left(2), "BM");
    EXPECT_EQ(qFromLittleEndian<quint32>(p + 2), 54u + 24u);
    EXPECT_EQ(qFromLittleEndian<quint32>(p + 10), 54u);
    EXPECT_EQ(qFromLittleEndian<quint32>(p + 14), 40u);
    EXPECT_EQ(qFromLittleEndian<qint32>(p + 18), 3);
    EXPECT_EQ(qFromLittleEndian<qint32>(p + 22), -2) << "negative height: top row first";
    EXPECT_EQ(qFromLittleEndian<quint16>(p + 26), 1);
    EXPECT_EQ(qFromLittleEndian<quint16>(p + 28), 32);
    EXPECT_EQ(qFromLittleEndian<quint32>(p + 34), 24u);
    // Second pixel of the top row, 0x80112233: blue, green, red, alpha.
    EXPECT_EQ(bmp.mid(58, 4), QByteArray("\x33\x22\x11\x80", 4));
}

TEST(PictureBlob, RoundTripKeepsEverySoftAlphaPixelExactly) {
    QByteArray data("prefix");
    appendPictureBlob(data, softPicture());
    data.append("tail");
    qsizetype pos = 6;
    EXPECT_EQ(readPictureBlob(data, pos), softPicture());
    EXPECT_EQ(data.mid(pos), "tail") << "the reader stops right after the blob";
}

TEST(PictureBlob, BottomUpRowsAndForeignPicturesAreRead) {
    QByteArray bmp = encodeBmp32(softPicture());
    // The same pixels stored bottom-up with a positive height.
    qToLittleEndian(qint32(2), bmp.data() + 22);
    QByteArray rows = bmp.mid(54);
    // Each row is 12 bytes, so exchanging the two halves after the header puts the bottom row
    // first.
    bmp = bmp.left(54) + rows.mid(12) + rows.left(12);
    qsizetype pos = 0;
    EXPECT_EQ(readPictureBlob(zlibBlob(bmp), pos), softPicture());

    const QByteArray png = encodeToBytes(softPicture(), true, {}, ImageFormat::Png);
    // The read above left pos at the end of its own blob.
    pos = 0;
    EXPECT_EQ(readPictureBlob(zlibBlob(png), pos), softPicture()) << "not our BMP: the general decoder";
}

TEST(PictureBlob, ABlobReadAgainGivesItsOwnPictureWhateverWasDoneToAnEarlierOne) {
    // Large enough that the reader inflates it in one go, with every pixel different.
    QImage picture(300, 200, QImage::Format_ARGB32);
    // Both factors are primes larger than the picture's sides, so the sums differ for each pixel
    // and stay below 2^31; multiplying by an odd number modulo 2^32 keeps them different.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            reinterpret_cast<quint32*>(picture.scanLine(y))[x] = quint32(x * 7919 + y * 104729) * 2654435761u;
    QByteArray data;
    appendPictureBlob(data, picture);
    qsizetype pos = 0;
    QImage first = readPictureBlob(data, pos);
    ASSERT_EQ(first, picture);
    first.fill(Qt::red); // a layer drawing over the picture it was given
    pos = 0;
    EXPECT_EQ(readPictureBlob(data, pos), picture);
    // One byte of the stream's checksum changed: the pixels inflate the same, but the blob is
    // refused as damaged rather than answered with the picture read last.
    QByteArray damaged = data;
    damaged[damaged.size() - 1] = char(damaged[damaged.size() - 1] ^ 0x01);
    pos = 0;
    EXPECT_THROW(readPictureBlob(damaged, pos), Error);
}

TEST(PictureBlob, BrokenBlobsAreErrors) {
    QByteArray good;
    appendPictureBlob(good, softPicture());
    QByteArray huge = encodeBmp32(softPicture());
    // Offsets 18 and 22 hold width and height. The header now claims 100000 × 100000 pixels while
    // 24 bytes of pixels follow.
    qToLittleEndian(qint32(100000), huge.data() + 18);
    qToLittleEndian(qint32(-100000), huge.data() + 22);
    QByteArray pastEnd = good;
    // Only good.size() - 4 bytes follow the count, so this one reaches four bytes too far.
    qToLittleEndian(qint32(good.size()), pastEnd.data());
    QByteArray damaged = good;
    // Bytes 0 to 3 are the count and 4 to 5 the zlib header, so byte 8 lies in the compressed
    // data.
    damaged[8] = char(damaged[8] ^ 0x5A);
    const struct {
        const char* what;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"count only", good.left(4)},
        {"count past the end", pastEnd},
        {"negative count", QByteArray("\xff\xff\xff\xff", 4)},
        {"truncated stream", good.left(good.size() - 6)},
        {"damaged stream", damaged},
        {"declared 10 gigapixels", zlibBlob(huge)},
        {"not a picture", zlibBlob("hello, world")},
    };
    for (const auto& c : cases) {
        qsizetype pos = 0;
        EXPECT_THROW(readPictureBlob(c.data, pos), Error) << c.what;
    }
}
