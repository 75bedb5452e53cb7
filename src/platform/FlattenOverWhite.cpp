/*
 * Composites a picture over white in place, pixel by pixel, after bringing it to straight 32-bit
 * ARGB; opaque pixels are skipped because blending would not change them.
 */
#include "platform/FlattenOverWhite.h"

#include "platform/CodecSupport.h"

namespace pellucor::codec {

QImage flattenOverWhite(const QImage& argb) {
    QImage out = argb.format() == QImage::Format_ARGB32 ? argb : argb.convertToFormat(QImage::Format_ARGB32);
    if (out.isNull()) fail(QStringLiteral("not enough memory to convert the picture"));
    const int w = out.width();
    for (int y = 0; y < out.height(); ++y) {
        auto* px = reinterpret_cast<quint32*>(out.scanLine(y)); // detaches once, on the first row
        for (int x = 0; x < w; ++x) {
            const quint32 p = px[x];
            const quint32 a = p >> 24;
            if (a == 255) continue;
            const quint32 white = 255 * (255 - a);
            auto mix = [&](int shift) {
                const quint32 v = ((p >> shift) & 0xFF) * a + white + 128; // round(v / 255), exactly
                // Divides by 255 without a division: black at alpha 128 gives v = 32385 + 128 =
                // 32513, then (32513 + 127) >> 8 = 127.
                return (v + (v >> 8)) >> 8;
            };
            px[x] = 0xFF000000u | mix(16) << 16 | mix(8) << 8 | mix(0);
        }
    }
    return out;
}

} // namespace pellucor::codec
