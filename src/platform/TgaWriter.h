#pragma once

// TGA written directly, rows from the top (origin upper left), no image ID and no footer.
// - 24 or 32 bits of true colour (32: 8 bits of straight alpha);
// - 8 bits with a colour map of 256 entries of 24 bits;
// - 1 bit is written as 8-bit grey holding only black and white (TGA has no 1-bit form).
// Run-length packets, when asked for, never cross the end of a row.

#include "platform/ByteSink.h"
#include "platform/ImageCodec.h"

#include <QImage>

namespace pellucor::codec::tga {

// bitsPerPixel: 0 (24, or 32 with alpha), 1, 4 or 8 (colour-mapped), 24 or 32. The file goes to
// sink in blocks as its rows are made.
void encode(const QImage& picture, bool alpha, int bitsPerPixel, bool rle, ByteSink& sink);

} // namespace pellucor::codec::tga
