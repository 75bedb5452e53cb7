/*
 * Paints strokes through LocalBrush on small rasters and compares alpha and colour values with
 * ones worked out by hand. BrushSettings turns hardness and the eraser flag into eight stops,
 * brushStamp draws them as a round grey stamp, and press and moveTo merge that stamp into the
 * paint alpha, which pixelAt and composite use to choose between photo and effect. The brush
 * refers to the test's own settings object, so that object must outlive it; after a change of
 * size, stops or eraser, updateStamp comes before the next press.
 */
#include "adjustments/LocalBrush.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace pellucor;

namespace {

QImage filled(int w, int h, QRgb c) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

// Every pixel a different colour, so a wrong source pixel shows.
QImage numbered(int w, int h) {
    // Red holds x and green holds y, and qRgb keeps the low byte, so the colours stay distinct up
    // to 256 pixels a side.
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x, y, 7));
    return img;
}

std::vector<int> row(const QImage& grey, int y) {
    const uchar* p = grey.constScanLine(y);
    return std::vector<int>(p, p + grey.width());
}

TEST(BrushStamp, HardnessMovesTheStops) {
    BrushSettings s;
    EXPECT_EQ(s.stops(), (std::array<int, 8>{255, 224, 192, 144, 96, 48, 16, 0}));
    s.setHardness(50); // round(49 × 2.55) = 125
    // The offset is added and capped at 255: 96, 48 and 16 become 221, 173 and 141. The last stop
    // stays 0, so the rim still fades out.
    EXPECT_EQ(s.stops(), (std::array<int, 8>{255, 255, 255, 255, 221, 173, 141, 0}));
    s.eraser = true;
    // For the eraser the offset is subtracted: from −3 to 125 the sixth stop falls from 147 to 19,
    // the full 128. The two end stops do not move.
    EXPECT_EQ(s.stops(), (std::array<int, 8>{0, 0, 0, 0, 0, 19, 67, 255}));
    s.setHardness(0); // round(−2.55) = −3: not the values the program starts with
    EXPECT_EQ(s.stops(), (std::array<int, 8>{0, 19, 51, 83, 115, 147, 195, 255}));
    s.eraser = false;
    s.setHardness(100);
    EXPECT_EQ(s.stops(), (std::array<int, 8>{255, 255, 255, 255, 255, 255, 255, 0}));
}

TEST(BrushStamp, HardnessHundredHasAHardEdgeAtTheRadius) {
    BrushSettings s;
    s.setHardness(100);
    // With an even size the centre lies between pixels 6 and 7. In the top row pixels 4, 5 and 6
    // are 6.96, 6.67 and 6.52 away from it, which gives 9, 84 and 123.
    const QImage stamp = brushStamp(14, s.stops());
    ASSERT_EQ(stamp.size(), QSize(14, 14));
    // Through the middle: full up to 6/7 of the radius, then down to 0 at it. The end pixels'
    // centres lie 6.52 from the centre: 255 × (7 − 6.52) = 122.6.
    std::vector<int> middle(14, 255);
    middle.front() = middle.back() = 123;
    EXPECT_EQ(row(stamp, 7), middle);
    // The top row reaches into the ramp only in its middle.
    EXPECT_EQ(row(stamp, 0), (std::vector<int>{0, 0, 0, 0, 9, 84, 123, 123, 84, 9, 0, 0, 0, 0}));
    EXPECT_TRUE(brushStamp(0, s.stops()).isNull());
}

TEST(BrushStamp, KnobsMapBothWays) {
    // The knob travels from 30 to 188, so size 100 of 300 lands at 30 + 100 × 158 / 300 = 82.67.
    // Both directions round, which is why 100 comes back as 101.
    EXPECT_EQ(BrushKnobs::sizeLeft(100), 83); // 82.67
    EXPECT_EQ(BrushKnobs::sizeAt(83), 101);   // 100.63
    EXPECT_EQ(BrushKnobs::sizeAt(188), 300);
    EXPECT_EQ(BrushKnobs::sizeAt(30), 0);
    EXPECT_EQ(BrushKnobs::hardnessLeft(0), 30);
    EXPECT_EQ(BrushKnobs::powerLeft(10), 46); // 45.8
    EXPECT_EQ(BrushKnobs::powerAt(188), 100);
    EXPECT_EQ(BrushKnobs::softLabel(30), "Soft    70");
}

TEST(LocalBrush, StampsAlongTheLineLeaveTheNewPointForTheNextMove) {
    BrushSettings s;
    s.size = 1;
    LocalBrush b(s);
    b.open(BrushMode::Blur, filled(6, 3, 0xFF000000u));
    EXPECT_EQ(b.press({0, 0}), QRect(0, 0, 1, 1));
    // The end of a segment is left out: x = 0, 1 and 2 are stamped, and (3, 0) follows when the
    // next move starts from it.
    EXPECT_EQ(b.moveTo({3, 0}), QRect(0, 0, 3, 1));
    EXPECT_EQ(row(b.paintAlpha(), 0), (std::vector<int>{255, 255, 255, 0, 0, 0}));
    b.moveTo({5, 2}); // two steps along x: (3, 0) and (4, 1)
    EXPECT_EQ(row(b.paintAlpha(), 0), (std::vector<int>{255, 255, 255, 255, 0, 0}));
    EXPECT_EQ(row(b.paintAlpha(), 1), (std::vector<int>{0, 0, 0, 0, 255, 0}));
    b.moveTo({99, -5}); // held to the picture: (5, 2) then toward (6, 0)
    EXPECT_EQ(b.paintAlpha().constScanLine(2)[5], 255);
}

TEST(LocalBrush, TheEraserTakesTheSmallerAndDoesNothingWhereNothingIsPainted) {
    BrushSettings s;
    s.size = 9;
    LocalBrush b(s);
    b.open(BrushMode::Colour, filled(20, 20, 0xFF336699u));
    s.eraser = true;
    b.updateStamp();
    b.press({10, 10});
    b.moveTo({14, 12});
    b.release();
    // Blank alpha is 0, and the smaller of 0 and a stamp value is 0, so the stroke's whole path
    // must stay blank.
    for (int y = 0; y < 20; ++y)
        for (int v : row(b.paintAlpha(), y))
            ASSERT_EQ(v, 0);
    // Over paint it keeps the smaller: the stamp's rim (255 beyond the radius) leaves it.
    s.eraser = false;
    b.updateStamp();
    b.press({10, 10});
    b.release();
    const int centre = b.paintAlpha().constScanLine(10)[10], corner = b.paintAlpha().constScanLine(6)[6];
    EXPECT_EQ(centre, 255);
    s.eraser = true;
    b.updateStamp();
    b.press({10, 10});
    b.release();
    EXPECT_EQ(b.paintAlpha().constScanLine(10)[10], 0);
    EXPECT_EQ(b.paintAlpha().constScanLine(6)[6], std::min(corner, int(b.stamp().constScanLine(0)[0])));
}

TEST(LocalBrush, UndoTogglesBetweenTheLastTwoStrokes) {
    BrushSettings s;
    s.size = 3;
    LocalBrush b(s);
    b.open(BrushMode::Blur, filled(30, 10, 0xFF000000u));
    b.press({5, 5});
    b.release();
    const QImage first = b.paintAlpha().copy();
    b.press({20, 5});
    b.release();
    const QImage second = b.paintAlpha().copy();
    // Undo behaves as a swap: the alpha it replaces is kept, so the next undo brings that one
    // back.
    b.undo();
    EXPECT_EQ(b.paintAlpha(), first);
    b.undo();
    EXPECT_EQ(b.paintAlpha(), second);
    // One stroke only: undo clears it, a second undo gives it back.
    b.reset();
    b.press({5, 5});
    b.release();
    b.undo();
    QImage blank(30, 10, QImage::Format_Grayscale8);
    blank.fill(0);
    EXPECT_EQ(b.paintAlpha(), blank);
    b.undo();
    EXPECT_EQ(b.paintAlpha(), first);
}

TEST(LocalBrush, ModesPaintTheirLayerBack) {
    BrushSettings s;
    s.size = 3;
    s.setHardness(100);
    LocalBrush b(s);
    const QImage photo = filled(16, 16, qRgb(200, 100, 0));
    // Colour: the grey picture, with the photo's colour where painted.
    b.open(BrushMode::Colour, photo);
    b.setEffect(LocalBrush::buildEffect(BrushMode::Colour, photo, 10));
    const QRgb grey = qRgb(113, 113, 113); // (21·200 + 71·100) div 100
    EXPECT_EQ(b.pixelAt(0, 0), grey);
    b.press({4, 4});
    EXPECT_EQ(b.pixelAt(4, 4), qRgb(200, 100, 0));
    // Painted at 128: (200·128 + 113·127 + 127) div 255 = 157, likewise 106 and 56.
    b.reset();
    EXPECT_EQ(b.pixelAt(4, 4), grey);
    s.size = 14;
    // Equal stops make a flat stamp, so the alpha is 128 wherever it lands and the mix can be
    // worked out exactly.
    s.brushStops.fill(128);
    b.updateStamp();
    b.press({7, 7});
    EXPECT_EQ(b.paintAlpha().constScanLine(7)[9], 128);
    EXPECT_EQ(b.composite().pixel(9, 7), qRgb(157, 106, 56));
    // Blur: the blurred photo, the sharp one where painted.
    const QImage edge = [] {
        // Column 7 is the last black one, so any brightness found there has come across the edge
        // through the blur.
        QImage e = filled(16, 16, qRgb(0, 0, 0));
        for (int y = 0; y < 16; ++y)
            for (int x = 8; x < 16; ++x)
                e.setPixel(x, y, qRgb(255, 255, 255));
        return e;
    }();
    b.open(BrushMode::Blur, edge);
    b.setEffect(LocalBrush::buildEffect(BrushMode::Blur, edge, 2));
    EXPECT_GT(qRed(b.pixelAt(7, 8)), 0);
    s.size = 3;
    s.brushStops.fill(255);
    b.updateStamp();
    b.press({7, 8});
    EXPECT_EQ(b.pixelAt(7, 8), qRgb(0, 0, 0));
}

TEST(LocalBrush, MosaicStrokesKeepTheCellSizeOfTheirMoment) {
    BrushSettings s;
    s.size = 4;
    s.setHardness(100);
    s.power = 3;
    LocalBrush b(s);
    const QImage photo = numbered(12, 12);
    b.open(BrushMode::Mosaic, photo);
    // Mosaic has no ready-made effect image, because the cell size belongs to the stroke. Here
    // paint brings the effect in, where the other modes paint the photo back.
    EXPECT_TRUE(LocalBrush::buildEffect(BrushMode::Mosaic, photo, 3).isNull());
    EXPECT_EQ(b.pixelAt(1, 1), photo.pixel(1, 1)); // unpainted: the photo
    b.press({2, 2});
    b.release();
    // Cells of 3 on 12 pixels: 4 cells, pixel 1 takes the middle of the first, 1.
    EXPECT_EQ(b.pixelAt(2, 2),
              photo.pixel(LocalBrush::mosaicSource(2, 12, 3), LocalBrush::mosaicSource(2, 12, 3)));
    s.power = 6; // a new Power does not touch what is painted
    b.press({9, 9});
    b.release();
    EXPECT_EQ(b.pixelAt(2, 2), photo.pixel(1, 1));
    EXPECT_EQ(b.pixelAt(8, 8), photo.pixel(9, 9)); // cells of 6: the second's middle
    EXPECT_EQ(b.takeComposite(), b.composite());
}

TEST(LocalBrush, MosaicSourceIsNearestDownAndBack) {
    // Ten pixels at cell 3 make 3 cells of 3.33, whose middles 1.67, 5 and 8.33 are cut to 1, 5
    // and 8. Cell 0 acts like 1, and a cell larger than the picture leaves one cell with its
    // middle at 5.
    struct Case {
        int x, n, cell, expected;
    } cases[] = {{0, 10, 3, 1}, {5, 10, 3, 5}, {9, 10, 3, 8}, {7, 10, 1, 7}, {7, 10, 0, 7}, {3, 10, 50, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(LocalBrush::mosaicSource(c.x, c.n, c.cell), c.expected) << c.x << " " << c.cell;
}

TEST(LocalBrush, ZoomRules) {
    EXPECT_EQ(LocalBrush::zoomIn(100), 125);
    // Below 25 the step leads to 25 itself: 10 gives 25, not 35.
    EXPECT_EQ(LocalBrush::zoomIn(24), 25);
    EXPECT_EQ(LocalBrush::zoomIn(10), 25);
    EXPECT_EQ(LocalBrush::zoomOut(30), 10);
    EXPECT_EQ(LocalBrush::zoomOut(100), 75);
    EXPECT_EQ(LocalBrush::fitZoom({800, 600}, {4000, 2000}), 20);
    EXPECT_EQ(LocalBrush::fitZoom({800, 600}, {2000, 4000}), 15); // taller: by the height
    // 800 / 300 is 266.67 %, cut rather than rounded up, so the picture still fits. Small photos
    // are enlarged past 100.
    EXPECT_EQ(LocalBrush::fitZoom({800, 600}, {300, 200}), 266);
}

TEST(LocalBrush, ScratchNamesNeverReplaceAFile) {
    test::TempDir dir;
    const QString temp = dir.filePath("Temp");
    EXPECT_EQ(LocalBrush::scratchName(temp, "/photos/beach.day.JPG"), temp + "/beach.day.JPG");
    dir.write("Temp/beach.day.JPG", "x");
    EXPECT_EQ(LocalBrush::scratchName(temp + "/", "/photos/beach.day.JPG"), temp + "/beach.day_(new_1).JPG");
    dir.write("Temp/beach.day_(new_1).JPG", "x");
    dir.write("Temp/beach.day_(new_3).JPG", "x");
    // Numbers 1 and 3 are taken; the first gap is used, not the number after the highest.
    EXPECT_EQ(LocalBrush::scratchName(temp, "/photos/beach.day.JPG"), temp + "/beach.day_(new_2).JPG");
}

} // namespace
