// Photos with transparency and photos stored sideways, through the editor's pipeline: the
// watermark stays visible on transparent areas, and the photo, its mask and the output stand upright.
#include "editor/EditorEngine.h"

#include "layers/StandInLayers.h"
#include "platform/ImageCodec.h"
#include "support/Pictures.h"
#include "support/TempDir.h"

#include <QTransform>

#include <functional>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::RecordingPrompts;
using pellucor::test::SolidLayer;
using pellucor::test::TempDir;
using pellucor::test::writePicture;

namespace {

// Left half fully transparent (red hidden under it), right half opaque blue.
QImage halfTransparent(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, x < w / 2 ? 0x00FF0000u : 0xFF0000FFu);
    return image;
}

struct TransparentPhoto : ::testing::Test {
    TempDir dir;
    RecordingPrompts prompts;
    EditorEngine editor{&prompts};
    void SetUp() override { editor.view().ClientSize = QSize(800, 600); }
    void addLayer(int w, int h, quint32 colour, QPointF centre) {
        editor.design().layers.push_back(std::make_unique<SolidLayer>(&editor.view(), w, h, colour, centre));
    }
};

} // namespace

TEST_F(TransparentPhoto, WatermarkOnTheTransparentAreaStaysInTheOutput) {
    const QString png = writePicture(dir, "logo.png", halfTransparent(40, 20), true);
    ASSERT_TRUE(editor.showpic(png));
    addLayer(10, 6, 0xFF00C000u, {10, 10}); // opaque green: columns 5..14, rows 7..12
    addLayer(6, 4, 0x80FFFFFFu, {10, 17});  // half-transparent white: columns 7..12, rows 15..18
    const QString target = dir.filePath("Temp/out.png");
    ASSERT_TRUE(editor.SavePicRead(png, target, true, false));

    // Read back by Qt's own PNG reader, not ours.
    QImage out(target);
    ASSERT_EQ(out.size(), QSize(40, 20));
    out = out.convertToFormat(QImage::Format_ARGB32);
    // The logo, opaque, in the colour the blend gives it on an opaque photo.
    EXPECT_EQ(qAlpha(out.pixel(10, 10)), 255);
    EXPECT_NEAR(qGreen(out.pixel(10, 10)), 0xC0, 2);
    EXPECT_LE(qRed(out.pixel(10, 10)), 2);
    EXPECT_EQ(qAlpha(out.pixel(2, 2)), 0);     // the photo's own transparency stays
    EXPECT_EQ(qAlpha(out.pixel(16, 10)), 0);   // just beside the logo
    EXPECT_EQ(out.pixel(30, 10), 0xFF0000FFu); // the opaque half
    // As much as the half-transparent white layer covers, and white: not mixed with the red
    // hidden under the transparent pixels.
    EXPECT_EQ(qAlpha(out.pixel(10, 17)), 128);
    EXPECT_GE(qGreen(out.pixel(10, 17)), 250);
    EXPECT_GE(qBlue(out.pixel(10, 17)), 250);
}

TEST_F(TransparentPhoto, TheEditorShowsTheTransparencyWhereTheTurnedCutOrResizedPhotoHasIt) {
    const QString png = writePicture(dir, "half.png", halfTransparent(40, 20), true);
    struct Case {
        const char* what;
        std::function<void(EditorEngine&)> set;
        QSize size;
        QPoint transparent, opaque;
    };
    const Case cases[] = {
        {"flipped", [](EditorEngine& e) { e.rotation.flipHorizontal = true; }, {40, 20}, {35, 10}, {4, 10}},
        {"turned a quarter", [](EditorEngine& e) { e.rotation.angle = 90; }, {20, 40}, {10, 35}, {10, 4}},
        {"right half cut away",
         [](EditorEngine& e) {
             e.crop.left = 0.25;
             e.crop.right = 0.75;
         },
         {20, 20},
         {2, 10},
         {17, 10}},
        {"resized to half",
         [](EditorEngine& e) {
             e.design().resize.active = true;
             e.design().resize.newWidth = "20";
             e.design().resize.newHeight = "10";
         },
         {20, 10},
         {2, 5},
         {17, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorEngine fresh(&prompts);
        fresh.rotation.applyToAllImages = true;
        c.set(fresh);
        ASSERT_TRUE(fresh.showpic(png));
        const QImage shown = fresh.shownPhoto();
        ASSERT_EQ(shown.size(), c.size);
        EXPECT_EQ(qAlpha(shown.pixel(c.transparent)), 0);
        EXPECT_EQ(qAlpha(shown.pixel(c.opaque)), 255);
    }
}

TEST_F(TransparentPhoto, PhotoStoredSidewaysIsShownAndMaskedUpright) {
    // The upright picture turned a quarter counter-clockwise, with EXIF Orientation 6 saying so.
    const QImage upright = halfTransparent(40, 20);
    const QImage stored = upright.transformed(QTransform().rotate(-90));
    Exiv2::ExifData exif;
    exif["Exif.Image.Orientation"] = uint16_t(6);
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    EncodingParams params;
    params.exif = QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
    const QString png = dir.filePath("side.png");
    encode(stored, true, params, png);

    ASSERT_TRUE(editor.showpic(png));
    EXPECT_EQ(editor.shownPhoto().size(), QSize(40, 20));
    EXPECT_EQ(editor.transparencyMask().size(), QSize(40, 20));
    EXPECT_EQ(qAlpha(editor.shownPhoto().pixel(5, 10)), 0);
    EXPECT_EQ(editor.shownPhoto().pixel(35, 10), 0xFF0000FFu);

    const QString target = dir.filePath("Temp/side.png");
    ASSERT_TRUE(editor.SavePicRead(png, target, true, false));
    auto written = Exiv2::ImageFactory::open(target.toStdString());
    written->readMetadata();
    EXPECT_EQ(written->exifData()["Exif.Image.Orientation"].toLong(), 1);
    EXPECT_EQ(QImage(target).size(), QSize(40, 20));
}
