#pragma once

// The long tail of formats over ImageMagick 6 (Magick++): BMP, TGA, TIFF, PSD, PCX, ICO, CUR,
// WBMP and JPEG 2000 on input; BMP, TGA, TIFF, PCX and ICO on output. ImageMagick only
// ever sees a coder our own sniffing chose, under resource limits set once.

#include "platform/CodecSupport.h"
#include "platform/ImageCodec.h"

namespace pellucor::codec::magick {

ImageInfo probe(const ByteView& in, ImageFormat format);

DecodedImage decode(const ByteView& in, ImageFormat format);

// options: bitsPerPixel, tgaRle, tiffCompression, icoSize and the transparent colour (ICO).
QByteArray encode(const QImage& picture, bool alpha, const EncodingParams& params, ImageFormat format,
                  const EncodeOptions& options = {});

} // namespace pellucor::codec::magick
