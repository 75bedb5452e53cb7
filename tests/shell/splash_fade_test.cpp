/*
 * Drives a SplashFade by hand and records the opacity of each tick, first up to full and then,
 * after fadeOut, down to the tick that closes.
 */
#include "shell/SplashFade.h"

#include <gtest/gtest.h>

#include <vector>

using pellucor::SplashFade;

TEST(SplashFade, InBy15UntilFullThenOutBy10UntilClosed) {
    SplashFade f;
    f.start();
    std::vector<int> drawn;
    SplashFade::Tick t;
    do {
        t = f.tick();
        drawn.push_back(t.opacity);
    } while (!t.full);
    ASSERT_EQ(drawn.size(), 18u); // 0, 15, ..., 255, and the tick that passes 255
    EXPECT_EQ(drawn.front(), 0);
    EXPECT_EQ(drawn[16], 240);
    EXPECT_EQ(drawn[17], 255);
    EXPECT_EQ(f.opacity(), 255);

    f.fadeOut();
    drawn.clear();
    do {
        t = f.tick();
        drawn.push_back(t.opacity);
    } while (!t.close);
    EXPECT_EQ(drawn.front(), 255);
    EXPECT_EQ(drawn.back(), 5); // 255 - 25 × 10, then below 0
    // 255, 245, ..., 5 makes 26 values, so the tick that reports 5 is also the one that sets
    // close.
    EXPECT_EQ(drawn.size(), 26u);
}
