#pragma once

// Writing the EXIF viewer's edited rows: into a JPEG file in place, or into the raw EXIF block
// of a picture about to be encoded (the batch's JPEG outputs).

#include "adjustments/ExifRows.h"

#include <QByteArray>
#include <QString>

namespace pellucor {

// Writes the edited rows into the EXIF data of the JPEG file at path. Only the metadata segments
// change; the compressed picture is copied byte for byte. The new file is written whole to a
// temporary file in the same folder and renamed over the old one, so a failure at any point
// leaves the photo as it was. Nothing is written when edits is empty. Throws pellucor::Error
// naming the file and the reason (not a JPEG file, unreadable metadata, cannot write).
void writeExifEditsInPlace(const QString& path, const ExifEdits& edits);

// exifBlock is a raw EXIF block starting at the TIFF header ("II*\0" / "MM\0*"), as held by
// EncodingParams::exif. Returns the block with the edited rows written in, in the block's own
// byte order, ready for a JPEG APP1 segment; an empty block gives a new block that holds only the
// edits, and empty edits give the block unchanged. Throws pellucor::Error when the block cannot
// be read.
QByteArray applyExifEdits(const QByteArray& exifBlock, const ExifEdits& edits);

} // namespace pellucor
