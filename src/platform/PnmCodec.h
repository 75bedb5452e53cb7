#pragma once

// The portable anymap family read directly: PBM, PGM and PPM in their ASCII (P1 to P3) and
// binary (P4 to P6) forms, and PAM (P7) with or without alpha. ImageMagick's reader of these
// loses memory on every file, and the formats are small enough to read exactly here.

#include "platform/CodecSupport.h"
#include "platform/ImageCodec.h"

namespace pellucor::codec::pnm {

ImageInfo probe(const ByteView& in);

// The first picture of the file; samples scaled from 0..maxval to 0..255 with rounding.
DecodedImage decode(const ByteView& in);

} // namespace pellucor::codec::pnm
