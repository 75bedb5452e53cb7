#include "platform/ImageCodec.h"
#include "support/TempDir.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace pellucor;
using pellucor::test::TempDir;

namespace {

// A minimal little-endian DNG: one IFD, uncompressed 16-bit RGGB sensor data, the colour matrix
// of sRGB primaries (XYZ to camera) and a neutral white balance. sample(x, y) gives each photosite.
template <class Sample>
QByteArray dng(int width, int height, Sample sample) {
    struct Entry {
        quint16 type;
        quint32 count;
        QByteArray value;
    };
    std::map<quint16, Entry> tags;
    auto u16s = [](std::initializer_list<int> v) {
        QByteArray b;
        for (int x : v)
            b.append(char(x & 0xFF)).append(char(x >> 8));
        return b;
    };
    auto u32s = [](std::initializer_list<qint64> v) {
        QByteArray b;
        for (qint64 x : v)
            for (int i = 0; i < 4; ++i)
                b.append(char((x >> (8 * i)) & 0xFF));
        return b;
    };
    auto ascii = [](const char* s) { return QByteArray(s).append('\0'); };
    QByteArray pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.append(u16s({sample(x, y)}));
    tags[254] = {4, 1, u32s({0})};
    tags[256] = {4, 1, u32s({width})};
    tags[257] = {4, 1, u32s({height})};
    tags[258] = {3, 1, u16s({16})};
    tags[259] = {3, 1, u16s({1})};
    tags[262] = {3, 1, u16s({32803})}; // CFA
    tags[271] = {2, 9, ascii("Pellucor")};
    tags[272] = {2, 5, ascii("Test")};
    tags[273] = {4, 1, QByteArray()}; // strip offset, filled below
    tags[274] = {3, 1, u16s({1})};
    tags[277] = {3, 1, u16s({1})};
    tags[278] = {4, 1, u32s({height})};
    tags[279] = {4, 1, u32s({pixels.size()})};
    tags[284] = {3, 1, u16s({1})};
    tags[33421] = {3, 2, u16s({2, 2})};
    tags[33422] = {1, 4, QByteArray("\x00\x01\x01\x02", 4)};
    tags[50706] = {1, 4, QByteArray("\x01\x04\x00\x00", 4)};
    tags[50708] = {2, 14, ascii("Pellucor Test")};
    tags[50714] = {4, 1, u32s({0})};
    tags[50717] = {4, 1, u32s({65535})};
    // XYZ (D65) to linear sRGB, in ten-thousandths.
    tags[50721] = {10, 9, u32s({32406, 10000, -15372, 10000, -4986, 10000, -9689, 10000, 18758, 10000, 415, 10000,
                                557, 10000, -2040, 10000, 10570, 10000})};
    tags[50728] = {5, 3, u32s({1, 1, 1, 1, 1, 1})};
    tags[50778] = {3, 1, u16s({21})};

    const int typeSize[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8};
    const quint32 ifdSize = 2 + quint32(tags.size()) * 12 + 4;
    quint32 extra = 8 + ifdSize;
    QByteArray ifd = u16s({int(tags.size())}), data;
    const quint32 pixelOffset = [&] {
        quint32 size = 0;
        for (auto& [tag, e] : tags)
            if (e.value.size() > 4)
                size += quint32(e.value.size() + (e.value.size() & 1));
        return extra + size;
    }();
    tags[273].value = u32s({pixelOffset});
    for (auto& [tag, e] : tags) {
        ifd.append(u16s({tag, e.type})).append(u32s({e.count}));
        Q_ASSERT(e.value.size() == typeSize[e.type] * qsizetype(e.count));
        if (e.value.size() <= 4) {
            ifd.append(e.value.leftJustified(4, '\0'));
        } else {
            ifd.append(u32s({extra + quint32(data.size())}));
            data.append(e.value);
            if (data.size() & 1)
                data.append('\0');
        }
    }
    ifd.append(u32s({0}));
    return QByteArray("II*\0\x08\0\0\0", 8) + ifd + data + pixels;
}

} // namespace

TEST(RawCodec, SensorDataIsDemosaicedIntoAPicture) {
    TempDir dir;
    // Left half lit, right half dark; every photosite of a half alike (a grey scene).
    const QString path = dir.write("photo.raw", dng(32, 24, [](int x, int) { return x < 16 ? 30000 : 2000; }));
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
}

TEST(RawCodec, CutSensorDataIsAnError) {
    TempDir dir;
    const QByteArray whole = dng(32, 24, [](int, int) { return 20000; });
    EXPECT_THROW(decode(dir.write("cut.raw", whole.left(whole.size() - 600))), Error);
    // A CRW signature with nothing behind it.
    EXPECT_THROW(decode(dir.write("x.crw", QByteArray("II\x1a\0\0\0HEAPCCDR", 14) + QByteArray(200, '\x11'))), Error);
}
