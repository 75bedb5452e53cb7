#include "platform/GifCodec.h"

namespace pellucor::codec::gif {
ImageInfo probe(const ByteView&) { fail(QStringLiteral("GIF is not read yet")); }
DecodedImage decode(const ByteView&) { fail(QStringLiteral("GIF is not read yet")); }
GifAnimation decodeFrames(const ByteView&) { fail(QStringLiteral("GIF is not read yet")); }
QByteArray encode(const QImage&, bool) { fail(QStringLiteral("GIF is not written yet")); }
} // namespace pellucor::codec::gif
