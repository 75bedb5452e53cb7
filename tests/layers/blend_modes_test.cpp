#include "layers/BlendModes.h"
#include "layers/Emboss.h"
#include "layers/PhotoView.h"
#include "layers/StandInLayers.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace pellucor;

namespace {

quint32 combineOne(int id, quint32 f, quint32 b, int master) {
    quint32 dst = b;
    blendCombine(id)(&f, &dst, 1, master);
    return dst;
}

TEST(BlendModeList, TwentyEightNamesInIdOrderWithEmbossLast) {
    const QStringList names = blendModeNames();
    ASSERT_EQ(names.size(), 28);
    const QStringList expected{
        "Normal",     "Multiply",    "Screen",     "Overlay",  "Reflect",    "Soft Light", "Bright Light",
        "Hard Light", "Color Dodge", "Color Burn", "Lighten",  "Darken",     "Additive",   "Subtractive",
        "Average",    "Difference",  "Exclusion",  "Negation", "Glow",       "Heat",       "Freeze",
        "Red",        "Green",       "Blue",       "Hue",      "Saturation", "Lightness",  "Emboss"};
    EXPECT_EQ(names, expected);
    for (int id = 0; id < kBlendModeCount; ++id)
        EXPECT_EQ(blendModes()[size_t(id)].id, id);
}

// F = (200, 100, 0) opaque, B = (100, 200, 255) with alpha 0x80, M = 129 so c = (255·129) >> 8 = 128:
// B' = B + floor((X − B) / 2) per channel. Expected values worked out by hand from each rule.
TEST(BlendCombine, EveryModeOnOnePixelPairAtHalfStrength) {
    const quint32 f = 0xFFC86400u, b = 0x8064C8FFu;
    const quint32 expected[kBlendModeCount] = {
        0x8096967Fu,       // Normal: (F·128 + B·128) >> 8
        0x80598B7Fu,       // Multiply: X = (78, 78, 0)
        0x80A1D3FFu,       // Screen: X = (222, 222, 255)
        0x8080C2FFu,       // Overlay: X = (156, 189, 255)
        0x808CE3FFu,       // Reflect: X = (181, 255, 255)
        0x8075C3FEu,       // Soft Light: X = (134, 190, 254)
        0x8078AA7Fu,       // Bright Light: X = (141, 141, 0)
        0x8090B27Fu,       // Hard Light: X = (189, 156, 0)
        0x80B1E3FFu,       // Color Dodge: X = (255, 255, 255)
        0x804E9D7Fu,       // Color Burn: X = (57, 115, 0)
        0x8096C8FFu,       // Lighten: X = (200, 200, 255)
        0x8064967Fu,       // Darken: X = (100, 100, 0)
        0x80B1E3FFu,       // Additive: X = (255, 255, 255)
        0x80487A7Fu,       // Subtractive: X = (44, 44, 0)
        0x807DAFBFu,       // Average: X = (150, 150, 127)
        0x806496FFu,       // Difference: X = (100, 100, 255)
        0x807AACFFu,       // Exclusion: X = (144, 144, 255)
        0x809BCDFFu,       // Negation: X = (210, 210, 255)
        0x80B1BDFEu,       // Glow: X = (255, 181, 255), mixed (128·X + 127·B) >> 8
        0x80A2A77Fu,       // Heat: X = (225, 135, 0)
        0x8075D47Fu,       // Freeze: X = (135, 225, 0)
        0x8096C8FFu,       // Red: X = (200, 200, 255)
        0x806496FFu,       // Green: X = (100, 100, 255)
        0x8064C87Fu,       // Blue: X = (100, 200, 0)
        0,           0, 0, // Hue, Saturation, Lightness: own cases below
        0x8096967Fu,       // Emboss combines as Normal
    };
    for (int id = 0; id < kBlendModeCount; ++id) {
        if (id >= 24 && id <= 26) continue;
        EXPECT_EQ(combineOne(id, f, b, 129), expected[id]) << blendModeNames()[id].toStdString();
    }
}

TEST(BlendCombine, HandComputedCases) {
    const struct {
        int id;
        quint32 f, b;
        int master;
        quint32 expected;
    } cases[] = {
        // Multiply of white at M 255 (c 254): X = (255·B) div 256 = (9, 127, 254); the photo darkens
        // by one level at most.
        {1, 0xFFFFFFFFu, 0xFF0A80FFu, 255, 0xFF097FFEu},
        // Subtractive: 128 + 128 gives X 0, 200 + 100 gives X 44, 100 + 200 gives X 44; c 254
        // leaves (1, 44, 45).
        {13, 0xFF80C864u, 0xFF8064C8u, 255, 0xFF012C2Du},
        // Difference of equal colours: X is black; c 254 keeps at most one level (0, 1, 0).
        {15, 0xFF5AA01Eu, 0xFF5AA01Eu, 255, 0xFF000100u},
        // Red: only red moves, to 200 + floor(254·(10 − 200) / 256) = 11.
        {21, 0xFF0A141Eu, 0xFFC89664u, 255, 0xFF0B9664u},
        {22, 0xFF0A141Eu, 0xFFC89664u, 255, 0xFFC81564u},
        {23, 0xFF0A141Eu, 0xFFC89664u, 255, 0xFFC8961Eu},
        // Normal at c 254: opaque black over white leaves one level.
        {0, 0xFF000000u, 0xFFFFFFFFu, 255, 0xFF010101u},
        // Color Burn below zero clamps: F 10 over B 0 gives 255 − 6528 → 0; F 0 gives 0.
        {9, 0xFF0A0A00u, 0xFF000000u, 255, 0xFF000000u},
        // Reflect and Color Dodge of F 255 give 255; with c 128 the photo moves halfway.
        {4, 0xFFFFFFFFu, 0xFF000000u, 129, 0xFF7F7F7Fu},
        {8, 0xFFFFFFFFu, 0xFF000000u, 129, 0xFF7F7F7Fu},
        // Glow over a white photo: X 255, mixed (128·255 + 127·255) >> 8 = 254.
        {18, 0xFF000000u, 0xFFFFFFFFu, 129, 0xFFFEFEFEu},
        // Heat over a black photo and Freeze of a black layer: X 0.
        {19, 0xFFFFFFFFu, 0xFF000000u, 255, 0xFF000000u},
        {20, 0xFF000000u, 0xFF404040u, 129, 0xFF202020u},
        // Hue of pure green on pure red (s 1, l ½): X green; c 254 gives (1, 253, 0).
        {24, 0xFF00FF00u, 0xFFFF0000u, 255, 0xFF01FD00u},
        // Hue of blue on (200, 0, 0): X = (0, 0, 200); c 254 gives (1, 0, 198).
        {24, 0xFF0000FFu, 0xFFC80000u, 255, 0xFF0100C6u},
        // Saturation of grey on (200, 0, 0): X grey at the photo's lightness 100; c 128 gives
        // (150, 50, 50).
        {25, 0xFF808080u, 0xFFC80000u, 129, 0xFF963232u},
        // Lightness of white on (200, 0, 0): X white; c 128 gives (227, 127, 127).
        {26, 0xFFFFFFFFu, 0xFFC80000u, 129, 0xFFE37F7Fu},
        // Lightness of black: X black; c 254 gives 200 + floor(−198.4) = 1.
        {26, 0xFF000000u, 0xFFC80000u, 255, 0xFF010000u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(combineOne(c.id, c.f, c.b, c.master), c.expected)
            << blendModeNames()[c.id].toStdString() << std::hex << " F " << c.f << " B " << c.b;
    }
}

TEST(BlendCombine, NoOpacityLeavesThePhotoInEveryMode) {
    QRandomGenerator random(4);
    for (int id = 0; id < kBlendModeCount; ++id) {
        for (int k = 0; k < 50; ++k) {
            const quint32 f = random.generate(), b = random.generate();
            // Master alpha 0; a transparent pixel; alpha 1 at full opacity (c = 0).
            EXPECT_EQ(combineOne(id, f, b, 0), b) << id;
            EXPECT_EQ(combineOne(id, f & 0x00FFFFFFu, b, 255), b) << id;
            EXPECT_EQ(combineOne(id, (f & 0x00FFFFFFu) | 0x01000000u, b, 255), b) << id;
            // Whatever the mode, the photo keeps its alpha.
            EXPECT_EQ(combineOne(id, f, b, 255) >> 24, b >> 24) << id;
        }
    }
}

TEST(BlendCombine, RoundSquareRootTable) {
    const auto& table = roundSqrtTable();
    const std::pair<int, int> cases[] = {{0, 0},       {1, 1},       {2, 1},      {3, 2},       {6, 2},
                                         {7, 3},       {12, 3},      {13, 4},     {20000, 141}, {65025, 255},
                                         {65280, 255}, {65281, 256}, {65535, 256}};
    for (const auto& [n, root] : cases)
        EXPECT_EQ(table[size_t(n)], root) << n;
}

// Red 100 + 30x − 20y, green 50, blue 200 − 30x: for a linear channel p the kernel gives
// p(x, y) − 3·(x slope) − 3·(y slope), so red − 30 and blue + 90 (clamped); green stays flat.
TEST(Emboss, ReliefOnTheInsideBorderAndAlphaUntouched) {
    QImage raster(4, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y) {
        auto* row = reinterpret_cast<quint32*>(raster.scanLine(y));
        for (int x = 0; x < 4; ++x)
            row[x] = quint32(16 * (x + 4 * y) + 5) << 24 | quint32(100 + 30 * x - 20 * y) << 16 | 50u << 8 |
                     quint32(200 - 30 * x);
    }
    const QImage before = raster;
    embossRaster(raster, kEmbossKernel, kEmbossDivisor);
    auto rgb = [&](int x, int y) { return raster.pixel(x, y) & 0x00FFFFFFu; };
    EXPECT_EQ(rgb(1, 1), 0x5032FFu); // (80, 50, 260 → 255)
    EXPECT_EQ(rgb(2, 1), 0x6E32E6u); // (110, 50, 230)
    EXPECT_EQ(rgb(1, 2), 0x3C32FFu); // (60, 50, 255)
    EXPECT_EQ(rgb(2, 2), 0x5A32E6u); // (90, 50, 230)
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(raster.pixel(x, y) >> 24, before.pixel(x, y) >> 24) << x << "," << y;
            if (x == 0 || y == 0 || x == 3 || y == 3) {
                EXPECT_EQ(raster.pixel(x, y), before.pixel(x, y)) << x << "," << y;
            }
        }
    }
}

TEST(Emboss, FlatAreaStaysAsItIs) {
    QImage raster(7, 5, QImage::Format_ARGB32);
    raster.fill(0x40808080u); // a text raster's transparent mid-grey
    const QImage before = raster;
    embossRaster(raster, kEmbossKernel, kEmbossDivisor);
    EXPECT_EQ(raster, before);
}

TEST(InstallBlendMode, PicksTheFunctionAndEmbossesAboveTwentySix) {
    PhotoView view;
    QImage photo(100, 100, QImage::Format_ARGB32);
    photo.fill(0xFF000000u);
    view.setPhoto(photo);
    test::SolidLayer layer(&view, 6, 6, 0xFF808080u, {50, 50});
    layer.Layer->Bitmap.setPixel(2, 2, 0xFFFFFFFFu);
    const QImage plain = layer.Layer->Bitmap;

    layer.BlendModeID = 5;
    layer.z = 7;
    InstallBlendMode(layer);
    EXPECT_EQ(layer.Layer->Combine, &combineSoftLight);
    EXPECT_EQ(layer.Layer->Bitmap, plain);
    EXPECT_EQ(layer.z, 7); // only the emboss stores its kernel

    layer.ray = {};
    layer.z = 0;
    layer.BlendModeID = kBlendEmboss;
    InstallBlendMode(layer);
    EXPECT_EQ(layer.Layer->Combine, &combineNormal);
    EXPECT_EQ(layer.z, 1);
    EXPECT_EQ(layer.ray, (std::array<std::int32_t, 9>{1, 0, 1, 0, 0, 0, 1, 0, -2}));
    // The white dot at (2, 2) darkens (1, 1) (3·128 − 2·255 < 0) and lights (3, 3), (3, 1), (1, 3)
    // (255 + 2·128 − 2·128).
    EXPECT_EQ(layer.Layer->Bitmap.pixel(1, 1), 0xFF000000u);
    EXPECT_EQ(layer.Layer->Bitmap.pixel(3, 3), 0xFFFFFFFFu);
    EXPECT_EQ(layer.Layer->Bitmap.pixel(3, 1), 0xFFFFFFFFu);
    EXPECT_EQ(layer.Layer->Bitmap.pixel(2, 2), 0xFF808080u);

    layer.BlendModeID = 99; // any id above 26 is "Emboss"
    InstallBlendMode(layer);
    EXPECT_EQ(layer.Layer->Combine, &combineNormal);
    layer.BlendModeID = -3; // a damaged id combines as "Normal", untouched
    const QImage kept = layer.Layer->Bitmap;
    InstallBlendMode(layer);
    EXPECT_EQ(layer.Layer->Combine, &combineNormal);
    EXPECT_EQ(layer.Layer->Bitmap, kept);
}

} // namespace
