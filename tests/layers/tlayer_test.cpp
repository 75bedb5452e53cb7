/*
 * Pins down how a layer behaves on a photo: its geometry relative to the photo, hit testing,
 * dragging, tiling, random placement and the selection box. A layer's position is its centre in
 * photo pixels, and the view supplies zoom, scroll and photo size. Most pointer tests send events
 * through the view, where a hover picks the handle, a press starts the drag and moves carry it on;
 * the resize tables set that drag state by hand and call the layer directly. Handle shapes have to
 * be rebuilt after the selection or zoom changes, and fractions have to be recorded before the
 * photo is replaced.
 */
#include "layers/StandInLayers.h"

#include "layers/PhotoView.h"
#include "layers/TLayer.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>

using namespace pellucor;
using pellucor::test::RecordingPrompts;
using pellucor::test::SolidLayer;
using pellucor::test::TextSizeLayer;

namespace {

// The tests depend on the photo's size; its grey content plays no part.
QImage blankPhoto(int w, int h) {
    QImage photo(w, h, QImage::Format_ARGB32);
    photo.fill(0xFF808080u);
    return photo;
}

// A 1000 × 800 photo at zoom 1 with no scroll: client pixels are photo pixels.
struct ViewFixture : ::testing::Test {
    // Layers are given this view's address and live inside the test bodies, so they are gone
    // before the fixture destroys the view.
    PhotoView view;
    // Collects what would be shown to the user, so a test can check the messages and icons
    // afterwards.
    RecordingPrompts prompts;
    void SetUp() override {
        view.setPhoto(blankPhoto(1000, 800));
        view.prompts = &prompts;
    }
};

using RelativeGeometry = ViewFixture;

TEST_F(RelativeGeometry, DesignOn1000x800IsReLaidOn3000x2400) {
    SolidLayer wide(&view, 200, 100, 0xFFFF0000u, {500, 400});
    SolidLayer flat(&view, 200, 50, 0xFF00FF00u, {250, 200});
    // Records fractions of the current photo, so it must run before setPhoto: x is 500 / 1000 =
    // 0.5, width is 200 / 1000 = 0.2, and auto_bl is width over height, 200 / 50 = 4 for the flat
    // layer.
    wide.AutoCalcSize();
    flat.AutoCalcSize();
    EXPECT_FLOAT_EQ(wide.auto_x, 0.5f);
    EXPECT_FLOAT_EQ(wide.auto_w, 0.2f);
    EXPECT_FLOAT_EQ(flat.auto_bl, 4.0f);

    view.setPhoto(blankPhoto(3000, 2400));
    // Turns the fractions back into pixels of the new photo: the width is 0.2 × 3000 = 600, the
    // height of the wide layer 600 / 2 = 300, and the centre x 0.5 × 3000 = 1500.
    wide.ReSize();
    flat.ReSize();
    EXPECT_FLOAT_EQ(wide.Layer->Position.X, 1500);
    EXPECT_FLOAT_EQ(wide.Layer->Position.Y, 1200);
    EXPECT_EQ(wide.Layer->Bitmap.size(), QSize(600, 300));
    EXPECT_EQ(QSize(wide.LayerW, wide.LayerH), QSize(600, 300));
    // The raster's centre has to follow its new size, half of 600, or the layer would no longer
    // sit centred on its position.
    EXPECT_FLOAT_EQ(wide.Layer->BitmapCenter.X, 300);
    // The aspect ratio comes from auto_bl, not from the photo's.
    EXPECT_EQ(flat.Layer->Bitmap.size(), QSize(600, 150));
    EXPECT_FLOAT_EQ(flat.Layer->Position.X, 750);
    EXPECT_FLOAT_EQ(flat.Layer->Position.Y, 600);
}

TEST_F(RelativeGeometry, TileGapAndShadowFollowTheWidthAndTheGapIsCappedAt300) {
    SolidLayer layer(&view, 100, 100, 0xFFFF0000u, {500, 400});
    layer.Tile_Space = 300;
    layer.Shadow = 10;
    // On a photo 1000 wide this records 0.3 for the gap and 0.01 for the shadow.
    layer.AutoCalcSize();
    const struct {
        int width;
        int gap;
        int shadow;
    } cases[] = {
        {3000, 300, 30}, {500, 150, 5}, {1000, 300, 10}, {1250, 300, 12}}; // 12.5 -> 12 (halves to even)
    // The order of the rows matters. At 3000 the gap would be 900 and is capped at 300; at 500 it
    // is then 0.3 × 500 = 150. Had the capped value been taken as the new base, it would be 50.
    // ReSize thus works from the recorded fractions, not from the values it last set.
    for (const auto& c : cases) {
        view.setPhoto(blankPhoto(c.width, 800));
        layer.ReSize();
        EXPECT_EQ(layer.Tile_Space, c.gap) << c.width;
        EXPECT_EQ(layer.Shadow, c.shadow) << c.width;
    }
}

using HitTest = ViewFixture;

TEST_F(HitTest, TurnedLayerIsHitInsideItsTurnedBoxOnly) {
    SolidLayer layer(&view, 200, 100, 0xFFFF0000u, {500, 400});
    // Positive angles turn anticlockwise on screen. Raster point (195, 5) is (95, −45) from the
    // centre and lands about (60, −86) from it, which is client point (560, 314).
    layer.Rotate(30);
    // Raster point (195, 5) after the 30° turn: above the unturned rectangle, inside the box.
    EXPECT_TRUE(layer.IsInRect(560, 314));
    EXPECT_TRUE(layer.IsInRect(500, 400));
    // Bottom-left corner of the unturned rectangle: outside the turned box.
    EXPECT_FALSE(layer.IsInRect(405, 445));
    // Without the turn both answers swap, which shows that the test follows the current angle and
    // not a stored box.
    layer.Rotate(0);
    EXPECT_FALSE(layer.IsInRect(560, 314));
    EXPECT_TRUE(layer.IsInRect(405, 445));
}

TEST_F(HitTest, HoverFindsSquaresBeforeEdgesBeforeDots) {
    SolidLayer layer(&view, 200, 100, 0xFFFF0000u, {500, 400});
    layer.is_Select = true;
    // Builds the handle shapes that the hover is tested against.
    layer.ReBuildPoint();
    // Client point = layer-local point + (400, 350).
    const struct {
        // Coordinates inside the 200 × 100 raster. The dots sit 18 pixels in from the middle of
        // each side, so the bottom one is at y = 100 − 18 = 82.
        int lx, ly;
        int id;
        LayerCursor cursor;
    } cases[] = {
        {3, 3, kHandleTopLeft, LayerCursor::SizeFDiag}, // the top and left edges are within reach too
        {195, 3, kHandleTopRight, LayerCursor::SizeBDiag},
        {195, 95, kHandleBottomRight, LayerCursor::SizeFDiag},
        {3, 95, kHandleBottomLeft, LayerCursor::SizeBDiag},
        {100, 1, kHandleTopEdge, LayerCursor::SizeVer},
        {197, 50, kHandleRightEdge, LayerCursor::SizeHor},
        {60, 99, kHandleBottomEdge, LayerCursor::SizeVer},
        {2, 40, kHandleLeftEdge, LayerCursor::SizeHor},
        {100, 18, kHandleTopDot, LayerCursor::Rotate46},
        {100, 82, kHandleBottomDot, LayerCursor::Rotate50},
        {18, 50, kHandleLeftDot, LayerCursor::Rotate48},
        {182, 50, kHandleRightDot, LayerCursor::Rotate44},
        {60, 40, kHandleBody, LayerCursor::Hand},
    };
    for (const auto& c : cases) {
        // The window asks before the move reaches the layer, and asking changes nothing.
        const int before = layer.SelectLineId;
        EXPECT_EQ(view.cursorAt(400 + c.lx, 350 + c.ly), c.cursor) << c.lx << "," << c.ly;
        EXPECT_EQ(layer.SelectLineId, before);
        // Unlike cursorAt, a move stores what it finds in SelectLineId, which a later press relies
        // on.
        view.MouseMove(Qt::NoModifier, 400 + c.lx, 350 + c.ly);
        EXPECT_EQ(layer.SelectLineId, c.id) << c.lx << "," << c.ly;
        EXPECT_EQ(layer.Layer->Cursor, c.cursor) << c.lx << "," << c.ly;
    }
    layer.is_Select = false;
    // This is local point (3, 3), which hit the top-left square while the layer was selected.
    view.MouseMove(Qt::NoModifier, 403, 353);
    EXPECT_EQ(layer.SelectLineId, kHandleBody);
    EXPECT_EQ(view.cursorAt(403, 353), LayerCursor::Hand) << "unselected: the body only";
    EXPECT_EQ(view.cursorAt(10, 10), LayerCursor::Arrow) << "no layer under the pointer";
}

TEST_F(HitTest, HandlesAreTenScreenPixelsWhenZoomedOutAndTenPhotoPixelsBeyondOne) {
    SolidLayer layer(&view, 200, 100, 0xFFFF0000u, {500, 400});
    // Below zoom 1 the side is 10 / zoom photo pixels, 20 at 0.5, which still shows as 10 on
    // screen. At zoom 2 it stays 10 photo pixels and shows as 20.
    for (const auto& [zoom, side] : {std::pair{0.5, 20.0}, std::pair{1.0, 10.0}, std::pair{2.0, 10.0}}) {
        view.Scale = zoom;
        // The zoom is set directly on the view, so the shapes keep their old size until this call.
        layer.ReBuildPoint();
        ASSERT_EQ(layer.Polygon.size(), 9u);
        // Entry 0 holds no shape; the top-left square is entry 1 and the bottom-right one entry 3.
        EXPECT_TRUE(layer.Polygon[0].empty());
        EXPECT_EQ(layer.Polygon[1][2], fixedPoint(side, side)) << zoom;
        EXPECT_EQ(layer.Polygon[3][0], fixedPoint(200 - side, 100 - side)) << zoom;
    }
    EXPECT_EQ(layer.PolygonBOX[0], (TArrayOfFixedPoint{fixedPoint(1, 0), fixedPoint(198, 0),
                                                       fixedPoint(198, 99), fixedPoint(1, 99)}));
}

TEST(PointerAngle, IsMeasuredFromStraightDownTowardsTheRight) {
    PhotoView view;
    view.setPhoto(blankPhoto(1000, 800));
    SolidLayer layer(&view, 100, 100, 0xFFFF0000u, {500, 400});
    // The angle grows anticlockwise on screen: down 0, right 90, up 180, left 270. The last row is
    // one pixel left of straight down and gives about 359.43, not −0.57, so results do not go
    // negative.
    const struct {
        double x, y, angle;
    } cases[] = {
        {500, 500, 0},   {600, 400, 90},  {500, 300, 180},
        {400, 400, 270}, {600, 500, 45},  {600, 300, 135},
        {400, 300, 225}, {400, 500, 315}, {499, 500, 360 - std::atan(0.01) * 180 / 3.1415926},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(layer.PointerAngle({c.x, c.y}), c.angle, 1e-3) << c.x << "," << c.y;
}

using Drag = ViewFixture;

TEST_F(Drag, BodyDragMovesTheCentreAndRecordsTheFractions) {
    SolidLayer layer(&view, 200, 100, 0xFFFF0000u, {500, 400});
    // The hover picks the part under the pointer before the press, as it does in real use.
    view.MouseMove(Qt::NoModifier, 480, 410);
    view.MouseDown(Qt::LeftButton, Qt::NoModifier, 480, 410);
    EXPECT_TRUE(layer.is_Select);
    view.MouseMove(Qt::NoModifier, 510, 390);
    view.MouseUp(Qt::LeftButton, Qt::NoModifier, 510, 390);
    // The centre moves by the pointer's step, (30, −20), and does not jump to the pointer.
    EXPECT_FLOAT_EQ(layer.Layer->Position.X, 530);
    EXPECT_FLOAT_EQ(layer.Layer->Position.Y, 380);
    // The drag records the new fractions without a call to AutoCalcSize: 530 / 1000 and 380 / 800.
    EXPECT_FLOAT_EQ(layer.auto_x, 0.53f);
    EXPECT_FLOAT_EQ(layer.auto_y, 0.475f);
    EXPECT_FALSE(layer.MouseDown);
}

TEST_F(Drag, PressAfterAMissedPressDoesNotSelect) {
    SolidLayer layer(&view, 200, 100, 0xFFFF0000u, {500, 400});
    // Set by hand to stand for an earlier press that missed the layers.
    view.InteractionMarker = -1;
    view.MouseDown(Qt::LeftButton, Qt::NoModifier, 500, 400);
    // The layer still notes that the button is down, so MouseDown alone does not mean that it is
    // being dragged.
    EXPECT_TRUE(layer.MouseDown);
    EXPECT_FALSE(layer.is_Select);
    view.MouseMove(Qt::NoModifier, 520, 400);
    EXPECT_FLOAT_EQ(layer.Layer->Position.X, 500); // the view owns this drag (panning)
}

TEST_F(Drag, TopEdgeOfAQuarterTurnedLayerMovesTheCentreSideways) {
    SolidLayer layer(&view, 200, 100, 0xFFFF0000u, {500, 400});
    layer.Rotate(90);
    layer.is_Select = true;
    layer.ReBuildPoint();
    // The turned top edge runs along x = 450 on screen.
    view.MouseMove(Qt::NoModifier, 450, 400);
    ASSERT_EQ(layer.SelectLineId, kHandleTopEdge);
    // The quarter turn puts the top edge on the left, 50 pixels from the centre, at x = 450.
    view.MouseDown(Qt::LeftButton, Qt::NoModifier, 450, 400);
    view.MouseMove(Qt::NoModifier, 450, 390);
    // The pointer's vertical step on screen drives the height even though the edge now stands
    // upright: 10 up makes the raster 10 higher.
    EXPECT_EQ(layer.Layer->Bitmap.size(), QSize(200, 110));
    // The start values move along with the drag, so the next move is measured from here and not
    // from the press.
    EXPECT_EQ(layer.OLD_H, 110);
    EXPECT_EQ(layer.OLD_Y, 390);
    // Half of the added height moves the centre along the layer's own up direction, which now
    // points left. The opposite edge stays put: 495 + 55 = 550, as 500 + 50 was before.
    EXPECT_FLOAT_EQ(layer.Layer->Position.X, 495);
    EXPECT_NEAR(layer.Layer->Position.Y, 400, 1e-4);
    EXPECT_FLOAT_EQ(layer.Layer->BitmapCenter.Y, 55);
    view.MouseUp(Qt::LeftButton, Qt::NoModifier, 450, 390);
}

TEST_F(Drag, ImageKindResizeTable) {
    // Start: 200 × 100 at (500, 400), unturned; drag from the handle by (dx, dy).
    const struct {
        int handle;
        int dx, dy;
        QSize size;
        QPointF centre;
    } cases[] = {
        {kHandleTopEdge, 0, -10, {200, 110}, {500, 395}},
        {kHandleBottomEdge, 0, 10, {200, 110}, {500, 405}},
        {kHandleLeftEdge, -10, 0, {210, 100}, {495, 400}},
        {kHandleRightEdge, 10, 0, {210, 100}, {505, 400}},
        {kHandleTopEdge, 0, 90, {200, 100}, {500, 400}},     // 10 high: refused
        {kHandleRightEdge, -185, 0, {200, 100}, {500, 400}}, // 15 wide: refused
        {kHandleRightEdge, -184, 0, {16, 100}, {408, 400}},
        // Corners: vertical step keeping the ratio, then horizontal from the new size.
        {kHandleBottomRight, 20, 10, {240, 120}, {500, 400}},
        {kHandleTopLeft, 20, 10, {160, 80}, {500, 400}},
        {kHandleTopRight, 0, 90, {200, 100}, {500, 400}}, // vertical 10: skipped; horizontal unchanged
        {kHandleBottomLeft, 0, -90, {200, 100}, {500, 400}},
    };
    // Edge drags move the centre by half the change: −184 leaves 16 wide, the smallest width
    // accepted here, and moves the centre to 500 − 92 = 408. Corner drags keep the centre and work
    // in two steps. For the bottom right, 10 down gives 110 high and 220 wide, then 20 right gives
    // 240 wide and 120 high.
    for (const auto& c : cases) {
        // A new layer for each row keeps one resize from feeding into the next.
        SolidLayer layer(&view, 200, 100, 0xFFFF0000u, {500, 400});
        layer.is_Select = true;
        layer.ReBuildPoint();
        layer.SelectLineId = c.handle;
        layer.MouseDown = true;
        // The start point is arbitrary, as only the distance from it to the pointer counts.
        layer.OLD_X = 600;
        layer.OLD_Y = 300;
        // Calling the layer directly leaves out the view's hover test, so the handle chosen above
        // stays in force.
        layer.LayerMouseMove(layer.Layer.get(), Qt::NoButton, Qt::NoModifier, 600 + c.dx, 300 + c.dy);
        EXPECT_EQ(layer.Layer->Bitmap.size(), c.size) << c.handle << " " << c.dx << "," << c.dy;
        EXPECT_NEAR(layer.Layer->Position.X, c.centre.x(), 1e-4) << c.handle;
        EXPECT_NEAR(layer.Layer->Position.Y, c.centre.y(), 1e-4) << c.handle;
    }
}

TEST_F(Drag, TextKindChangesItsFontSize) {
    // Font 40 gives a 120 × 60 raster; the drag goes by (dx, dy).
    const struct {
        int handle;
        int dx, dy;
        int size;
    } cases[] = {
        {kHandleTopEdge, 0, -10, 50},   {kHandleBottomEdge, 0, -10, 30}, {kHandleLeftEdge, 7, 0, 33},
        {kHandleRightEdge, 7, 0, 47},   {kHandleBottomRight, 7, 9, 47},  {kHandleTopLeft, 7, 9, 33},
        {kHandleTopRight, -7, -9, 41},  {kHandleBottomLeft, -7, -9, 39}, // div truncates towards zero
        {kHandleBottomEdge, 0, -40, 8},                                  // floor of 8
        {kHandleTopEdge, 0, 45, 40},                                     // raster edge would be 15: refused
    };
    // The corner rows fit each step being halved by itself before the two are added: (7, 9) gives
    // 3 + 4 = 7, while half of the sum would give 8. For the top right, (−7, −9) gives −3 + 4 = 1.
    // An edge drag of 40 upwards would leave size 0 and is held at 8.
    for (const auto& c : cases) {
        TextSizeLayer layer(&view, 40, {500, 400});
        // No valid size, so a callback that never came would show up in the check after the
        // release.
        int reported = -1;
        layer.fun1 = [&reported](int size) { reported = size; };
        layer.is_Select = true;
        layer.SelectLineId = c.handle;
        layer.MouseDown = true;
        layer.OLD_X = 600;
        layer.OLD_Y = 300;
        layer.LayerMouseMove(layer.Layer.get(), Qt::NoButton, Qt::NoModifier, 600 + c.dx, 300 + c.dy);
        EXPECT_EQ(layer.TextFontSize(), c.size) << c.handle << " " << c.dx << "," << c.dy;
        // The release reports the size even where the drag was refused and it is still 40.
        layer.LayerMouseUp(layer.Layer.get(), Qt::LeftButton, Qt::NoModifier, 600 + c.dx, 300 + c.dy);
        EXPECT_EQ(reported, c.size);
    }
}

TEST_F(Drag, RotationStepAcrossStraightDownJumpsNearly360Degrees) {
    SolidLayer layer(&view, 200, 100, 0xFFFF0000u, {500, 400});
    std::vector<int> told;
    layer.fun = [&told](int angle) { told.push_back(angle); };
    layer.is_Select = true;
    layer.ReBuildPoint();
    // Client point (500, 368) is raster point (100, 18). It lies straight above the centre, so the
    // drag starts at a pointer angle of 180.
    view.MouseMove(Qt::NoModifier, 500, 368); // on the top-middle dot
    ASSERT_EQ(layer.SelectLineId, kHandleTopDot);
    view.MouseDown(Qt::LeftButton, Qt::NoModifier, 500, 368);
    // The turn is the change in pointer angle, brought to whole degrees: 359.43 − 180 = 179.43
    // gives 179.
    view.MouseMove(Qt::NoModifier, 499, 500); // just left of straight down: A ≈ 359.43
    EXPECT_FLOAT_EQ(layer.Layer->Angle, 179);
    // The step is now 0.57 − 359.43 = −358.86, which becomes −359, and 179 − 359 = −180. The wrap
    // at straight down is not evened out, so listeners must accept such a jump.
    view.MouseMove(Qt::NoModifier, 501, 500); // just right of it: A ≈ 0.57
    EXPECT_FLOAT_EQ(layer.Layer->Angle, -180);
    EXPECT_EQ(told, (std::vector<int>{179, -180}));
    view.MouseUp(Qt::LeftButton, Qt::NoModifier, 501, 500);
}

using Tiling = ViewFixture;

TEST_F(Tiling, DiagonalOf13001RefusesTheCanvas) {
    SolidLayer layer(&view, 100, 50, 0xFFFF0000u, {500, 400});
    layer.isTile = true;
    QImage tile(100, 50, QImage::Format_ARGB32);
    tile.fill(0xFF00FF00u);
    // round(√(5001² + 12001²)) = 13001; 13001² > 169,000,000.
    EXPECT_FALSE(layer.BuildTileCanvas(tile, QSize(5001, 12001)));
    EXPECT_FALSE(layer.isTile);
    EXPECT_EQ(prompts.messages, QStringList{"Error!"});
    EXPECT_EQ(prompts.icons.front(), Prompts::Icon::Information);
    EXPECT_EQ(layer.Layer->Bitmap.size(), QSize(100, 50));
}

TEST_F(Tiling, CanvasCoversTheDiagonalSquareWithGaps) {
    SolidLayer layer(&view, 100, 50, 0xFFFF0000u, {100, 100});
    layer.isTile = true;
    QImage tile(100, 50, QImage::Format_ARGB32);
    tile.fill(0xFF00FF00u);
    tile.setPixel(0, 0, 0xFF0000FFu); // marks each tile's corner
    const struct {
        int gap;
        std::vector<int> xs;
        std::vector<int> ys;
    } cases[] = {
        {20, {0, 120, 240, 360, 480}, {0, 70, 140, 210, 280, 350, 420, 490}},
        {-80, {0, 50, 100, 450}, {0, 25, 50, 475}}, // gaps below half a tile are held at half a tile
    };
    // The step between copies is tile plus gap, 120 and 70 for a gap of 20. A gap of −80 is held
    // at −50 across and −25 down, so the copies start every 50 and 25 pixels; the last ones
    // checked are 9 × 50 = 450 and 19 × 25 = 475.
    for (const auto& c : cases) {
        layer.Tile_Space = c.gap;
        // A square with the photo's diagonal as its side, centred on the photo, covers it at any
        // angle of turn.
        ASSERT_TRUE(layer.BuildTileCanvas(tile, QSize(300, 400))); // diagonal 500
        const QImage& canvas = layer.Layer->Bitmap;
        ASSERT_EQ(canvas.size(), QSize(500, 500));
        EXPECT_FLOAT_EQ(layer.Layer->Position.X, 150);
        EXPECT_FLOAT_EQ(layer.Layer->Position.Y, 200);
        EXPECT_FLOAT_EQ(layer.Layer->BitmapCenter.X, 250);
        for (int x : c.xs) {
            if (x < 500) {
                EXPECT_EQ(canvas.pixel(x, 0), 0xFF0000FFu) << c.gap << " x " << x;
            }
        }
        for (int y : c.ys) {
            if (y < 500) {
                EXPECT_EQ(canvas.pixel(0, y), 0xFF0000FFu) << c.gap << " y " << y;
            }
        }
    }
    // A gap of 20 leaves transparent columns between the tiles.
    layer.Tile_Space = 20;
    layer.BuildTileCanvas(tile, QSize(300, 400));
    // The first copy ends at x = 99 and the second starts at 120, so 110 is in the gap and 130
    // inside the second copy.
    EXPECT_EQ(layer.Layer->Bitmap.pixel(110, 10), 0u);
    EXPECT_EQ(layer.Layer->Bitmap.pixel(130, 10), 0xFF00FF00u);
}

// The canvas as a fresh transparent square with each copy laid over it in turn: what the canvas
// must hold, however it is made.
QImage referenceCanvas(const QImage& tile, int d, int tw, int th, int gap) {
    QImage canvas(d, d, QImage::Format_ARGB32);
    canvas.fill(0);
    int gx = gap, gy = gap;
    // An overlap may reach half a tile at most, tested for each axis by itself. For a 37 × 23
    // tile, −30 becomes −18 across and −11 down, while for 50 × 40 a gap of −20 is exactly half
    // the height and stays.
    if (gx < 0 && -2 * gx > tw) gx = -(tw / 2);
    if (gy < 0 && -2 * gy > th) gy = -(th / 2);
    for (int y0 = 0; y0 < d; y0 += std::max(1, th + gy))
        for (int x0 = 0; x0 < d; x0 += std::max(1, tw + gx))
            for (int y = y0; y < std::min({d, y0 + th, y0 + tile.height()}); ++y)
                for (int x = x0; x < std::min({d, x0 + tw, x0 + tile.width()}); ++x)
                    canvas.setPixel(x, y, tile.pixel(x - x0, y - y0));
    return canvas;
}

TEST_F(Tiling, CanvasLaidOverAgainEqualsAFreshOneForEveryGap) {
    // One layer serves all the gaps, so anything left over from the canvas before would show up in
    // the comparison.
    SolidLayer layer(&view, 37, 23, 0xFFFF0000u, {100, 100});
    layer.isTile = true;
    // The loop below gives each pixel its own colour and partial alpha, so a shifted, blended or
    // wrongly ordered copy cannot match by chance.
    QImage tile(37, 23, QImage::Format_ARGB32);
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
            tile.setPixel(x, y, qRgba(x * 7, y * 11, (x + y) * 3, 40 + x + y));
    const struct {
        QSize tileSize; // invalid: the tile's own
        std::vector<int> gaps;
    } cases[] = {
        // Each gap laid over the canvas of the one before: wider, none, overlapping, clamped at half
        // a tile, one pixel, then back to wide.
        {QSize(), {20, 0, -10, -30, 1, 300, 5}},
        // A tile whose full size is larger than the part held: the rest of each copy stays clear.
        {QSize(50, 40), {3, -20, 0, 60}},
    };
    for (const auto& c : cases) {
        for (int gap : c.gaps) {
            SCOPED_TRACE(testing::Message() << "tile size " << c.tileSize.width() << ", gap " << gap);
            layer.Tile_Space = gap;
            ASSERT_TRUE(layer.BuildTileCanvas(tile, QSize(300, 400), c.tileSize)); // diagonal 500
            // An invalid size means that the tile image's own size sets the step.
            const int tw = c.tileSize.isValid() ? c.tileSize.width() : tile.width();
            const int th = c.tileSize.isValid() ? c.tileSize.height() : tile.height();
            EXPECT_EQ(layer.Layer->Bitmap, referenceCanvas(tile, 500, tw, th, gap));
            EXPECT_EQ(layer.LayerW, 500);
            EXPECT_EQ(layer.LayerH, 500);
        }
    }
}

TEST_F(Tiling, TiledLayerTakesNoPointerInteraction) {
    SolidLayer layer(&view, 200, 100, 0xFFFF0000u, {500, 400});
    // The press lands on the layer's centre and would start a drag if the layer were not tiled.
    layer.isTile = true;
    view.MouseDown(Qt::LeftButton, Qt::NoModifier, 500, 400);
    EXPECT_FALSE(layer.MouseDown);
    EXPECT_FALSE(layer.is_Select);
    view.MouseMove(Qt::NoModifier, 520, 400);
    EXPECT_EQ(layer.Layer->Cursor, LayerCursor::Arrow);
    EXPECT_FLOAT_EQ(layer.Layer->Position.X, 500);
}

TEST(RandomPlacement, LandsInTheVisibleMiddleOfTheView) {
    PhotoView view;
    view.setPhoto(blankPhoto(4000, 3000));
    view.ClientSize = QSize(800, 600);
    view.Scale = 0.5;
    // At zoom 0.5, 100 client pixels of scroll are 200 photo pixels.
    view.OffsetHorz = -100; // scrolled: the view shows from photo x = 200
    view.OffsetVert = 20;
    SolidLayer layer(&view, 10, 10, 0xFFFF0000u, {0, 0});
    // The fixed seed makes the sequence repeatable. The checks below need both ends of each range
    // to turn up within the 2000 draws, so another seed or a smaller count could make them fail.
    QRandomGenerator random(7);
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (int i = 0; i < 2000; ++i) {
        layer.PlaceAtRandom(random);
        minX = std::min<double>(minX, layer.Layer->Position.X);
        maxX = std::max<double>(maxX, layer.Layer->Position.X);
        minY = std::min<double>(minY, layer.Layer->Position.Y);
        maxY = std::max<double>(maxY, layer.Layer->Position.Y);
    }
    // x = random(800 − 266) + 100 + 100, y = random(600 − 200) + 75 − 20 (the photo starts 20 pixels
    // down), both over the zoom.
    EXPECT_EQ(minX, 400);
    EXPECT_EQ(maxX, (533 + 200) / 0.5);
    EXPECT_EQ(minY, (75 - 20) / 0.5);
    EXPECT_EQ(maxY, (399 + 75 - 20) / 0.5);
}

TEST(RandomPlacement, APhotoNarrowerThanTheViewGetsItsLayersOnIt) {
    // A portrait photo at fit in a wide view sits in the middle; a layer beside it would be out of sight.
    PhotoView view;
    view.setPhoto(blankPhoto(600, 900));
    view.ClientSize = QSize(1000, 600);
    // At this zoom the photo is 400 wide in a view of 1000, which leaves (1000 − 400) / 2 = 300 on
    // each side. Only client x from 300 to 700 shows the photo, so a pick from the middle of the
    // view has to be limited to it.
    view.Scale = 600.0 / 900;
    view.OffsetHorz = 300;
    view.OffsetVert = 0;
    SolidLayer layer(&view, 10, 10, 0xFFFF0000u, {0, 0});
    QRandomGenerator random(3);
    for (int i = 0; i < 500; ++i) {
        layer.PlaceAtRandom(random);
        ASSERT_GE(layer.Layer->Position.X, 0);
        ASSERT_LE(layer.Layer->Position.X, 600);
        ASSERT_GE(layer.Layer->Position.Y, 0);
        ASSERT_LE(layer.Layer->Position.Y, 900);
    }
}

TEST(SelectBox, IsDrawnIntoTheRasterAndTurnsWithIt) {
    PhotoView view;
    view.setPhoto(blankPhoto(1000, 800));
    SolidLayer layer(&view, 200, 100, 0xFFFFFFFFu, {500, 400});
    layer.is_Select = true;
    layer.Draw();
    // Refers to the layer's own raster, not a copy, so the check after the second Draw sees the
    // new pixels.
    const QImage& r = layer.Layer->Bitmap;
    EXPECT_EQ(r.pixel(100, 1), 0xFF0000FFu);  // box band along the top
    EXPECT_EQ(r.pixel(5, 5), 0xFF0080FFu);    // top-left square
    EXPECT_EQ(r.pixel(100, 18), 0xFF0080FFu); // top-middle dot
    EXPECT_EQ(r.pixel(100, 50), 0xFFFFFFFFu); // inside untouched
    EXPECT_FALSE(layer.Outline.empty());
    // Deselected and redrawn: no box.
    layer.is_Select = false;
    // Clearing the flag does not touch the raster; the box stays in the pixels until the layer is
    // redrawn. Code that uses the raster as a picture has to do both.
    layer.Draw();
    EXPECT_EQ(r.pixel(100, 1), 0xFFFFFFFFu);
}

} // namespace
