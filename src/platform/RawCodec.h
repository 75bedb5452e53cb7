#pragma once

// Camera raw (.crw, .raw and the TIFF-structured raws behind them) over LibRaw (libraw_r).

#include "platform/CodecSupport.h"
#include "platform/ImageCodec.h"

namespace pellucor::codec::raw {

ImageInfo probe(const ByteView& in);

// Demosaiced, camera white balance, sRGB, 8 bits per channel.
DecodedImage decode(const ByteView& in);

} // namespace pellucor::codec::raw
