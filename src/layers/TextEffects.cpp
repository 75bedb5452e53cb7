/*
 * Turns an effect number into its drawing function through a fixed table, and supplies the plain
 * style that is also the fallback.
 */
#include "layers/TextEffects.h"

#include "layers/TTextLayer.h"
#include "layers/TextEffectsPaint.h"

#include <array>

namespace pellucor {
namespace {

// An entry's position is its effect number, so reordering changes which style a number draws.
constexpr std::array<TextEffectFn, kTextEffectCount> kTextEffects = {
    DrawTextPlain,    DrawTextOutline, DrawTextGlow,  DrawTextTexture, DrawTextMulticolour,
    DrawTextGradient, DrawTextHollow,  DrawTextChalk, DrawText3D,      DrawTextBurst,
};

} // namespace

void DrawTextPlain(TTextLayer& layer, QImage& target) {
    for (const TTextLayer::Piece& piece : layer.Pieces()) {
        effects::shadowPlain(layer, target, piece);
        layer.text.Draw(target, piece.x, piece.y, piece.text, layer.ttfc, layer.Color);
    }
}

TextEffectFn TextEffect(int id) {
    // The range check comes before the cast, which would turn -1 into a huge index.
    if (id < 0 || id >= kTextEffectCount) return DrawTextPlain;
    return kTextEffects[static_cast<size_t>(id)];
}

} // namespace pellucor
