/*
 * Puts library frames over photos and reads back single pixels to see where the border, its hole
 * and the photo end up. The library pictures are written to a temporary folder with a thumbnail
 * beside them, and a TFrameLayer is built from the thumbnail's path and a PhotoView. The layer
 * tests call ReSize before they look at Layer->Bitmap; the last test goes through EditorEngine
 * instead, opening a photo, saving it and then reading outputPicture.
 */
#include "layers/TFrameLayer.h"

#include "editor/EditorEngine.h"
#include "layers/PhotoView.h"
#include "platform/ImageCodec.h"
#include "support/Pictures.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::filled;
using pellucor::test::TempDir;

namespace {

// A frame picture whose left half is one colour and right half another, with a transparent middle.
QImage twoToneFrame(int w, int h) {
    QImage frame(w, h, QImage::Format_ARGB32);
    frame.fill(0xFFCC0000u);
    QPainter p(&frame);
    p.fillRect(w / 2, 0, w - w / 2, h, QColor(0, 0, 204));
    // Source mode replaces pixels, alpha included; under the default SourceOver a transparent fill
    // would leave the colours as they were. At 200 × 100 the hole covers x 20 to 179 and y 10 to
    // 89.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(w / 10, h / 10, w * 8 / 10, h * 8 / 10, Qt::transparent);
    return frame;
}

// Lays a frame picture and its library thumbnail in dir; returns the thumbnail's path.
QString librarySlot(const TempDir& dir, const QString& name, const QString& ext, const QImage& picture) {
    QDir().mkpath(dir.filePath("Basic"));
    encode(picture, true, {}, dir.filePath("Basic/" + name + "." + ext));
    const QString preview = dir.filePath("Basic/s_" + ext + "_" + name + ".jpg");
    encode(picture.scaled(64, 48), false, {}, preview);
    return preview;
}

// Reads the raw 32-bit word without converting, so the image must have four bytes per pixel and x
// and y must lie inside it.
quint32 at(const QImage& image, int x, int y) {
    return reinterpret_cast<const quint32*>(image.constScanLine(y))[x];
}

} // namespace

// The extension stands between the first two underscores and the rest is the name, so further
// underscores and spaces stay in it, as in white_mat and Old Wood.
TEST(FrameLayer, PreviewNamesLeadToTheFramePicture) {
    EXPECT_EQ(TFrameLayer::FramePathFromPreview("/lib/Pattern/Basic/s_png_Gold.jpg"),
              "/lib/Pattern/Basic/Gold.png");
    EXPECT_EQ(TFrameLayer::FramePathFromPreview("/x/s_jpg_white_mat.jpg"), "/x/white_mat.jpg");
    EXPECT_EQ(TFrameLayer::FramePathFromPreview("/x/s_tga_Old Wood.jpg"), "/x/Old Wood.tga");
}

TEST(FrameLayer, StretchesToThePhotoExactlyAndKeepsPngColourAndAlpha) {
    TempDir dir;
    PhotoView view;
    // The proportions differ on purpose: scaling 1000 × 700 by 3 would give 3000 × 2100, so the
    // exact size below shows that the frame's own proportions are not kept.
    view.setPhoto(filled(3000, 2000, 0xFF000000u));
    TFrameLayer frame(librarySlot(dir, "Gold", "png", twoToneFrame(1000, 700)), &view);
    EXPECT_EQ(frame.ID, 3);
    EXPECT_EQ(frame.filename, dir.filePath("Basic/Gold.png"));
    EXPECT_FALSE(frame.Layer->MouseEvents);
    frame.ReSize();
    ASSERT_EQ(frame.Layer->Bitmap.size(), QSize(3000, 2000));
    EXPECT_FLOAT_EQ(frame.auto_x, 0.5f);
    EXPECT_FLOAT_EQ(frame.auto_w, 1.0f);
    EXPECT_EQ(at(frame.Layer->Bitmap, 20, 1000), 0xFFCC0000u);
    EXPECT_EQ(at(frame.Layer->Bitmap, 2980, 1000), 0xFF0000CCu);
    EXPECT_EQ(at(frame.Layer->Bitmap, 1500, 1000) >> 24, 0u) << "the middle stays transparent";
}

TEST(FrameLayer, AJpegFrameDrawnBlackOnWhiteBecomesAnOpaqueWhiteBorder) {
    TempDir dir;
    QImage drawing = filled(400, 300, 0xFFFFFFFFu);
    QPainter(&drawing).fillRect(0, 0, 400, 30, Qt::black);
    const QString preview = librarySlot(dir, "Line", "jpg", drawing);
    PhotoView view;
    view.setPhoto(filled(400, 300, 0xFF102030u));
    TFrameLayer frame(preview, &view);
    frame.ReSize();
    // Darkness turns into alpha: row 10 lies in the 30 black rows, row 200 in the white part. JPEG
    // is lossy, hence the slack in both alpha checks.
    const quint32 border = at(frame.Layer->Bitmap, 200, 10);
    EXPECT_GE(border >> 24, 250u);
    EXPECT_EQ(border & 0xFFFFFFu, 0xFFFFFFu) << "white colour";
    EXPECT_LE(at(frame.Layer->Bitmap, 200, 200) >> 24, 5u) << "light parts are transparent";
}

TEST(FrameLayer, MirroringNeverAccumulatesAndABrokenFileLeavesTheFrame) {
    TempDir dir;
    PhotoView view;
    view.setPhoto(filled(200, 100, 0xFF000000u));
    TFrameLayer frame(librarySlot(dir, "Two", "png", twoToneFrame(200, 100)), &view);
    frame.flip_h = true;
    frame.ReSize();
    const QImage first = frame.Layer->Bitmap.copy();
    // A second Draw must start from the unmirrored picture; mirroring its own last result would
    // put the red half back on the left.
    frame.Draw();
    EXPECT_EQ(frame.Layer->Bitmap, first);
    EXPECT_EQ(at(first, 5, 50), 0xFF0000CCu) << "mirrored left to right";

    dir.write("Basic/Bad.png", "not a picture");
    frame.filename = dir.filePath("Basic/s_png_Bad.jpg");
    // A failed load returns false and must leave the picture in use alone, whereas the empty name
    // further down counts as success and clears the bitmap.
    EXPECT_FALSE(frame.SetFrameFile());
    frame.Draw();
    EXPECT_EQ(frame.Layer->Bitmap, first) << "the frame stays as it was";

    frame.filename.clear();
    EXPECT_TRUE(frame.SetFrameFile());
    EXPECT_TRUE(frame.Layer->Bitmap.isNull()) << "no frame: raster 0 × 0";
}

TEST(FrameLayer, EveryPhotoOfABatchGetsTheFrameAndNoFrameLeavesThePhoto) {
    TempDir dir;
    pellucor::test::ScriptedPrompts prompts;
    EditorEngine editor(&prompts);
    editor.photoCount = [] { return 1; };
    const QString photo = dir.filePath("photo.png");
    encode(filled(600, 400, 0xFF00FF00u), false, {}, photo);
    ASSERT_TRUE(editor.showpic(photo));
    ASSERT_TRUE(editor.SavePicRead(photo, QString(), false, false));
    EXPECT_EQ(at(editor.outputPicture(), 5, 5), 0xFF00FF00u) << "no frame: the photo untouched";

    editor.design().frame =
        std::make_unique<TFrameLayer>(librarySlot(dir, "Two", "png", twoToneFrame(200, 100)), &editor.view());
    // The frame was built while a 600 × 400 photo was shown; this one is 4:1, so the frame has to
    // be fitted again.
    const QString wide = dir.filePath("wide.png");
    encode(filled(1000, 250, 0xFF00FF00u), false, {}, wide);
    ASSERT_TRUE(editor.showpic(wide));
    ASSERT_TRUE(editor.SavePicRead(wide, QString(), false, false));
    const QImage& out = editor.outputPicture();
    ASSERT_EQ(out.size(), QSize(1000, 250));
    // Stretched five times across, the frame's left border spans x 0 to 99 and its hole x 100 to
    // 899. Red is 204 in the border and 0 in the photo, so a value above 150 must come from the
    // frame.
    const quint32 left = at(out, 10, 125), middle = at(out, 500, 125);
    EXPECT_GT((left >> 16) & 0xFF, 150u) << "the frame's red border over the photo";
    EXPECT_EQ(middle, 0xFF00FF00u) << "the photo shows through the frame's middle";
}
