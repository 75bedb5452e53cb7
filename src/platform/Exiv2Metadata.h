#pragma once

// EXIF, XMP and ICC blocks of the formats whose metadata ImageMagick does not hand over as
// blocks (TIFF keeps EXIF in its own directory structure; PSD, JPEG 2000 and camera raw in
// containers of their own), read with Exiv2.

#include "platform/CodecSupport.h"

#include <QByteArray>

namespace pellucor::codec::exiv2 {

struct Blocks {
    QByteArray exif; // from the TIFF header on, image-structure tags left out
    QByteArray xmp;
    QByteArray icc;
};

// Never throws: a file whose metadata Exiv2 cannot read simply has none here; the picture does
// not depend on it.
Blocks read(const ByteView& in);

} // namespace pellucor::codec::exiv2
