#pragma once

// The 28 blend modes a text or image layer combines with the photo by. Ids 0 to 26 are span
// combine functions the compositor calls once per run of covered pixels; id 27, "Emboss", combines
// as "Normal" after a relief filter on the layer raster. This table is the one list the engine and
// the properties windows read.

#include "layers/Combine.h"

#include <QStringList>

#include <array>
#include <cstdint>

namespace pellucor {

class TLayer;

inline constexpr int kBlendModeCount = 28;
inline constexpr int kBlendNormal = 0;
inline constexpr int kBlendGlow = 18;
inline constexpr int kBlendLightness = 26;
inline constexpr int kBlendEmboss = 27;

struct BlendMode {
    int id;
    const char* name;      // shown in the drop-down boxes, used exactly
    CombineSpanFn combine; // "Emboss" combines as "Normal"
};

// In id order, "Emboss" last.
const std::array<BlendMode, kBlendModeCount>& blendModes();
QStringList blendModeNames();

// The span function of id: ids 0..26 their own, anything else "Normal" (ids above 26 are
// "Emboss", which combines as "Normal"; a negative id from a damaged template gets "Normal" too).
CombineSpanFn blendCombine(int id);

// Makes the layer raster combine by layer.BlendModeID. Ids above 26 install "Normal", store the
// emboss kernel into layer.z and layer.ray, and run the relief filter over the raster. Tells the
// view that the raster changed.
void InstallBlendMode(TLayer& layer);

// round(√n) for n in 0..65535, built once.
const std::array<std::uint16_t, 65536>& roundSqrtTable();

// ids 1..26, one per mode; combineNormal (Combine.h) is id 0. Each: c = (F.alpha · M) >> 8, the
// photo left alone when c = 0, B' = B + ((c · (X − B)) >> 8) per colour channel (Glow: its own
// mix), the photo's alpha kept.
void combineMultiply(const quint32* src, quint32* dst, int count, int masterAlpha);
void combineScreen(const quint32* src, quint32* dst, int count, int masterAlpha);
void combineOverlay(const quint32* src, quint32* dst, int count, int masterAlpha);
void combineReflect(const quint32* src, quint32* dst, int count, int masterAlpha);
void combineSoftLight(const quint32* src, quint32* dst, int count, int masterAlpha);
void combineBrightLight(const quint32* src, quint32* dst, int count, int masterAlpha);
void combineHardLight(const quint32* src, quint32* dst, int count, int masterAlpha);
void combineColorDodge(const quint32* src, quint32* dst, int count, int masterAlpha);
void combineColorBurn(const quint32* src, quint32* dst, int count, int masterAlpha);
void combineLighten(const quint32* src, quint32* dst, int count, int masterAlpha);
void combineDarken(const quint32* src, quint32* dst, int count, int masterAlpha);
void combineAdditive(const quint32* src, quint32* dst, int count, int masterAlpha);
void combineSubtractive(const quint32* src, quint32* dst, int count, int masterAlpha);
void combineAverage(const quint32* src, quint32* dst, int count, int masterAlpha);
void combineDifference(const quint32* src, quint32* dst, int count, int masterAlpha);
void combineExclusion(const quint32* src, quint32* dst, int count, int masterAlpha);
void combineNegation(const quint32* src, quint32* dst, int count, int masterAlpha);
void combineGlow(const quint32* src, quint32* dst, int count, int masterAlpha);
void combineHeat(const quint32* src, quint32* dst, int count, int masterAlpha);
void combineFreeze(const quint32* src, quint32* dst, int count, int masterAlpha);
void combineRed(const quint32* src, quint32* dst, int count, int masterAlpha);
void combineGreen(const quint32* src, quint32* dst, int count, int masterAlpha);
void combineBlue(const quint32* src, quint32* dst, int count, int masterAlpha);
void combineHue(const quint32* src, quint32* dst, int count, int masterAlpha);
void combineSaturation(const quint32* src, quint32* dst, int count, int masterAlpha);
void combineLightness(const quint32* src, quint32* dst, int count, int masterAlpha);

} // namespace pellucor
