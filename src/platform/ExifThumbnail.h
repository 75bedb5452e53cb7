#pragma once

// The EXIF block of a JPEG about to be written, brought in line with the picture it goes with:
// a new thumbnail in IFD1 and the picture's resolution and size where the block states them.

#include <QByteArray>
#include <QImage>

namespace pellucor::codec {

// Longest side of the thumbnail (a picture that is smaller keeps its size).
inline constexpr int kExifThumbnailSide = 160;

// exif: a raw EXIF block from the TIFF header on, or empty for a new block. Returns the block
// with its thumbnail replaced by a JPEG of picture (alpha ignored, as in the JPEG itself), its
// X/YResolution set to dpiX/dpiY (when > 0) and its PixelX/YDimension set to the picture's size
// where the block has those tags; always small enough for a JPEG APP1 segment when the block was.
// A block that cannot be read is returned as it is.
QByteArray exifWithFreshThumbnail(const QByteArray& exif, const QImage& picture, double dpiX, double dpiY);
// The same with the thumbnail made from a smaller picture of the same shape (such as a JPEG's
// eighth-scale picture); the sizes stated are pictureSize.
QByteArray exifWithFreshThumbnail(const QByteArray& exif, const QImage& picture, QSize pictureSize,
                                  double dpiX, double dpiY);

} // namespace pellucor::codec
