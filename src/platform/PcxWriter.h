#pragma once

// PCX (version 5) written directly, always run-length coded, resolution in dots per inch.
// - 8 bits: one plane of indices and a 256-colour palette after the picture;
// - 24 bits: three planes (red, green, blue) per row, never alpha.
// Rows are padded to an even number of bytes per plane.

#include "platform/ImageCodec.h"

#include <QByteArray>
#include <QImage>

namespace pellucor::codec::pcx {

// bitsPerPixel: 0 or 24 (three planes), or 1, 4, 8 (one plane of 8 bits with at most 2, 16 or 256
// colours of the 256-entry palette).
QByteArray encode(const QImage& picture, const EncodingParams& params, int bitsPerPixel);

} // namespace pellucor::codec::pcx
