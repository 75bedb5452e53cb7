#pragma once

// The image data of a PNG (the zlib stream split over IDAT chunks): 8-bit RGB or RGBA rows,
// filtered the way a sample of the picture's rows compresses smallest (each row by its smallest
// sum of absolute differences, or one filter for all rows), compressed by libdeflate at several
// times zlib's speed: a large picture in bands of rows on several threads, joined into one stream.

#include <QByteArray>
#include <QImage>

#include <cstddef>

namespace pellucor::codec::png {

// Rows are compressed in bands of about this many filtered bytes, each band a run of deflate blocks
// of its own, so that several cores can compress one picture. The bands depend only on the
// picture's size, never on the number of threads: the bytes are the same for any. A band starts
// without the previous band's last 32 KiB to refer to; at 2 MiB that costs about 0.1 %.
inline constexpr size_t kPngBandBytes = size_t(2) << 20;

// picture: Format_ARGB32 or Format_RGB32. level: 0..9 (0 stores, with no filtering). threads: how
// many threads may compress at once (0: one per core). A picture of one band is one deflate run.
QByteArray imageData(const QImage& picture, bool alpha, int level, int threads = 1,
                     size_t bandBytes = kPngBandBytes);

} // namespace pellucor::codec::png
