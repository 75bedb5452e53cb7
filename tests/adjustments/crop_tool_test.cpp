/*
 * Drives CropTool the way a dialog would: open it on a photo size, type, choose from a list or
 * press, drag and release, then read the box, the fields and the lock. The tool works on the
 * CropSettings it was given, so the tests look at the same object after apply or reset. Box
 * positions are photo pixels, and the zoom passed to press and gripAt matters for finding a grip.
 */
#include "adjustments/CropTool.h"

#include <gtest/gtest.h>

using namespace pellucor;

namespace {

// Looking the entry up by name keeps the test independent of the list's order; -1 means that no
// entry has this name.
int sizeIndexOf(const QString& name) {
    const auto& sizes = cropCommonSizes();
    for (size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i].name == name) return int(i);
    return -1;
}

TEST(CropTool, OpensOnTheStoredFractions) {
    CropSettings s;
    s.left = 0.25;
    s.right = 0.75;
    CropTool tool(s);
    tool.open(QSize(600, 600));
    // 0.25 and 0.75 of 600 give the edges 150 and 450, hence a width of 300.
    EXPECT_EQ(tool.box().rect(), QRect(150, 0, 300, 600));
    EXPECT_EQ(tool.widthField(), "300");
    EXPECT_EQ(tool.heightField(), "600");
    // Apply turns the box back into the same fractions.
    tool.apply();
    // Exact comparison is fine here, as 150 / 600 and 450 / 600 have exact values in binary.
    EXPECT_EQ(s.left, 0.25);
    EXPECT_EQ(s.right, 0.75);
    EXPECT_EQ(s.top, 0);
    EXPECT_EQ(s.bottom, 1);
    // "Fix Cropping Size" from the settings keeps its own sizes in the fields.
    s.fixCroppingSize = true;
    s.fixedWidth = "640";
    s.fixedHeight = "480";
    // The settings changed after the tool was built, so this passes only if open reads them again.
    // The box is 500 wide, yet the field shows the stored 640.
    tool.open(QSize(1000, 800));
    EXPECT_TRUE(tool.ratioLocked());
    EXPECT_EQ(tool.widthField(), "640");
    EXPECT_EQ(tool.box().rect(), QRect(250, 0, 500, 800));
}

TEST(CropTool, CommonSizeMakesAnExactBoxAndFixesTheOutput) {
    CropSettings s;
    CropTool tool(s);
    tool.open(QSize(4000, 3000));
    const int facebook = sizeIndexOf("Facebook Avatar 300*300");
    tool.chooseSize(facebook); // the list is off until ticked
    EXPECT_EQ(tool.box().rect().size(), QSize(4000, 3000));
    tool.setCommonSizeTicked(true);
    tool.chooseSize(facebook);
    EXPECT_EQ(tool.box().rect(), QRect(0, 0, 300, 300));
    EXPECT_TRUE(tool.fixCroppingSize());
    EXPECT_FALSE(tool.fixEnabled());
    EXPECT_TRUE(tool.ratioLocked());
    tool.setFixCroppingSize(false); // disabled: no effect
    EXPECT_TRUE(tool.fixCroppingSize());
    // The press is at the middle of the box, far from every grip even at this zoom, so the drag by
    // (1000, 500) moves the box without sizing it.
    tool.press({150, 150}, 0.2);
    tool.drag({1150, 650});
    tool.release();
    EXPECT_EQ(tool.box().rect(), QRect(1000, 500, 300, 300));
    tool.apply();
    // 500 / 3000 has no exact binary value; rounding in cropRectangle must bring the same pixels
    // back.
    EXPECT_EQ(cropRectangle(QSize(4000, 3000), s), QRect(1000, 500, 300, 300));
    EXPECT_TRUE(s.fixCroppingSize);
    // The cut-out size passed in is unrelated to the fixed size and must not affect it.
    EXPECT_EQ(fixedCropSize(QSize(77, 55), s), QSize(300, 300));
    // Ticking the ratios unticks the sizes and gives "Fix Cropping Size" back.
    tool.setCommonRatioTicked(true);
    EXPECT_FALSE(tool.commonSizeTicked());
    EXPECT_TRUE(tool.fixEnabled());
}

TEST(CropTool, RatiosLockAndNoneUnlocks) {
    CropSettings s;
    CropTool tool(s);
    tool.open(QSize(1000, 800));
    tool.setCommonRatioTicked(true);
    tool.chooseRatio(3);                                   // 16:9
    // 1000 x 9 / 16 is 562.5.
    EXPECT_EQ(tool.box().rect().size(), QSize(1000, 562)); // 562.5 to the even neighbour
    EXPECT_TRUE(tool.ratioLocked());
    EXPECT_EQ(tool.heightField(), QString::number(tool.box().rect().height()));
    tool.chooseRatio(0);
    EXPECT_FALSE(tool.ratioLocked());
}

TEST(CropTool, SizingFollowsThePointerAndNeverGoesBelowOnePixel) {
    CropSettings s;
    CropTool tool(s);
    tool.open(QSize(600, 400));
    // Grips are found at the view's zoom: 5 view pixels is 10 photo pixels at 50 %.
    EXPECT_EQ(tool.gripAt({594, 394}, 0.5), CropGrip::BottomRight);
    EXPECT_EQ(tool.gripAt({594, 394}, 2.0), CropGrip::Body);
    EXPECT_EQ(tool.gripAt({300, 3}, 1.0), CropGrip::Top);
    EXPECT_EQ(tool.press({600, 400}, 1.0), CropGrip::BottomRight);
    tool.drag({400.4, 250});
    EXPECT_EQ(tool.box().rect(), QRect(0, 0, 400, 250));
    EXPECT_EQ(tool.sizeHint(), "400 x 250");
    EXPECT_EQ(tool.widthField(), "400");
    // The pointer is past the opposite corner. The box stops at one pixel and does not flip over.
    tool.drag({-50, -50});
    EXPECT_EQ(tool.box().rect(), QRect(0, 0, 1, 1));
    // The same press goes on, so the box must follow the pointer out again after having been held
    // at its smallest size.
    tool.drag({900, 900}); // held at the photo's edges
    EXPECT_EQ(tool.box().rect(), QRect(0, 0, 600, 400));
    tool.release();
    EXPECT_EQ(tool.sizeHint(), "");
}

TEST(CropTool, ALockedDragKeepsTheRatioOfItsStart) {
    struct Case {
        CropGrip grip;
        QPointF to;
        QRect expected;
    } cases[] = {
        {CropGrip::BottomRight, {600, 230}, QRect(0, 0, 600, 300)},    // wider wins
        {CropGrip::BottomRight, {410, 400}, QRect(0, 0, 800, 400)},    // taller wins
        {CropGrip::Right, {300, 100}, QRect(0, 25, 300, 150)},         // height follows, centred
        {CropGrip::BottomRight, {5000, 5000}, QRect(0, 0, 1000, 500)}, // stops at the photo
        {CropGrip::BottomRight, {-900, -900}, QRect(0, 0, 1, 1)},      // the floor wins
    };
    for (const Case& c : cases) {
        CropSettings s;
        CropTool tool(s);
        tool.open(QSize(1000, 1000));
        // Both sizes are typed before the lock is set, which makes 2:1 the ratio to keep.
        tool.enterWidth("400");
        tool.enterHeight("200");
        tool.setFixCroppingSize(true);
        ASSERT_EQ(tool.box().rect(), QRect(0, 0, 400, 200));
        // Pressing exactly on the grip's centre lets the drag target stand for the new edge, with
        // no offset from the grab.
        const QPointF from = tool.box().gripCentre(c.grip);
        ASSERT_EQ(tool.press(from, 1.0), c.grip);
        tool.drag(c.to);
        tool.release();
        EXPECT_EQ(tool.box().rect(), c.expected) << c.to.x() << "," << c.to.y();
        EXPECT_EQ(tool.widthField(), "400"); // typed; sizing leaves fixed sizes alone
    }
}

TEST(CropTool, MovesAndNudgesStayOnThePhoto) {
    CropSettings s;
    CropTool tool(s);
    tool.open(QSize(600, 600));
    tool.enterWidth("300");
    tool.press({100, 100}, 1.0);
    // The move is 60.6 to the right, rounded to 61, and 10 up, which is refused because the box
    // already fills the height.
    tool.drag({160.6, 90});
    tool.release();
    EXPECT_EQ(tool.box().rect(), QRect(61, 0, 300, 600));
    tool.nudge(1, 0);
    tool.nudge(0, 1); // the box fills the height: it cannot go down
    EXPECT_EQ(tool.box().rect(), QRect(62, 0, 300, 600));
    // A step larger than the room left stops at the edge: from 62 the box goes to 0, not to -38.
    tool.nudge(-100, 0);
    EXPECT_EQ(tool.box().rect().x(), 0);
    tool.apply();
    EXPECT_EQ(s.left, 0);
    EXPECT_EQ(s.right, 0.5);
}

TEST(CropTool, TypedSizesTakeNumbersOnly) {
    EXPECT_FALSE(CropTool::fieldAccepts('-'));
    EXPECT_TRUE(CropTool::fieldAccepts('.'));
    CropSettings s;
    CropTool tool(s);
    tool.open(QSize(500, 500));
    // 120.4 is rounded to 120. The text "abc" and the number 0 are both ignored, so the height
    // stays 500.
    tool.enterWidth("120.4");
    tool.enterHeight("abc");
    tool.enterHeight("0");
    EXPECT_EQ(tool.box().rect().size(), QSize(120, 500));
}

TEST(CropTool, ResetClearsTheCrop) {
    CropSettings s;
    s.left = 0.1;
    s.bottom = 0.5;
    s.fixCroppingSize = true;
    s.fixedWidth = "10";
    CropTool tool(s);
    tool.open(QSize(800, 600));
    tool.reset();
    // Checked before apply, so reset itself must clear the settings. The apply further down then
    // shows that a box over the whole photo is stored as no crop.
    EXPECT_TRUE(s.isNeutral());
    EXPECT_FALSE(s.fixCroppingSize);
    EXPECT_FALSE(tool.ratioLocked());
    EXPECT_EQ(tool.box().rect(), QRect(0, 0, 800, 600));
    EXPECT_EQ(tool.widthField(), "800");
    tool.apply();
    EXPECT_TRUE(s.isNeutral());
}

TEST(CropTool, TheWorkingPhotoIsTheRotatedLoadedPhoto) {
    RotationSettings r;
    r.angle = 90;
    // The size is worked out without a picture and has to agree with the photo built below;
    // otherwise the box would be laid out on the wrong area. A quarter turn swaps the sides, a
    // flip does not.
    EXPECT_EQ(CropTool::workingSize(QSize(400, 200), r), QSize(200, 400));
    QImage loaded(400, 200, QImage::Format_ARGB32);
    loaded.fill(0xFF102030u);
    EXPECT_EQ(CropTool::workingPhoto(loaded, r).size(), QSize(200, 400));
    r.angle = 0;
    r.flipHorizontal = true;
    EXPECT_EQ(CropTool::workingSize(QSize(400, 200), r), QSize(400, 200));
}

} // namespace
