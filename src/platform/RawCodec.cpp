#include "platform/RawCodec.h"

namespace pellucor::codec::raw {
ImageInfo probe(const ByteView&) { fail(QStringLiteral("RAW is not read yet")); }
DecodedImage decode(const ByteView&) { fail(QStringLiteral("RAW is not read yet")); }
} // namespace pellucor::codec::raw
