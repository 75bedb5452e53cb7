#pragma once

// The two-layer composite of the photo effects: a top layer (a copy of the photo, a solid colour
// or a texture) laid over the photo at the origin, merged per channel with a blend mode and then
// mixed with the base by an opacity T in 0…255. All rasters are QImage::Format_RGB888.
// Every composite goes through a table of results, cheaper than evaluating the blend per pixel.

#include <QImage>

#include <array>
#include <cstdint>
#include <vector>

namespace pellucor {

// a is the top layer's channel value, b the base's (both 0…255).
enum class EffectBlend {
    Multiply,   // (a·b) >> 8
    Screen,     // 255 − (255−a)(255−b)/255, truncated
    Difference, // |b − a|
    Minimum,    // min(a, b)
    Overlay,    // b ≥ 128: 255 − ((255−a)(255−b) >> 7); else (a·b) >> 7
    SoftLight, // s = a/255, d = b/255: s ≥ ½: √d(2s−1) + 2d(1−s); else d²(1−2s) + 2sd; ×255 truncated
    Crossfade,  // m = ab div 256, s = 255 − (255−a)(255−b) div 256, m + ((s−m)·b >> 8)
    ColorDodge, // a = 255: 255; else min(255, 256b div (255−a))
    ColorBurn,  // a = 0: 0; else max(0, 255 − 256(255−b) div a)
};

// The blend value x for one channel, clamped to 0…255.
int effectBlendValue(EffectBlend blend, int a, int b);

// b + ((x − b)·T) >> 8 with an arithmetic shift, i.e. rounded towards minus infinity:
// equal to (x·T + b·(256 − T)) >> 8, so T = 255 never quite reaches x from below.
constexpr int effectOpacityMix(int b, int x, int opacity) {
    return b + (((x - b) * opacity) >> 8);
}

// The mixed result of every (a, b) pair at index a·256 + b, for laying a picture over the photo.
std::vector<std::uint8_t> effectBlendTable(EffectBlend blend, int opacity);

// Whole-raster composites; opacity is clamped to 0…255.
void compositeSelf(QImage& photo, EffectBlend blend, int opacity);
void compositeSolid(QImage& photo, int red, int green, int blue, EffectBlend blend, int opacity);

} // namespace pellucor
