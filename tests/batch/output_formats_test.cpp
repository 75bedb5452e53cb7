/*
 * Saves generated pictures through saveInFormat and checks what reached the disk. Fixture writes a
 * source photo, opens it with showpic and SavePicRead, and its save method writes "out." plus an
 * extension and returns the path; the tests then read raw header bytes, or go through ImageMagick,
 * decode or probe. The format numbers go with extensions: 1 jpg, 2 gif, 3 bmp, 4 tga, 5 tif, 6
 * pcx, 7 png, 8 ico. With kKeepOriginalFormat the extension of the output path decides, so a PNG
 * source can still come out as a GIF.
 */
#include "batch/SaveInFormat.h"
#include "editor/EditorEngine.h"
#include "platform/ImageCodec.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <Magick++.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace pellucor;
using pellucor::test::readAll;
using pellucor::test::ScriptedPrompts;
using pellucor::test::TempDir;

namespace {

// A colourful picture (far more than 256 colours) with a white band along the top rows.
QImage colourful(int w = 96, int h = 64) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The white band is 8 of 64 rows at the default size, and the icon and GIF tests use it as
        // the transparent colour. No pixel below it is pure white: red reaches at most 95 * 255 /
        // 96 = 252.
        for (int x = 0; x < w; ++x)
            row[x] = y < 8 ? qRgb(255, 255, 255) : qRgb(x * 255 / w, y * 255 / h, (x * y) % 256);
    }
    return image;
}

struct Fixture {
    TempDir dir;
    ScriptedPrompts prompts;
    EditorEngine editor{&prompts};
    QString source;

    // The extension in name also picks the format the source is written in, since encode gets no
    // format here. The default of 72 dpi is what the resolution tests expect back when no new
    // value is set.
    explicit Fixture(const QImage& picture = colourful(), const QString& name = "photo.png",
                     double dpi = 72) {
        source = dir.filePath(name);
        EncodingParams params;
        params.dpiX = params.dpiY = dpi;
        encode(picture, false, params, source);
        EXPECT_TRUE(editor.showpic(source));
        EXPECT_TRUE(editor.SavePicRead(source, QString(), false, false));
    }
    QString save(int index, const QString& ext, const OutputOptions& options) {
        const QString out = dir.filePath("out." + ext);
        // Removing the previous output means that a save which writes nothing cannot pass on the
        // strength of an older file.
        QFile::remove(out);
        // The expectation is not fatal: after an exception the path is still returned, and the
        // caller then finds no file there.
        EXPECT_NO_THROW(saveInFormat(editor, source, out, index, options)) << ext.toStdString();
        return out;
    }
};

// Neither reader checks the length, so the caller must make sure that the bytes from at onwards
// exist.
quint16 le16(const QByteArray& b, int at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 le32(const QByteArray& b, int at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}

Magick::Image readMagick(const QString& path) {
    const QByteArray bytes = readAll(path);
    Magick::Image image;
    // Reading from memory gives ImageMagick no file name to go by, so the format it reports comes
    // from the content.
    image.read(Magick::Blob(bytes.constData(), size_t(bytes.size())));
    return image;
}

// Alpha is forced to opaque before counting, so a transparent and an opaque pixel of the same RGB
// count as one colour. The rows are read as 32-bit pixels.
std::set<QRgb> coloursOf(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            colours.insert(row[x] | 0xFF000000u);
    }
    return colours;
}

// One row of the depth table: set changes a fresh OutputOptions, the picture is saved under index
// and ext, and bitsOf must then find bits in the file.
struct BitsCase {
    const char* name;
    int index;
    const char* ext;
    std::function<void(OutputOptions&)> set;
    std::function<int(const QByteArray&)> bitsOf; // bits per pixel read from the file's header
    int bits;
};

// The bit count is 14 bytes into the info header, which follows the 14-byte file header.
int bmpBits(const QByteArray& b) {
    return le16(b, 28);
}
int tgaBits(const QByteArray& b) {
    return quint8(b[16]);
}
// PCX stores bits per plane and the number of planes separately: a palette picture is 8 * 1 = 8, a
// true colour one would be 8 * 3 = 24.
int pcxBits(const QByteArray& b) {
    return quint8(b[3]) * quint8(b[65]);
}
// The first directory entry starts at byte 6 and keeps its data offset 12 bytes in, at 18. The
// depth is then 14 bytes into the bitmap header found there, which holds for an image stored as a
// bitmap, not as PNG.
int icoBits(const QByteArray& b) {
    const quint32 offset = le32(b, 18);
    return le16(b, int(offset) + 14);
}

} // namespace

TEST(OutputFormats, HeaderDepthFollowsTheOptions) {
    using O = OutputOptions;
    // Stored depth and number of colours are separate things: black and white reduction with 256
    // colours still gives an 8-bit BMP, and a monochrome TGA also takes 8 bits per pixel.
    const std::vector<BitsCase> cases = {
        {"bmp 24 by default", 3, "bmp", [](O&) {}, bmpBits, 24},
        {"bmp 256", 3, "bmp", [](O& o) { o.bmpColors = O::BmpColors::Color256; }, bmpBits, 8},
        {"bmp 16", 3, "bmp", [](O& o) { o.bmpColors = O::BmpColors::Color16; }, bmpBits, 4},
        {"bmp b/w then 256", 3, "bmp",
         [](O& o) {
             o.bmpReduction = O::BmpReduction::BW;
             o.bmpColors = O::BmpColors::Color256;
         },
         bmpBits, 8},
        {"tga 24", 4, "tga", [](O&) {}, tgaBits, 24},
        {"tga 256", 4, "tga", [](O& o) { o.tgaDepth = O::Depth::Color256; }, tgaBits, 8},
        {"tga monochrome", 4, "tga", [](O& o) { o.tgaDepth = O::Depth::Monochrome; }, tgaBits, 8},
        {"pcx palette", 6, "pcx", [](O&) {}, pcxBits, 8},
        {"ico 256", 8, "ico", [](O&) {}, icoBits, 8},
        {"ico 16", 8, "ico", [](O& o) { o.icoColors = O::IcoColors::Color16; }, icoBits, 4},
        {"ico 16M", 8, "ico", [](O& o) { o.icoColors = O::IcoColors::Color16M; }, icoBits, 32},
    };
    Fixture f;
    for (const BitsCase& c : cases) {
        SCOPED_TRACE(c.name);
        OutputOptions options;
        c.set(options);
        const QByteArray bytes = readAll(f.save(c.index, c.ext, options));
        // Stops the test before the header readers index past the end; the highest fixed offset
        // they use is 65, in pcxBits.
        ASSERT_GT(bytes.size(), 70);
        EXPECT_EQ(c.bitsOf(bytes), c.bits);
        EXPECT_EQ(decode(f.dir.filePath(QStringLiteral("out.") + c.ext)).image.isNull(), false);
    }
}

TEST(OutputFormats, MonochromeHoldsOnlyBlackAndWhite) {
    Fixture f;
    OutputOptions options;
    options.tgaDepth = OutputOptions::Depth::Monochrome;
    options.gifColors = OutputOptions::GifColors::Monochrome;
    // Comparing whole sets demands that both black and white occur, so an output of a single
    // colour fails too.
    const std::set<QRgb> bw{qRgb(0, 0, 0), qRgb(255, 255, 255)};
    EXPECT_EQ(coloursOf(decode(f.save(4, "tga", options)).image), bw);
    EXPECT_EQ(coloursOf(decode(f.save(2, "gif", options)).image), bw);
    // "Keep Original Format" written as GIF takes the GIF options too.
    EXPECT_EQ(coloursOf(decode(f.save(kKeepOriginalFormat, "gif", options)).image), bw);
}

TEST(OutputFormats, TgaRunLengthFlag) {
    QImage flat(80, 40, QImage::Format_ARGB32);
    flat.fill(qRgb(10, 200, 30));
    Fixture g(flat, "flat.png");
    for (bool rle : {false, true}) {
        OutputOptions options;
        options.tga_comession = rle;
        const QByteArray bytes = readAll(g.save(4, "tga", options));
        // Byte 2 is the image type. The run-length types are the plain ones plus 8, so true colour
        // is 2 without compression and 10 with it, and 9 is the lowest compressed type.
        EXPECT_EQ(quint8(bytes[2]) >= 9, rle);
        EXPECT_EQ(decode(g.dir.filePath("out.tga")).image.pixel(5, 5), qRgb(10, 200, 30));
    }
}

TEST(OutputFormats, TiffDepthAndCompression) {
    using O = OutputOptions;
    // palette says whether ImageMagick should see a colour-mapped image, and sampleDepth is bits
    // per channel, not per pixel: 24-bit colour has 8, and monochrome must be stored as real 1-bit
    // samples without a palette.
    struct Case {
        O::TifCompression compression;
        O::Depth depth;
        Magick::CompressionType expected;
        bool palette;
        size_t sampleDepth;
    };
    const std::vector<Case> cases = {
        {O::TifCompression::Uncompressed, O::Depth::TrueColor24, Magick::NoCompression, false, 8},
        {O::TifCompression::LZW, O::Depth::TrueColor24, Magick::LZWCompression, false, 8},
        {O::TifCompression::ZIP, O::Depth::TrueColor24, Magick::ZipCompression, false, 8},
        {O::TifCompression::JPEG, O::Depth::TrueColor24, Magick::JPEGCompression, false, 8},
        {O::TifCompression::LZW, O::Depth::Color256, Magick::LZWCompression, true, 8},
        {O::TifCompression::Uncompressed, O::Depth::Monochrome, Magick::NoCompression, false, 1},
        {O::TifCompression::ZIP, O::Depth::Monochrome, Magick::ZipCompression, false, 1},
    };
    Fixture f;
    for (const Case& c : cases) {
        // Packs both settings into one number for the trace: the tens are the compression, the
        // units the depth.
        SCOPED_TRACE(int(c.compression) * 10 + int(c.depth));
        OutputOptions options;
        options.tifCompression = c.compression;
        options.tifDepth = c.depth;
        const Magick::Image image = readMagick(f.save(5, "tif", options));
        EXPECT_EQ(image.compressType(), c.expected);
        EXPECT_EQ(image.depth(), c.sampleDepth);
        EXPECT_EQ(image.classType() == Magick::PseudoClass, c.palette);
        if (c.depth == O::Depth::Monochrome) {
            EXPECT_LE(coloursOf(decode(f.dir.filePath("out.tif")).image).size(), 2u);
        }
    }
}

TEST(OutputFormats, NewDpiIsRoundedIntoEveryFormatButGif) {
    Fixture f;
    struct Case {
        int index;
        const char* ext;
    };
    for (const Case c : {Case{1, "jpg"}, Case{3, "bmp"}, Case{5, "tif"}, Case{6, "pcx"}, Case{7, "png"}}) {
        SCOPED_TRACE(c.ext);
        OutputOptions options;
        options.newdpicheck = true;
        options.new_dpi = 300;
        const ImageInfo info = probe(f.save(c.index, c.ext, options));
        // The tolerance covers formats that store the resolution in other units. A BMP holds whole
        // pixels per metre, so 300 dpi becomes 11811, which reads back as 299.9994.
        EXPECT_NEAR(info.dpiX, 300, 0.5);
        EXPECT_NEAR(info.dpiY, 300, 0.5);
        // new_dpi stays at 300 while the switch goes off, so the second save shows that the number
        // alone has no effect and the source's 72 dpi is kept.
        options.newdpicheck = false;
        EXPECT_NEAR(probe(f.save(c.index, c.ext, options)).dpiX, 72, 0.5);
    }
}

TEST(OutputFormats, KeepOriginalPngTakesTheNewDpi) {
    Fixture f;
    OutputOptions options;
    options.newdpicheck = true;
    options.new_dpi = 300;
    const ImageInfo info = probe(f.save(kKeepOriginalFormat, "png", options));
    EXPECT_EQ(info.format, ImageFormat::Png);
    // PNG also stores whole pixels per metre; the loss at 300 dpi is about 0.0006, well within
    // this tighter limit.
    EXPECT_NEAR(info.dpiX, 300, 0.01);
    EXPECT_NEAR(info.dpiY, 300, 0.01);
}

TEST(OutputFormats, KeepOriginalTiffKeepsItsCompression) {
    Fixture f;
    OutputOptions options;
    options.tifCompression = OutputOptions::TifCompression::LZW;
    const QString lzw = f.save(5, "tif", options);
    Fixture g(decode(lzw).image, "photo.tif");
    // The fixture's source is a plain (uncompressed) TIFF; make it the LZW one instead.
    QFile::remove(g.source);
    // QFile::copy does not overwrite an existing file, so the copy depends on the removal just
    // before it.
    ASSERT_TRUE(QFile::copy(lzw, g.source));
    // The constructor of g opened the file that has now been replaced, so the photo has to be
    // opened again for the editor to work from the LZW one.
    ASSERT_TRUE(g.editor.showpic(g.source));
    ASSERT_TRUE(g.editor.SavePicRead(g.source, QString(), false, false));
    EXPECT_EQ(readMagick(g.save(kKeepOriginalFormat, "tif", OutputOptions{})).compressType(),
              Magick::LZWCompression);
    EXPECT_EQ(readMagick(f.save(kKeepOriginalFormat, "png", OutputOptions{})).magick(), "PNG");
}

TEST(OutputFormats, KeepOriginalWritesPsdAndCurAsThemselvesAndRefusesReadOnlyFormatsWithTheReason) {
    for (const QString ext : {"psd", "cur"}) {
        SCOPED_TRACE(ext.toStdString());
        Fixture f(colourful(), "photo." + ext);
        EXPECT_EQ(probe(f.save(kKeepOriginalFormat, ext, OutputOptions{})).format,
                  ext == "psd" ? ImageFormat::Psd : ImageFormat::Cur);
    }
    Fixture f;
    const QString pxm = f.dir.filePath("photo.pxm"); // a PPM under the name the photo list admits
    // The format is named explicitly because Qt cannot derive one from the extension pxm.
    ASSERT_TRUE(colourful().save(pxm, "PPM"));
    ASSERT_TRUE(f.editor.showpic(pxm));
    ASSERT_TRUE(f.editor.SavePicRead(pxm, QString(), false, false));
    // The exception is caught by hand because its message is checked too; reaching ADD_FAILURE
    // means that the save was wrongly accepted.
    try {
        saveInFormat(f.editor, pxm, f.dir.filePath("out.pxm"), kKeepOriginalFormat, OutputOptions{});
        ADD_FAILURE() << "a PXM photo was written";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("PXM photos can be read but not written; choose an output format"))
            << e.message().toStdString();
    }
}

TEST(OutputFormats, JpegQualityOneIsSmallerThanHundred) {
    Fixture f;
    OutputOptions options;
    options.jpeg_quality = 1;
    const qint64 low = readAll(f.save(1, "jpg", options)).size();
    options.jpeg_quality = 100;
    const qint64 high = readAll(f.save(1, "jpg", options)).size();
    // Asks for a factor of more than two, so a quality setting with only a slight effect would
    // fail.
    EXPECT_LT(low * 2, high);
}

// The luma component's sampling factors from the JPEG frame header (0x11: full colour resolution).
int lumaSampling(const QByteArray& jpeg) {
    // Walks the segments from just after the two-byte start marker. In a frame header the first
    // component's id is at i + 10 and its sampling byte at i + 11, which is why the loop needs
    // that many bytes left. Losing the 0xFF alignment or running out of data gives -1.
    for (qsizetype i = 2; i + 11 < jpeg.size();) {
        if (quint8(jpeg[i]) != 0xFF) return -1;
        const int marker = quint8(jpeg[i + 1]);
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) return quint8(jpeg[i + 11]);
        // The stored length counts its own two bytes but not the marker's, hence the extra 2: a
        // segment at offset 2 with length 16 is followed by the next one at 20.
        i += 2 + (quint8(jpeg[i + 2]) << 8 | quint8(jpeg[i + 3]));
    }
    return -1;
}

TEST(OutputFormats, HighQualityJpegKeepsFullColourResolution) {
    Fixture f;
    // 90 and 89 sit on either side of the switch. 0x22 means two luma samples per chroma sample in
    // both directions, so colour is stored at half the width and height.
    for (const auto& [quality, sampling] : {std::pair{98, 0x11}, {90, 0x11}, {89, 0x22}, {75, 0x22}}) {
        OutputOptions options;
        options.jpeg_quality = quality;
        EXPECT_EQ(lumaSampling(readAll(f.save(1, "jpg", options))), sampling) << quality;
    }
}

TEST(OutputFormats, BmpDitheredBlackAndWhiteIn24Bits) {
    // A flat mid grey: the nearest colour makes it one colour, dithering a mix of both.
    QImage grey(64, 64, QImage::Format_ARGB32);
    grey.fill(qRgb(128, 128, 128));
    Fixture f(grey, "grey.png");
    OutputOptions options;
    options.bmpReduction = OutputOptions::BmpReduction::BWDithering;
    const QString out = f.save(3, "bmp", options);
    // Reduction changes only the colours used; with bmpColors left alone the file still has 24
    // bits per pixel.
    EXPECT_EQ(bmpBits(readAll(out)), 24);
    const QImage back = decode(out).image;
    const std::set<QRgb> colours = coloursOf(back);
    EXPECT_EQ(colours, (std::set<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
    int white = 0;
    for (int y = 0; y < back.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(back.constScanLine(y));
        for (int x = 0; x < back.width(); ++x)
            white += (row[x] & 0xFFFFFF) == 0xFFFFFF;
    }
    // Dithering must keep the average brightness: grey 128 needs a share of 128 / 255 = 0.502
    // white, about 2056 of the 4096 pixels, give or take 205.
    EXPECT_NEAR(double(white) / (64.0 * 64.0), 128.0 / 255.0, 0.05);
    // Stucki on grey 128: 128 turns white (error -127); the next pixel gets 8/42 of it, 103.8,
    // and turns black; the third gets 4/42 of the first and 8/42 of the second, 135.7: white.
    const auto* first = reinterpret_cast<const QRgb*>(back.constScanLine(0));
    EXPECT_EQ(first[0] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(first[1] & 0xFFFFFF, 0u);
    EXPECT_EQ(first[2] & 0xFFFFFF, 0xFFFFFFu);

    options.bmpReduction = OutputOptions::BmpReduction::BW;
    EXPECT_EQ(coloursOf(decode(f.save(3, "bmp", options)).image).size(), 1u);
}

TEST(OutputFormats, IcoSizesDepthsAndWhiteTransparent) {
    using O = OutputOptions;
    struct Case {
        int size;
        O::IcoColors colours;
        int bits;
    };
    Fixture f;
    for (const Case c : {Case{64, O::IcoColors::Color16M, 32}, Case{16, O::IcoColors::Color16, 4},
                         Case{32, O::IcoColors::Color256, 8}}) {
        SCOPED_TRACE(c.size);
        OutputOptions options;
        options.icoSize = c.size;
        options.icoColors = c.colours;
        // Pixels of the colour in ico_c, here white, have to become transparent, at 4 and 8 bits
        // as well as at 32.
        options.ico_tc = true;
        options.ico_c = qRgb(255, 255, 255);
        const QString out = f.save(8, "ico", options);
        const QByteArray bytes = readAll(out);
        EXPECT_EQ(le16(bytes, 4), 1); // one image
        EXPECT_EQ(icoBits(bytes), c.bits);
        const DecodedImage back = decode(out);
        ASSERT_EQ(back.image.size(), QSize(c.size, c.size));
        // The top eighth of the picture is white, the rest never is.
        const auto* top = reinterpret_cast<const QRgb*>(back.image.constScanLine(0));
        // The lower row is 40, 10 or 20 for sizes 64, 16 and 32, far enough from the band that
        // scaling cannot blend white into it.
        const auto* below = reinterpret_cast<const QRgb*>(back.image.constScanLine(c.size * 5 / 8));
        EXPECT_EQ(qAlpha(top[c.size / 2]), 0);
        EXPECT_EQ(qAlpha(below[c.size / 2]), 255);
    }
}

TEST(OutputFormats, GifColoursTransparencyAndNoDpi) {
    using O = OutputOptions;
    Fixture f;
    // most is the limit the option sets; least is one more than the next smaller power of two
    // needs, or the next smaller option offers. At least 9 colours rules out an 8-colour palette
    // for Color16, and at least 17 rules out a 16-colour one for Color256.
    struct Case {
        O::GifColors colours;
        int most;
        int least;
    };
    for (const Case c : {Case{O::GifColors::Monochrome, 2, 2}, Case{O::GifColors::Color16, 16, 9},
                         Case{O::GifColors::Color256, 256, 17}}) {
        for (bool transparent : {false, true}) {
            SCOPED_TRACE(int(c.colours) * 2 + transparent);
            OutputOptions options;
            options.gifColors = c.colours;
            options.GIF_TC = transparent;
            // A new resolution is requested although it has no place in a GIF; the save must still
            // go through without an exception.
            options.newdpicheck = true;
            options.new_dpi = 300;
            const QString out = f.save(2, "gif", options);
            const GifAnimation gif = decodeGifFrames(out);
            ASSERT_EQ(gif.frames.size(), 1u);
            const GifFrame& frame = gif.frames[0];
            // The entry reserved for transparency is left out, so the lower limit applies to
            // visible colours only.
            const int opaque = int(frame.palette.size()) - (frame.transparentIndex >= 0 ? 1 : 0);
            // One extra colour is allowed with transparency, because coloursOf drops alpha and the
            // transparent entry's RGB may differ from the rest.
            EXPECT_LE(coloursOf(frame.image).size(), size_t(c.most) + (transparent ? 1 : 0));
            EXPECT_GE(opaque, c.least);
            EXPECT_EQ(frame.transparentIndex >= 0, transparent);
            const auto* top = reinterpret_cast<const QRgb*>(frame.image.constScanLine(0));
            EXPECT_EQ(qAlpha(top[3]) == 0, transparent);
        }
    }
}

TEST(OutputFormats, RefusalsWriteNothingAndSayWhy) {
    Fixture f;
    // Three different refusals: an extension that contradicts the chosen format, a format that can
    // only be read, and a name with no extension to choose by.
    const struct {
        const char* name;
        int index;
        const char* reason;
    } cases[] = {
        {"out.png", 1, "does not carry the extension of the output format (.jpg)"},
        {"out.crw", kKeepOriginalFormat, "CRW photos can be read but not written; choose an output format"},
        {"out", kKeepOriginalFormat, "has no extension that names a format to write"},
    };
    for (const auto& c : cases) {
        const QString out = f.dir.filePath(c.name);
        try {
            // Called directly because Fixture::save treats any exception as a failure.
            saveInFormat(f.editor, f.source, out, c.index, OutputOptions{});
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(c.reason)) << e.message().toStdString();
        }
        EXPECT_FALSE(QFile::exists(out)) << c.name;
    }
}

TEST(OutputFormats, AFailedSaveLeavesTheEarlierFileIntact) {
    Fixture f;
    const QString folder = f.dir.filePath("locked");
    QDir().mkpath(folder);
    const QString out = folder + "/out.bmp";
    const QByteArray earlier = "an earlier file";
    f.dir.write("locked/out.bmp", earlier);
    OutputOptions options;
    options.bmpColors = OutputOptions::BmpColors::Color256;
    {
        // The folder is locked, not the existing file, and only inside this block. The save has to
        // fail with an Error, and the old bytes are compared after the guard is gone.
        pellucor::test::UnwritableFolder guard(folder);
        if (!guard.active()) GTEST_SKIP() << "cannot make a folder unwritable here";
        EXPECT_THROW(saveInFormat(f.editor, f.source, out, 3, options), Error);
    }
    EXPECT_EQ(readAll(out), earlier);
}

TEST(OutputFormats, DitheredGradientLooksRight) {
    // A horizontal grey ramp: the share of white pixels per column follows the ramp.
    QImage ramp(128, 32, QImage::Format_ARGB32);
    for (int y = 0; y < ramp.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(ramp.scanLine(y));
        // Doubling x gives levels 0 to 254 over 128 columns, so no value overflows its channel.
        for (int x = 0; x < ramp.width(); ++x)
            row[x] = qRgb(x * 2, x * 2, x * 2);
    }
    Fixture f(ramp, "ramp.png");
    OutputOptions options;
    options.bmpReduction = OutputOptions::BmpReduction::BWDithering;
    const QImage back = decode(f.save(3, "bmp", options)).image;
    // Eight bands of 16 columns each; single columns have only 32 pixels, too few for a steady
    // share.
    std::vector<int> white(8, 0);
    for (int y = 0; y < back.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(back.constScanLine(y));
        for (int x = 0; x < back.width(); ++x)
            white[size_t(x / 16)] += (row[x] & 0xFFFFFF) == 0xFFFFFF;
    }
    for (size_t band = 0; band < white.size(); ++band) {
        SCOPED_TRACE(band);
        // 7.5 is the mean of the column offsets 0 to 15. Band 3 covers columns 48 to 63, so its
        // level is 55.5 * 2 / 255 = 0.435, or about 223 white pixels out of 512; the tolerance of
        // 0.08 is about 41 pixels.
        const double mean = (double(band) * 16 + 7.5) * 2 / 255.0; // the band's grey level
        EXPECT_NEAR(double(white[band]) / (16.0 * 32.0), mean, 0.08);
    }
}
