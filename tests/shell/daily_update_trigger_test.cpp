/*
 * Runs the daily update trigger with chosen dates and a callback that counts the checks. A run
 * compares today with the date and count in the ini file, so consecutive runs on one file act like
 * successive program starts. Some tests read the file afterwards to see what a run stored.
 */
#include "platform/IniFile.h"
#include "shell/DailyUpdateTrigger.h"
#include "shell/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::TempDir;

namespace {
struct TriggerResult {
    bool returned;
    int checks;
};
TriggerResult trigger(const QString& ini, QDate today) {
    int checks = 0;
    const bool ran = runDailyUpdateTrigger(ini, today, [&] { ++checks; });
    return {ran, checks};
}
} // namespace

TEST(DailyUpdateTrigger, FirstStartChecksAndStoresTodayWithCountZero) {
    TempDir dir;
    const QString ini = dir.filePath("Setup.ini");
    const TriggerResult r = trigger(ini, QDate(2026, 12, 15));
    EXPECT_TRUE(r.returned);
    EXPECT_EQ(r.checks, 1);
    IniFile file(ini);
    EXPECT_EQ(file.readString("Setup", "Date", ""), "2026-12-15");
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(file.readInteger("Setup", "Date_count", -1), 0);
}

TEST(DailyUpdateTrigger, OneCheckPerCalendarDayAndAClockSetBackCountsAsANewDay) {
    TempDir dir;
    const QString ini = dir.filePath("Setup.ini");
    EXPECT_EQ(trigger(ini, QDate(2026, 12, 15)).checks, 1);
    EXPECT_EQ(trigger(ini, QDate(2026, 12, 15)).checks, 0) << "second start on the same day";
    EXPECT_EQ(trigger(ini, QDate(2026, 12, 16)).checks, 1);
    // The dates are compared for difference, not for order, so an earlier date starts a check as
    // well.
    EXPECT_EQ(trigger(ini, QDate(2026, 12, 1)).checks, 1) << "clock set back";
}

TEST(DailyUpdateTrigger, HandWrittenValuesAreReadAsTheKeysSay) {
    TempDir dir;
    // Same day but a count left above zero (an earlier run stopped before resetting it): check.
    const QString ini = dir.write("Setup.ini", "[SETUP]\ndate=2026-12-15\nDATE_COUNT=3\n");
    EXPECT_EQ(trigger(ini, QDate(2026, 12, 15)).checks, 1);
    EXPECT_EQ(IniFile(ini).readInteger("Setup", "Date_count", -1), 0);
    // An empty Date differs from today.
    const QString empty = dir.write("Empty.ini", "[Setup]\nDate=\nDate_count=0\n");
    EXPECT_EQ(trigger(empty, QDate(2026, 12, 15)).checks, 1);
}
