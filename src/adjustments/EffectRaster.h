#pragma once

// Small helpers shared by the photo effects: every effect works on QImage::Format_RGB888,
// three bytes per pixel (R, G, B), rows reached once each through scanLine.

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pellucor {

using ChannelTable = std::array<std::uint8_t, 256>;

inline std::uint8_t clampByte(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// Nearest integer, halves to even. The SSE conversion uses the default rounding mode (nearest-even)
// and stays inline, where std::lrint is a library call; out-of-range values give INT_MIN.
#if defined(__SSE2__)
inline int roundHalfEven(double v) {
    return _mm_cvtsd_si32(_mm_set_sd(v));
}
inline int roundHalfEven(float v) {
    return _mm_cvtss_si32(_mm_set_ss(v));
}
#else
inline int roundHalfEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}
inline int roundHalfEven(float v) {
    return static_cast<int>(std::nearbyint(v));
}
#endif

// The picture itself when it already is RGB888, otherwise a converted copy.
inline QImage asRgb888(const QImage& image) {
    return image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
}

// Makes the raster RGB888 in place (effects are handed 24-bit rasters; this guards other callers).
inline void ensureRgb888(QImage& image) {
    if (!image.isNull() && image.format() != QImage::Format_RGB888)
        image = image.convertToFormat(QImage::Format_RGB888);
}

// Nearest byte (halves to even), saturated to 0…255.
inline std::uint8_t toByte(float v) {
    return clampByte(roundHalfEven(v));
}

// Row conversions between bytes and floats, written so that they compile to vector code.
inline void bytesToFloats(const std::uint8_t* __restrict in, float* __restrict out, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 8; ++k)
            out[i + k] = in[i + k];
    for (; i < n; ++i)
        out[i] = in[i];
}

inline void floatsToBytes(const float* __restrict in, std::uint8_t* __restrict out, int n) {
    int i = 0;
#if defined(__SSE2__)
    // Eight at a time: round to int32, then the saturating packs clamp to 0…255.
    for (; i + 8 <= n; i += 8) {
        const __m128i low = _mm_cvtps_epi32(_mm_loadu_ps(in + i));
        const __m128i high = _mm_cvtps_epi32(_mm_loadu_ps(in + i + 4));
        const __m128i words = _mm_packs_epi32(low, high);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(words, words));
    }
#endif
    for (; i < n; ++i)
        out[i] = toByte(in[i]);
}

// out += weight · in over n floats.
inline void addScaled(float* __restrict out, const float* __restrict in, float weight, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 8; ++k)
            out[i + k] += weight * in[i + k];
    for (; i < n; ++i)
        out[i] += weight * in[i];
}

// Grey by the weights 21/71/8 (integer division by 100), as the "Grayscale" effect writes it.
inline int greyOf(int r, int g, int b) {
    return (21 * r + 71 * g + 8 * b) / 100;
}

inline void applyChannelTables(QImage& rgb, const ChannelTable& red, const ChannelTable& green,
                               const ChannelTable& blue) {
    const int w = rgb.width();
    for (int y = 0; y < rgb.height(); ++y) {
        std::uint8_t* p = rgb.scanLine(y);
        for (int x = 0; x < w; ++x, p += 3) {
            p[0] = red[p[0]];
            p[1] = green[p[1]];
            p[2] = blue[p[2]];
        }
    }
}

} // namespace pellucor
