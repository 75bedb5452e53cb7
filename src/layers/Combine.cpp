#include "layers/Combine.h"

namespace pellucor {

void combineNormal(const quint32* src, quint32* dst, int count, int masterAlpha) {
    for (int i = 0; i < count; ++i) {
        const quint32 f = src[i];
        const quint32 c = ((f >> 24) * static_cast<quint32>(masterAlpha)) >> 8;
        if (c == 0) continue;
        const quint32 b = dst[i];
        if (f == b) continue;
        const quint32 nc = 256 - c;
        // Red and blue in one multiply, green in another: the lanes have 8 spare bits each.
        const quint32 rb = (((f & 0x00FF00FFu) * c + (b & 0x00FF00FFu) * nc) >> 8) & 0x00FF00FFu;
        const quint32 g = (((f & 0x0000FF00u) * c + (b & 0x0000FF00u) * nc) >> 8) & 0x0000FF00u;
        dst[i] = (b & 0xFF000000u) | rb | g;
    }
}

} // namespace pellucor
