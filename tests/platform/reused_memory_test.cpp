// Decoding into a raster the caller is done with, encoding into a kept buffer, and writing a file
// while it is encoded: the pictures and files are those of a fresh decode or encode into memory,
// and memory someone else still shares is never written.

#include "platform/ImageCodec.h"
#include "support/TempDir.h"

#include "platform/codec_fixtures.h"

#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::TempDir;

TEST(ReusedMemory, DecodeTakesOnlyAFreeRasterOfTheSameSize) {
    TempDir dir;
    const QImage source = test::photoLike(96, 64, false, 7);
    const QString jpg = dir.filePath("p.jpg");
    const QString png = dir.filePath("p.png");
    encode(source, false, {}, jpg);
    encode(source, false, {}, png);

    enum class Held { Free, Shared };
    const struct {
        const char* what;
        QString path;
        QSize rasterSize;
        Held held;
        bool taken;
    } cases[] = {
        {"jpeg, same size, free", jpg, {96, 64}, Held::Free, true},
        {"jpeg, same bytes turned", jpg, {64, 96}, Held::Free, false},
        {"jpeg, another size", jpg, {40, 30}, Held::Free, false},
        {"jpeg, same size, shared", jpg, {96, 64}, Held::Shared, false},
        {"png, same size, free", png, {96, 64}, Held::Free, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedImage fresh = decode(c.path);
        QImage raster(c.rasterSize, QImage::Format_ARGB32);
        raster.fill(0x12345678u); // stale pixels that must not show through
        const QImage other = c.held == Held::Shared ? raster : QImage();
        const uchar* memory = raster.constBits();
        const DecodedImage got = decode(c.path, raster);
        EXPECT_TRUE(raster.isNull());
        EXPECT_EQ(got.image, fresh.image);
        // (A raster let go may come back from the allocator at the same address: only a taken one
        // and one still shared say something by their address.)
        if (c.taken) {
            EXPECT_EQ(got.image.constBits(), memory);
        }
        if (c.held == Held::Shared) {
            EXPECT_NE(got.image.constBits(), memory);
        }
        if (!other.isNull()) {
            EXPECT_EQ(other.pixel(3, 3), 0x12345678u); // the sharer's copy untouched
        }
    }
    // A file that cannot be decoded leaves the raster with nobody.
    QImage raster(96, 64, QImage::Format_ARGB32);
    EXPECT_THROW(decode(dir.write("bad.jpg", QByteArray("\xFF\xD8\xFF\xD9", 4)), raster), Error);
    EXPECT_TRUE(raster.isNull());
}

TEST(ReusedMemory, AKeptEncodeBufferWritesTheSameFilesAsAFreshOne) {
    TempDir dir;
    QByteArray buffer;
    // A large picture first (the buffer keeps more than the next needs), then a small one, then
    // noise at the highest quality without subsampling, which needs more than the buffer's room.
    QImage noise(256, 256, QImage::Format_ARGB32);
    uint32_t state = 9;
    for (int y = 0; y < noise.height(); ++y) {
        auto* px = reinterpret_cast<quint32*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            px[x] = 0xFF000000u | (state >> 8);
        }
    }
    EncodeOptions best;
    best.jpegQuality = 100;
    best.jpegChroma444 = true;
    // Odd widths give BMP rows padding. BMP and TGA files are written as their rows are made, in
    // blocks of 512 KB: the last picture's rows run over several blocks.
    const struct {
        QImage picture;
        EncodeOptions options;
    } files[] = {{test::photoLike(301, 201, false, 1), {}},
                 {test::photoLike(21, 11, false, 2), {}},
                 {noise, best},
                 {test::photoLike(701, 401, false, 3), {}}};
    const struct {
        const char* ext;
        ImageFormat format;
        int bits;
        bool rle;
    } writers[] = {{"jpg", ImageFormat::Jpeg, 0, false}, {"bmp", ImageFormat::Bmp, 0, false},
                   {"bmp", ImageFormat::Bmp, 8, false},  {"bmp", ImageFormat::Bmp, 4, false},
                   {"bmp", ImageFormat::Bmp, 1, false},  {"tga", ImageFormat::Tga, 0, false},
                   {"tga", ImageFormat::Tga, 0, true}};
    int n = 0;
    for (const auto& w : writers)
        for (const auto& f : files) {
            SCOPED_TRACE(QStringLiteral("%1 %2 bits, rle %3, file %4")
                             .arg(w.ext)
                             .arg(w.bits)
                             .arg(w.rle)
                             .arg(n % 4)
                             .toStdString());
            EncodeOptions options = f.options;
            options.bitsPerPixel = w.bits;
            options.tgaRle = w.rle;
            const QString path = dir.filePath(QStringLiteral("out%1.%2").arg(n++).arg(QLatin1String(w.ext)));
            encode(f.picture, false, {}, path, options, buffer);
            EXPECT_EQ(test::readAll(path), encodeToBytes(f.picture, false, {}, w.format, options));
            if (w.format != ImageFormat::Jpeg && w.bits == 0) {
                EXPECT_EQ(decode(path).image.convertToFormat(QImage::Format_RGB32),
                          f.picture.convertToFormat(QImage::Format_RGB32));
            }
        }
}
