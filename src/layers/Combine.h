#pragma once

// Per-layer combine functions. The compositor samples a run of layer pixels into a buffer and
// hands the whole run to the layer's function, so a blend mode costs one indirect call per run,
// never one per pixel.

#include <QtGlobal>

namespace pellucor {

// src: sampled layer pixels (0xAARRGGBB, straight alpha); dst: the photo pixels under them,
// combined in place; masterAlpha: the layer's opacity 0..255. The photo pixel keeps its alpha.
using CombineSpanFn = void (*)(const quint32* src, quint32* dst, int count, int masterAlpha);

// "Normal": c = (F.alpha · M) >> 8; B' = (F · c + B · (256 − c)) >> 8 per colour channel;
// B is left alone when c = 0 or F equals B exactly.
void combineNormal(const quint32* src, quint32* dst, int count, int masterAlpha);

} // namespace pellucor
