#include "platform/MagickCodec.h"

namespace pellucor::codec::magick {
ImageInfo probe(const ByteView&, ImageFormat) { fail(QStringLiteral("not read yet")); }
DecodedImage decode(const ByteView&, ImageFormat) { fail(QStringLiteral("not read yet")); }
QByteArray encode(const QImage&, bool, const EncodingParams&, ImageFormat) { fail(QStringLiteral("not written yet")); }
} // namespace pellucor::codec::magick
