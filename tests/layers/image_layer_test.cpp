/*
 * Checks the picture layer from loading to output by comparing exact pixels. A picture is either
 * encoded into a temporary folder and decoded by the constructor, or put straight into Src_bak.
 * Src_bak stays the untouched source, Src takes the picture with its shadow, and Draw rebuilds the
 * raster in Layer->Bitmap, so settings such as flip_h, BlendModeID or isTile are made first and
 * show only after Draw. Tiling swaps the raster for a square canvas as long as the photo's
 * diagonal. quickResample is also tested alone, against averages worked out by hand.
 */
#include "layers/BlendModes.h"
#include "layers/PhotoView.h"
#include "layers/StandInLayers.h"
#include "layers/TImageLayer.h"
#include "platform/ImageCodec.h"
#include "support/Pictures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace pellucor;
using pellucor::test::filled;
using pellucor::test::numbered;
using pellucor::test::TempDir;
using pellucor::test::writePicture;

namespace {

// A picture file written by our own encoder; the layer reads it back through the codec.
// A view on a black photo of w × h.
struct Scene {
    Scene(int w, int h) { view.setPhoto(filled(w, h, 0xFF000000u)); }
    PhotoView view;
};

TEST(ImageLayerCreate, SoftPngAlphaIsKept) {
    TempDir dir;
    QImage logo(5, 3, QImage::Format_ARGB32);
    // Alpha runs from 0 at (0, 0) to 4 · 60 + 2 = 242 at (4, 2), a different value for each pixel,
    // while the colour stays 0x336699. Pixel (0, 0) is fully transparent but still carries that
    // colour, so the equality checks below also fail if loading drops colour under zero alpha.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            logo.setPixel(x, y, quint32(x * 60 + y) << 24 | 0x00336699u);
    Scene scene(100, 80);
    TImageLayer layer(writePicture(dir, "soft.png", logo, true), &scene.view, {});
    EXPECT_FALSE(layer.LoadFailed());
    EXPECT_EQ(layer.ID, 1);
    EXPECT_EQ(layer.Src_bak, logo);
    EXPECT_EQ(layer.Layer->Bitmap, logo);
    EXPECT_EQ(layer.LayerW, 5);
    EXPECT_EQ(layer.OLD_H, 3);
    EXPECT_EQ(layer.Layer->BitmapCenter.X, 2.5f);
    EXPECT_EQ(layer.Layer->Combine, &combineNormal);
    EXPECT_EQ(layer.Alpha, 255);
    EXPECT_EQ(layer.BlendModeID, 0);
    EXPECT_FALSE(layer.is_Select);
}

TEST(ImageLayerCreate, PictureWithoutAlphaIsOpaque) {
    TempDir dir;
    const QImage picture = numbered(6, 4);
    Scene scene(100, 80);
    TImageLayer layer(writePicture(dir, "plain.bmp", picture, false), &scene.view, {});
    EXPECT_FALSE(layer.LoadFailed());
    EXPECT_EQ(layer.Src_bak, picture);
}

TEST(ImageLayerCreate, NoFileOrAnUndecodableFileGivesTheTransparentTenByTen) {
    TempDir dir;
    Scene scene(100, 80);
    // The eight signature bytes are genuine and the ten after them are not a PNG chunk, so the
    // file passes for a PNG until it is decoded. 8 + 10 gives the length of 18.
    const QString broken = dir.write("broken.png", QByteArray("\x89PNG\r\n\x1a\nnot really", 18));
    const struct {
        QString file;
        bool failed;
    } cases[] = {{QString(), false}, {broken, true}, {dir.filePath("missing.jpg"), true}};
    for (const auto& c : cases) {
        TImageLayer layer(c.file, &scene.view, {});
        EXPECT_EQ(layer.LoadFailed(), c.failed) << c.file.toStdString();
        EXPECT_EQ(layer.Src_bak, filled(10, 10, 0));
        EXPECT_EQ(layer.Layer->Bitmap.size(), QSize(10, 10));
        EXPECT_EQ(layer.filename, c.file);
    }
}

// Picture (2 × 1): opaque red, then blue at alpha 128; shadow green (0x00BBGGRR), distance 1.
TEST(ImageLayerShadow, MaskCompositeOfPictureOverItsSilhouette) {
    Scene scene(100, 80);
    TImageLayer layer({}, &scene.view, {});
    layer.Src_bak = QImage(2, 1, QImage::Format_ARGB32);
    layer.Src_bak.setPixel(0, 0, 0xFFFF0000u);
    layer.Src_bak.setPixel(1, 0, 0x800000FFu);

    // The third argument is taken off the silhouette's alpha, so 0 gives the full shadow and 255
    // none. Distance 1 moves the silhouette one pixel right and down and enlarges the result by
    // one each way, from 2 × 1 to 3 × 2.
    layer.SetShadow(1, 0x0000FF00u, 0);
    ASSERT_EQ(layer.Src.size(), QSize(3, 2));
    EXPECT_EQ(layer.Src.pixel(0, 0), 0xFFFF0000u);
    // Blue at w = 128/255 over green: green round(255·127/255) = 127, blue 128; alpha
    // round(128·128/255) = 64 over nothing.
    EXPECT_EQ(layer.Src.pixel(1, 0), 0x40007F80u);
    // Where neither the picture nor the silhouette reaches, the pixel holds the shadow colour at
    // alpha 0. In the lower row the silhouette shows alone: (1, 1) takes alpha 255 from the red
    // pixel and (2, 1) alpha 128 from the blue one.
    EXPECT_EQ(layer.Src.pixel(2, 0), 0x0000FF00u);
    EXPECT_EQ(layer.Src.pixel(0, 1), 0x0000FF00u);
    EXPECT_EQ(layer.Src.pixel(1, 1), 0xFF00FF00u);
    EXPECT_EQ(layer.Src.pixel(2, 1), 0x8000FF00u);

    // Shadow_alpha 255: the shadow disappears, the picture stays.
    layer.SetShadow(1, 0x0000FF00u, 255);
    EXPECT_EQ(layer.Src.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(layer.Src.pixel(1, 0), 0x40007F80u);
    EXPECT_EQ(layer.Src.pixel(1, 1) >> 24, 0u);
    EXPECT_EQ(layer.Src.pixel(2, 1) >> 24, 0u);

    // Half-transparent white over its own shadow (alpha 128 − 28 = 100), black shadow: colour
    // round(255·128/255) = 128; alpha round(128·128/255) + round(100·127/255) = 64 + 50.
    layer.Src_bak = filled(2, 2, 0x80FFFFFFu);
    layer.SetShadow(1, 0, 28);
    EXPECT_EQ(layer.Src.pixel(1, 1), 0x72808080u);

    // dis < 1 leaves Src alone.
    const QImage before = layer.Src;
    layer.SetShadow(0, 0, 0);
    EXPECT_EQ(layer.Src, before);
}

TEST(ImageLayerShadow, ShadowedPictureIsLargerButTheRasterKeepsItsSize) {
    TempDir dir;
    Scene scene(1000, 800);
    TImageLayer layer(writePicture(dir, "logo.png", filled(400, 200, 0xFFFFFFFFu), true), &scene.view, {});
    // Draw applies Shadow by itself, so no SetShadow call is needed here. Src grows by 10 each way
    // but the raster stays 400 × 200, so the composite is scaled down by 400 / 410 across to fit.
    layer.Shadow = 10;
    layer.Draw();
    EXPECT_EQ(layer.Src.size(), QSize(410, 210));
    EXPECT_EQ(layer.Layer->Bitmap.size(), QSize(400, 200));
    EXPECT_EQ(layer.Src_bak.size(), QSize(400, 200));
    // The picture shrinks into the raster: its bottom-right corner now shows the shadow.
    EXPECT_EQ(layer.Layer->Bitmap.pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(layer.Layer->Bitmap.pixel(399, 199), 0xFF000000u);
    // The top-right corner lies right of the shrunken picture and above the silhouette, which
    // starts about 10 rows down, so nothing covers it.
    EXPECT_EQ(layer.Layer->Bitmap.pixel(399, 0) >> 24, 0u);
}

TEST(ImageLayerDraw, MirroringNeverAccumulates) {
    Scene scene(100, 80);
    TImageLayer layer({}, &scene.view, {});
    const QImage picture = numbered(7, 5);
    layer.Src_bak = picture;
    layer.Layer->SetBitmapSize(7, 5);
    layer.Draw();
    EXPECT_EQ(layer.Layer->Bitmap, picture);

    layer.flip_h = true;
    // Repeated draws must give the same image. If Draw mirrored its own last result, the second
    // pass would turn the picture back and put picture.pixel(0, 0) in the corner instead of
    // picture.pixel(6, 0).
    for (int i = 0; i < 3; ++i) {
        layer.Draw();
        EXPECT_EQ(layer.Layer->Bitmap.pixel(0, 0), picture.pixel(6, 0));
        EXPECT_EQ(layer.Layer->Bitmap.pixel(6, 4), picture.pixel(0, 4));
    }
    layer.flip_v = true;
    layer.Draw();
    EXPECT_EQ(layer.Layer->Bitmap.pixel(0, 0), picture.pixel(6, 4));
    EXPECT_EQ(layer.Layer->Bitmap.pixel(2, 1), picture.pixel(4, 3));
    layer.flip_h = layer.flip_v = false;
    layer.Draw();
    EXPECT_EQ(layer.Layer->Bitmap, picture);
    EXPECT_EQ(layer.Src_bak, picture);
}

TEST(ImageLayerDraw, InstallsTheBlendModeAndEmbossesTheRaster) {
    Scene scene(100, 80);
    TImageLayer layer({}, &scene.view, {});
    layer.Src_bak = filled(6, 6, 0xFF808080u);
    layer.Src_bak.setPixel(2, 2, 0xFFFFFFFFu);
    layer.Layer->SetBitmapSize(6, 6);
    // This mode acts when the layer is combined with the photo, so Draw stores the function in
    // Combine and the raster stays equal to the source. Emboss works the other way: it changes the
    // raster itself and is then combined normally.
    layer.BlendModeID = 15;
    layer.Draw();
    EXPECT_EQ(layer.Layer->Combine, &combineDifference);
    EXPECT_EQ(layer.Layer->Bitmap, layer.Src_bak);
    layer.BlendModeID = kBlendEmboss;
    layer.Draw();
    layer.Draw(); // starts again from Src_bak: the relief never stacks
    EXPECT_EQ(layer.Layer->Combine, &combineNormal);
    EXPECT_EQ(layer.Layer->Bitmap.pixel(1, 1), 0xFF000000u);
    EXPECT_EQ(layer.Layer->Bitmap.pixel(3, 3), 0xFFFFFFFFu);
    EXPECT_EQ(layer.Layer->Bitmap.pixel(4, 4), 0xFF808080u);
}

// A 200 × 100 picture whose top-left pixel is red and the rest blue.
QImage markedTile() {
    QImage tile = filled(200, 100, 0xFF0000FFu);
    tile.setPixel(0, 0, 0xFFFF0000u);
    return tile;
}

TEST(ImageLayerTiling, OnThenOffRestoresTheSizeAtThePhotoCentre) {
    TempDir dir;
    Scene scene(1000, 800);
    TImageLayer layer(writePicture(dir, "tile.png", markedTile(), true), &scene.view, {});
    layer.Layer->Position = {300, 200};
    layer.Tile_Space = 20;
    layer.isTile = true;
    layer.Draw();
    // D = round(√(1000² + 800²)) = 1281; tiles every 220 × 120.
    EXPECT_EQ(layer.Layer->Bitmap.size(), QSize(1281, 1281));
    EXPECT_TRUE(layer.TILEOFF);
    EXPECT_EQ(layer.Layer->Position.X, 500.0f);
    EXPECT_EQ(layer.Layer->Position.Y, 400.0f);
    EXPECT_EQ(layer.Layer->Bitmap.pixel(220, 120), 0xFFFF0000u);
    EXPECT_EQ(layer.Layer->Bitmap.pixel(210, 0) >> 24, 0u); // the gap
    EXPECT_EQ(layer.Layer->Bitmap.pixel(221, 121), 0xFF0000FFu);

    layer.isTile = false;
    layer.Draw();
    EXPECT_EQ(layer.Layer->Bitmap.size(), QSize(200, 100));
    EXPECT_FALSE(layer.TILEOFF);
    // Switching tiling off brings back the picture's size but not its earlier place: (300, 200) is
    // gone and the layer stays at the photo's centre.
    EXPECT_EQ(layer.Layer->Position.X, 500.0f);
    EXPECT_EQ(layer.Layer->Position.Y, 400.0f);
    EXPECT_EQ(layer.LayerW, 200);
    EXPECT_EQ(layer.Layer->BitmapCenter.X, 100.0f);
    EXPECT_EQ(layer.Layer->Bitmap, markedTile());
}

TEST(ImageLayerTiling, TooLargeACanvasSwitchesTilingOff) {
    Scene scene(13001, 1); // diagonal 13,001: its square is over 169,000,000
    test::RecordingPrompts prompts;
    scene.view.prompts = &prompts;
    TImageLayer layer({}, &scene.view, {});
    // The raster is painted green first so that the last check can tell a redrawn raster from one
    // left alone. After the refusal Draw goes on untiled and shows the transparent placeholder.
    layer.Layer->Bitmap = filled(10, 10, 0xFF00FF00u);
    layer.isTile = true;
    layer.Draw();
    EXPECT_FALSE(layer.isTile);
    EXPECT_FALSE(layer.TILEOFF);
    EXPECT_EQ(prompts.messages, QStringList{"Error!"});
    EXPECT_EQ(layer.Layer->Bitmap, filled(10, 10, 0));
}

TEST(ImageLayerTiling, AStoredTileFarBeyondThePhotoCostsNoMoreThanTheCanvas) {
    Scene scene(216, 360); // diagonal 419.8: a canvas of 420 × 420
    TImageLayer layer({}, &scene.view, {});
    layer.Src_bak = numbered(5, 7);
    layer.OLD_W = 3;
    layer.OLD_H = 16'777'214; // what a damaged template stored: 50 M pixels
    layer.isTile = true;
    layer.Draw();
    // Each side is cut to the canvas: min(3, 420) by min(16,777,214, 420). The work is therefore
    // bounded by the canvas, whatever tile size was stored.
    EXPECT_EQ(layer.TilePart(), QSize(3, 420));
    EXPECT_EQ(layer.Layer->Bitmap.size(), QSize(420, 420));

    layer.isTile = false;
    layer.Draw();
    EXPECT_EQ(layer.TilePart(), QSize());
}

TEST(ImageLayerTiling, TilesLargerThanTheCanvasDrawAsTheWholeTileWould) {
    // On a 100 × 60 photo (canvas 117): tiles overlapping by their gap, tiles longer than the
    // canvas in either direction, and one that fits.
    const struct {
        // The step from tile to tile is the side plus the gap. 200 × 150 with −90 steps by 110 and
        // 60, so several overlapping tiles fall on the 117-pixel canvas. The first two rows also
        // bring the sum down to 20 − 140 = −120 in one direction.
        int w, h, space;
    } cases[] = {{300, 20, -140}, {20, 300, -140}, {200, 150, -90}, {500, 400, 7}, {30, 40, 5}};
    for (const auto& c : cases) {
        Scene scene(100, 60);
        TImageLayer layer({}, &scene.view, {});
        layer.Src_bak = numbered(37, 23);
        layer.OLD_W = c.w;
        layer.OLD_H = c.h;
        layer.Tile_Space = c.space;
        layer.isTile = true;
        layer.Draw();
        EXPECT_LE(layer.TilePart().width(), 117);
        EXPECT_LE(layer.TilePart().height(), 117);

        // The reference builds its canvas from the complete resampled tile, so equal bitmaps show
        // that cutting the tile loses nothing visible. Tile_Space has to be set before
        // BuildTileCanvas, which is not given the gap as an argument.
        test::SolidLayer whole(&scene.view, 1, 1, 0, {0, 0});
        whole.Tile_Space = c.space;
        ASSERT_TRUE(whole.BuildTileCanvas(quickResample(numbered(37, 23), c.w, c.h), QSize(100, 60)));
        EXPECT_EQ(layer.Layer->Bitmap, whole.Layer->Bitmap) << c.w << " x " << c.h;
    }
}

TEST(QuickResample, APartEqualsThatPartOfTheWhole) {
    const QImage source = numbered(37, 23);
    for (const QSize size : {QSize(90, 11), QSize(12, 60), QSize(37, 23)}) {
        const QImage whole = quickResample(source, size.width(), size.height());
        // The last argument limits how much of the target is made, not how it is scaled: the scale
        // still comes from the full width and height.
        const QImage part = quickResample(source, size.width(), size.height(), QSize(20, 9));
        EXPECT_EQ(part, whole.copy(0, 0, std::min(20, size.width()), std::min(9, size.height())));
    }
}

TEST(ImageLayerResize, TilesKeepTheirSizeWhileTheUntiledLayerScales) {
    TempDir dir;
    const QString file = writePicture(dir, "tile.png", markedTile(), true);
    Scene scene(1000, 500);
    TImageLayer tiled(file, &scene.view, {});
    TImageLayer plain(file, &scene.view, {});
    plain.Layer->Position = {250, 100};
    plain.AutoCalcSize();
    tiled.isTile = true;
    tiled.Draw();

    // The photo becomes four times as large each way. The explicit ReSize calls then bring the
    // layers into line, and the untiled one scales by 4: 200 × 100 to 800 × 400, position (250,
    // 100) to (1000, 400).
    scene.view.setPhoto(filled(4000, 2000, 0xFF000000u));
    tiled.ReSize();
    plain.ReSize();
    // D = round(√(4000² + 2000²)) = 4472, tiled with 200 × 100 tiles.
    EXPECT_EQ(tiled.Layer->Bitmap.size(), QSize(4472, 4472));
    for (const QPoint p : {QPoint(0, 0), QPoint(200, 100), QPoint(4400, 4400)})
        EXPECT_EQ(tiled.Layer->Bitmap.pixel(p), 0xFFFF0000u) << p.x() << "," << p.y();
    EXPECT_EQ(tiled.Layer->Bitmap.pixel(199, 99), 0xFF0000FFu);

    EXPECT_EQ(plain.Layer->Bitmap.size(), QSize(800, 400));
    EXPECT_EQ(plain.Layer->Position.X, 1000.0f);
    EXPECT_EQ(plain.Layer->Position.Y, 400.0f);
    EXPECT_EQ(plain.OLD_W, 200);
    EXPECT_EQ(plain.Layer->Bitmap.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(plain.Layer->Bitmap.pixel(400, 200), 0xFF0000FFu);
}

TEST(ImageLayerPlacement, RasterLandsPixelForPixelInTheOutput) {
    Scene scene(20, 20);
    TImageLayer layer({}, &scene.view, {});
    const QImage picture = numbered(4, 2);
    layer.Src_bak = picture;
    layer.Layer->SetBitmapSize(4, 2);
    layer.Layer->Position = {10, 10};
    layer.ReBuildPoint();
    layer.Draw();
    const QImage out = scene.view.renderOutput();
    // BitmapCenter (2, 1) at (10, 10): raster pixel (u, v) covers photo pixel (8 + u, 9 + v).
    for (int v = 0; v < 2; ++v) {
        for (int u = 0; u < 4; ++u) {
            // combineNormal blends into its second argument, so expected starts as the black photo
            // pixel and ends as what the output must show.
            quint32 expected = 0xFF000000u;
            const quint32 f = picture.pixel(u, v);
            combineNormal(&f, &expected, 1, 255);
            EXPECT_EQ(out.pixel(8 + u, 9 + v), expected) << u << "," << v;
        }
    }
    for (const QPoint p : {QPoint(7, 9), QPoint(12, 10), QPoint(9, 8), QPoint(9, 11)})
        EXPECT_EQ(out.pixel(p), 0xFF000000u) << p.x() << "," << p.y();
}

TEST(QuickResample, AreaAverageWhenShrinkingBilinearWhenEnlarging) {
    QImage greys(3, 1, QImage::Format_ARGB32);
    greys.setPixel(0, 0, 0xFF000000u);
    greys.setPixel(1, 0, 0xFF5A5A5Au); // 90
    greys.setPixel(2, 0, 0xFFB4B4B4u); // 180
    // Target 0 covers source [0, 1.5): (0 + 90 / 2) / 1.5 = 30; target 1: (45 + 180) / 1.5 = 150.
    const QImage shrunk = quickResample(greys, 2, 1);
    EXPECT_EQ(shrunk.pixel(0, 0), 0xFF1E1E1Eu);
    EXPECT_EQ(shrunk.pixel(1, 0), 0xFF969696u);

    QImage ends(2, 1, QImage::Format_ARGB32);
    ends.setPixel(0, 0, 0xFF000000u);
    ends.setPixel(1, 0, 0xFFFFFFFFu);
    // Centres at −0.25 (clamped), 0.25, 0.75, 1.25 (clamped): 0, 63.75, 191.25, 255.
    const QImage grown = quickResample(ends, 4, 1);
    EXPECT_EQ(grown.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(grown.pixel(1, 0), 0xFF404040u);
    // 63.75 rounds up to 64 = 0x40 and 191.25 down to 191 = 0xBF.
    EXPECT_EQ(grown.pixel(2, 0), 0xFFBFBFBFu);
    EXPECT_EQ(grown.pixel(3, 0), 0xFFFFFFFFu);

    // Opaque red beside transparent black averages to half-transparent pure red.
    QImage edge(2, 1, QImage::Format_ARGB32);
    edge.setPixel(0, 0, 0xFFFF0000u);
    edge.setPixel(1, 0, 0x00000000u);
    // Colours are weighted by alpha, so the transparent black pixel adds nothing to the red; alpha
    // itself is the plain mean, 127.5 rounded to 128. Averaging without weights would darken the
    // edge to 0x80800000.
    EXPECT_EQ(quickResample(edge, 1, 1).pixel(0, 0), 0x80FF0000u);
}

} // namespace
