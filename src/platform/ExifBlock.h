#pragma once

// A small reader of the EXIF block (TIFF structure, CIPA DC-008): resolution and orientation
// from IFD0 and the place of the JPEG thumbnail from IFD1. Header-speed, no allocation; every
// offset is checked against the block, and a damaged block just yields fewer facts.

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>

namespace pellucor::codec {

struct ExifFacts {
    bool valid = false; // the block starts with a TIFF header and IFD0 could be read
    double xResolution = 0;
    double yResolution = 0;
    int resolutionUnit = 2;        // 2 inch, 3 centimetre (TIFF tag 296 default)
    int orientation = 1;           // TIFF tag 274: 1 upright, 2..8 mirrored and/or turned
    size_t orientationValueAt = 0; // where the SHORT value of that tag sits in the block; 0 when none
    // Dots per inch from the resolution and its unit; 0 when the block does not say.
    double dpiX() const { return dpi(xResolution); }
    double dpiY() const { return dpi(yResolution); }
    size_t thumbnailOffset = 0; // of the JPEG thumbnail within the block; 0 when none
    size_t thumbnailLength = 0;

private:
    double dpi(double resolution) const {
        return resolution <= 0       ? 0
               : resolutionUnit == 2 ? resolution
               : resolutionUnit == 3 ? resolution * 2.54
                                     : 0;
    }
};

ExifFacts readExifFacts(const uchar* block, size_t size);

// Sets the Orientation tag of exif to 1 (upright) in place, when it says otherwise: every other
// byte stays as it was, so maker notes that point into the block by absolute offsets survive.
// Returns whether the block changed.
bool markUpright(QByteArray& exif);

} // namespace pellucor::codec
