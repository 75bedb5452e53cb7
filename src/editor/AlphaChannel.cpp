/*
 * Takes alpha out of 32-bit pixels, and puts alpha or colour back in, by shifting and masking each
 * pixel as 0xAARRGGBB. Rows are fetched one by one through scanLine(), since QImage may pad them.
 */
#include "editor/AlphaChannel.h"

namespace pellucor {

QImage alphaMask(const QImage& argb) {
    QImage mask(argb.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* in = reinterpret_cast<const quint32*>(argb.constScanLine(y));
        uchar* out = mask.scanLine(y);
        for (int x = 0, xEnd = argb.width(); x < xEnd; ++x)
            out[x] = static_cast<uchar>(in[x] >> 24);
    }
    return mask;
}

void applyAlphaMask(QImage& argb, const QImage& mask) {
    const int w = argb.width();
    for (int y = 0; y < argb.height(); ++y) {
        auto* px = reinterpret_cast<quint32*>(argb.scanLine(y));
        if (mask.isNull()) {
            for (int x = 0; x < w; ++x)
                px[x] |= 0xFF000000u;
            continue;
        }
        // The mask is read over argb's width and height without a check, so it must not be
        // smaller.
        const uchar* a = mask.constScanLine(y);
        for (int x = 0; x < w; ++x)
            px[x] = (px[x] & 0x00FFFFFFu) | (static_cast<quint32>(a[x]) << 24);
    }
}

void copyColour(QImage& argb, const QImage& rgb888) {
    for (int y = 0; y < argb.height(); ++y) {
        auto* px = reinterpret_cast<quint32*>(argb.scanLine(y));
        const uchar* in = rgb888.constScanLine(y);
        // RGB888 has three bytes per pixel, hence the step of 3. Bytes 10, 20, 30 (hex) under
        // alpha 80 give 0x80102030.
        for (int x = 0, xEnd = argb.width(); x < xEnd; ++x, in += 3)
            px[x] = (px[x] & 0xFF000000u) | (quint32{in[0]} << 16) | (quint32{in[1]} << 8) | in[2];
    }
}

} // namespace pellucor
