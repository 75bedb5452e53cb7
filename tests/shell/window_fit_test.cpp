#include "shell/WindowFit.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace pellucor;

// The welcome window (1130 x 680) on the screens people have, at the usual scalings, with a
// 30-pixel panel: the available area is the screen in logical pixels less the panel.
TEST(WindowFit, TheWelcomeWindowFitsEveryScreenWhole) {
    struct Case {
        int screenW, screenH;
        double scaling;
        double scale;
        QSize size;
    };
    const Case cases[] = {
        {1920, 1080, 1.0, 1.0, {1130, 680}},
        {1920, 1080, 1.5, 1.0, {1130, 680}}, // 1280 x 690 holds it as it is
        {1920, 1080, 2.0, 0.75, {847, 510}}, // 960 x 510: the height decides
        {1280, 800, 1.0, 1.0, {1130, 680}},
        {1280, 800, 1.5, 503.0 / 680, {835, 503}}, // 853 x 503
        {1280, 800, 2.0, 370.0 / 680, {614, 370}}, // 640 x 370
    };
    for (const Case& c : cases) {
        const int w = int(c.screenW / c.scaling), h = int(c.screenH / c.scaling);
        const QRect area(0, 30, w, h - 30);
        const WindowFit fit = fitWindow({1130, 680}, area);
        EXPECT_NEAR(fit.scale, c.scale, 1e-9) << c.screenW << "x" << c.screenH << " at " << c.scaling;
        EXPECT_EQ(fit.place.size(), c.size) << c.screenW << "x" << c.screenH << " at " << c.scaling;
        EXPECT_TRUE(area.contains(fit.place)) << c.screenW << "x" << c.screenH << " at " << c.scaling;
        // Centred: the margins left and right (top and bottom) differ by a pixel at most.
        EXPECT_LE(std::abs((fit.place.left() - area.left()) - (area.right() - fit.place.right())), 1);
        EXPECT_LE(std::abs((fit.place.top() - area.top()) - (area.bottom() - fit.place.bottom())), 1);
    }
}

TEST(WindowFit, NeverGrowsAndKeepsTheAreasOrigin) {
    const WindowFit fit = fitWindow({300, 200}, QRect(1920, 100, 1000, 800));
    EXPECT_EQ(fit.scale, 1.0);
    EXPECT_EQ(fit.place, QRect(1920 + 350, 100 + 300, 300, 200));
}
