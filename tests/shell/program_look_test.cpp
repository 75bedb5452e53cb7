#include "shell/ProgramLook.h"

#include <gtest/gtest.h>

using namespace pellucor;

TEST(ContrastRatio, MatchesHandComputedValues) {
    struct Case {
        QRgb a, b;
        double ratio;
    };
    // (L1 + 0.05) / (L2 + 0.05) with the sRGB luminance: white 1, black 0, #777777 0.18447,
    // #FF0000 0.2126, #0000FF 0.0722.
    const Case cases[] = {
        {0xFFFFFFFF, 0xFF000000, 21.0},   {0xFF000000, 0xFFFFFFFF, 21.0}, // order does not matter
        {0xFF336699, 0xFF336699, 1.0},                                    // the same colour
        {0xFF777777, 0xFFFFFFFF, 4.4781},                                 // the grey that just fails on white
        {0xFFFF0000, 0xFF000000, 5.2520},                                 // (0.2126 + 0.05) / 0.05
        {0xFF0000FF, 0xFFFFFFFF, 8.5925},                                 // 1.05 / (0.0722 + 0.05)
        {0x00FFFFFF, 0x80000000, 21.0},                                   // alpha plays no part
    };
    for (const Case& c : cases)
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 5e-4) << std::hex << c.a << " on " << c.b;
}

TEST(ProgramLook, EveryTextStandsOutFromItsBackground) {
    ASSERT_FALSE(look::textPairs().empty());
    for (const look::TextPair& p : look::textPairs())
        EXPECT_GE(contrastRatio(p.text, p.background), look::kMinimumTextContrast) << p.what;
}
