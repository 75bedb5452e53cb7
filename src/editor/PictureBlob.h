#pragma once

// Pictures embedded in template files and undo snapshots: an int32 byte count followed by a zlib
// stream (RFC 1950) whose content is a 32-bit top-down BMP (54-byte header, then blue, green,
// red, alpha per pixel).

#include <QByteArray>
#include <QImage>

namespace pellucor {

// The 32-bit BMP image of an ARGB32 picture, rows from the top (negative height).
QByteArray encodeBmp32(const QImage& picture);

// A BMP image as held in a blob: "BM" with 1 plane, 32 bits and no compression is read directly
// (a positive height means bottom-up rows); anything else goes to the general decoder. Throws
// pellucor::Error.
QImage decodeBmp32(const QByteArray& bytes);

// Appends the blob of picture to out.
void appendPictureBlob(QByteArray& out, const QImage& picture);

// Reads one blob at pos, advancing pos past it. The count is checked against the bytes that
// remain and the inflated size against the pixel cap before anything is allocated. Throws
// pellucor::Error.
QImage readPictureBlob(const QByteArray& data, qsizetype& pos);

// The pixel size of the blob at pos from its header alone, advancing pos past it: only the BMP
// header is inflated (a picture in another format: at most its first megabyte). Throws
// pellucor::Error for a damaged blob or a header that names no size.
QSize readPictureBlobSize(const QByteArray& data, qsizetype& pos);

// Bytes a template picture of size pixels takes while it is read and held: the inflated file, the
// decoded picture, and the layer's kept copy, working copy and raster.
qint64 templatePictureNeed(QSize pixels);

} // namespace pellucor
