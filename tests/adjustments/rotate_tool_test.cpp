/*
 * Exercises the turning tool through the RotationSettings it is built on: the tool writes its
 * results there, and the tests read them back or set a starting angle directly. The knob, the text
 * field, the up-down arrows, the keys and the quarter turns are all ways to the same angle, so the
 * tests check that the other controls follow when one changes it. Opening a photo comes before
 * anything that needs pixels, such as the preview and the smart fit, and it also resets the
 * background.
 */
#include "adjustments/RotateTool.h"

#include <gtest/gtest.h>

using namespace pellucor;

namespace {

QImage filled(int w, int h, QRgb c) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

TEST(RotateTool, QuarterTurnsWrapPastAFullTurn) {
    RotationSettings s;
    RotateTool tool(s);
    tool.open(filled(40, 20, 0xFF808080u));
    std::vector<double> seen;
    for (int i = 0; i < 5; ++i) {
        tool.turnPlus90();
        seen.push_back(s.angle);
    }
    // A full turn is kept as 360 and only passing it wraps: the fifth turn would reach 450 and
    // becomes 90. The turns the other way mirror this, from -360 to -90.
    EXPECT_EQ(seen, (std::vector<double>{90, 180, 270, 360, 90}));
    EXPECT_EQ(tool.fieldText(), "90");
    s.angle = 0;
    for (int i = 0; i < 5; ++i)
        tool.turnMinus90();
    EXPECT_EQ(s.angle, -90);
}

TEST(RotateTool, TenthStepsRoundAndWrapToZero) {
    RotationSettings s;
    RotateTool tool(s);
    // The sum is rounded to tenths: 15.04 + 0.1 = 15.14 gives 15.1. Landing on 360 is allowed, as
    // 359.95 does, but a further step from 360 starts again at 0, and -360 behaves likewise.
    struct Case {
        double start;
        bool add;
        double expected;
    } cases[] = {{0, true, 0.1},   {15.04, true, 15.1}, {0, false, -0.1},      {360, true, 0},
                 {-360, false, 0}, {359.95, true, 360}, {-359.95, false, -360}};
    for (const Case& c : cases) {
        s.angle = c.start;
        c.add ? tool.addTenth() : tool.subtractTenth();
        EXPECT_DOUBLE_EQ(s.angle, c.expected) << c.start << (c.add ? " +" : " -");
    }
    // Left turns one way, Right the other.
    s.angle = 1;
    tool.keyLeft();
    EXPECT_DOUBLE_EQ(s.angle, 1.1);
    tool.keyRight();
    tool.keyRight();
    EXPECT_DOUBLE_EQ(s.angle, 0.9);
    EXPECT_EQ(tool.fieldText(), "0.9");
}

TEST(RotateTool, KnobMapsBothWays) {
    // These values fit (left - 18) * 4 - 360, so one pixel is worth 4 degrees: 109 gives 91 * 4 -
    // 360 = 4.
    EXPECT_EQ(RotateKnob::angleAt(18), -360);
    EXPECT_EQ(RotateKnob::angleAt(198), 360);
    EXPECT_EQ(RotateKnob::angleAt(108), 0);
    EXPECT_EQ(RotateKnob::angleAt(109), 4);
    // The way back uses another scale, 185 pixels for 720 degrees: (angle + 360) * 185 / 720 + 18.
    // Angle 360 therefore sits at 203 while 198 already reads as 360, and a position does not
    // survive a round trip through both functions.
    EXPECT_EQ(RotateKnob::leftFor(-360), 18);
    EXPECT_EQ(RotateKnob::leftFor(0), 110); // 110.5 rounds to the even neighbour
    EXPECT_EQ(RotateKnob::leftFor(360), 203);
    EXPECT_EQ(RotateKnob::leftFor(15), 114); // 114.35

    RotationSettings s;
    RotateTool tool(s);
    tool.dragKnob(5); // held to the track
    EXPECT_EQ(s.angle, -360);
    EXPECT_EQ(tool.knobLeft(), 18);
    // (112 - 18) * 4 - 360 = 16, and the field follows the knob.
    tool.dragKnob(112);
    EXPECT_EQ(s.angle, 16);
    EXPECT_EQ(tool.fieldText(), "16");
    tool.turnPlus90();
    EXPECT_EQ(tool.knobLeft(), RotateKnob::leftFor(106));
}

TEST(RotateTool, TypedAnglesAreNeverNegative) {
    // The filter judges one character at a time, so text made of accepted characters can still
    // fail to be a number.
    EXPECT_FALSE(RotateTool::fieldAccepts('-'));
    EXPECT_FALSE(RotateTool::fieldAccepts('e'));
    EXPECT_TRUE(RotateTool::fieldAccepts('7'));
    EXPECT_TRUE(RotateTool::fieldAccepts('.'));
    RotationSettings s;
    RotateTool tool(s);
    tool.enterField("12.5");
    EXPECT_EQ(s.angle, 12.5);
    EXPECT_EQ(tool.knobLeft(), RotateKnob::leftFor(12.5));
    // Both dots pass the filter but do not form a number: the angle becomes 0 and the field is
    // rewritten to match.
    tool.enterField("..");
    EXPECT_EQ(s.angle, 0);
    EXPECT_EQ(tool.fieldText(), "0");
    // Typed values are held at 360, where the quarter turns would wrap.
    tool.enterField("900");
    EXPECT_EQ(s.angle, 360);
    // The arrows reach negative angles.
    tool.stepUpDown("0", -1);
    EXPECT_EQ(s.angle, -1);
    EXPECT_EQ(tool.upDownPosition(), -1);
    // The step is added to the number in the given text, not to the current angle of -1, and 361
    // is held to 360.
    tool.stepUpDown("360", +1);
    EXPECT_EQ(s.angle, 360);
}

TEST(RotateTool, CancelRestoresAllButTheBackground) {
    RotationSettings s;
    s.angle = 30;
    s.background = 0xFF000000u;
    RotateTool tool(s);
    tool.open(filled(40, 20, 0xFF808080u));
    EXPECT_EQ(s.background, 0xFFFFFFFFu); // white on every opening
    // The copy keeps the pixels from before the edits, since QImage detaches shared data when one
    // of the copies is changed.
    const QImage before = tool.previewSource();
    tool.dragKnob(150);
    tool.flipHorizontal();
    tool.flipVertical();
    tool.stepUpDown("3", 1);
    tool.setBackground(qRgb(10, 200, 30));
    tool.cancel();
    EXPECT_EQ(s.angle, 30);
    EXPECT_FALSE(s.flipHorizontal);
    EXPECT_FALSE(s.flipVertical);
    EXPECT_EQ(tool.knobLeft(), RotateKnob::leftFor(30));
    // The arrows' position returns to 0 although the angle returns to 30, so it is not derived
    // from the angle here.
    EXPECT_EQ(tool.upDownPosition(), 0);
    EXPECT_EQ(tool.fieldText(), "30");
    EXPECT_EQ(s.background, qRgb(10, 200, 30));
    EXPECT_EQ(tool.previewSource(), before);
}

TEST(RotateTool, SmartFitAveragesTheDistinctBorderColours) {
    QImage photo = filled(50, 40, qRgb(0, 0, 255));
    EXPECT_EQ(RotateTool::smartFit(photo), qRgb(0, 0, 255));
    // Distinct colours count once however often they occur; the right column is not read.
    photo.fill(qRgb(200, 0, 0));
    photo.setPixel(3, 0, qRgb(0, 100, 0));
    photo.setPixel(0, 20, qRgb(1, 1, 1));
    // Paints the right column in a colour of its own. Were it read, there would be four colours
    // and the red average would be 201 / 4 = 50 instead of 67.
    for (int y = 0; y < 40; ++y)
        photo.setPixel(49, y, qRgb(0, 0, 250));
    // The two right corners also belong to the top and bottom rows, so they get the photo's main
    // colour back to keep the extra blue out of those rows.
    photo.setPixel(49, 0, qRgb(200, 0, 0));
    photo.setPixel(49, 39, qRgb(200, 0, 0));
    photo.setPixel(25, 20, qRgb(0, 0, 250)); // inside: not read
    // (200 + 0 + 1) / 3 = 67, (0 + 100 + 1) / 3 = 33, (0 + 0 + 1) / 3 = 0.
    EXPECT_EQ(RotateTool::smartFit(photo), qRgb(67, 33, 0));

    RotationSettings s;
    RotateTool tool(s);
    tool.open(filled(30, 30, qRgb(0, 0, 255)));
    // Must follow open, which supplies the photo and sets the background to white.
    tool.useSmartFit();
    EXPECT_EQ(s.background, qRgb(0, 0, 255));
}

TEST(RotateTool, PreviewIsReducedTurnedAndGridded) {
    RotationSettings s;
    RotateTool tool(s);
    tool.open(filled(1200, 400, qRgb(100, 100, 100)));
    // The longer side is brought down to 600 and the other follows in proportion: 400 * 600 / 1200
    // = 200.
    EXPECT_EQ(tool.previewSource().size(), QSize(600, 200));
    QImage shown = tool.preview();
    ASSERT_EQ(shown.size(), QSize(600, 200));
    // Grid lines lighten, the rest darkens: 100·225/255 + 255·30/255 = 118.2, 100·225/255 = 88.2.
    EXPECT_EQ(shown.pixel(30, 7), qRgb(118, 118, 118));
    // Column 30 and row 30 both carry grid lines, so (30, 7) and (31, 30) are lightened while (31,
    // 7) lies between the lines.
    EXPECT_EQ(shown.pixel(31, 30), qRgb(118, 118, 118));
    EXPECT_EQ(shown.pixel(31, 7), qRgb(88, 88, 88));

    tool.setBackground(qRgb(255, 0, 0));
    tool.enterField("90");
    EXPECT_EQ(tool.preview().size(), QSize(200, 600));
    tool.enterField("45");
    shown = tool.preview();
    EXPECT_EQ(shown.size(), rotatedSize(QSize(600, 200), 45));
    // The grid also covers the corners the turned photo leaves free: 255 * 225 / 255 + 0 * 30 /
    // 255 = 225.
    EXPECT_EQ(shown.pixel(1, 1), qRgb(225, 0, 0)); // the red corner under the grid's black
    EXPECT_EQ(RotateTool::reduced(filled(300, 900, 0xFF000000u), 600).size(), QSize(200, 600));
}

TEST(RotateTool, FlipsMirrorThePreview) {
    QImage photo = filled(20, 10, qRgb(0, 0, 0));
    photo.setPixel(0, 0, qRgb(255, 255, 255));
    RotationSettings s;
    s.flipHorizontal = true; // a flip already set is in the preview from the start
    RotateTool tool(s);
    tool.open(photo);
    // The white pixel has moved from column 0 to column 19 of 20. These coordinates also show that
    // a photo below the size limit is not enlarged.
    EXPECT_EQ(tool.previewSource().pixel(19, 0), qRgb(255, 255, 255));
    // Adds to the flip already set instead of replacing it, so the pixel goes on from (19, 0) to
    // (19, 9).
    tool.flipVertical();
    EXPECT_TRUE(s.flipVertical);
    EXPECT_EQ(tool.previewSource().pixel(19, 9), qRgb(255, 255, 255));
}

} // namespace
