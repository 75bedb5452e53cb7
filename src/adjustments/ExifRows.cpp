/*
 * Holds the fixed layout of the EXIF viewer, its rows and headings, and the functions that turn
 * metadata numbers into row text. Both tables are built on first use and returned by reference,
 * and exifRowTop derives a row's position from the headings. The exiftext functions work on plain
 * values without access to the file; coded values share one lookup with a fallback text. Numbers
 * that pass through decimal, fileSize or gpsCoordinate follow the user's locale.
 */
#include "adjustments/ExifRows.h"

#include <QLocale>

#include <cmath>
#include <cstdint>

namespace pellucor {

// The position in this table is the row number. fillFromExif writes its texts by that number and
// exifHeadings gives its ranges in it, so adding or moving a row means changing both. The flag is
// true for exactly the rows that WriteParameters can store.
const std::array<ExifRowSpec, kExifRowCount>& exifRowSpecs() {
    static const std::array<ExifRowSpec, kExifRowCount> rows = {{
        {"Title :", true},
        {"Author :", true},
        {"Subject :", true},
        {"Keywords :", true},
        {"Comment :", true},
        {"Copyright :", true},
        {"UserComment :", true},
        {"Resolution :", false},
        {"Bit depth :", false},
        {"Frames :", false},
        {"Format :", false},
        {"DIP (Pixels / Inch) :", false},
        {"Orientation :", false},
        {"XResolution :", false},
        {"YResolution :", false},
        {"ExifImageWidth :", false},
        {"ExifImageHeight :", false},
        {"FlashPixVersion :", false},
        {"ColorSpace :", false},
        {"CompressedBitsPerPixel :", false},
        {"Size :", false},
        {"ImageDescription :", true},
        {"DateTime :", true},
        {"DateTimeOriginal :", true},
        {"DateTimeDigitized :", true},
        {"Created :", false},
        {"Modified :", false},
        {"Accessed :", false},
        {"Make :", true},
        {"Model :", true},
        {"ExposureTime :", false},
        {"FNumber :", false},
        {"ISOSpeed :", false},
        {"FocalLength :", false},
        {"LightSource :", false},
        {"Flash :", false},
        {"SubsecTime :", false},
        {"SubjectDistance :", false},
        {"MeteringMode :", false},
        {"SubsecTimeOriginal :", false},
        {"SubsecTimeDigitized :", false},
        {"ShutterSpeedValue :", false},
        {"ApertureValue :", false},
        {"BrightnessValue :", false},
        {"ExposureBiasValue :", false},
        {"MaxApertureValue :", false},
        {"RelatedSoundFile :", false},
        {"FocalPlaneXResolution :", false},
        {"FocalPlaneYResolution :", false},
        {"FocalPlaneResolutionUnit :", false},
        {"SensingMethod :", false},
        {"FileSource :", false},
        {"SceneType :", false},
        {"GPS Version ID :", false},
        {"GPS Datestamp :", false},
        {"GPS Altitude :", false},
        {"GPS Latitude :", false},
        {"GPS Longitude :", false},
        {"ExifVersion :", false},
        {"ExposureProgram :", false},
        {"ExposureMode:", false},
        {"Software :", true},
    }};
    return rows;
}

// First and last row of each group, both inclusive. The ranges follow one another without a gap
// from 0 to 61; exifRowTop would place a row outside them as if it came after all six groups.
const std::array<ExifHeading, 6>& exifHeadings() {
    static const std::array<ExifHeading, 6> headings = {{
        {"CopyRight Information ------------------------------", 0, 6},
        {"Image Information ----------------------------------", 7, 21},
        {"Date/Time Information  -----------------------------", 22, 27},
        {"Camera Information  --------------------------------", 28, 52},
        {"GPS Information  ------------------------------------", 53, 57},
        {"Software Information  ------------------------------", 58, 61},
    }};
    return headings;
}

// Rows are 18 apart, and each group that ends before the row adds 20 for a heading; the constant
// 20 is the space above row 0. Row 0 is at 20, row 7 at 20 + 126 + 20 = 166 and row 53 at 20 + 954
// + 80 = 1054.
int exifRowTop(int row) {
    int gap = 0;
    for (const ExifHeading& h : exifHeadings()) {
        if (row >= h.firstRow && row <= h.lastRow) break;
        gap += 20;
    }
    return 20 + 18 * row + gap;
}

namespace exiftext {

namespace {

// The first pair with a matching key wins; `otherwise` covers every value the table does not list.
QString lookup(int value, std::initializer_list<std::pair<int, const char*>> table, const char* otherwise) {
    for (const auto& [key, text] : table)
        if (key == value) return QString::fromLatin1(text);
    return QString::fromLatin1(otherwise);
}

// A whole number of any size as plain digits (no grouping, no exponent).
QString wholeNumber(double value) {
    return QString::number(value, 'f', 0);
}

} // namespace

// Uses the fewest digits that still identify the double, so 2.8 shows no trailing noise. Grouping
// is off: 4000 has no separator.
QString decimal(double value) {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', QLocale::FloatingPointShortest);
}

// Shows the time as a fraction reduced from millionths. 0.008 gives 8000/1000000 and ends as
// 1/125. 0.3 reduces to 3/10, which is below one and so becomes the nearest unit fraction, 1/3.
// 1.7 gives 17/10, and 2 gives 2/1.
QString exposureTime(double seconds) {
    // Missing or damaged values would divide by zero below.
    if (!(seconds > 0) || !std::isfinite(seconds) || seconds > 1e12) return QStringLiteral("0 sec");
    // Millionths, truncated. A value one ulp short of a whole number of millionths (1.7 is
    // 1.69999…) counts as that number; otherwise 1.7 s would show as 1699999/1000000.
    const double scaled = seconds * 1e6;
    // The limit of 1e12 seconds above keeps this near 1e18 at most, which fits 64 bits.
    std::int64_t n = std::int64_t(scaled);
    if (scaled - double(n) > 1 - 1e-6) ++n;
    std::int64_t d = 1'000'000;
    // A time below one millionth truncates to 0 and must not reach the division by n at the end.
    if (n == 0) return QStringLiteral("0 sec");
    bool changed = true;
    while (changed) {
        changed = false;
        // Divisors up to 10 are enough: d starts as 2^6 · 5^6, so a common factor can only be
        // built from 2 and 5. Each k is tried once per pass, hence the repetition until a pass
        // changes nothing.
        for (std::int64_t k = 10; k >= 2; --k) {
            if (n % k == 0 && d % k == 0) {
                n /= k;
                d /= k;
                changed = true;
            }
        }
    }
    if (n < d)
        return QStringLiteral("1/") + wholeNumber(std::nearbyint(double(d) / double(n))) +
               QStringLiteral(" sec");
    return QString::number(n) + QLatin1Char('/') + QString::number(d) + QStringLiteral(" sec");
}

// The APEX time value is a power of two: 7 gives 1/128 sec.
QString shutterSpeed(double apex) {
    return QStringLiteral("1/") + wholeNumber(std::nearbyint(std::pow(2.0, apex))) + QStringLiteral(" sec");
}

// The f-number is the square root of two raised to the APEX value, rounded to one decimal: 5 gives
// 5.657 and shows as F5.7, 4 gives F4.
QString aperture(double apex) {
    return QStringLiteral("F") + decimal(std::nearbyint(std::pow(std::sqrt(2.0), apex) * 10) / 10);
}

// Grouping is switched on here, unlike in decimal: 1536000 bytes show as 1,500.00 KB in an English
// locale.
QString fileSize(qint64 bytes) {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(double(bytes) / 1024.0, 'f', 2) + QStringLiteral(" KB");
}

// An absent tag arrives as 0 and so shows as unknown, while an unlisted code shows as other.
QString lightSource(int value) {
    return lookup(value,
                  {{0, "unknown"},
                   {1, "daylight"},
                   {2, "fluorescent"},
                   {3, "tungsten"},
                   {10, "flash"},
                   {17, "standard light A"},
                   {18, "standard light B"},
                   {19, "standard light C"},
                   {20, "D55"},
                   {21, "D65"},
                   {22, "D75"}},
                  "other");
}

QString meteringMode(int value) {
    return lookup(value,
                  {{0, "unknown"},
                   {1, "average"},
                   {2, "center weighted average"},
                   {3, "spot"},
                   {4, "multi-spot"},
                   {5, "multi-segment"},
                   {6, "partial"}},
                  "other");
}

// 0 is not listed, so an absent tag gets the fallback text; the same holds for focalPlaneUnit and
// sensingMethod.
QString exposureProgram(int value) {
    return lookup(value,
                  {{1, "means manual control"},
                   {2, "program normal"},
                   {3, "aperture priority"},
                   {4, "shutter priority"},
                   {5, "program creative (slow program)"},
                   {6, "program action (high-speed program)"},
                   {7, "portrait mode"},
                   {8, "landscape mode."}},
                  "unknow");
}

QString focalPlaneUnit(int value) {
    return lookup(value, {{1, "no-unit"}, {2, "inch"}, {3, "centimeter"}}, "unknow");
}

QString sensingMethod(int value) {
    return lookup(value, {{2, "One-chip color area sensor"}}, "Other");
}

QString exposureMode(int value) {
    return lookup(value, {{0, "Auto exposure"}, {1, "Manual exposure"}, {2, "Auto bracket"}}, "unknow");
}

// 48, 51 and 29.6 with reference N give 48.00°51.00' 29.60'' N in an English locale. An empty
// reference leaves the blank at the end.
QString gpsCoordinate(double degrees, double minutes, double seconds, const QString& reference) {
    // Fixed notation with two decimals in the user's locale; degrees, minutes and seconds marked.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    const auto fixed = [&](double v) { return locale.toString(v, 'f', 2); };
    return fixed(degrees) + QChar(0x00B0) + fixed(minutes) + QStringLiteral("' ") + fixed(seconds) +
           QStringLiteral("'' ") + reference;
}

} // namespace exiftext

} // namespace pellucor
