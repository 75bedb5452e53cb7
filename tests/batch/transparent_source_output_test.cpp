// GIF and TIFF photos with transparency through the batch's render and save: a GIF's transparent
// index and the screen its first frame leaves uncovered, and a TIFF's extra sample, are the
// photo's alpha, kept where the output carries alpha and laid over white where it does not, with
// a watermark on them kept whole.
#include "batch/SaveInFormat.h"
#include "editor/EditorEngine.h"
#include "platform/ImageCodec.h"

#include "layers/StandInLayers.h"
#include "support/GifScreens.h"
#include "support/Pictures.h"
#include "support/RawGif.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

using namespace pellucor;
using pellucor::test::filled;
using pellucor::test::RawGif;
using pellucor::test::ScriptedPrompts;
using pellucor::test::SolidLayer;
using pellucor::test::TempDir;

namespace {

constexpr QRgb kBlue = 0xFF0000FFu, kDark = 0xFF202020u, kWhite = 0xFFFFFFFFu;

// 40 x 20: blue in columns 20..39, transparent in columns 0..19.
QByteArray transparentBackground() {
    QImage picture = filled(40, 20, kBlue);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            picture.setPixel(x, y, 0);
    RawGif gif(40, 20);
    gif.control(0, 0, 1); // blue is entry 0, the transparent one follows it
    EXPECT_EQ(gif.frame({0, 0}, picture), 1);
    return gif.finish();
}

// A 40 x 20 screen whose only frame, blue and opaque, covers columns 20..39.
QByteArray smallFirstFrame() {
    RawGif gif(40, 20);
    gif.frame({20, 0}, filled(20, 20, kBlue));
    return gif.finish();
}

// The same picture as transparentBackground() as a 32-bit TIFF; with unspecified, its extra
// sample is marked as of no stated meaning (ExtraSamples 0), as some writers leave it.
QByteArray transparentTiff(bool unspecified) {
    QImage picture = filled(40, 20, kBlue);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            picture.setPixel(x, y, 0);
    QByteArray tiff = encodeToBytes(picture, true, {}, ImageFormat::Tiff);
    if (unspecified) {
        // Little-endian: the first directory's ExtraSamples entry (338) holds its one value inline.
        const quint32 ifd = qFromLittleEndian<quint32>(tiff.constData() + 4);
        const int count = qFromLittleEndian<quint16>(tiff.constData() + ifd);
        bool found = false;
        for (int k = 0; k < count; ++k) {
            char* entry = tiff.data() + ifd + 2 + 12 * k;
            if (qFromLittleEndian<quint16>(entry) != 338) continue;
            qToLittleEndian<quint16>(0, entry + 8);
            found = true;
        }
        EXPECT_TRUE(found);
    }
    return tiff;
}

struct Output {
    const char* what;
    int formatIndex;
    const char* ext;
    bool alpha; // the file keeps alpha (PNG, GIF's transparent index)
};

} // namespace

TEST(TransparentSourceOutput, TransparentPartsAreClearWithAlphaAndWhiteWithoutAndTheWatermarkStays) {
    const Output outputs[] = {{"JPEG", 1, "jpg", false},
                              {"BMP", 3, "bmp", false},
                              {"PNG", 7, "png", true},
                              {"GIF", 2, "gif", true}};
    const struct {
        const char* what;
        const char* name;
        std::function<QByteArray()> make;
    } photos[] = {
        {"GIF transparent index", "photo.gif", transparentBackground},
        {"GIF first frame smaller than the screen", "photo.gif", smallFirstFrame},
        {"TIFF with alpha", "photo.tif", [] { return transparentTiff(false); }},
        {"TIFF with an unspecified extra sample", "photo.tif", [] { return transparentTiff(true); }},
    };
    for (const auto& photo : photos) {
        SCOPED_TRACE(photo.what);
        TempDir dir;
        ScriptedPrompts prompts;
        EditorEngine editor{&prompts};
        const QString source = dir.write(photo.name, photo.make());
        ASSERT_TRUE(editor.showpic(source, RenderPurpose::Output));
        // A dark watermark across the transparent part: columns 4..11, rows 6..13.
        editor.design().layers.push_back(
            std::make_unique<SolidLayer>(&editor.view(), 8, 8, kDark, QPointF(8, 10)));
        ASSERT_TRUE(editor.SavePicRead(source, QString(), false, false));
        for (const Output& output : outputs) {
            SCOPED_TRACE(output.what);
            const QString path = dir.filePath(QStringLiteral("out.") + output.ext);
            QFile::remove(path);
            ASSERT_NO_THROW(saveInFormat(editor, source, path, output.formatIndex, OutputOptions{}));
            // Read back by Qt's own readers.
            const QImage back = QImage(path).convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(back.size(), QSize(40, 20));
            const bool lossy = output.formatIndex == 1;
            auto expectNear = [&](QPoint p, QRgb want) {
                const QRgb got = back.pixel(p);
                const int tolerance = lossy ? 6 : 1;
                EXPECT_EQ(qAlpha(got), qAlpha(want)) << p.x() << "," << p.y();
                if (qAlpha(want) == 0) return;
                EXPECT_NEAR(qRed(got), qRed(want), tolerance) << p.x() << "," << p.y();
                EXPECT_NEAR(qGreen(got), qGreen(want), tolerance) << p.x() << "," << p.y();
                EXPECT_NEAR(qBlue(got), qBlue(want), tolerance) << p.x() << "," << p.y();
            };
            // Transparent: clear where the file has alpha, white where it has none (never black).
            for (QPoint p : {QPoint(1, 1), QPoint(16, 17), QPoint(18, 3)})
                expectNear(p, output.alpha ? 0u : kWhite);
            // The watermark on the transparent part is whole and opaque.
            for (QPoint p : {QPoint(5, 7), QPoint(8, 10), QPoint(10, 12)})
                expectNear(p, kDark);
            expectNear(QPoint(30, 10), kBlue);
        }
    }
}

TEST(TransparentSourceOutput, AnAnimationWithATransparentFirstFrameIsRenderedOpaqueFrameByFrame) {
    // Frame 1 transparent on its left half, frame 2 red all over.
    QImage first = filled(20, 10, kBlue);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            first.setPixel(x, y, 0);
    RawGif gif(20, 10);
    gif.control(10, 1, 1);
    ASSERT_EQ(gif.frame({0, 0}, first), 1);
    gif.control(10, 1);
    gif.frame({0, 0}, filled(20, 10, 0xFFFF0000u));
    // A last frame cleared afterwards that does not hold the mark: every frame is rendered whole.
    gif.control(10, 2);
    gif.frame({19, 9}, filled(1, 1, kBlue));
    TempDir dir;
    ScriptedPrompts prompts;
    EditorEngine editor{&prompts};
    const QString source = dir.write("anim.gif", gif.finish());
    ASSERT_TRUE(editor.showpic(source, RenderPurpose::Output));
    editor.design().layers.push_back(
        std::make_unique<SolidLayer>(&editor.view(), 2, 2, kDark, QPointF(10, 8)));
    ASSERT_TRUE(editor.SavePicRead(source, QString(), false, false));
    const QString out = dir.filePath("out.gif");
    ASSERT_NO_THROW(saveInFormat(editor, source, out, 2, OutputOptions{}));
    const std::vector<QImage> screens = test::gifScreens(decodeGifFrames(out));
    ASSERT_EQ(screens.size(), 3u);
    // The first frame's transparency is not laid over the frames after it.
    EXPECT_EQ(screens[0].pixel(2, 2), kWhite);
    EXPECT_EQ(screens[0].pixel(15, 5), kBlue);
    EXPECT_EQ(screens[1].pixel(2, 2), 0xFFFF0000u);
    EXPECT_EQ(screens[1].pixel(15, 5), 0xFFFF0000u);
}
