#include "platform/MagickCodec.h"

#include "platform/ModuleEntries.h"

// ImageMagick and its libraries live in the program's magick module, opened by the first picture
// that needs them.

namespace pellucor::codec::magick {

ImageInfo probe(const ByteView& in, ImageFormat format) {
    return magickModule().probe(in, format);
}

DecodedImage decode(const ByteView& in, ImageFormat format) {
    return magickModule().decode(in, format);
}

QByteArray encode(const QImage& picture, bool alpha, const EncodingParams& params, ImageFormat format,
                  const EncodeOptions& options) {
    return magickModule().encode(picture, alpha, params, format, options);
}

} // namespace pellucor::codec::magick
