// Every reader meets damaged files: cut at several places, empty, with the wrong signature, or
// declaring a picture far larger than its data. Each must end in pellucor::Error, never in a
// crash, an abort, another exception type or a picture made up from missing data.
#include "codec_fixtures.h"
#include "platform/ImageCodec.h"
#include "support/TempDir.h"

#include <QtEndian>

#include <Magick++.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

using namespace pellucor;
using pellucor::test::TempDir;

namespace {

// Encodes with ImageMagick the formats that the fixtures do not get from encodeToBytes. On a
// little-endian machine ARGB32 pixels lie in memory as B, G, R, A, which is what the "BGRA" map
// expects, and 32-bit rows have no padding, so the buffer can be passed whole. The result is
// copied, since the blob's memory ends with this function.
QByteArray magickWrite(const QImage& picture, const char* coder) {
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    Magick::Image image(size_t(argb.width()), size_t(argb.height()), "BGRA", Magick::CharPixel,
                        argb.constBits());
    image.depth(8);
    image.magick(coder);
    Magick::Blob blob;
    image.write(&blob);
    return QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
}

// The four put functions overwrite bytes in place and never lengthen the array, so the whole field
// has to lie inside it already.
void putBe16(QByteArray& b, qsizetype at, int v) {
    qToBigEndian<quint16>(quint16(v), b.data() + at);
}
void putBe32(QByteArray& b, qsizetype at, quint32 v) {
    qToBigEndian<quint32>(v, b.data() + at);
}
void putLe16(QByteArray& b, qsizetype at, int v) {
    qToLittleEndian<quint16>(quint16(v), b.data() + at);
}
void putLe32(QByteArray& b, qsizetype at, quint32 v) {
    qToLittleEndian<quint32>(v, b.data() + at);
}

// Sets the ImageWidth and ImageLength of the first IFD of a little-endian TIFF.
QByteArray hugeTiff(QByteArray b) {
    // Bytes 4 to 7 of the header hold the offset of the IFD, which starts with a 2-byte count
    // followed by 12-byte entries. With the IFD at 8, the entries begin at 10, 22, 34 and so on.
    const quint32 ifd = qFromLittleEndian<quint32>(b.constData() + 4);
    const int count = qFromLittleEndian<quint16>(b.constData() + ifd);
    for (int i = 0; i < count; ++i) {
        const qsizetype e = ifd + 2 + i * 12;
        const int tag = qFromLittleEndian<quint16>(b.constData() + e);
        if (tag == 256 || tag == 257) {
            // The type is set to 4 (LONG) with a count of 1, so the value reads the same whether
            // the writer had stored a SHORT or a LONG.
            putLe16(b, e + 2, 4);
            putLe32(b, e + 4, 1);
            putLe32(b, e + 8, 60000);
        }
    }
    return b;
}

// Width and height are at 16 and 20 in the IHDR chunk. Its checksum at 29 covers the 4 type bytes
// and 13 data bytes from 12 on; without a new one, a reader could reject the file for the checksum
// and never reach the size.
QByteArray hugePng(QByteArray b) {
    putBe32(b, 16, 60000);
    putBe32(b, 20, 60000);
    putBe32(b, 29, quint32(crc32(0, reinterpret_cast<const Bytef*>(b.constData() + 12), 17)));
    return b;
}

// After the baseline marker come a 2-byte length and 1 byte of precision, so height is at +5 and
// width at +7. A progressive file uses another marker, which is why p.jpg has no huge variant.
QByteArray hugeJpeg(QByteArray b) {
    const qsizetype sof = b.indexOf("\xFF\xC0");
    putBe16(b, sof + 5, 60000);
    putBe16(b, sof + 7, 60000);
    return b;
}

// Changes the size in the codestream's SIZ segment, behind marker, length and capabilities (2
// bytes each). The size in the surrounding ihdr box stays as it was.
QByteArray hugeJp2(QByteArray b) {
    const qsizetype siz = b.indexOf("\xFF\x51");
    putBe32(b, siz + 6, 60000);
    putBe32(b, siz + 10, 60000);
    return b;
}

struct Fixture {
    // Serves as the file name and as the name given to decodeData, so the extension has to match
    // the bytes.
    const char* name;
    QByteArray bytes;
    std::function<QByteArray(QByteArray)> huge; // empty when the format has no simple size field
};

std::vector<Fixture> fixtures() {
    const QImage photo = test::photoLike(64, 48, true);
    const QImage opaquePhoto = test::photoLike(64, 48);
    QByteArray ico = encodeToBytes(photo, true, {}, ImageFormat::Ico);
    QByteArray cur = ico;
    // Byte 2 holds the type, 1 for an icon and 2 for a cursor; the rest of the file is shared.
    cur[2] = 2;
    QByteArray ppm("P6\n64 48\n255\n");
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ppm.append(char(x * 4)).append(char(y * 5)).append(char(x ^ y));
    // The explicit length is needed because the data starts with zero bytes, where a plain C
    // string would end. 0x40 and 0x30 are the size, 64 by 48.
    QByteArray wbmp("\x00\x00\x40\x30", 4);
    // One bit per pixel makes 64 / 8 = 8 bytes a row, for 48 rows.
    for (int i = 0; i < 8 * 48; ++i)
        wbmp.append(char(i * 37));
    // In the huge wbmp each size takes three bytes of seven bits: 3 * 16384 + 84 * 128 + 32 =
    // 59936.
    return {
        {"a.jpg", encodeToBytes(opaquePhoto, false, {}, ImageFormat::Jpeg), hugeJpeg},
        {"p.jpg",
         [&] {
             EncodeOptions o;
             o.jpegProgressive = true;
             return encodeToBytes(opaquePhoto, false, {}, ImageFormat::Jpeg, o);
         }(),
         {}},
        {"a.png", encodeToBytes(photo, true, {}, ImageFormat::Png), hugePng},
        {"a.gif", encodeToBytes(photo, true, {}, ImageFormat::Gif),
         [](QByteArray b) {
             putLe16(b, 6, 65535);
             putLe16(b, 8, 65535);
             return b;
         }},
        {"a.bmp", encodeToBytes(opaquePhoto, false, {}, ImageFormat::Bmp),
         [](QByteArray b) {
             putLe32(b, 18, 60000);
             putLe32(b, 22, 60000);
             return b;
         }},
        {"alpha.bmp", encodeToBytes(photo, true, {}, ImageFormat::Bmp),
         [](QByteArray b) {
             putLe32(b, 18, 60000);
             putLe32(b, 22, 60000);
             return b;
         }},
        {"a.tga", encodeToBytes(photo, true, {}, ImageFormat::Tga),
         [](QByteArray b) {
             putLe16(b, 12, 65535);
             putLe16(b, 14, 65535);
             return b;
         }},
        {"a.tif", encodeToBytes(photo, true, {}, ImageFormat::Tiff), hugeTiff},
        {"a.pcx", encodeToBytes(opaquePhoto, false, {}, ImageFormat::Pcx),
         [](QByteArray b) {
             // PCX stores the last column and row, not the size, so with a start of 0 this
             // declares 65001 pixels each way.
             putLe16(b, 8, 65000);
             putLe16(b, 10, 65000);
             return b;
         }},
        {"a.ico", ico, {}},
        {"a.cur", cur, {}},
        {"a.psd", magickWrite(photo, "PSD"),
         [](QByteArray b) {
             putBe32(b, 14, 60000);
             putBe32(b, 18, 60000);
             return b;
         }},
        {"a.jp2", magickWrite(opaquePhoto, "JP2"), hugeJp2},
        {"a.ppm", ppm, [](QByteArray b) { return b.replace(0, 8, "P6\n60000 60000\n"); }},
        {"a.wbmp", wbmp, [](QByteArray b) { return b.replace(2, 2, "\x83\xD4\x20\x83\xD4\x20"); }},
        {"a.raw", test::dng(64, 48, [](int x, int y) { return (x * 997 + y * 131) % 60000; }), hugeTiff},
    };
}

// The call may fail only with pellucor::Error.
template <class F> void onlyError(F&& call, const QString& what) {
    // Returning normally passes too, since a header or an early frame may survive the damage.
    try {
        call();
    } catch (const Error&) {
    } catch (const std::exception& e) {
        ADD_FAILURE() << what.toStdString() << ": threw " << e.what();
    } catch (...) {
        ADD_FAILURE() << what.toStdString() << ": threw something else";
    }
}

} // namespace

// Guards the tests below: a fixture that never decoded would pass them without its damage playing
// a part.
TEST(CodecBrokenInput, TheIntactFixturesDecode) {
    TempDir dir;
    for (const Fixture& f : fixtures()) {
        const QString path = dir.write(f.name, f.bytes);
        EXPECT_NO_THROW(decode(path)) << f.name;
        EXPECT_NO_THROW(probe(path)) << f.name;
    }
}

TEST(CodecBrokenInput, EveryDamagedFileGivesAnError) {
    TempDir dir;
    for (const Fixture& f : fixtures()) {
        const qsizetype n = f.bytes.size();
        std::vector<std::pair<QString, QByteArray>> variants = {
            {"empty", QByteArray()},
            {"one byte", f.bytes.left(1)},
            {"cut at 12", f.bytes.left(12)},
            {"cut at a third", f.bytes.left(n / 3)},
            {"cut at a half", f.bytes.left(n / 2)},
            {"cut at three quarters", f.bytes.left(n * 3 / 4)},
            {"cut at nine tenths", f.bytes.left(n * 9 / 10)},
            {"wrong signature", QByteArray("XXXX") + f.bytes.mid(4)},
        };
        // An empty std::function tests as false, so formats without a size edit skip this variant.
        if (f.huge) variants.push_back({"huge size", f.huge(f.bytes)});
        for (const auto& [label, bytes] : variants) {
            const QString what = QStringLiteral("%1, %2").arg(f.name, label);
            const QString path = dir.write(f.name, bytes);
            EXPECT_THROW(decode(path), Error) << what.toStdString();
            // Asking for a quarter of the size must not let a reader get by with the data that is
            // left.
            EXPECT_THROW(decode(path, QSize(16, 12)), Error) << what.toStdString();
            EXPECT_THROW(decodeData(bytes, f.name), Error) << what.toStdString();
            onlyError([&] { probe(path); }, what + " probe");
            onlyError([&] { decodeGifFrames(path); }, what + " frames");
            onlyError([&] { decodeExifThumbnail(path); }, what + " thumbnail");
        }
    }
}

TEST(CodecBrokenInput, HeadersTooShortForTheirSizeFailInProbeToo) {
    TempDir dir;
    for (const Fixture& f : fixtures()) {
        // Longer cuts are left out because they may keep a complete header, from which probe is
        // allowed to answer.
        for (const QByteArray& bytes : {QByteArray(), f.bytes.left(1), QByteArray("XXXX") + f.bytes.mid(4)}) {
            EXPECT_THROW(probe(dir.write(f.name, bytes)), Error) << f.name << " " << bytes.size();
        }
    }
}
