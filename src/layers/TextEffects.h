#pragma once

// The ten styles a text layer is drawn in (Effect_ID 0 to 9). Each is one function that puts the
// shadow and the glyphs of every line or cell into the target raster; the text layer's Draw does
// everything around it (placeholders, measurement, stretch, tiling, selection box, blend mode).

#include <QImage>

namespace pellucor {

class TTextLayer;

// target: the layer raster, or the tile when the layer is tiled. The layer's renderer already
// carries the stretch (ScaleX, ScaleY) and the spacing; positions come from layer.Pieces().
using TextEffectFn = void (*)(TTextLayer& layer, QImage& target);

inline constexpr int kTextEffectCount = 10;

// Effect 0, plain: for each line or cell, the shadow in scolor at (x + Shadow, y + Shadow) when
// Shadow is not 0, then the text in Color at (x, y).
void DrawTextPlain(TTextLayer& layer, QImage& target);

// The function of effect id; ids without one (out of range, or not filled in) draw plain.
TextEffectFn TextEffect(int id);

} // namespace pellucor
