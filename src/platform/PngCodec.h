#pragma once

// PNG over libpng: header probe by walking the chunks, decode to ARGB32 with tRNS as alpha,
// encode with pHYs, iCCP, eXIf and XMP.

#include "platform/CodecSupport.h"
#include "platform/ImageCodec.h"

namespace pellucor::codec::png {

// Reads IHDR and the chunks before the first IDAT; throws NeedMoreData when an incomplete view
// ends first.
ImageInfo probe(const ByteView& in);

DecodedImage decode(const ByteView& in);

QByteArray encode(const QImage& picture, bool alpha, const EncodingParams& params,
                  const EncodeOptions& options);

} // namespace pellucor::codec::png
