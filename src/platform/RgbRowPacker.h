#pragma once

#include <QtGlobal>

namespace pellucor::codec {

// One row of a Format_ARGB32 picture (B, G, R, A in memory) in the byte order PNG and TIFF store:
// R, G, B and, with alpha, A.
inline void packRgbRow(const uchar* argb, int width, bool alpha, uchar* out) {
    if (alpha) {
        for (int x = 0; x < width; ++x, argb += 4, out += 4) {
            out[0] = argb[2];
            out[1] = argb[1];
            out[2] = argb[0];
            out[3] = argb[3];
        }
    } else {
        for (int x = 0; x < width; ++x, argb += 4, out += 3) {
            out[0] = argb[2];
            out[1] = argb[1];
            out[2] = argb[0];
        }
    }
}

} // namespace pellucor::codec
