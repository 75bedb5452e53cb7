/*
 * Pins down the table behind the photo information rows (labels, headings, pixel positions, which
 * rows can be edited) and the functions that turn EXIF numbers into display text. The table tests
 * walk rows 0 to kExifRowCount - 1 and compare with literal sets and positions, so adding or
 * moving a row means changing those literals too. The text tests feed plain numbers to the
 * exiftext functions and compare the results letter for letter. Those functions follow the
 * process-wide default locale, so the tests that depend on it share a fixture that resets it
 * before and after.
 */
#include "adjustments/ExifRows.h"

#include "support/QtPrinters.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <set>

using namespace pellucor;

namespace {

// Number texts follow the user's locale; every test states the one it expects.
class ExifText : public ::testing::Test {
protected:
    // Starting from the C locale keeps the machine's own language settings out of the results. The
    // reset in TearDown stops a test that ends in German from passing its decimal comma on to the
    // next one.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

} // namespace

TEST(ExifRowTable, FourteenEditableRowsAmongSixtyTwoLabels) {
    std::set<int> editable;
    for (int row = 0; row < kExifRowCount; ++row) {
        if (isExifRowEditable(row)) editable.insert(row);
        const QString label = exifRowLabel(row);
        // Row 60 is labelled "ExposureMode:" with no blank before the colon, so it cannot meet
        // this ending and is compared in full further down.
        if (row != 60) {
            EXPECT_TRUE(label.endsWith(" :")) << row << " " << label.toStdString();
        }
    }
    // Comparing the whole set catches a row that became editable by mistake as well as one that is
    // missing. The rows just outside the table, -1 and 62, must answer false.
    EXPECT_EQ(editable, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 21, 22, 23, 24, 28, 29, 61}));
    EXPECT_FALSE(isExifRowEditable(-1));
    EXPECT_FALSE(isExifRowEditable(kExifRowCount));

    const std::pair<int, const char*> spots[] = {
        {0, "Title :"},     {6, "UserComment :"},   {7, "Resolution :"},      {11, "DIP (Pixels / Inch) :"},
        {20, "Size :"},     {30, "ExposureTime :"}, {53, "GPS Version ID :"}, {60, "ExposureMode:"},
        {61, "Software :"},
    };
    for (const auto& [row, label] : spots)
        EXPECT_EQ(exifRowLabel(row), label) << row;
}

TEST(ExifRowTable, HeadingsCoverEveryRowInOrderAndPushTheRowsDown) {
    // The row at which the next heading has to start. A gap or an overlap between two headings
    // breaks the equality, and ending on kExifRowCount shows that the last rows are covered too.
    int next = 0;
    for (const ExifHeading& h : exifHeadings()) {
        EXPECT_EQ(h.firstRow, next) << h.text;
        EXPECT_GE(h.lastRow, h.firstRow);
        next = h.lastRow + 1;
    }
    EXPECT_EQ(next, kExifRowCount);
    EXPECT_STREQ(exifHeadings()[2].text, "Date/Time Information  -----------------------------");

    // 18 pixels a row, 20 more under each heading passed.
    EXPECT_EQ(exifRowTop(0), 20);
    // The top is 18 * row + 20 * headings so far. Row 6 is still under the first heading: 108 + 20
    // = 128. Row 7 opens the second group: 126 + 40 = 166. Row 61 is under the sixth: 1098 + 120 =
    // 1218.
    EXPECT_EQ(exifRowTop(6), 128);
    EXPECT_EQ(exifRowTop(7), 166);
    EXPECT_EQ(exifRowTop(22), 456);
    EXPECT_EQ(exifRowTop(53), 1054);
    EXPECT_EQ(exifRowTop(61), 1218);
}

TEST_F(ExifText, ExposureTimeIsAReducedFractionOfMillionths) {
    // Times below one second are expected as 1 over a whole number, so 0.3 gives 1/3 and not 3/10.
    // From one second on the fraction is reduced: 1.7 gives 17/10 and 30 gives 30/1. Zero and
    // negative times give "0 sec".
    const std::pair<double, const char*> cases[] = {
        {1.0 / 3, "1/3 sec"},   {0.5, "1/2 sec"},           {0.004, "1/250 sec"}, {2.5, "5/2 sec"},
        {1.0 / 60, "1/60 sec"}, {1.0 / 8000, "1/8000 sec"}, {1.0, "1/1 sec"},     {30.0, "30/1 sec"},
        {1.7, "17/10 sec"},     {0.3, "1/3 sec"},           {0.0, "0 sec"},       {-1.0, "0 sec"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(exiftext::exposureTime(seconds), text) << seconds;
}

TEST_F(ExifText, ShutterAndApertureFromApexValues) {
    // The denominator is 2^v rounded to a whole number: 2^8 = 256, and 2^6.643856 is about 100.
    EXPECT_EQ(exiftext::shutterSpeed(8), "1/256 sec");
    EXPECT_EQ(exiftext::shutterSpeed(6.643856), "1/100 sec");
    EXPECT_EQ(exiftext::shutterSpeed(0), "1/1 sec");
    EXPECT_EQ(exiftext::shutterSpeed(-2), "1/0 sec") << "a quarter rounds to 0";

    // √2^v rounded to a tenth.
    EXPECT_EQ(exiftext::aperture(0), "F1");
    EXPECT_EQ(exiftext::aperture(3), "F2.8");
    EXPECT_EQ(exiftext::aperture(4), "F4");
    EXPECT_EQ(exiftext::aperture(5), "F5.7");
    EXPECT_EQ(exiftext::aperture(6), "F8");
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(exiftext::aperture(3), "F2,8");
}

TEST_F(ExifText, DecimalsAndSizeFollowTheLocale) {
    EXPECT_EQ(exiftext::decimal(72), "72");
    EXPECT_EQ(exiftext::decimal(2.5), "2.5");
    EXPECT_EQ(exiftext::decimal(-0.5), "-0.5");
    EXPECT_EQ(exiftext::fileSize(0), "0.00 KB");
    EXPECT_EQ(exiftext::fileSize(1536), "1.50 KB");
    // 1264240 / 1024 = 1234.609..., rounded to two decimals. Sizes group their thousands even in
    // the C locale, unlike the decimals.
    EXPECT_EQ(exiftext::fileSize(1264240), "1,234.61 KB");

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(exiftext::decimal(1234.5), "1234.5") << "decimals are not grouped";
    EXPECT_EQ(exiftext::fileSize(1264240), "1,234.61 KB");

    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(exiftext::decimal(2.5), "2,5");
    EXPECT_EQ(exiftext::fileSize(1264240), "1.234,61 KB");
    EXPECT_EQ(exiftext::gpsCoordinate(48, 51, 24.36, "N"), "48,00°51,00' 24,36'' N");
}

TEST_F(ExifText, GpsCoordinateHasTwoDecimalsPerPart) {
    EXPECT_EQ(exiftext::gpsCoordinate(48, 51, 24.36, "N"), "48.00°51.00' 24.36'' N");
    EXPECT_EQ(exiftext::gpsCoordinate(2, 17.5, 0, "E"), "2.00°17.50' 0.00'' E");
    EXPECT_EQ(exiftext::gpsCoordinate(0, 0, 0, ""), "0.00°0.00' 0.00'' ");
}

TEST(ExifValueTables, KnownCodesAndTheFallbackOfEachTable) {
    using Fn = QString (*)(int);
    // One row per code, so that all tables share one loop. The codes next to the known ones are
    // listed as well, because the fallback differs by table: "other", "Other" or "unknow".
    struct Case {
        Fn fn;
        int value;
        const char* text;
    };
    const Case cases[] = {
        {exiftext::lightSource, 0, "unknown"},
        {exiftext::lightSource, 1, "daylight"},
        {exiftext::lightSource, 3, "tungsten"},
        {exiftext::lightSource, 10, "flash"},
        {exiftext::lightSource, 19, "standard light C"},
        {exiftext::lightSource, 22, "D75"},
        {exiftext::lightSource, 4, "other"},
        {exiftext::lightSource, 255, "other"},
        {exiftext::meteringMode, 0, "unknown"},
        {exiftext::meteringMode, 2, "center weighted average"},
        {exiftext::meteringMode, 6, "partial"},
        {exiftext::meteringMode, 255, "other"},
        {exiftext::exposureProgram, 0, "unknow"},
        {exiftext::exposureProgram, 1, "means manual control"},
        {exiftext::exposureProgram, 6, "program action (high-speed program)"},
        {exiftext::exposureProgram, 8, "landscape mode."},
        {exiftext::exposureProgram, 9, "unknow"},
        {exiftext::focalPlaneUnit, 1, "no-unit"},
        {exiftext::focalPlaneUnit, 2, "inch"},
        {exiftext::focalPlaneUnit, 3, "centimeter"},
        {exiftext::focalPlaneUnit, 0, "unknow"},
        {exiftext::focalPlaneUnit, 4, "unknow"},
        {exiftext::sensingMethod, 2, "One-chip color area sensor"},
        {exiftext::sensingMethod, 1, "Other"},
        {exiftext::sensingMethod, 3, "Other"},
        {exiftext::exposureMode, 0, "Auto exposure"},
        {exiftext::exposureMode, 1, "Manual exposure"},
        {exiftext::exposureMode, 2, "Auto bracket"},
        {exiftext::exposureMode, 3, "unknow"},
        {exiftext::exposureMode, -1, "unknow"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fn(c.value), c.text) << c.value;
}
