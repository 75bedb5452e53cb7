#pragma once

// JPEG over libjpeg-turbo (libjpeg API): header probe by walking the markers, decode with DCT
// scaling for size hints, encode with JFIF density and the source's EXIF, XMP and ICC blocks.

#include "platform/CodecSupport.h"
#include "platform/ImageCodec.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace pellucor::codec::jpeg {

// Reads the markers up to the frame header; throws NeedMoreData when an incomplete view ends first.
ImageInfo probe(const ByteView& in);

// Width and height from the frame header of a JPEG in memory; invalid when there is none.
QSize frameSize(const uchar* data, size_t size);

// The EXIF block (from the TIFF header on) of the APP1 segment, or empty; header walk only.
QByteArray exifBlock(const ByteView& in);

// Full decode; with a valid sizeHint the smallest DCT scale n/8 whose result covers the hint.
// reuse, when given, is a raster the picture may be written into (see ImageCodec.h's decode);
// it is null afterwards.
DecodedImage decode(const ByteView& in, QSize sizeHint, QImage* reuse = nullptr);

// The largest EXIF block one JPEG segment holds (64 KB less its identifier); encode() refuses a
// larger one. ICC profiles and Photoshop resources are split over as many segments as they need,
// an XMP packet over one segment is written as extended XMP (JpegMetadataSegments.h).
inline constexpr qsizetype kMaxExifBytes = 65533 - 6;

// Whether an XMP packet can be written (in one segment, or split as extended XMP).
bool fitsJpeg(const QByteArray& xmp);

QByteArray encode(const QImage& picture, const EncodingParams& params, const EncodeOptions& options);
// The same into out, whose memory is kept from call to call (out holds the file afterwards).
void encode(const QImage& picture, const EncodingParams& params, const EncodeOptions& options,
            QByteArray& out);

} // namespace pellucor::codec::jpeg
