#pragma once

// Uncompressed 32-bit BMP read directly: ImageMagick takes the fourth byte of a BI_RGB pixel
// for padding, while the files written for their alpha (layer pictures, icons' big brothers)
// keep straight alpha there. Every other BMP goes through ImageMagick.

#include "platform/CodecSupport.h"
#include "platform/ImageCodec.h"

namespace pellucor::codec::bmp {

// True for a BMP with 1 plane, 32 bits per pixel and no compression (BI_RGB, or BI_BITFIELDS
// with the masks of B,G,R,A bytes).
bool isPlain32(const ByteView& in);

// For such a file: the fourth bytes are alpha unless every one of them is 0 (an old writer's
// padding), or the header's alpha mask is 0.
ImageInfo probe(const ByteView& in);
DecodedImage decode(const ByteView& in);

} // namespace pellucor::codec::bmp
