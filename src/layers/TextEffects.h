#pragma once

// The ten styles a text layer is drawn in (Effect_ID 0 to 9). Each is one function that puts the
// shadow and the glyphs of every line or cell into the target raster; the text layer's Draw does
// everything around it (placeholders, measurement, stretch, tiling, selection box, blend mode).

#include <QImage>
#include <QSize>

#include <cstdint>

namespace pellucor {

class TTextLayer;
using TColor32 = std::uint32_t;

// target: the layer raster, or the tile when the layer is tiled. The layer's renderer already
// carries the stretch (ScaleX, ScaleY) and the spacing; positions come from layer.Pieces().
using TextEffectFn = void (*)(TTextLayer& layer, QImage& target);

inline constexpr int kTextEffectCount = 10;

// "Shadow plain" below: when Shadow is not 0, the string in scolor at (x + Shadow, y + Shadow).

// Effect 0, plain: for each line or cell, the shadow, then the text in Color at (x, y).
void DrawTextPlain(TTextLayer& layer, QImage& target);
// Effect 1, outline: filled in Color and edged in Color_line, Line_Width wide; the shadow is the
// same shape all in scolor.
void DrawTextOutline(TTextLayer& layer, QImage& target);
// Effect 2, glow: four widening translucent strokes in Color, blurred three times over the whole
// target, then the text in Color (left opaque) edged in white.
void DrawTextGlow(TTextLayer& layer, QImage& target);
// Effect 3, texture: glyphs filled with a picture squeezed to one line's height.
void DrawTextTexture(TTextLayer& layer, QImage& target);
// Effect 4, multicolour: characters in Colors[0], [1], [2], [3], [0], … in turn.
void DrawTextMulticolour(TTextLayer& layer, QImage& target);
// Effect 5, gradient: glyphs filled with one linear gradient spanning the whole target.
void DrawTextGradient(TTextLayer& layer, QImage& target);
// Effect 6, hollow: only the edges, in Color, Line_Width wide.
void DrawTextHollow(TTextLayer& layer, QImage& target);
// Effect 7, chalk: edges in Color and glyphs filled with stripes of Color.
void DrawTextChalk(TTextLayer& layer, QImage& target);
// Effect 8, 3D: the face in Color lifted off an extrusion of D3D_Depth steps (no shadow).
void DrawText3D(TTextLayer& layer, QImage& target);
// Effect 9, burst: a random starburst, cloud or rounded rectangle behind plain text (Burst.cpp).
void DrawTextBurst(TTextLayer& layer, QImage& target);

// The function of effect id; ids out of range draw plain.
TextEffectFn TextEffect(int id);

// Building blocks of the effects, with exact integer rules.

// Replaces, in place, each pixel by the channel-wise sum of its upper, lower, left and right
// neighbours shifted right by 2, visiting rows from the top and each row from the left (so the
// upper and left neighbours are already replaced). Alpha included; outside the raster counts as 0.
// image must be Format_ARGB32.
void FourNeighbourAverage(QImage& image);

// A size raster of the linear gradient, every channel trunc((1 − t)·a + t·b): Direction 0 runs
// t = x / width from a = Gradient2 at the left towards b = Gradient1; Direction 1 runs
// t = y / height from a = Gradient1 at the top towards b = Gradient2.
QImage GradientRaster(QSize size, TColor32 Gradient1, TColor32 Gradient2, int Direction);

// The chalk stripe tile: side s = 3 × Line_Width, transparent ($00FFFFFF), with a line of width
// Line_Width in colour through its centre, turned by chalk_angle × 45 degrees (lower end towards
// the right). Only the part within visible is made: a larger tile is never seen repeated.
QImage ChalkTile(std::int64_t Line_Width, int chalk_angle, TColor32 colour, QSize visible);

// The texture picture of the texture effect: the built-in picture "F" + TextureID, the file
// TextureFile, or the layer's Src when TextureFile is "Load". A picture that cannot be had is
// transparent 10 × 10.
QImage LoadTexture(const TTextLayer& layer);

// The texture tile: picture stretched (nearest neighbour) to height rows and a width keeping its
// aspect, round(height × width / height). Only the part within visible is made.
QImage TextureTile(const QImage& picture, int height, QSize visible);

} // namespace pellucor
