/*
 * Checks turning on bare pictures first, then applyRotation, which combines flips, turn and mask.
 * Quarter turns are compared pixel by pixel with the source, since they must lose nothing. Free
 * angles are checked by the grown size, the fill colour in the corners and the untouched middle.
 */
#include "adjustments/Rotation.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <set>

using namespace pellucor;
using pellucor::test::numbered;

namespace {

TEST(Rotation, QuarterTurnsMovePixelsExactly) {
    const QImage src = numbered(400, 200);
    const QImage left = rotatePicture(src, 90, 0xFFFFFFFFu, true);
    ASSERT_EQ(left.size(), QSize(200, 400));
    // Counter-clockwise: the top-right corner becomes the top-left one.
    EXPECT_EQ(left.pixel(0, 0), src.pixel(399, 0));
    // A left quarter turn sends (x, y) to (y, width - 1 - x), so with a width of 400 the pixel (0,
    // 0) goes to (0, 399) and (0, 199) goes to (199, 399).
    EXPECT_EQ(left.pixel(0, 399), src.pixel(0, 0));
    EXPECT_EQ(left.pixel(199, 399), src.pixel(0, 199));
    // The same turn from the other side, with another background and no antialiasing: neither may
    // matter when no corner is uncovered and no pixel is mixed.
    EXPECT_EQ(rotatePicture(src, -270, 0, false), left);
    EXPECT_EQ(rotatePicture(left, -90, 0, true), src);
    const QImage half = rotatePicture(src, 180, 0, true);
    EXPECT_EQ(half.pixel(0, 0), src.pixel(399, 199));
    EXPECT_EQ(rotatePicture(half, 180, 0, true), src);
    EXPECT_EQ(rotatePicture(src, 360, 0, true), src);
}

TEST(Rotation, FreeAngleGrowsThePictureAndFillsTheCorners) {
    QImage src(400, 200, QImage::Format_ARGB32);
    src.fill(0xFF204060u);
    // The sign of the angle does not affect the size, and the fraction is lost: 446.4 by 373.2
    // gives 446 by 373.
    EXPECT_EQ(rotatedSize(QSize(400, 200), 45), QSize(424, 424));  // 600 · √½ = 424.26
    EXPECT_EQ(rotatedSize(QSize(400, 200), -30), QSize(446, 373)); // 346.4 + 100, 200 + 173.2
    const QImage out = rotatePicture(src, 45, 0xFF0000FFu, true);
    ASSERT_EQ(out.size(), QSize(424, 424));
    EXPECT_EQ(out.pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(out.pixel(423, 423), 0xFF0000FFu);
    EXPECT_EQ(out.pixel(212, 212), 0xFF204060u);
}

TEST(Rotation, OnlyTheAntialiasedTurnMixesColoursAtTheEdges) {
    QImage src(60, 40, QImage::Format_ARGB32);
    src.fill(0xFFFF0000u);
    // Collects the distinct pixel values of a picture. It reads each row as 32-bit values, so it
    // needs a format with four bytes per pixel.
    const auto colours = [](const QImage& image) {
        std::set<quint32> seen;
        for (int y = 0; y < image.height(); ++y) {
            const auto* px = reinterpret_cast<const quint32*>(image.constScanLine(y));
            seen.insert(px, px + image.width());
        }
        return seen;
    };
    EXPECT_EQ(colours(rotatePicture(src, 10, 0xFFFFFFFFu, false)),
              (std::set<quint32>{0xFFFF0000u, 0xFFFFFFFFu}));
    // Blending along the slanted edges gives shades between red and white, hence more than the two
    // colours.
    EXPECT_GT(colours(rotatePicture(src, 10, 0xFFFFFFFFu, true)).size(), 2u);
}

TEST(Rotation, FlipsComeBeforeTheTurnAndTheMaskFollowsWithBlackCorners) {
    const QImage src = numbered(4, 2);
    QImage photo = src;
    RotationSettings flipOnly;
    flipOnly.flipHorizontal = true;
    // A null mask is accepted: the photo is then changed alone.
    applyRotation(photo, nullptr, flipOnly, false);
    EXPECT_EQ(photo, src.mirrored(true, false));

    RotationSettings settings;
    settings.flipVertical = true;
    settings.angle = 90;
    photo = src;
    QImage mask(4, 2, QImage::Format_Grayscale8);
    mask.fill(200);
    mask.scanLine(0)[3] = 10; // top-right
    applyRotation(photo, &mask, settings, false);
    // Flip top to bottom, then a quarter turn left: the old bottom-right lands top-left.
    EXPECT_EQ(photo.pixel(0, 0), src.pixel(3, 1));
    ASSERT_EQ(mask.size(), QSize(2, 4));
    EXPECT_EQ(mask.constScanLine(0)[1], 10); // top-right, flipped to bottom-right, turned to (1, 0)
    settings.flipVertical = false;
    settings.angle = 30;
    // A 20 by 20 square turned by 30 degrees grows to 20 * (0.866 + 0.5) = 27.3, so 27 a side, and
    // (13, 13) is its middle.
    QImage square(20, 20, QImage::Format_Grayscale8);
    square.fill(255);
    QImage photo2(20, 20, QImage::Format_ARGB32);
    photo2.fill(0xFF00FF00u);
    applyRotation(photo2, &square, settings, false);
    // Mask and photo must keep the same size, or the mask would no longer match the photo pixel
    // for pixel.
    EXPECT_EQ(square.size(), photo2.size());
    EXPECT_EQ(square.constScanLine(0)[0], 0);     // uncovered corner: black
    EXPECT_EQ(square.constScanLine(13)[13], 255); // middle: still opaque

    RotationSettings neutral;
    photo = src;
    // Without a flip or an angle the photo must come back unchanged, even with the last argument
    // set.
    applyRotation(photo, nullptr, neutral, true);
    EXPECT_EQ(photo, src);
    EXPECT_TRUE(neutral.isNeutral());
}

} // namespace
