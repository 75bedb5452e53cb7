#pragma once

// The 62 rows of the EXIF viewer: their labels, the six headings over them, which rows the user
// may edit, and how each kind of EXIF value is written as text. Pure data and formatting; the
// reading lives in ExifFields, the state of a showing in ExifView.

#include <QString>

#include <array>
#include <map>

namespace pellucor {

inline constexpr int kExifRowCount = 62;
// Rows 0 to this one are shown for every file; the rest up to the last row only for files with
// EXIF data or a ".jpg" name. The last row (software) is always shown.
inline constexpr int kExifAlwaysShownLastRow = 8;

// Rows with a meaning of their own in the code (the others are reached through the table).
namespace exifrow {
inline constexpr int Title = 0, Author = 1, Subject = 2, Keywords = 3, Comment = 4, Copyright = 5,
                     UserComment = 6, Resolution = 7, BitDepth = 8, Frames = 9, Format = 10, Dpi = 11,
                     Size = 20, ImageDescription = 21, DateTime = 22, DateTimeOriginal = 23,
                     DateTimeDigitized = 24, Created = 25, Modified = 26, Accessed = 27, Make = 28,
                     Model = 29, ExposureTime = 30, Software = 61;
}

struct ExifRowSpec {
    const char* label;
    bool editable;
};

struct ExifHeading {
    const char* text;
    int firstRow;
    int lastRow;
};

const std::array<ExifRowSpec, kExifRowCount>& exifRowSpecs();
const std::array<ExifHeading, 6>& exifHeadings();

inline QString exifRowLabel(int row) {
    return QString::fromLatin1(exifRowSpecs().at(size_t(row)).label);
}
inline bool isExifRowEditable(int row) {
    return row >= 0 && row < kExifRowCount && exifRowSpecs()[size_t(row)].editable;
}

// Top of a row in the scrolling box, in pixels: 18 per row plus 20 per heading above it.
int exifRowTop(int row);

// The second entry of every editable row.
inline const QString& exifClickToInput() {
    static const QString text = QStringLiteral("Click to input");
    return text;
}

// Edited rows and their typed texts, keyed by row; only editable rows belong here.
using ExifEdits = std::map<int, QString>;

// Value texts. Decimals use the user's locale (QLocale()), shortest form, no grouping.
namespace exiftext {

QString decimal(double value);
// Exposure time in seconds as a reduced fraction of millionths: "1/250 sec", "5/2 sec".
QString exposureTime(double seconds);
// "1/" round(2^apex) " sec".
QString shutterSpeed(double apex);
// "F" round(√2^apex × 10) / 10.
QString aperture(double apex);
// Bytes / 1024 as "#,##0.00" with the locale's separators, then " KB".
QString fileSize(qint64 bytes);
QString lightSource(int value);
QString meteringMode(int value);
QString exposureProgram(int value);
QString focalPlaneUnit(int value);
QString sensingMethod(int value);
QString exposureMode(int value);
// Degrees, minutes, seconds and the reference letter of a GPS coordinate.
QString gpsCoordinate(double degrees, double minutes, double seconds, const QString& reference);

} // namespace exiftext

} // namespace pellucor
