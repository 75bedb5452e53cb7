#pragma once

// The long tail of formats over ImageMagick 6 (Magick++): BMP, TGA, TIFF, PSD, PCX, ICO, CUR,
// WBMP and JPEG 2000 on input; ICO on output (BMP, TGA, TIFF and PCX have writers of their
// own). ImageMagick only ever sees a coder our own sniffing chose, under resource limits set once.

#include "platform/CodecSupport.h"
#include "platform/ImageCodec.h"

namespace pellucor::codec::magick {

ImageInfo probe(const ByteView& in, ImageFormat format);

DecodedImage decode(const ByteView& in, ImageFormat format);

// ICO only. options: bitsPerPixel, icoSize and the transparent colour.
QByteArray encode(const QImage& picture, bool alpha, const EncodingParams& params, ImageFormat format,
                  const EncodeOptions& options = {});

} // namespace pellucor::codec::magick
