// Outline (effect 1) and hollow (effect 6): the glyphs drawn and edged by the renderer.

#include "layers/TTextLayer.h"
#include "layers/TextEffects.h"
#include "layers/TextEffectsPaint.h"

namespace pellucor {

void DrawTextOutline(TTextLayer& layer, QImage& target) {
    for (const TTextLayer::Piece& piece : layer.Pieces()) {
        // Each shadow goes down before its own piece but after the earlier pieces, so a large
        // offset can fall over text already drawn.
        if (layer.Shadow != 0)
            effects::drawAndOutline(layer, target, piece.x + layer.Shadow, piece.y + layer.Shadow, piece.text,
                                    layer.Line_Width, layer.scolor, layer.scolor);
        // The edge colour comes before the fill in the arguments, though the fill is painted
        // first.
        effects::drawAndOutline(layer, target, piece.x, piece.y, piece.text, layer.Line_Width,
                                layer.Color_line, layer.Color);
    }
}

void DrawTextHollow(TTextLayer& layer, QImage& target) {
    for (const TTextLayer::Piece& piece : layer.Pieces())
        effects::hollowPiece(layer, target, piece);
}

} // namespace pellucor
