/*
 * Checks that a timed wait keeps serving timers and that a guard on a shared flag lets one holder
 * in at a time.
 */
#include "shell/EventPump.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace pellucor;

TEST(EventPump, AWaitLetsTimersRunAndLastsItsTime) {
    int fired = 0;
    QTimer::singleShot(5, [&] { ++fired; });
    QElapsedTimer clock;
    clock.start();
    EventPump::waitWithoutInput(40);
    // One millisecond less than asked leaves room for rounding.
    EXPECT_GE(clock.elapsed(), 39);
    EXPECT_EQ(fired, 1) << "events that are not input keep running during the wait";
}

TEST(EventPump, AGuardHeldMakesASecondStartANoOp) {
    bool running = false;
    {
        // The inner block destroys both guards, second before first, so the flag can be checked
        // after the release.
        const BusyGuard first(running);
        EXPECT_TRUE(first);
        EXPECT_TRUE(running);
        EXPECT_TRUE(BusyGuard::anyHeld());
        const BusyGuard second(running);
        EXPECT_FALSE(second) << "the work is already running";
    }
    EXPECT_FALSE(running) << "the inner guard held nothing and released nothing early";
    EXPECT_FALSE(BusyGuard::anyHeld());
}
