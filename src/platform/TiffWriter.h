#pragma once

// TIFF written with libtiff into memory: one picture, rows from the top in strips.
// - 24 bits: RGB; 32 bits (alpha of the plain form, or asked for): RGBA with unassociated
//   (straight) alpha;
// - 8 (or 4) bits: a palette of 256 (or 16) colours;
// - 1 bit: black and white, 0 is black.
// Compression none, LZW or deflate (with horizontal differencing on 8-bit samples), or JPEG at
// the given quality (RGB stored as YCbCr; palette and black-and-white pictures are written as
// RGB for it, since JPEG codes only 8-bit samples). Resolution in dots per inch; ICC profile.

#include "platform/ByteSink.h"
#include "platform/ImageCodec.h"

#include <QImage>

namespace pellucor::codec::tiff {

// The file goes to sink as libtiff writes its strips.
void encode(const QImage& picture, bool alpha, const EncodingParams& params, int bitsPerPixel,
            EncodeOptions::TiffCompression compression, int jpegQuality, ByteSink& sink);

} // namespace pellucor::codec::tiff
