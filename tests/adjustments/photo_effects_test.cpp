/*
 * Sends small hand-built rasters through the photo effects and compares the pixels with values
 * worked out on paper. run hands Effect_Work its own copy of the image, so one photo can serve
 * many calls; applyPhotoEffect is called directly where a progress sink or a film texture is
 * needed. With Def true an effect uses the given strength, with Def false the thumbnail parameters
 * of its catalogue entry. Effects too involved for exact pixels are checked by moments, channel
 * ranges and means. The pixel reader at takes three bytes per pixel, so it needs RGB888 images.
 */
#include "adjustments/EffectBlend.h"
#include "adjustments/EffectBlur.h"
#include "adjustments/EffectCatalogue.h"
#include "adjustments/EffectHook.h"
#include "adjustments/PhotoEffects.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace pellucor {
namespace {

using Px = std::array<int, 3>;

QImage raster(int w, int h, const std::vector<Px>& pixels) {
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        // QImage pads rows to a multiple of 4 bytes (3 pixels use 9 of 12), so the row address
        // must come from scanLine, not from y * w * 3.
        std::uint8_t* p = image.scanLine(y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                p[x * 3 + c] = static_cast<std::uint8_t>(pixels[y * w + x][c]);
    }
    return image;
}

QImage flat(int w, int h, Px colour) {
    return raster(w, h, std::vector<Px>(w * h, colour));
}

Px at(const QImage& image, int x, int y) {
    const std::uint8_t* p = image.constScanLine(y) + x * 3;
    return {p[0], p[1], p[2]};
}

// A small photograph-like scene: sky gradient, a disc, a dark block, deterministic noise.
QImage scene(int w, int h) {
    QImage image(w, h, QImage::Format_RGB888);
    std::uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // Unsigned arithmetic wraps by definition, so the noise repeats exactly and two scenes
            // of one size are equal; the tests compare an untouched image with a fresh scene on
            // that basis. The top four bits, less 8, give −8 to 7.
            seed = seed * 1664525u + 1013904223u;
            const int noise = static_cast<int>(seed >> 28) - 8;
            int r = 60 + 150 * y / h, g = 90 + 100 * x / w, b = 200 - 120 * y / h;
            if ((x - w / 3) * (x - w / 3) + (y - h / 3) * (y - h / 3) < h * h / 16) r = 250, g = 230, b = 120;
            if (x > 2 * w / 3 && y > h / 2) r = 160, g = 30, b = 30;
            p[x * 3] = static_cast<std::uint8_t>(std::clamp(r + noise, 0, 255));
            p[x * 3 + 1] = static_cast<std::uint8_t>(std::clamp(g + noise, 0, 255));
            p[x * 3 + 2] = static_cast<std::uint8_t>(std::clamp(b + noise, 0, 255));
        }
    }
    return image;
}

QImage run(int id, QImage image, bool def, int value) {
    Effect_Work(id, image, def, value);
    return image;
}

// --- The catalogue ---

TEST(EffectCatalogue, EntriesAsListed) {
    struct Row {
        const char* name;
        int max, initial;
        double thumb1, thumb2;
    };
    // A max of 0 marks an effect without a strength, though its initial value may still be set, as
    // with the 128 of "ColorCorrection". Initial values are in strength units and thumbnails in
    // the effect's own, hence 300 beside 50 for "Brightness". The trailing space in "EnhanceColor
    // " is part of the name.
    const Row rows[kEffectCount] = {
        {"Inverting", 0, 0, 0, -1},
        {"Grayscale", 0, 0, 0, -1},
        {"Pixels", 0, 0, 0, -1},
        {"B/W", 0, 0, 0, -1},
        {"WhiteBalance", 0, 0, 0, -1},
        {"Hand painted", 0, 0, 0, -1},
        {"Sketch", 0, 0, 0, -1},
        {"Mosaic", 100, 5, 5, -1},
        {"Emboss", 0, 0, 0, -1},
        {"Aged photo", 0, 0, 0, -1},
        {"Lighting", 255, 128, 128, -1},
        {"Darken", 255, 128, 128, -1},
        {"Blur", 100, 6, 3, -1},
        {"Sharpen", 100, 10, 10, -1},
        {"Brightness", 510, 300, 50, -1},
        {"Contrast", 200, 150, 50, -1},
        {"Saturation", 200, 150, 50, -1},
        {"Smooth", 255, 128, 128, -1},
        {"Retro", 255, 128, 128, -1},
        {"Elegant", 255, 128, 128, -1},
        {"WarmColours", 255, 128, 128, -1},
        {"CalmColours", 255, 128, 128, -1},
        {"Green", 255, 128, 128, -1},
        {"Defogging", 255, 128, 128, -1},
        {"EnhanceColor ", 255, 128, 128, -1},
        {"ColorCorrection", 0, 128, 0, -1},
        {"Emphasize", 100, 30, 0.3, -1},
        {"Beautify", 100, 30, 0.3, 0.1},
        {"Enhance", 0, 0, 0, -1},
        {"Stylize", 0, 0, 0, -1},
        {"Curves", 0, 0, 0, -1},
    };
    const auto catalogue = effectCatalogue();
    for (int id = 0; id < kEffectCount; ++id) {
        SCOPED_TRACE(id);
        const EffectEntry& e = catalogue[id];
        EXPECT_EQ(e.id, id);
        EXPECT_STREQ(e.name, rows[id].name);
        EXPECT_EQ(e.maxStrength, rows[id].max);
        EXPECT_EQ(e.hasStrength(), rows[id].max > 0);
        EXPECT_EQ(e.fromStrength != nullptr, rows[id].max > 0);
        EXPECT_EQ(e.initialStrength, rows[id].initial);
        EXPECT_DOUBLE_EQ(e.thumbnail.first, rows[id].thumb1);
        EXPECT_DOUBLE_EQ(e.thumbnail.second, rows[id].thumb2);
        // This compares addresses: findEffect must return the catalogue's own entry, and
        // effectCatalogue must give a view of the entries rather than a copied array.
        EXPECT_EQ(findEffect(id), &e);
    }
    EXPECT_EQ(findEffect(-1), nullptr);
    EXPECT_EQ(findEffect(31), nullptr);
}

TEST(EffectCatalogue, StrengthTableStartsWithTheInitialValues) {
    // The table has one place more than there are effects. Indices 0 to 30 follow the catalogue,
    // such as 300 at 14, and index 31 holds 0.
    const std::array<std::int32_t, 32> expected = {0,   0,   0,   0,   0,   0,   0,   5,   0,   0,   128,
                                                   128, 6,   10,  300, 150, 150, 128, 128, 128, 128, 128,
                                                   128, 128, 128, 128, 30,  30,  0,   0,   0,   0};
    EXPECT_EQ(catalogueInitialStrengths(), expected);
}

// --- Effect_Work ---

TEST(EffectWork, ReturnsTheNameAndNothingOutsideTheCatalogue) {
    for (int id = 0; id < kEffectCount; ++id) {
        QImage image = scene(12, 9);
        EXPECT_EQ(Effect_Work(id, image, false, 0), QString::fromLatin1(effectCatalogue()[id].name));
    }
    QImage image = scene(12, 9);
    EXPECT_EQ(Effect_Work(24, image, true, 128), QStringLiteral("EnhanceColor "));
    // 31 is the first id past the end, and the last value is the lowest int, written as a
    // subtraction because 2147483648 does not fit an int.
    for (int id : {-1, 31, 32, 1000, -2147483647 - 1}) {
        QImage untouched = scene(12, 9);
        const QString name = Effect_Work(id, untouched, true, 50);
        // An unknown id is reported by a null string, which isNull tells apart from one that is
        // merely empty.
        EXPECT_TRUE(name.isNull()) << id;
        EXPECT_EQ(untouched, scene(12, 9)) << id;
    }
}

TEST(EffectWork, ProgressReachesTheHooksSink) {
    const PhotoEffectHook hook = [](int id, QImage& rgb, bool Def, int strength,
                                    const EffectProgress& progress) {
        EffectOptions options;
        options.progress = progress;
        applyPhotoEffect(id, rgb, Def, strength, options);
    };
    QImage image = flat(2, 2, {10, 20, 30});
    // The progress argument is empty here: the effect has to run without a sink.
    hook(0, image, true, 0, {});
    EXPECT_EQ(at(image, 1, 1), (Px{245, 235, 225}));
    std::vector<int> reported;
    QImage photo = scene(64, 48);
    hook(29, photo, true, 0, [&reported](int percent) { reported.push_back(percent); });
    ASSERT_FALSE(reported.empty());
    // Equal neighbours count as sorted, so a percentage may repeat but not fall. That makes the
    // last value the largest, and checking it against 100 covers them all.
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_LE(reported.back(), 100);
}

TEST(EffectWork, EffectsWithoutStrengthIgnoreStrengthAndDef) {
    const QImage photo = scene(40, 30);
    for (int id : {0, 1, 2, 3, 4, 5, 6, 8, 9, 25, 28, 29, 30}) {
        SCOPED_TRACE(id);
        const QImage reference = run(id, photo, true, 0);
        // Without this, an effect that did nothing would pass the four comparisons below.
        EXPECT_NE(reference, photo);
        EXPECT_EQ(run(id, photo, true, 0), reference); // deterministic
        EXPECT_EQ(run(id, photo, true, 77), reference);
        EXPECT_EQ(run(id, photo, true, -5), reference);
        EXPECT_EQ(run(id, photo, false, 200), reference);
    }
}

TEST(EffectWork, ThumbnailParametersMatchTheirStrength) {
    const QImage photo = scene(40, 30);
    // Def false equals Def true with the strength that gives the thumbnail parameters.
    const std::vector<std::pair<int, int>> same = {
        {7, 5},    {10, 128}, {11, 128}, {12, 3},   {13, 10},  {14, 305}, {15, 150}, {16, 150}, {17, 128},
        {18, 128}, {19, 128}, {20, 128}, {21, 128}, {22, 128}, {23, 128}, {24, 128}, {26, 30}};
    // The pairs translate thumbnail parameters into strengths: 305 is 255 + 50 for "Brightness",
    // 150 is 100 + 50 for "Contrast" and "Saturation", and 30 is 0.3 × 100 for "Emphasize".
    for (auto [id, strength] : same) {
        SCOPED_TRACE(id);
        const QImage thumbnail = run(id, photo, false, 0);
        EXPECT_NE(thumbnail, photo);
        EXPECT_EQ(thumbnail, run(id, photo, true, strength));
    }
    // "Beautify" has different exponents for value (0.3) and saturation (0.1).
    QImage expected = photo;
    equalizeHsv(expected, 0.3, 0.1);
    EXPECT_EQ(run(27, photo, false, 0), expected);
    EXPECT_NE(run(27, photo, true, 30), expected);
}

TEST(EffectWork, StrengthIsClampedToTheRange) {
    const QImage photo = scene(20, 10);
    // Values past the maximum act as the maximum and negative ones as 0, where "Mosaic" leaves the
    // photo alone.
    EXPECT_EQ(run(14, photo, true, 99999), run(14, photo, true, 510));
    EXPECT_EQ(run(12, photo, true, 1 << 30), run(12, photo, true, 100));
    EXPECT_EQ(run(7, photo, true, -40), photo);
}

TEST(EffectWork, ConvertsOtherFormatsToRgb888) {
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgb(10, 20, 30));
    Effect_Work(0, image, true, 0);
    ASSERT_EQ(image.format(), QImage::Format_RGB888);
    EXPECT_EQ(at(image, 2, 1), (Px{245, 235, 225}));
    // A null image with a valid id still returns the name, and the image stays null.
    QImage empty;
    EXPECT_EQ(Effect_Work(12, empty, true, 50), QStringLiteral("Blur"));
    EXPECT_TRUE(empty.isNull());
}

// --- Blends and the opacity mix ---

TEST(EffectBlend, BlendValuesByHand) {
    struct Case {
        EffectBlend blend;
        int a, b, x;
    };
    // Multiply divides by 256, so 255 with 255 gives 254, not white. The order of a and b matters:
    // Overlay gives 189 for (100, 200) but 156 for (200, 100). Dodge divides by 255 − a, as in 50
    // · 255 / 155 = 82, and burn divides by a; the rows with a = 255 and a = 0 pin the results
    // where those divisors are zero.
    const Case cases[] = {
        {EffectBlend::Multiply, 200, 100, 78},    {EffectBlend::Multiply, 255, 255, 254},
        {EffectBlend::Screen, 200, 100, 222},     {EffectBlend::Screen, 0, 0, 0},
        {EffectBlend::Difference, 50, 200, 150},  {EffectBlend::Difference, 200, 50, 150},
        {EffectBlend::Minimum, 50, 200, 50},      {EffectBlend::Overlay, 100, 200, 189},
        {EffectBlend::Overlay, 200, 100, 156},    {EffectBlend::Overlay, 255, 128, 255},
        {EffectBlend::SoftLight, 200, 100, 133},  {EffectBlend::SoftLight, 50, 100, 63},
        {EffectBlend::Crossfade, 200, 100, 134},  {EffectBlend::Crossfade, 255, 100, 159},
        {EffectBlend::ColorDodge, 200, 100, 255}, {EffectBlend::ColorDodge, 100, 50, 82},
        {EffectBlend::ColorDodge, 255, 0, 255},   {EffectBlend::ColorBurn, 200, 100, 57},
        {EffectBlend::ColorBurn, 0, 200, 0},      {EffectBlend::ColorBurn, 100, 50, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(effectBlendValue(c.blend, c.a, c.b), c.x) << int(c.blend) << " a=" << c.a << " b=" << c.b;
}

TEST(EffectBlend, OpacityMixRoundsTowardsMinusInfinity) {
    struct Case {
        int b, x, t, result;
    };
    // The mix is b + floor((x − b) · t / 256). From 128 towards 192 at 255 that adds 63.75, cut to
    // 63, hence 191; from 1 towards 0 it adds −0.996, which floors to −1 and reaches 0.
    const Case cases[] = {
        {100, 200, 128, 150}, {200, 100, 128, 150}, {200, 101, 128, 150}, // −49.5 goes to −50, not −49
        {0, 255, 255, 254},                                         // T = 255 never reaches x from below
        {128, 192, 255, 191}, {77, 13, 0, 77},      {1, 0, 255, 0}, // towards black the floor does reach x
    };
    for (const Case& c : cases)
        EXPECT_EQ(effectOpacityMix(c.b, c.x, c.t), c.result) << c.b << " " << c.x << " " << c.t;
}

// --- Per-pixel formulas, one pixel at a time ---

TEST(PhotoEffects, PointFormulasByHand) {
    struct Case {
        int id;
        bool def;
        int value;
        Px in, out;
    };
    // For id 14 strength 255 is neutral: 300 adds 45 and 0 takes 255 away. For id 16 the neutral
    // value is 100, and the thumbnail moves each channel to 1.5 times its distance from grey:
    // 123.4 + 1.5 · 76.6 gives 238, while blue falls to −1.7 and is held at 0.
    const Case cases[] = {
        {0, true, 0, {10, 200, 255}, {245, 55, 0}},
        {1, true, 0, {200, 100, 40}, {116, 116, 116}}, // (4200 + 7100 + 320) div 100
        {1, true, 0, {255, 255, 255}, {255, 255, 255}},
        {1, true, 0, {10, 0, 0}, {2, 2, 2}},
        {10, true, 255, {128, 0, 255}, {191, 0, 255}}, // screen gives 192; the mix stops at 191
        {10, true, 255, {64, 64, 64}, {111, 111, 111}},
        {11, true, 255, {1, 128, 255}, {0, 0, 0}},
        {11, false, 0, {200, 3, 1}, {100, 1, 0}},
        {14, true, 300, {100, 250, 0}, {145, 255, 45}},
        {14, true, 0, {100, 250, 255}, {0, 0, 0}},
        {14, true, 510, {100, 250, 0}, {255, 255, 255}},
        {14, true, 255, {100, 250, 0}, {100, 250, 0}},
        {14, false, 0, {100, 250, 0}, {150, 255, 50}},
        {16, true, 0, {200, 100, 40}, {123, 123, 123}}, // 0.3/0.59/0.11, unlike "Grayscale" (116)
        {16, false, 0, {200, 100, 40}, {238, 88, 0}},
        {16, true, 100, {200, 100, 40}, {200, 100, 40}},
        {17, true, 255, {128, 128, 128}, {128, 128, 128}},
        {18, true, 255, {100, 100, 100}, {100, 100, 50}},
        {20, true, 128, {100, 100, 100}, {129, 88, 69}},
        {23, true, 255, {200, 100, 200}, {231, 78, 231}},
        {24, true, 255, {200, 0, 200}, {185, 0, 185}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " def " << c.def << " value " << c.value);
        EXPECT_EQ(at(run(c.id, raster(1, 1, {c.in}), c.def, c.value), 0, 0), c.out);
    }
}

TEST(PhotoEffects, ContrastAboutTheChannelMeans) {
    // Means: red 15.5, green 14.5, blue 127.5.
    const QImage photo = raster(2, 1, {{10, 10, 0}, {21, 19, 255}});
    struct Case {
        int value;
        Px first, second;
    };
    // Below 100 the factor is k = 1 − √(100 − value) / 10, above it k = 1 + (value − 100) / 10,
    // and both give 1 at 100. At 75 the red 10 becomes 15.5 − 0.5 · 5.5 = 12.75, rounded to 13.
    const Case cases[] = {
        {0, {16, 14, 128}, {16, 14, 128}}, // every channel becomes its mean, halves to even
        {100, {10, 10, 0}, {21, 19, 255}}, {75, {13, 12, 64}, {18, 17, 191}}, // k = 1 − √25/10 = 0.5
        {150, {0, 0, 0}, {48, 42, 255}}, // k = 6: 48.5 → 48, 41.5 → 42
        {200, {0, 0, 0}, {76, 64, 255}}, // k = 11
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const QImage out = run(15, photo, true, c.value);
        EXPECT_EQ(at(out, 0, 0), c.first);
        EXPECT_EQ(at(out, 1, 0), c.second);
    }
    EXPECT_EQ(run(15, photo, false, 0), run(15, photo, true, 150));
}

TEST(PhotoEffects, MosaicTakesTheOffsetSamplePixel) {
    // Red encodes the column and green the row in steps of 40, so an output pixel tells which
    // source pixel it came from.
    std::vector<Px> pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels.push_back({x * 40, y * 40, 7});
    const QImage photo = raster(4, 4, pixels);
    struct Case {
        bool def;
        int value;
        std::array<int, 4> sample; // sample column (and row) of each column (row) 0…3
    };
    // The sample lies value / 2 + value % 2 past the start of its cell and is held to the last
    // column. Cells of 3 start at 0 and 3, so their samples are 2 and 5, the latter cut to 3.
    // Strength 1 therefore shifts the photo by a pixel instead of leaving it as it is.
    const Case cases[] = {
        {true, 1, {1, 2, 3, 3}},   // offset 0 + 1
        {true, 2, {1, 1, 3, 3}},   // offset 1 + 0
        {true, 3, {2, 2, 2, 3}},   // offset 1 + 1; the cut cell's sample lies outside: last column
        {true, 100, {3, 3, 3, 3}}, // larger than the photo: one colour
        {false, 0, {3, 3, 3, 3}},  // thumbnail cells of 5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const QImage out = run(7, photo, c.def, c.value);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(at(out, x, y), (Px{c.sample[x] * 40, c.sample[y] * 40, 7})) << x << "," << y;
    }
    EXPECT_EQ(run(7, photo, true, 0), photo);
}

TEST(PhotoEffects, SketchOfAFlatPhotoIsPaperWhite) {
    // Grey 100, its blurred negative 155: dodge gives 255, the mix at 255 stops at 100 + 154.
    const QImage out = run(6, flat(5, 5, {100, 100, 100}), true, 0);
    EXPECT_EQ(out, flat(5, 5, {254, 254, 254}));
    // Black is the case with a zero divisor: its negative is 255, the dodge still gives 255, and
    // the mix stops at 254 again.
    EXPECT_EQ(run(6, flat(3, 3, {0, 0, 0}), true, 0), flat(3, 3, {254, 254, 254}));
}

TEST(PhotoEffects, EmbossIsLitFromTheCentre) {
    // 8 × 4 flat: light at (4, 2), spread 8 across and 2 + 1 down; only the tilt varies.
    const QImage out = run(8, flat(8, 4, {90, 120, 30}), true, 0);
    EXPECT_EQ(at(out, 4, 2), (Px{253, 253, 253})); // the averaged centre entry
    // t is the distance from the light times 128 over the spread: −4 · 128 / 8 = −64 across, and
    // −2 · 128 / 3 = −85.3 upwards.
    EXPECT_EQ(at(out, 0, 2), (Px{128, 128, 128})); // t = −64: 256 · (1 − 64/128)
    EXPECT_EQ(at(out, 7, 2), (Px{160, 160, 160})); // t = 48
    EXPECT_EQ(at(out, 4, 0), (Px{86, 86, 86}));    // t = −85 (−85.3 truncated)
    // A single pixel is its own light centre, so the smallest photo must give the centre value
    // too.
    EXPECT_EQ(run(8, flat(1, 1, {5, 5, 5}), true, 0), flat(1, 1, {253, 253, 253}));
}

TEST(PhotoEffects, AgedPhotoMultipliesByTheTexture) {
    const QImage photo = flat(6, 4, {100, 100, 100});
    QImage out = photo;
    agedPhoto(out, flat(16, 12, {200, 200, 200}));
    // 130 · 200 / 256 = 101.6 is cut to 101, and 100 and 70 become 78 and 54 in the same way. The
    // mix at 255 reaches these values because it runs downwards, where the floor helps.
    EXPECT_EQ(out, flat(6, 4, {101, 78, 54})); // (130, 100, 70) multiplied by 200 at opacity 255
    out = photo;
    agedPhoto(out, QImage());
    EXPECT_EQ(out, flat(6, 4, {130, 100, 70}));
    // The texture is stretched over the photo: its left half black, right half white.
    out = flat(4, 2, {100, 100, 100});
    agedPhoto(out, raster(2, 1, {{0, 0, 0}, {255, 255, 255}}));
    EXPECT_EQ(at(out, 0, 1), (Px{0, 0, 0}));
    // Even a white texture darkens by one, since 130 · 255 / 256 = 129.5 is cut to 129. The outer
    // columns are checked, away from the seam where the stretched halves meet.
    EXPECT_EQ(at(out, 3, 1), (Px{129, 99, 69}));

    // Without a texture in the options the texture step is skipped.
    EXPECT_EQ(run(9, photo, true, 0), flat(6, 4, {130, 100, 70}));
    EffectOptions options;
    options.agedFilmTexture = flat(8, 8, {200, 200, 200});
    out = photo;
    applyPhotoEffect(9, out, true, 0, options);
    EXPECT_EQ(out, flat(6, 4, {101, 78, 54}));
}

TEST(PhotoEffects, ColourCorrectionScalesToTheLargestMean) {
    // Means 100, 100, 50: blue doubles.
    const QImage out = run(25, raster(2, 1, {{100, 50, 25}, {100, 150, 75}}), true, 0);
    // Red and green already have the largest mean and keep their values; blue is multiplied by 100
    // / 50, so 25 becomes 50.
    EXPECT_EQ(at(out, 0, 0), (Px{100, 50, 50}));
    EXPECT_EQ(at(out, 1, 0), (Px{100, 150, 150}));
}

TEST(PhotoEffects, WhiteBalanceFromTheBrightestArea) {
    std::vector<Px> pixels(100, {50, 60, 20});
    pixels[37] = {200, 250, 100}; // the brightest 1 %
    const QImage out = run(4, raster(10, 10, pixels), true, 0);
    // Index 37 is row 3, column 7. Its channels set the gains 255/200, 255/250 and 255/100, so it
    // turns white itself.
    EXPECT_EQ(at(out, 7, 3), (Px{255, 255, 255}));
    EXPECT_EQ(at(out, 0, 0), (Px{64, 61, 51})); // 50·255/200, 60·255/250, 20·255/100
    // A channel absent from the brightest area is left alone rather than blown up.
    const QImage red = run(4, raster(2, 1, {{200, 0, 0}, {100, 0, 0}}), true, 0);
    // Red gets the gain 255/200, and 127.5 rounds to 128. Green and blue are 0 in the brightest
    // pixel, so a gain for them would divide by zero.
    EXPECT_EQ(at(red, 1, 0), (Px{128, 0, 0}));
}

TEST(PhotoEffects, EqualisationWithExponent) {
    // V: 100, 200, 50; S: 255, 127, 0.
    const QImage photo = raster(3, 1, {{100, 40, 0}, {200, 100, 200}, {50, 50, 50}});
    struct Case {
        int id, value;
        Px a, b, c;
    };
    // Strength 100 is exponent 1, ordinary equalisation: three pixels with different V land on
    // thirds of 255. RGB follows V in proportion, so (100, 40, 0) times 1.7 is (170, 68, 0). With
    // S raised from 127 to 170 at V = 255, the lowest channel becomes 255 − 170 = 85.
    const Case cases[] = {
        {26, 100, {170, 68, 0}, {255, 128, 255}, {85, 85, 85}}, // V: 50 → 85, 100 → 170, 200 → 255
        {27, 100, {170, 68, 0}, {255, 85, 255}, {85, 85, 85}},  // and S: 127 → 170; grey stays grey
        {26, 0, {100, 40, 0}, {200, 100, 200}, {50, 50, 50}},   // equal weights: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.value);
        const QImage out = run(c.id, photo, true, c.value);
        EXPECT_EQ(at(out, 0, 0), c.a);
        EXPECT_EQ(at(out, 1, 0), c.b);
        EXPECT_EQ(at(out, 2, 0), c.c);
    }
}

TEST(PhotoEffects, FloydSteinbergCarriesTheError) {
    // 100 turns black and passes 7/16 of its error, about 43, to the right; the second pixel then
    // stands near 143 and turns white.
    EXPECT_EQ(run(2, flat(2, 1, {100, 100, 100}), true, 0), raster(2, 1, {{0, 0, 0}, {255, 255, 255}}));
    // Only black and white remain, and the mean grey is kept.
    for (int grey : {20, 64, 128, 200, 240}) {
        const QImage out = run(2, flat(100, 100, {grey, grey, grey}), true, 0);
        double sum = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const Px p = at(out, x, y);
                ASSERT_TRUE(p == (Px{0, 0, 0}) || p == (Px{255, 255, 255}));
                // Red alone is enough, since the assertion above has shown the pixel to be pure
                // black or white.
                sum += p[0];
            }
        EXPECT_NEAR(sum / 10000, grey, 1.0) << grey;
    }
}

TEST(PhotoEffects, BlackWhiteRemovesIsolatedSpecks) {
    std::vector<Px> pixels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels.push_back(x < 4 ? Px{20, 30, 10} : Px{230, 220, 240});
    // The index is y * 8 + x. Both specks are far enough from the border at column 4 that their
    // neighbours all belong to the surrounding half.
    pixels[4 * 8 + 1] = {230, 220, 240}; // a light speck in the dark half
    pixels[3 * 8 + 6] = {20, 30, 10};    // and a dark one in the light half
    const QImage out = run(3, raster(8, 8, pixels), true, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(at(out, x, y), x < 4 ? (Px{0, 0, 0}) : (Px{255, 255, 255})) << x << "," << y;
}

TEST(PhotoEffects, HandPaintedDarkensOnlyEdges) {
    std::vector<Px> pixels;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 8; ++x)
            pixels.push_back(x < 4 ? Px{0, 0, 0} : Px{255, 0, 255});
    const QImage out = run(5, raster(8, 3, pixels), true, 0);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(at(out, 0, y), (Px{255, 255, 255}));
        // The channels are treated separately: green has no step and stays 255, while red and blue
        // drop to 0. Both columns beside the step see it, and the photo's own border must not
        // count as an edge.
        EXPECT_EQ(at(out, 3, y), (Px{0, 255, 0})); // a full step in red and blue
        EXPECT_EQ(at(out, 4, y), (Px{0, 255, 0}));
        EXPECT_EQ(at(out, 7, y), (Px{255, 255, 255}));
    }
}

TEST(PhotoEffects, SharpenOverTheFourNeighbours) {
    std::vector<Px> pixels(9, {50, 50, 50});
    pixels[4] = {100, 100, 100};
    const QImage photo = raster(3, 3, pixels);
    struct Case {
        bool def;
        int value;
        int centre, edge, corner;
    };
    const Case cases[] = {
        {true, 10, 255, 0, 50}, // 100 + 1·200, 50 − 1·50
        {true, 1, 120, 45, 50}, // 100 + 0.1·200, 50 − 0.1·50
        {false, 0, 255, 0, 50}, // thumbnail intensity 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const QImage out = run(13, photo, c.def, c.value);
        // The centre differs from its four neighbours by 4 · 100 − 200 = 200. At the border a
        // missing neighbour counts as the pixel itself: 4 · 50 − (50 + 50 + 100 + 50) = −50 for
        // the edge, and 0 for the corner. Zeros out there would leave the edge at 50 and brighten
        // the corner.
        EXPECT_EQ(at(out, 1, 1)[0], c.centre);
        EXPECT_EQ(at(out, 1, 0)[1], c.edge);
        EXPECT_EQ(at(out, 0, 0)[2], c.corner);
    }
    EXPECT_EQ(run(13, photo, true, 0), photo);
    EXPECT_EQ(run(13, flat(4, 4, {9, 99, 199}), true, 100), flat(4, 4, {9, 99, 199}));
}

// --- Gaussian blur ---

// Mass, mean and variance of an impulse blurred along a line (rows or columns), taken within 8σ;
// beyond that only the rounding residue of running sums may remain.
void expectGaussianMoments(double sigma, bool alongRows, double tolerance) {
    const int n = 1601, centre = 800;
    // The same line of floats is passed as one row or as one column. The other direction is then a
    // single pixel long, and blurring across it must not change the mass.
    std::vector<float> plane(n, 0.f);
    plane[centre] = 1000.f;
    if (alongRows)
        gaussianBlurPlane(plane.data(), n, 1, sigma);
    else
        gaussianBlurPlane(plane.data(), 1, n, sigma);
    const int reach = static_cast<int>(8 * sigma) + 1;
    double mass = 0, mean = 0, variance = 0, residue = 0;
    for (int i = 0; i < n; ++i) {
        if (std::abs(i - centre) > reach) {
            residue = std::max(residue, std::abs(double(plane[i])));
            continue;
        }
        mass += plane[i];
        mean += double(i) * plane[i];
    }
    mean /= mass;
    for (int i = centre - reach; i <= centre + reach; ++i)
        variance += (i - mean) * (i - mean) * plane[i];
    variance /= mass;
    EXPECT_NEAR(mass, 1000, 0.05);
    EXPECT_NEAR(mean, centre, 1e-3);
    // The ratio to sigma squared makes the tolerance relative, so the same bound works for small
    // and large deviations.
    EXPECT_NEAR(variance / (sigma * sigma), 1.0, tolerance) << "sigma " << sigma;
    EXPECT_LT(residue, 0.01);
}

TEST(GaussianBlur, VarianceIsTheSquaredDeviation) {
    for (bool rows : {true, false}) {
        SCOPED_TRACE(rows ? "rows" : "columns");
        // The sampled kernel ends at 3σ, which drops 2.7 % of the variance.
        expectGaussianMoments(0.8, rows, 0.04);
        // Losing 2.7 % gives a ratio near 0.973: within 0.04, but outside the 0.005 asked of the
        // boxes below.
        expectGaussianMoments(1.5, rows, 0.04);
        // The extended boxes have exactly the variance asked for.
        expectGaussianMoments(2, rows, 0.005);
        expectGaussianMoments(6, rows, 0.005);
        expectGaussianMoments(37.5, rows, 0.005);
        expectGaussianMoments(100, rows, 0.005);
    }
}

TEST(GaussianBlur, StepEdgeFollowsTheNormalCurve) {
    for (double sigma : {1.0, 3.0, 10.0, 40.0}) {
        SCOPED_TRACE(sigma);
        std::vector<Px> pixels;
        // Three equal rows keep the vertical pass from changing anything, so the middle row shows
        // the horizontal blur alone.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 301; ++x)
                pixels.push_back(x < 150 ? Px{0, 0, 0} : Px{255, 255, 255});
        QImage image = raster(301, 3, pixels);
        gaussianBlur(image, sigma);
        for (int x = 0; x < 301; ++x) {
            // The edge lies at 149.5, between the last black and the first white column. For sigma
            // 1 the pixel at 150 is half a deviation past it, where the normal curve gives 0.691,
            // about 176.
            const double expected = 255 * 0.5 * std::erfc(-(x - 149.5) / (sigma * std::sqrt(2.0)));
            EXPECT_NEAR(at(image, x, 1)[1], expected, 3.0) << x;
        }
    }
}

TEST(GaussianBlur, FlatStaysFlatAndZeroDoesNothing) {
    // Strength 100 reaches far past a 30 × 20 photo, so this holds only if the border is filled
    // from the picture; zeros drawn in would darken it.
    EXPECT_EQ(run(12, flat(30, 20, {12, 130, 250}), true, 100), flat(30, 20, {12, 130, 250}));
    EXPECT_EQ(run(12, flat(5, 4, {12, 130, 250}), true, 1), flat(5, 4, {12, 130, 250}));
    const QImage photo = scene(20, 10);
    EXPECT_EQ(run(12, photo, true, 0), photo);
}

// --- The automatic effects: properties rather than exact pixels ---

struct ChannelSpan {
    // Starting low at 255 and high at 0 lets the first pixel replace both. The image needs at
    // least one pixel, or the mean divides zero by zero.
    int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
    double mean[3] = {0, 0, 0};
};

ChannelSpan spanOf(const QImage& image) {
    ChannelSpan s;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const Px p = at(image, x, y);
            for (int c = 0; c < 3; ++c) {
                s.low[c] = std::min(s.low[c], p[c]);
                s.high[c] = std::max(s.high[c], p[c]);
                s.mean[c] += p[c];
            }
        }
    for (double& m : s.mean)
        m /= double(image.width()) * image.height();
    return s;
}

// The scene squeezed into 90…150 with a green cast.
QImage dullScene(int w, int h) {
    QImage image = scene(w, h);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = image.scanLine(y);
        // The scaling leaves at most 150, and green, at i % 3 == 1, at most 170, so the sum fits a
        // byte.
        for (int i = 0; i < w * 3; ++i)
            p[i] = static_cast<std::uint8_t>(90 + p[i] * 60 / 255 + (i % 3 == 1 ? 20 : 0));
    }
    return image;
}

TEST(AutomaticEffects, ColourEqualisationSpreadsEveryChannel) {
    const ChannelSpan s = spanOf(run(28, dullScene(120, 90), true, 0));
    for (int c = 0; c < 3; ++c) {
        EXPECT_LE(s.low[c], 2) << c;
        EXPECT_GE(s.high[c], 253) << c;
    }
    // No spread of responses in a flat photo: nothing to equalise.
    EXPECT_EQ(run(28, flat(9, 7, {40, 90, 140}), true, 0), flat(9, 7, {40, 90, 140}));
}

TEST(AutomaticEffects, ColourEqualisationOfATallNarrowPhotoStaysBounded) {
    // 40 × 30000: by the width alone every pixel would be a sample (1.2 million of them, compared
    // pairwise); the sampling step grows instead.
    const QImage out = run(28, dullScene(40, 30000), true, 0);
    // There is no timer: sampling all 1.2 million pixels would mean about 1.4 · 10¹² ordered pairs
    // and show up as a run that hardly ends. The ranges below are looser than in the test before.
    const ChannelSpan s = spanOf(out);
    EXPECT_LE(s.low[0], 10);
    EXPECT_GE(s.high[0], 245);
}

TEST(AutomaticEffects, RetinexStretchesTheLuma) {
    const QImage photo = dullScene(120, 90);
    const ChannelSpan before = spanOf(photo);
    const ChannelSpan after = spanOf(run(29, photo, true, 0));
    // A channel of the dull scene spans 60 levels at most, so it has to come out more than 100
    // levels wider.
    for (int c = 0; c < 3; ++c)
        EXPECT_GT(after.high[c] - after.low[c], before.high[c] - before.low[c] + 100) << c;
    EXPECT_EQ(run(29, flat(9, 7, {40, 90, 140}), true, 0), flat(9, 7, {40, 90, 140}));
}

TEST(AutomaticEffects, LocalToneLiftsShadowsAndCalmsColour) {
    // Dark photo: the local tone curve brightens it.
    QImage dark = scene(80, 60);
    for (int y = 0; y < 60; ++y) {
        std::uint8_t* p = dark.scanLine(y);
        for (int i = 0; i < 80 * 3; ++i)
            p[i] = static_cast<std::uint8_t>(p[i] / 4);
    }
    // After the division by 4 no value exceeds 63, and the mean of green stands for the
    // brightness.
    EXPECT_GT(spanOf(run(30, dark, true, 0)).mean[1], spanOf(dark).mean[1] + 5);
    // A flat saturated colour: tone unchanged in the middle, saturation × 0.8.
    const Px out = at(run(30, flat(20, 20, {200, 60, 60}), true, 0), 10, 10);
    // Red and green start 140 apart; 0.8 of that is 112, and the bounds of 90 and 140 leave room
    // for the tone step around it.
    EXPECT_LT(out[0] - out[1], 140);
    EXPECT_GT(out[0] - out[1], 90);
}

} // namespace
} // namespace pellucor
