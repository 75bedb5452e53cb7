#include "platform/CodecSupport.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>

namespace pellucor::codec {

QString pixelProblem(qint64 width, qint64 height, size_t dataBytes, qint64 pixelsPerByte) {
    if (width <= 0 || height <= 0) return QStringLiteral("the picture has no width or height");
    if (width > kMaxPixels || height > kMaxPixels || width * height > kMaxPixels)
        return QStringLiteral("the picture is too large (%1 x %2 pixels)").arg(width).arg(height);
    // 64 K pixels of slack for tiny pictures whose headers outweigh their data.
    const qint64 plausible = 65536 + qint64(dataBytes) * pixelsPerByte;
    if (width * height > plausible)
        return QStringLiteral("the file is too short for a picture of %1 x %2 pixels").arg(width).arg(height);
    return {};
}

void checkPixels(qint64 width, qint64 height, size_t dataBytes, qint64 pixelsPerByte) {
    const QString problem = pixelProblem(width, height, dataBytes, pixelsPerByte);
    if (!problem.isEmpty()) fail(problem);
}

void adviseHugePages(void* data, size_t size) {
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    const auto begin = reinterpret_cast<uintptr_t>(data);
    const uintptr_t end = begin + size;
    const uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1), last = end & ~(kHuge - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

QImage tryAllocateArgb(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull()) return image;
    // A 12-megapixel picture is 48 MB of fresh pages; touched 4 KB at a time their faults cost
    // several times the JPEG decode itself on virtual machines. Transparent huge pages cut the
    // faults 512-fold where the kernel offers them on request.
    adviseHugePages(image.bits(), size_t(image.sizeInBytes()));
    return image;
}

QImage allocateArgb(int width, int height) {
    QImage image = tryAllocateArgb(width, height);
    if (image.isNull())
        fail(QStringLiteral("not enough memory for a picture of %1 x %2 pixels").arg(width).arg(height));
    return image;
}

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN,
              "an ARGB32 pixel read as a word holds B,G,R,A from its low byte");

void argbRowToBgr(uchar* dst, const uchar* src, int width) {
    // Four pixels (16 bytes) become three words: whole-word loads and stores instead of a byte at a
    // time, since every pixel of a 24-bit file passes through here.
    int x = 0;
    for (; x + 4 <= width; x += 4, src += 16, dst += 12) {
        uint32_t p[4];
        std::memcpy(p, src, sizeof p);
        const uint32_t w[3] = {(p[0] & 0xFFFFFFu) | p[1] << 24, (p[1] >> 8 & 0xFFFFu) | p[2] << 16,
                               (p[2] >> 16 & 0xFFu) | p[3] << 8};
        std::memcpy(dst, w, sizeof w);
    }
    for (; x < width; ++x, src += 4, dst += 3) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
    }
}

double toDpi(double value, int unit) {
    if (value <= 0) return 0;
    switch (unit) {
    case 1:
        return value;
    case 2:
        return value * 2.54;
    case 3:
        return value * 0.0254;
    default:
        return 0;
    }
}

} // namespace pellucor::codec
