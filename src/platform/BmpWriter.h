#pragma once

// BMP written directly: bottom-up rows, uncompressed.
// - 24 bits: the classic 40-byte header;
// - 32 bits (alpha of the plain form, or asked for): a version 5 header with the masks of
//   B,G,R,A bytes, straight alpha;
// - 1, 4, 8 bits: a colour table of exactly 2, 16 or 256 entries (padded with black).
// Resolution in pixels per metre; an ICC profile is embedded behind a version 5 header.

#include "platform/ByteSink.h"
#include "platform/ImageCodec.h"

#include <QImage>

namespace pellucor::codec::bmp {

// bitsPerPixel: 0 (24, or 32 with alpha), 1, 4, 8, 24 or 32. The file goes to sink in blocks as
// its rows are made, so no file-sized array is filled first.
void encode(const QImage& picture, bool alpha, const EncodingParams& params, int bitsPerPixel,
            ByteSink& sink);

} // namespace pellucor::codec::bmp
