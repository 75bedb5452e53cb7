#include "layers/TextEffects.h"

#include "layers/TTextLayer.h"

#include <array>

namespace pellucor {
namespace {

// Effects 1 to 9 (outline, glow, texture, multicolour, gradient, hollow, chalk, 3D, burst) take
// their places here.
constexpr std::array<TextEffectFn, kTextEffectCount> kTextEffects = {
    DrawTextPlain, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

} // namespace

void DrawTextPlain(TTextLayer& layer, QImage& target) {
    for (const TTextLayer::Piece& piece : layer.Pieces()) {
        if (layer.Shadow != 0)
            layer.text.Draw(target, piece.x + layer.Shadow, piece.y + layer.Shadow, piece.text, layer.ttfc,
                            layer.scolor);
        layer.text.Draw(target, piece.x, piece.y, piece.text, layer.ttfc, layer.Color);
    }
}

TextEffectFn TextEffect(int id) {
    if (id < 0 || id >= kTextEffectCount || !kTextEffects[static_cast<size_t>(id)])
        return DrawTextPlain;
    return kTextEffects[static_cast<size_t>(id)];
}

} // namespace pellucor
