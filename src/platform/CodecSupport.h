#pragma once

// Shared pieces of the codec layer: the input byte view, size checks before allocating, and the
// one way a codec reports a failure (pellucor::Error with the reason; the facade adds the file).

#include "platform/Error.h"
#include "platform/ImageCodec.h"

#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace pellucor::codec {

// The bytes of one file. complete is false when only the head of a longer file was read
// (probing); a parser that runs past the end of an incomplete view throws NeedMoreData.
struct ByteView {
    const uchar* data = nullptr;
    size_t size = 0;
    bool complete = true;
};

struct NeedMoreData {};

[[noreturn]] inline void fail(const QString& reason) {
    throw Error(reason);
}

// Largest decoded picture per input byte that a well-formed file of the format can reach (the
// best case of its compression, with margin). A header that declares more pixels than its data
// could describe is refused before anything is allocated.
namespace ratio {
inline constexpr qint64 kJpeg = 1024; // >= 2 bits per 8x8 block even with 1-bit Huffman codes
inline constexpr qint64 kPng = 8300;  // deflate 1032:1 on 1-bit rows
inline constexpr qint64 kGif = 4096;  // 12-bit LZW codes of at most 4096 pixels
inline constexpr qint64 kRle = 1024;  // run-length coders (TGA, PCX, BMP RLE, PackBits)
inline constexpr qint64 kAny = 8300;  // formats with deflate or wavelet coding (TIFF, JPEG 2000)
} // namespace ratio

// Why width x height cannot be decoded, or empty when it can (for code that must not throw).
QString pixelProblem(qint64 width, qint64 height, size_t dataBytes, qint64 pixelsPerByte);

// Throws unless width x height is positive, within kMaxPixels, and plausible for dataBytes.
void checkPixels(qint64 width, qint64 height, size_t dataBytes, qint64 pixelsPerByte);

// Asks the kernel to back the whole 2 MB pages inside [data, data + size) with huge pages, so
// that fresh memory about to be written whole faults in 512 times less often (where offered).
void adviseHugePages(void* data, size_t size);

// A Format_ARGB32 picture, or an Error when the memory is not there.
QImage allocateArgb(int width, int height);

// The same without throwing (a null picture when the memory is not there), for code between
// setjmp and longjmp.
QImage tryAllocateArgb(int width, int height);

// One row of Format_ARGB32 pixels as B,G,R byte triples (BMP's and TGA's 24-bit order).
void argbRowToBgr(uchar* dst, const uchar* src, int width);

// Pixels per inch from a resolution in the given unit (1 inch, 2 centimetre, 3 metre).
double toDpi(double value, int unit);

} // namespace pellucor::codec
