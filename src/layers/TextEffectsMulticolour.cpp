// Multicolour (effect 4): the characters take the four colours of Colors in turn.

#include "layers/TTextLayer.h"
#include "layers/TextEffects.h"
#include "layers/TextEffectsPaint.h"

#include <QStringView>

namespace pellucor {
namespace {

QString codePointText(char32_t codePoint) {
    return QString::fromUcs4(&codePoint, 1);
}

} // namespace

void DrawTextMulticolour(TTextLayer& layer, QImage& target) {
    const auto& colours = layer.Colors;
    if (!layer.isSP) {
        // Every line starts again with the first colour; each character after the first goes
        // where the renderer left off.
        for (const TTextLayer::Piece& piece : layer.Pieces()) {
            effects::shadowPlain(layer, target, piece);
            const QList<uint> characters = QStringView(piece.text).toUcs4();
            for (qsizetype k = 0; k < characters.size(); ++k) {
                const QString character = codePointText(characters[k]);
                const TColor32 colour = colours[static_cast<size_t>(k % 4)];
                if (k == 0)
                    layer.text.Draw(target, piece.x, piece.y, character, layer.ttfc, colour);
                else
                    layer.text.Draw(target, character, layer.ttfc, colour);
            }
        }
        return;
    }
    // One count over all cells in drawing order, blank cells included.
    size_t k = 0;
    for (const TTextLayer::Piece& piece : layer.Pieces()) {
        effects::shadowPlain(layer, target, piece);
        layer.text.Draw(target, piece.x, piece.y, piece.text, layer.ttfc, colours[k]);
        k = (k + 1) % 4;
    }
}

} // namespace pellucor
