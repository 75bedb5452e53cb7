/*
 * Checks the drawing of layers over a photo from the inside out: the mix of two pixels, the
 * sampling between raster pixels, the placing of a turned layer, the reduced raster for small
 * zooms, and the view that joins them. Layers are built on a PhotoView and show up in its
 * renderings without a further call, the later one on top. Expected values come from sums worked
 * by hand or from slow pixel-by-pixel references. The random tests use fixed seeds, so a failing
 * round comes back the same on the next run.
 */
#include "layers/StandInLayers.h"

#include "layers/Combine.h"
#include "layers/Compositor.h"
#include "layers/PhotoView.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

using namespace pellucor;
using pellucor::test::filled;
using pellucor::test::SolidLayer;

namespace {

// The weights are c for the layer and 256 − c for the photo, with c = (layer alpha · master alpha)
// >> 8. Since c is 254 at most, even an opaque layer leaves a trace of the photo.
TEST(CombineNormal, MixesByLayerAlphaTimesMasterAlphaAndKeepsThePhotoAlpha) {
    const struct {
        quint32 f, b;
        int master;
        quint32 expected;
    } cases[] = {
        // c = (255·128) >> 8 = 127; red (200·127 + 10·129) >> 8 = 104, green 59, blue 39.
        {0xFFC86432u, 0x800A141Eu, 128, 0x80683B27u},
        // Black over white at full opacity: c = 254, so 1 level of white remains.
        {0xFF000000u, 0xFFFFFFFFu, 255, 0xFF010101u},
        // c = (1·255) >> 8 = 0: the photo stays.
        {0x01FF0000u, 0xFF00FF00u, 255, 0xFF00FF00u},
        // Master alpha 0: the photo stays.
        {0xFFFF0000u, 0xFF00FF00u, 0, 0xFF00FF00u},
        // c = (128·255) >> 8 = 127: red (255·127) >> 8 = 126, green (255·129) >> 8 = 128.
        {0x80FF0000u, 0xFF00FF00u, 255, 0xFF7E8000u},
    };
    for (const auto& c : cases) {
        // The combine function writes its result over the photo pixel, so it works on a copy and
        // the table entry stays readable for the failure message.
        quint32 dst = c.b;
        combineNormal(&c.f, &dst, 1, c.master);
        EXPECT_EQ(dst, c.expected) << std::hex << c.f << " over " << c.b;
    }
}

TEST(Bilinear, WeightsByFractionAndByAlpha) {
    QImage raster(2, 2, QImage::Format_ARGB32);
    // Red, blue and green each sit in one pixel only, so each channel of the result shows the
    // weight of a single neighbour.
    raster.setPixel(0, 0, 0xFF000000u);
    raster.setPixel(1, 0, 0xFFFF0000u);
    raster.setPixel(0, 1, 0xFF0000FFu);
    raster.setPixel(1, 1, 0xFF00FF00u);
    // fx = 128, fy = 64: weights 24576, 24576, 8192, 8192 (of 65536).
    // red (24576·255 + 32768) >> 16 = 96; green and blue (8192·255 + 32768) >> 16 = 32.
    EXPECT_EQ(sampleBilinear(raster, 0.5, 0.25), 0xFF602020u);
    // Whole coordinates stand for pixel centres: the fraction is 0 and one pixel carries the full
    // weight.
    EXPECT_EQ(sampleBilinear(raster, 0, 0), 0xFF000000u);
    EXPECT_EQ(sampleBilinear(raster, 1, 1), 0xFF00FF00u);

    // Opaque red beside transparent black: half alpha, but still pure red (no dark fringe).
    QImage edge(2, 1, QImage::Format_ARGB32);
    edge.setPixel(0, 0, 0xFFFF0000u);
    edge.setPixel(1, 0, 0x00000000u);
    // Colours are weighted by alpha, so the transparent pixel adds nothing to the colour and only
    // halves the alpha: (128·256·255 + 32768) >> 16 = 128.
    EXPECT_EQ(sampleBilinear(edge, 0.5, 0), 0x80FF0000u);
    // Beyond the raster counts as transparent: half a pixel out gives half alpha, a whole one 0.
    EXPECT_EQ(sampleBilinear(edge, -0.5, 0) >> 24, 0x80u);
    EXPECT_EQ(sampleBilinear(edge, 0, -0.5), 0x80FF0000u);
    EXPECT_EQ(sampleBilinear(edge, -1, 0), 0u);
    // Partial alphas: a = 255 and a = 51 at fx = 64: SA = 192·256·255 + 64·256·51;
    // A = (SA + 32768) >> 16 = 204; red = (192·256·255·200 + 64·256·51·100 + SA/2) div SA = 194.
    QImage partial(2, 1, QImage::Format_ARGB32);
    partial.setPixel(0, 0, 0xFFC80000u);
    partial.setPixel(1, 0, 0x33640000u);
    EXPECT_EQ(sampleBilinear(partial, 0.25, 0), 0xCCC20000u);
}

TEST(Bilinear, AgreesWithThePlainFormulaOnRandomQuads) {
    QRandomGenerator random(99);
    QImage raster(2, 2, QImage::Format_ARGB32);
    for (int round = 0; round < 20000; ++round) {
        quint32 p[4];
        for (quint32& v : p) {
            v = random.generate();
            // Mostly equal or extreme alphas, as real rasters have them.
            const quint32 pick = random.bounded(4u);
            if (pick == 0)
                v |= 0xFF000000u;
            else if (pick == 1)
                v &= 0x00FFFFFFu;
        }
        // With one alpha for all four pixels the alpha cancels out of the colour sum, and the
        // result has to equal a plain weighted mix.
        if (round % 3 == 0) { // one alpha for all four
            for (int k = 1; k < 4; ++k)
                p[k] = (p[k] & 0x00FFFFFFu) | (p[0] & 0xFF000000u);
        }
        raster.setPixel(0, 0, p[0]);
        raster.setPixel(1, 0, p[1]);
        raster.setPixel(0, 1, p[2]);
        raster.setPixel(1, 1, p[3]);
        const quint64 fx = random.bounded(256u), fy = random.bounded(256u);
        // The four weights add up to 256 · 256 = 65536, which is why the alpha below is shifted
        // down by 16.
        const quint64 w[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
        quint64 sa = 0;
        for (int k = 0; k < 4; ++k)
            sa += w[k] * (p[k] >> 24);
        quint32 expected = 0;
        // Four transparent pixels give a sum of 0. The check avoids a division by zero, and the
        // expected pixel is then 0 whatever colours the four held.
        if (sa > 0) {
            expected = static_cast<quint32>((sa + 32768) >> 16) << 24;
            for (int shift = 0; shift < 24; shift += 8) {
                quint64 sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += w[k] * (p[k] >> 24) * ((p[k] >> shift) & 0xFF);
                // Adding half the divisor rounds to the nearest value, as the 32768 does for the
                // alpha.
                expected |= static_cast<quint32>((sum + sa / 2) / sa) << shift;
            }
        }
        // A fraction of n / 256 is exact in a double, so the sampler starts from the same fx and
        // fy as the reference.
        ASSERT_EQ(sampleBilinear(raster, fx / 256.0, fy / 256.0), expected) << round;
    }
}

// What "Normal" makes of layer pixel f over photo pixel b at full opacity.
quint32 normal(quint32 f, quint32 b) {
    // Both pixels are passed by value, so combining in place changes only the local b and not the
    // caller's pixel.
    combineNormal(&f, &b, 1, 255);
    return b;
}

TEST(Compositor, UnturnedLayerOnWholePixelsCombinesItsOwnPixels) {
    PhotoView view;
    view.setPhoto(filled(20, 20, 0xFF101010u));
    QImage raster(4, 2, QImage::Format_ARGB32);
    // Every raster pixel gets a colour of its own, so a shift by one pixel or a mirrored raster
    // cannot pass unnoticed.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            raster.setPixel(x, y, qRgba(40 * x, 100 * y, 7, 255));
    TRotLayer layer(&view);
    layer.Bitmap = raster;
    layer.BitmapCenter = {2, 1};
    layer.Position = {10, 10};
    const QImage out = view.renderOutput();
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            // BitmapCenter lands on Position, so the raster starts at (10 − 2, 10 − 1) = (8, 9)
            // and is 4 wide and 2 high.
            const bool covered = x >= 8 && x < 12 && y >= 9 && y < 11;
            const quint32 expected = covered ? normal(raster.pixel(x - 8, y - 9), 0xFF101010u) : 0xFF101010u;
            ASSERT_EQ(out.pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(Compositor, LayerFarOffThePhotoOrAtNoNumberDrawsNothing) {
    // Converting a NaN, an infinity or a value beyond the int range to int is undefined in C++.
    // Such positions therefore have to drop out before a pixel index is made of them; the large
    // finite floats in the table need this as much as the infinities.
    const float nan = std::nanf(""), inf = INFINITY;
    const struct {
        float x, y, angle;
    } cases[] = {
        {10, 4.8e37f, 0}, {-3e38f, 10, 0}, {10, nan, 0},   {nan, nan, 0},
        {inf, 10, 0},     {10, 10, nan},   {10, -inf, 30},
    };
    for (const auto& c : cases) {
        PhotoView view;
        view.setPhoto(filled(20, 20, 0xFF101010u));
        TRotLayer layer(&view);
        layer.Bitmap = filled(4, 2, 0xFFFFFFFFu);
        layer.BitmapCenter = {2, 1};
        layer.Position = {c.x, c.y};
        layer.Angle = c.angle;
        EXPECT_EQ(view.renderOutput(), filled(20, 20, 0xFF101010u)) << c.x << "," << c.y << "," << c.angle;
        // Zoomed in far, with the view scrolled to the end of the int range.
        QImage target = filled(8, 8, 0xFF101010u);
        // Calls the compositor directly, without a photo. The target must keep its fill for each
        // placement in the table, the ones with an ordinary x or y included.
        compositeLayer(target, target.rect(), QPointF(2e9, -2e9), 1e6, layer);
        EXPECT_EQ(target, filled(8, 8, 0xFF101010u));
    }
}

TEST(Compositor, PositiveAngleTurnsCounterClockwise) {
    PhotoView view;
    view.setPhoto(filled(20, 20, 0xFF000000u));
    TRotLayer layer(&view);
    layer.Bitmap = filled(4, 2, 0xFFFFFFFFu);
    layer.Bitmap.setPixel(0, 0, 0xFFFF0000u); // top-left
    layer.Bitmap.setPixel(3, 0, 0xFF00FF00u); // top-right
    layer.BitmapCenter = {2, 1};
    layer.Position = {10, 10};
    layer.Angle = 90;
    const QImage out = view.renderOutput();
    // A quarter turn to the left: top-left goes to bottom-left, top-right to top-left.
    EXPECT_EQ(out.pixel(9, 11), normal(0xFFFF0000u, 0xFF000000u));
    // Traced back: the centre (9.5, 8.5) is (−0.5, −1.5) from Position. A quarter turn makes that
    // (1.5, −0.5), and adding the centre (2, 1) less half a pixel gives raster pixel (3, 0), the
    // green corner.
    EXPECT_EQ(out.pixel(9, 8), normal(0xFF00FF00u, 0xFF000000u));
    EXPECT_EQ(out.pixel(10, 10), normal(0xFFFFFFFFu, 0xFF000000u));
    // The turned layer covers columns 9 and 10, so 8 and 11 are the first ones outside it.
    EXPECT_EQ(out.pixel(8, 10), 0xFF000000u); // the turned raster is 2 wide, 4 high
    EXPECT_EQ(out.pixel(11, 10), 0xFF000000u);
}

TEST(Compositor, MatchesThePlainReferenceForAnyTurnZoomAndPlacement) {
    QRandomGenerator random(2024);
    QImage photo(61, 47, QImage::Format_ARGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, 0xFF000000u | random.bounded(0x1000000u));
    QImage raster(23, 13, QImage::Format_ARGB32);
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x)
            raster.setPixel(x, y, random.generate());

    for (int round = 0; round < 12; ++round) {
        PhotoView view;
        view.setPhoto(photo);
        TRotLayer layer(&view);
        layer.Bitmap = raster;
        // Half of 23 × 13, so the layer turns about its exact middle, which lies at the centre of
        // a pixel.
        layer.BitmapCenter = {11.5f, 6.5f};
        layer.Position = {static_cast<float>(random.bounded(60.0)), static_cast<float>(random.bounded(46.0))};
        layer.Angle = static_cast<float>(random.bounded(720.0) - 360);
        layer.MasterAlpha = static_cast<int>(random.bounded(256));
        // Four rounds run at zoom 1 and the others between 0.5 and 3.
        view.Scale = round < 4 ? 1.0 : 0.5 + random.bounded(2.5); // no reduced raster above 1/2
        // The origin runs from −10 to 9, so the window can reach past the left and top edges of
        // the photo as well as start inside it.
        const QRect canvas(static_cast<int>(random.bounded(20)) - 10,
                           static_cast<int>(random.bounded(20)) - 10, 70, 60);
        QImage fast;
        view.renderZoomed(fast, canvas);

        // Reference: every pixel on its own, positions in double precision.
        const double s = view.Scale, theta = layer.Angle * M_PI / 180, c = std::cos(theta),
                     sn = std::sin(theta);
        int worst = 0;
        for (int j = 0; j < canvas.height(); ++j) {
            for (int i = 0; i < canvas.width(); ++i) {
                // Takes the centre of the view pixel back to the photo. For example, i = 30 with
                // the window at −10 and zoom 2 gives 20.5 / 2 = 10.25, which lies in photo column
                // 10.
                const double X = (i + 0.5 + canvas.x()) / s, Y = (j + 0.5 + canvas.y()) / s;
                // Floor and not a plain cast: a cast would turn −0.3 into 0 and count a point left
                // of the photo as its first column.
                const int px = static_cast<int>(std::floor(X)), py = static_cast<int>(std::floor(Y));
                quint32 expected = 0;
                // Off the photo the expected pixel stays 0, even where the layer reaches there,
                // because layers are cut off at the photo's edge.
                if (px >= 0 && py >= 0 && px < photo.width() && py < photo.height()) {
                    expected = photo.pixel(px, py);
                    const double dx = X - layer.Position.X, dy = Y - layer.Position.Y;
                    // Turns the distance from Position back into raster coordinates. The 0.5 comes
                    // off because the sampler counts from pixel centres: at Position itself the
                    // column is 11.5 − 0.5 = 11, the middle one of 23.
                    const quint32 f = sampleBilinear(raster, dx * c - dy * sn + layer.BitmapCenter.X - 0.5,
                                                     dx * sn + dy * c + layer.BitmapCenter.Y - 0.5);
                    combineNormal(&f, &expected, 1, layer.MasterAlpha);
                }
                const quint32 got = fast.pixel(i, j);
                // Compares all four bytes, alpha included, and keeps the largest difference of the
                // round.
                for (int shift = 0; shift < 32; shift += 8)
                    worst = std::max(worst, std::abs(static_cast<int>((got >> shift) & 0xFF) -
                                                     static_cast<int>((expected >> shift) & 0xFF)));
            }
        }
        // Fixed seed, zero tolerance: the 32.32 stepping along a row lands on the same 8-bit
        // weights as positions computed one by one.
        EXPECT_EQ(worst, 0) << "round " << round;
    }
}

TEST(PhotoViewPaint, ZoomedViewAgreesWithTheOutputAndPicksNearestPhotoPixels) {
    QImage photo(4, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            photo.setPixel(x, y, qRgb(x * 60, y * 60, 0));
    PhotoView view;
    view.setPhoto(photo);

    view.Scale = 0.5;
    QImage half;
    view.renderZoomed(half, QRect(0, 0, 3, 2));
    // View pixel 0 has its centre at 0.5 / 0.5 = 1 and pixel 1 at 1.5 / 0.5 = 3, so those photo
    // pixels show. Pixel 2 falls at 5, beyond the 4 columns.
    EXPECT_EQ(half.pixel(0, 0), photo.pixel(1, 1));
    EXPECT_EQ(half.pixel(1, 1), photo.pixel(3, 3));
    EXPECT_EQ(half.pixel(2, 0), 0u); // off the photo

    view.Scale = 2;
    QImage twice;
    view.renderZoomed(twice, QRect(2, 2, 4, 4));
    // At zoom 2 the window's first pixel is view pixel 2, and 2.5 / 2 = 1.25 gives photo pixel 1.
    // Its last is view pixel 5, and 5.5 / 2 = 2.75 gives photo pixel 2.
    EXPECT_EQ(twice.pixel(0, 0), photo.pixel(1, 1));
    EXPECT_EQ(twice.pixel(3, 3), photo.pixel(2, 2));

    // At zoom 1 any window of the view is the same window of the output picture.
    QImage big(300, 200, QImage::Format_ARGB32);
    big.fill(0xFF336699u);
    view.setPhoto(big);
    SolidLayer layer(&view, 120, 40, 0xC0FFEE00u, {150, 100});
    // The turn puts the samples between raster pixels, so the comparison also covers the stepping
    // along rows that start at different places.
    layer.Rotate(33);
    view.Scale = 1;
    const QImage output = view.renderOutput();
    QImage window;
    view.renderZoomed(window, QRect(90, 60, 100, 90));
    EXPECT_EQ(window, output.copy(90, 60, 100, 90));
    // The offsets say where the view's origin lies in the client area. Minus 90 and minus 60
    // therefore bring view pixel (90, 60) to the top-left corner, the same window as before.
    view.OffsetHorz = -90;
    view.OffsetVert = -60;
    view.ClientSize = QSize(100, 90);
    view.renderClient(window);
    EXPECT_EQ(window, output.copy(90, 60, 100, 90));
}

TEST(ReducedRaster, AveragesBlocksWeightedByAlpha) {
    QImage raster(3, 2, QImage::Format_ARGB32);
    raster.setPixel(0, 0, 0xFFFF0000u);
    raster.setPixel(1, 0, 0x00000000u);
    raster.setPixel(0, 1, 0x800000FFu);
    raster.setPixel(1, 1, 0xFFFF0000u);
    raster.setPixel(2, 0, 0xFF00FF00u);
    raster.setPixel(2, 1, 0xFF00FF00u);
    // Reducing needs only the bitmap, so the layer can do without a view here.
    TRotLayer layer(nullptr);
    layer.Bitmap = raster;
    const QImage& reduced = layer.reducedBitmap(2);
    // Sizes round up: 3 columns by 2 make two blocks, and the second one is only partly filled.
    ASSERT_EQ(reduced.size(), QSize(2, 1));
    // Σa = 638: alpha (638 + 2) / 4 = 160; red 255·510 / 638 = 203.8 -> 204, blue 255·128 / 638 = 51.2 -> 51.
    EXPECT_EQ(reduced.pixel(0, 0), 0xA0CC0033u);
    // The right block is half off the raster: half alpha, its own colour.
    EXPECT_EQ(reduced.pixel(1, 0), 0x8000FF00u);
    // Kept while the raster is unchanged, rebuilt after it changes.
    const qint64 key = reduced.cacheKey();
    // In Qt an unchanged cacheKey means the same image, so this shows that the second call did not
    // build a new one.
    EXPECT_EQ(layer.reducedBitmap(2).cacheKey(), key);
    // Writes straight into the bitmap without telling the layer, so the kept copy has to be found
    // out of date by the next call.
    layer.Bitmap.setPixel(1, 0, 0xFFFF0000u);
    // Σa = 893: alpha 223, red 255·765 / 893 -> 218, blue 255·128 / 893 -> 37.
    EXPECT_EQ(layer.reducedBitmap(2).pixel(0, 0), 0xDFDA0025u);
}

// A large raster (reduced on two threads) with ragged right and bottom blocks, against the plain
// per-pixel sums with a fixed seed.
TEST(ReducedRaster, LargeRasterEqualsThePlainBlockSums) {
    // Both sides are odd, so the last block of each row and each column is ragged at both factors.
    QImage raster(2101, 2003, QImage::Format_ARGB32);
    QRandomGenerator random(17);
    for (int y = 0; y < raster.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(raster.scanLine(y));
        // One patch in five, each 40 × 30, is fully transparent. This gives whole blocks with an
        // alpha sum of 0 as well as blocks that straddle a patch edge.
        for (int x = 0; x < raster.width(); ++x)
            row[x] = (x / 40 + y / 30) % 5 == 0 ? 0u : random.generate();
    }
    TRotLayer layer(nullptr);
    layer.Bitmap = raster;
    for (int factor : {2, 8}) {
        SCOPED_TRACE(factor);
        const QImage& reduced = layer.reducedBitmap(factor);
        ASSERT_EQ(reduced.size(), QSize((2101 + factor - 1) / factor, (2003 + factor - 1) / factor));
        // Checks every seventh row. At factor 2 there are 1002 rows, and the last one, 1001 = 7 ·
        // 143, is among them, so the ragged bottom edge is covered there; another step could miss
        // it.
        for (int ry = 0; ry < reduced.height(); ry += 7) {
            for (int rx = 0; rx < reduced.width(); ++rx) {
                quint64 a = 0, r = 0, g = 0, b = 0;
                for (int y = ry * factor; y < std::min(2003, (ry + 1) * factor); ++y) {
                    for (int x = rx * factor; x < std::min(2101, (rx + 1) * factor); ++x) {
                        const QRgb p = raster.pixel(x, y);
                        a += quint64(qAlpha(p));
                        r += quint64(qAlpha(p)) * quint64(qRed(p));
                        g += quint64(qAlpha(p)) * quint64(qGreen(p));
                        b += quint64(qAlpha(p)) * quint64(qBlue(p));
                    }
                }
                // The alpha is divided by the full block area even where the block hangs over the
                // edge, so the missing pixels count as transparent. The colours are divided by the
                // alpha sum and do not darken.
                const quint64 area = quint64(factor) * quint64(factor);
                const QRgb expected = a == 0 ? 0u
                                             : qRgba(int((r + a / 2) / a), int((g + a / 2) / a),
                                                     int((b + a / 2) / a), int((a + area / 2) / area));
                ASSERT_EQ(reduced.pixel(rx, ry), expected) << rx << ", " << ry;
            }
        }
    }
}

TEST(PhotoViewPaint, ZoomedOutViewSamplesTheReducedRaster) {
    PhotoView view;
    view.setPhoto(filled(800, 400, 0xFF000000u));
    TRotLayer layer(&view);
    layer.Bitmap = filled(200, 100, 0xFFFFFFFFu);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; x += 2)
            layer.Bitmap.setPixel(x, y, 0xFF000000u); // columns alternate black and white
    layer.BitmapCenter = {100, 50};
    layer.Position = {400, 200};
    view.Scale = 0.25;
    QImage frame;
    view.renderZoomed(frame, QRect(0, 0, 200, 100));
    // Inside, every view pixel averages a 4 × 4 block of two black and two white columns.
    quint32 expected = 0xFF000000u;
    // Eight white and eight black opaque pixels average to 127.5, rounded to 128. All inner blocks
    // hold this same grey, so sampling between blocks gives it too.
    const quint32 grey = 0xFF808080u;
    combineNormal(&grey, &expected, 1, 255);
    // The layer covers photo columns 300 to 500, which are view columns 75 to 125. Columns 100 and
    // 80 lie inside, and 60 lies outside.
    EXPECT_EQ(frame.pixel(100, 50), expected);
    EXPECT_EQ(frame.pixel(80, 40), expected);
    EXPECT_EQ(frame.pixel(60, 50), 0xFF000000u); // left of the layer
}

TEST(PhotoViewPaint, RepeatedFramesMatchAFreshViewWhateverChanged) {
    QImage photo(300, 200, QImage::Format_ARGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            photo.setPixel(x, y, qRgb(x % 256, y, 77));
    PhotoView view;
    view.setPhoto(photo);
    view.Scale = 0.75;
    // The order of construction sets the stacking: the second layer lies above the first.
    TRotLayer lower(&view), upper(&view);
    lower.Bitmap = filled(120, 60, 0xA0FF0000u);
    lower.BitmapCenter = {60, 30};
    lower.Position = {100, 80};
    lower.Angle = 15;
    upper.Bitmap = filled(80, 40, 0xC00000FFu);
    upper.BitmapCenter = {40, 20};
    upper.Position = {150, 100};
    const QRect canvas(-10, 5, 240, 150);
    // A second view with the same photo and layers, painted once from scratch.
    auto fresh = [&] {
        PhotoView other;
        other.setPhoto(photo);
        // Read at the time of the call, so the copy follows the zoom change at the end of the
        // list.
        other.Scale = view.Scale;
        // Built in the same order as lower and upper, so that a lies below b.
        TRotLayer a(&other), b(&other);
        for (auto [from, to] : {std::pair{&lower, &a}, std::pair{&upper, &b}}) {
            to->Bitmap = from->Bitmap;
            to->BitmapCenter = from->BitmapCenter;
            to->Position = from->Position;
            to->Angle = from->Angle;
            to->MasterAlpha = from->MasterAlpha;
        }
        QImage out;
        other.renderZoomed(out, canvas);
        return out;
    };
    QImage frame;
    view.renderZoomed(frame, canvas);
    EXPECT_EQ(frame, fresh());
    // The changes add up: each one acts on the state the earlier ones left, and the fresh view
    // copies that state each time.
    const std::function<void()> changes[] = {
        [&] { upper.Position.X += 7; }, // dragging the top layer
        [&] { upper.Angle = 40; },
        [&] { lower.Position.Y -= 5; },                      // a layer below moves
        [&] { lower.Bitmap.setPixel(60, 30, 0xFF00FF00u); }, // a layer below is redrawn
        [&] { lower.MasterAlpha = 90; },
        [&] { view.Scale = 1.25; },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        changes[i]();
        // The same view and the same image are used throughout, so anything kept from the frame
        // before and not renewed shows up as a difference from the fresh view.
        view.renderZoomed(frame, canvas);
        EXPECT_EQ(frame, fresh()) << "change " << i;
    }
}

TEST(PhotoViewPointer, PressGoesToTheTopLayerUnderThePointerWhichKeepsTheDrag) {
    PhotoView view;
    view.setPhoto(filled(400, 300, 0xFF000000u));
    view.Scale = 2;
    view.OffsetHorz = 10;
    view.OffsetVert = 20;
    // The offset comes off first and the zoom is divided out after: (210 − 10) / 2 = 100 and (220
    // − 20) / 2 = 100.
    EXPECT_EQ(view.clientToPhoto({210, 220}), QPointF(100, 100));
    EXPECT_EQ(view.photoToClient({100, 100}), QPointF(210, 220));

    TRotLayer lower(&view), upper(&view);
    lower.Bitmap = filled(100, 100, 0xFFFFFFFFu);
    lower.BitmapCenter = {50, 50};
    lower.Position = {100, 100};
    upper.Bitmap = lower.Bitmap;
    upper.BitmapCenter = {50, 50};
    upper.Position = {160, 100};
    std::vector<std::string> log;
    // The returned handler outlives this call, so it copies the two pointers, which point to
    // string literals, and refers only to the log that lives until the end of the test.
    auto record = [&log](const char* name, const char* what) {
        return [&log, name, what](TRotLayer*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
            log.push_back(std::string(name) + " " + what);
        };
    };
    lower.OnMouseDown = record("lower", "down");
    lower.OnMouseMove = record("lower", "move");
    lower.OnMouseUp = record("lower", "up");
    upper.OnMouseDown = record("upper", "down");
    upper.OnMouseMove = record("upper", "move");
    upper.OnMouseUp = record("upper", "up");

    // Photo (130, 100) lies on both; the upper one gets it and keeps the moves until release.
    view.MouseDown(Qt::LeftButton, Qt::NoModifier, 270, 220);
    // Client x 110 is photo x 50, the left edge of the lower layer, which spans 50 to 150. The
    // upper one starts at 110, so it gets this move only because it holds the drag.
    view.MouseMove(Qt::NoModifier, 110, 220); // over the lower one only
    view.MouseUp(Qt::LeftButton, Qt::NoModifier, 110, 220);
    // The same point as before the release: with the drag over, the move goes to the layer that
    // lies there.
    view.MouseMove(Qt::NoModifier, 110, 220);
    // Photo x is (1000 − 10) / 2 = 495, beyond the 400 columns, so no handler runs and the log
    // gets no entry.
    view.MouseMove(Qt::NoModifier, 1000, 1000); // over nothing
    EXPECT_EQ(log, (std::vector<std::string>{"upper down", "upper move", "upper up", "lower move"}));

    view.BringToFront(&lower);
    // layerAt takes client coordinates. This point lies on both layers, so the answer depends on
    // the stacking alone.
    EXPECT_EQ(view.layerAt(270, 220), &lower);
    view.SendToBack(&lower);
    EXPECT_EQ(view.layerAt(270, 220), &upper);
}

} // namespace
