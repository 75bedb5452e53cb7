#include "adjustments/BoxResample.h"

#include "platform/Error.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace pellucor;

namespace {

QImage greyRow(std::initializer_list<int> values) {
    QImage image(static_cast<int>(values.size()), 1, QImage::Format_Grayscale8);
    int x = 0;
    for (int v : values)
        image.scanLine(0)[x++] = static_cast<uchar>(v);
    return image;
}

std::vector<int> row(const QImage& image) {
    std::vector<int> out;
    for (int x = 0; x < image.width(); ++x)
        out.push_back(image.constScanLine(0)[x]);
    return out;
}

TEST(BoxResample, AveragesTheAreaEachTargetPixelCovers) {
    const struct {
        QImage src;
        int width;
        std::vector<int> expected;
    } cases[] = {
        {greyRow({10, 20, 30, 41}), 2, {15, 36}}, // (30 + 41) / 2 = 35.5 -> 36
        {greyRow({0, 255, 90}), 2, {85, 145}},    // 0·2/3 + 255·1/3, 255·1/3 + 90·2/3
        {greyRow({0, 255}), 4, {0, 0, 255, 255}}, // doubling repeats pixels
        {greyRow({0, 255}), 3, {0, 128, 255}},    // the middle one straddles both halves
        {greyRow({7, 7, 7, 7, 7}), 3, {7, 7, 7}}, // flat stays flat
    };
    for (const auto& c : cases)
        EXPECT_EQ(row(boxResample(c.src, QSize(c.width, 1))), c.expected) << c.width;
}

TEST(BoxResample, WorksOnEveryChannelOfArgbInBothDirections) {
    QImage src(4, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src.setPixel(x, y, (x < 2) == (y < 2) ? 0xFF000000u : 0x80FF8040u);
    const QImage out = boxResample(src, QSize(2, 2));
    ASSERT_EQ(out.format(), QImage::Format_ARGB32);
    EXPECT_EQ(out.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(out.pixel(1, 0), 0x80FF8040u);
    const QImage squeezed = boxResample(src, QSize(1, 1));
    // Every channel the plain mean of the four quarters: alpha (255 + 128) / 2 = 191.5 -> 192.
    EXPECT_EQ(squeezed.pixel(0, 0), 0xC0804020u);
}

TEST(BoxResample, RefusesEmptyAndOversizedTargets) {
    const QImage src = greyRow({1, 2, 3});
    EXPECT_THROW(boxResample(src, QSize(0, 5)), Error);
    EXPECT_THROW(boxResample(src, QSize(3, 0)), Error);
    EXPECT_THROW(boxResample(src, QSize(100000, 100000)), Error);
}

// The area-weighted mean of the source pixels under target pixel (x, y), in exact arithmetic.
double areaMean(const QImage& src, QSize size, int x, int y) {
    const double rx = double(src.width()) / size.width(), ry = double(src.height()) / size.height();
    double sum = 0;
    for (int sy = 0; sy < src.height(); ++sy) {
        const double wy = std::max(0.0, std::min((y + 1) * ry, sy + 1.0) - std::max(y * ry, double(sy)));
        for (int sx = 0; sx < src.width() && wy > 0; ++sx) {
            const double wx = std::max(0.0, std::min((x + 1) * rx, sx + 1.0) - std::max(x * rx, double(sx)));
            sum += wx * wy * src.constScanLine(sy)[sx];
        }
    }
    return sum / (rx * ry);
}

TEST(BoxResample, EveryTargetRowMixesTheRightSourceRows) {
    // Rows are widened as the target rows ask for them; a wrong or stale row shows as a large
    // error against the exact mean (rounding alone stays within one level).
    QImage src(13, 29, QImage::Format_Grayscale8);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            src.scanLine(y)[x] = static_cast<uchar>((x * 37 + y * y * 11) % 256);
    for (const QSize size : {QSize(40, 7), QSize(5, 80), QSize(31, 29), QSize(13, 3), QSize(2, 57)}) {
        const QImage out = boxResample(src, size);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                ASSERT_NEAR(out.constScanLine(y)[x], areaMean(src, size, x, y), 1.0)
                    << size.width() << " x " << size.height() << " at " << x << "," << y;
    }
}

TEST(BoxResample, AWideLowTargetFromATallerPictureGoesColumnsFirst) {
    // Rows first would widen all 401 rows to a million pixels (401 M, beyond the pixel cap); the
    // columns first mix them into one row and widen only that.
    QImage column(1, 401, QImage::Format_Grayscale8);
    for (int y = 0; y < 401; ++y)
        column.scanLine(y)[0] = static_cast<uchar>(y % 256);
    const int mean = boxResample(column, QSize(1, 1)).constScanLine(0)[0];
    const QImage wide = boxResample(column, QSize(1'000'000, 1));
    ASSERT_EQ(wide.size(), QSize(1'000'000, 1));
    const uchar* row = wide.constScanLine(0);
    EXPECT_EQ(std::count(row, row + 1'000'000, static_cast<uchar>(mean)), 1'000'000);
}

} // namespace
