/*
 * Drives the fade of a button between its normal and hover pictures without a window or a clock.
 * Calling enter or leave sets the direction, and each tick then reports a frame and moves the
 * counter by 10, until the fade ends at 255 or 0. The blend test recomputes the channel formula in
 * floating point and compares it with the picture that comes out.
 */
#include "shell/ButtonFade.h"

#include <gtest/gtest.h>

#include <cmath>

using pellucor::ButtonFade;

TEST(ButtonFade, TableRoundsTowardMinusInfinity) {
    for (int i : {0, 1, 10, 128, 255})
        for (int j : {-255, -129, -1, 0, 1, 77, 255})
            EXPECT_EQ(ButtonFade::tableAt(i, j), int(std::floor(i * j / 256.0))) << i << " x " << j;
    EXPECT_EQ(ButtonFade::tableAt(10, -1), -1) << "not truncated toward zero";
}

TEST(ButtonFade, EnteringTakes26TicksAndLeavingAsMany) {
    ButtonFade f;
    f.enter();
    int ticks = 0;
    ButtonFade::Frame fr;
    do {
        fr = f.tick();
        ++ticks;
        if (fr.show == ButtonFade::Show::Blend) {
            EXPECT_EQ(fr.counter, (ticks - 1) * 10);
        }
    } while (f.running());
    // 25 steps of 10 bring the counter to 250, and the 26th ends the fade at 255 with the hover
    // picture. Leaving mirrors this: 255 falls to 5 in 25 steps and the 26th ends at 0.
    EXPECT_EQ(ticks, 26);
    EXPECT_EQ(fr.show, ButtonFade::Show::Hover);
    EXPECT_EQ(f.counter(), 255);

    f.leave();
    ticks = 0;
    while (f.running()) {
        fr = f.tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 26);
    EXPECT_EQ(fr.show, ButtonFade::Show::Normal);
    EXPECT_EQ(f.counter(), 0);
}

TEST(ButtonFade, LeavingEarlyReversesFromTheCurrentCounter) {
    ButtonFade f;
    f.enter();
    for (int i = 0; i < 7; ++i)
        f.tick();
    ASSERT_EQ(f.counter(), 70);
    f.leave();
    // A tick reports the counter from before its own step: 70 is shown, then 60 is stored.
    const ButtonFade::Frame fr = f.tick();
    EXPECT_EQ(fr.show, ButtonFade::Show::Blend);
    EXPECT_EQ(fr.counter, 70) << "no jump: the first leaving tick shows where the fade was";
    EXPECT_EQ(f.counter(), 60);
    f.enter();
    EXPECT_EQ(f.tick().counter, 60);
    EXPECT_EQ(f.counter(), 70);
}

TEST(ButtonFade, PressEndsTheFadeAtFullHover) {
    ButtonFade f;
    f.enter();
    f.tick();
    f.press();
    EXPECT_FALSE(f.running());
    EXPECT_EQ(f.counter(), 255);
    f.leave();
    EXPECT_EQ(f.tick().counter, 255) << "leaving after a release starts at the hover frame";
}

TEST(ButtonFade, BlendFollowsTheFormulaPerChannel) {
    QImage a(3, 1, QImage::Format_ARGB32_Premultiplied), b(3, 1, QImage::Format_ARGB32_Premultiplied);
    a.setPixel(0, 0, qRgba(0, 100, 255, 255));
    b.setPixel(0, 0, qRgba(255, 0, 3, 255));
    a.setPixel(1, 0, qRgba(10, 20, 30, 255));
    b.setPixel(1, 0, qRgba(10, 20, 30, 255));
    // This pixel goes from fully transparent to partly opaque, so alpha is blended like a colour.
    // No channel exceeds its alpha, as the premultiplied format requires.
    a.setPixel(2, 0, qRgba(0, 0, 0, 0));
    b.setPixel(2, 0, qRgba(200, 100, 50, 200));
    QImage out;
    for (int c : {0, 10, 130, 250, 255}) {
        ButtonFade::blend(a, b, c, out);
        for (int x = 0; x < 3; ++x) {
            const QRgb p = a.pixel(x, 0), q = b.pixel(x, 0), o = out.pixel(x, 0);
            // Counter 255 is not a full copy of b: red from 0 to 255 gives floor(255 * 255 / 256)
            // = 254. A falling channel rounds down too: green from 100 to 0 at counter 10 gives
            // 100 - 4 = 96.
            auto f = [c](int u, int v) { return u + int(std::floor((v - u) * c / 256.0)); };
            EXPECT_EQ(qRed(o), f(qRed(p), qRed(q))) << c;
            EXPECT_EQ(qGreen(o), f(qGreen(p), qGreen(q))) << c;
            EXPECT_EQ(qBlue(o), f(qBlue(p), qBlue(q))) << c;
            EXPECT_EQ(qAlpha(o), f(qAlpha(p), qAlpha(q))) << c;
        }
    }
}
