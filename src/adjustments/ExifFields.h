#pragma once

// Between the EXIF viewer's rows and the photo's metadata: the value texts of all 62 rows read
// from a file, and the edited rows written into EXIF data with the row -> tag mapping
//   0 XPTitle, 1 XPAuthor and Artist, 2 XPSubject, 3 XPKeywords, 4 XPComment, 5 Copyright,
//   6 UserComment (character code UNICODE), 21 ImageDescription, 22 DateTime,
//   23 DateTimeOriginal, 24 DateTimeDigitized, 28 Make, 29 Model, 61 Software.
// The XP tags hold UCS-2 little-endian text (Windows convention, in either TIFF byte order);
// the ASCII tags hold UTF-8.

#include "adjustments/ExifRows.h"

#include <QString>

#include <array>

namespace Exiv2 {
class ExifData;
}

namespace pellucor {

struct ExifRowValues {
    std::array<QString, kExifRowCount> text;
    bool hasExif = false; // the file carries EXIF data that could be read
};

// Every row's value for the file at path, from the picture header, the metadata and the file
// system; the picture itself is not decoded. Never throws: a field the file does not carry, or
// metadata that cannot be read, gives an empty text or zero, and the file-system rows are filled
// whatever the content.
ExifRowValues readExifRowValues(const QString& path);

// Writes the edited rows into data. An edit whose text is empty removes the row's tags. Rows
// that are not editable are ignored.
void WriteParameters(Exiv2::ExifData& data, const ExifEdits& edits);

} // namespace pellucor
