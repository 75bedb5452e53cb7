/*
 * Checks how crop fractions become a pixel rectangle and how applyCrop cuts a photo, with or
 * without a mask, and resamples it to a fixed size. Numbered pictures show which source pixel
 * ended up in the corner, so a shifted cut is noticed even when the size is right. The later tests
 * cover rectangles that leave the photo, extreme fractions and outputs that are too large.
 */
#include "adjustments/Crop.h"

#include "platform/Error.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

using namespace pellucor;
using pellucor::test::numbered;

namespace {

CropSettings fractions(double left, double right, double top, double bottom) {
    CropSettings s;
    s.left = left;
    s.right = right;
    s.top = top;
    s.bottom = bottom;
    return s;
}

// The edges are rounded one by one and the size is their difference. In the 10 x 10 case the
// vertical edges 0.5 and 9.5 become 0 and 10, so the height is 10 although the fractions span only
// 0.9 of it.
TEST(Crop, RectangleFromFractionsRoundsHalvesToEven) {
    const struct {
        QSize size;
        CropSettings crop;
        QRect expected;
    } cases[] = {
        {{1000, 800}, fractions(0.25, 0.75, 0, 1), {250, 0, 500, 800}},
        {{600, 600}, fractions(0.25, 0.75, 0, 1), {150, 0, 300, 600}},
        {{10, 10},
         fractions(0.25, 0.85, 0.05, 0.95),
         {2, 0, 6, 10}}, // 2.5 -> 2, 8.5 -> 8, 0.5 -> 0, 9.5 -> 10
        {{1000, 800}, fractions(0, 1, 0, 1), {0, 0, 1000, 800}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cropRectangle(c.size, c.crop), c.expected) << c.size.width();
}

TEST(Crop, CutsThePhotoAndTheMaskAlike) {
    QImage photo = numbered(1000, 800);
    QImage mask(1000, 800, QImage::Format_Grayscale8);
    // x / 4 reaches 249 at column 999, so the value fits a byte without wrapping and still tells
    // where the cut began.
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1000; ++x)
            mask.scanLine(y)[x] = static_cast<uchar>(x / 4);
    applyCrop(photo, &mask, fractions(0.25, 0.75, 0, 1));
    ASSERT_EQ(photo.size(), QSize(500, 800));
    EXPECT_EQ(photo.pixel(0, 0), 0xFF000000u | 250u);
    EXPECT_EQ(mask.size(), QSize(500, 800));
    EXPECT_EQ(mask.constScanLine(5)[0], 250 / 4);

    QImage batchPhoto = numbered(600, 600);
    applyCrop(batchPhoto, nullptr, fractions(0.25, 0.75, 0, 1));
    EXPECT_EQ(batchPhoto.size(), QSize(300, 600));
    EXPECT_EQ(batchPhoto.pixel(0, 0), 0xFF000000u | 150u);
}

// The cut-out is 500 x 800 before resampling. The photo has one colour, so the centre pixel must
// keep it exactly whatever the resampling weights are.
TEST(Crop, FixedSizeResamplesTheCutOut) {
    CropSettings crop = fractions(0.25, 0.75, 0, 1);
    crop.fixCroppingSize = true;
    const struct {
        QString width, height;
        QSize expected;
    } cases[] = {
        {"300", "300", {300, 300}},
        {"abc", "400", {500, 400}}, // not a number: the cut-out's own width
        {"500", "800", {500, 800}},
    };
    for (const auto& c : cases) {
        crop.fixedWidth = c.width;
        crop.fixedHeight = c.height;
        QImage photo(1000, 800, QImage::Format_ARGB32);
        photo.fill(0xFF123456u);
        applyCrop(photo, nullptr, crop);
        EXPECT_EQ(photo.size(), c.expected) << c.width.toStdString();
        EXPECT_EQ(photo.pixel(photo.width() / 2, photo.height() / 2), 0xFF123456u);
    }
}

TEST(Crop, ReachingBeyondThePhotoKeepsThePartOnItAndNothingLeftIsAnError) {
    QImage photo = numbered(100, 100);
    // The edges are -50, 50, 50 and 120. Cut to the photo, columns 0 to 49 and rows 50 to 99
    // remain, so the new corner is the old pixel (0, 50).
    applyCrop(photo, nullptr, fractions(-0.5, 0.5, 0.5, 1.2));
    EXPECT_EQ(photo.size(), QSize(50, 50));
    EXPECT_EQ(photo.pixel(0, 0), 0xFF000000u | 50000u);
    QImage other = numbered(100, 100);
    // The first crop has no width; the second lies wholly to the right of the photo.
    EXPECT_THROW(applyCrop(other, nullptr, fractions(0.5, 0.5, 0, 1)), Error);
    EXPECT_THROW(applyCrop(other, nullptr, fractions(1.5, 2, 0, 1)), Error);
}

TEST(Crop, HugeOrNonNumberFractionsEndFarOutsideThePhoto) {
    // With edges held to plus or minus 2^29, the widest rectangle is 2^30, which still fits an
    // int. QRect's second corner is inclusive, hence far - 1 below.
    const int far = 1 << 29;
    const double nan = std::nan("");
    const struct {
        CropSettings crop;
        QRect expected;
    } cases[] = {
        {fractions(-1e300, 1e300, 0, 1), QRect(QPoint(-far, 0), QPoint(far - 1, 79))},
        {fractions(0, 1, -1e300, 1e300), QRect(QPoint(0, -far), QPoint(99, far - 1))},
        {fractions(nan, 1, 0, nan), QRect(0, 0, 100, 0)},
        {fractions(1e300, 1e301, 0, 1), QRect(QPoint(far, 0), QPoint(far - 1, 79))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cropRectangle(QSize(100, 80), c.crop), c.expected);
        QImage photo = numbered(100, 80);
        // The first two rectangles cover the whole photo and crop to 100 x 80; the last two are
        // empty and must throw.
        if (c.expected.intersected(photo.rect()).isEmpty()) {
            EXPECT_THROW(applyCrop(photo, nullptr, c.crop), Error);
        } else {
            applyCrop(photo, nullptr, c.crop);
            EXPECT_EQ(photo.size(), c.expected.intersected(QRect(0, 0, 100, 80)).size());
        }
    }
}

TEST(Crop, FixedSizeBeyondTheLargestPhotoFailsThePhotoWithAReason) {
    CropSettings crop = fractions(0.25, 0.75, 0, 1);
    crop.fixCroppingSize = true;
    // 20000 x 20001 is 400,020,000 pixels with moderate sides; the other pair is extreme in one
    // side alone.
    for (const auto& [width, height] : {std::pair{"20000", "20001"}, std::pair{"1000000000", "1"}}) {
        crop.fixedWidth = width;
        crop.fixedHeight = height;
        QImage photo = numbered(40, 30);
        try {
            applyCrop(photo, nullptr, crop);
            ADD_FAILURE() << width << " x " << height << " was made";
        } catch (const Error& e) {
            // The text is checked because an Error raised for another reason would otherwise pass.
            EXPECT_TRUE(e.message().contains(QStringLiteral("larger than the largest photo"))) << e.what();
        }
        EXPECT_EQ(photo.size(), QSize(40, 30)); // the photo is left as it was
    }
}

} // namespace
