/*
 * Checks how a resize request becomes an output size, and how that size is then applied to pixels.
 * A table covers the arithmetic alone, then several rules are applied one after the other to a
 * single photo. The order in the second test matters: the first rule shrinks the photo to 50 by
 * 25, and the later rules are judged by leaving exactly that size.
 */
#include "adjustments/ResizeRule.h"

#include "platform/Error.h"

#include <gtest/gtest.h>

using namespace pellucor;

namespace {

ResizeRule rule(ResizeUnit unit, const QString& w, const QString& h) {
    ResizeRule r;
    r.active = true;
    r.unit = unit;
    r.newWidth = w;
    r.newHeight = h;
    return r;
}

TEST(ResizeRule, OutputSize) {
    // Percentages drop the fraction: 1001 * 33 / 100 is 330.33 and gives 330, 999 * 33 / 100 is
    // 329.67 and gives 329. Each side is read on its own, so an empty width keeps 1001 while the
    // height still halves to 499.
    const struct {
        ResizeRule rule;
        QSize unresized;
        QSize expected;
    } cases[] = {
        {rule(ResizeUnit::Pixels, "800", "600"), {1000, 1500}, {800, 600}},  // stretched
        {rule(ResizeUnit::Pixels, "", "x7"), {1000, 1500}, {1000, 1500}},    // not numbers: the photo's
        {rule(ResizeUnit::Percentage, "33", "33"), {1001, 999}, {330, 329}}, // integer division
        {rule(ResizeUnit::Percentage, "", "50"), {1001, 999}, {1001, 499}},
        {rule(ResizeUnit::Percentage, "200", "150"), {10, 10}, {20, 15}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rule.OutputSize(c.unresized), c.expected);
    EXPECT_EQ(ResizeRule::SizeText({800, 600}), "800 px * 600 px");
}

TEST(ResizeRule, ApplyResamplesPhotoAndMaskOnlyWhenActiveAndDifferent) {
    QImage photo(100, 50, QImage::Format_ARGB32);
    photo.fill(0xFF336699u);
    QImage mask(100, 50, QImage::Format_Grayscale8);
    mask.fill(77);
    ResizeRule r = rule(ResizeUnit::Percentage, "50", "50");
    EXPECT_TRUE(r.Apply(photo, &mask));
    EXPECT_EQ(photo.size(), QSize(50, 25));
    // The photo has one colour throughout, so resampling may not alter any value, whatever filter
    // is used.
    EXPECT_EQ(photo.pixel(10, 10), 0xFF336699u);
    EXPECT_EQ(mask.size(), QSize(50, 25));
    EXPECT_EQ(mask.constScanLine(3)[3], 77);

    ResizeRule same = rule(ResizeUnit::Pixels, "50", "25");
    EXPECT_FALSE(same.Apply(photo, nullptr));
    ResizeRule inactive = rule(ResizeUnit::Pixels, "10", "10");
    inactive.active = false;
    EXPECT_FALSE(inactive.Apply(photo, nullptr));
    EXPECT_EQ(photo.size(), QSize(50, 25));

    // A zero side is an error, not a fallback to the photo's own side, and it must be raised
    // before the photo is touched.
    ResizeRule empty = rule(ResizeUnit::Pixels, "0", "25");
    EXPECT_THROW(empty.Apply(photo, nullptr), Error);
    EXPECT_EQ(photo.size(), QSize(50, 25));
}

} // namespace
