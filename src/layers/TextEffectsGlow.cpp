// Glow (effect 2): widening translucent strokes in the text colour, softened over the whole
// target, under the text edged in white.

#include "layers/TTextLayer.h"
#include "layers/TextEffects.h"
#include "layers/TextEffectsPaint.h"

#include <algorithm>

namespace pellucor {
namespace {

TColor32 withAlpha(TColor32 colour, TColor32 alpha) {
    return alpha << 24 | (colour & 0x00FFFFFFu);
}

struct GlowPass {
    TColor32 alpha;
    double horizontal; // pen width as a share of the point size, horizontal layout
    double vertical;   // the same, vertical layout
};
constexpr GlowPass kGlowPasses[] = {
    {0x30, 0.3, 0.2}, {0x50, 0.2, 0.15}, {0x90, 0.1, 0.1}, {0xB0, 0.05, 0.05}};

} // namespace

void FourNeighbourAverage(QImage& image) {
    if (image.isNull()) return;
    if (image.format() != QImage::Format_ARGB32) image = image.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();
    const qsizetype stride = image.bytesPerLine();
    uchar* bits = image.bits();
    // Two channels per 32-bit lane pair (blue and red, then green and alpha), 16 bits each: four
    // 8-bit values add up to at most 1020 without reaching the next lane.
    constexpr quint32 kLanes = 0x00FF00FFu;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<quint32*>(bits + y * stride);
        // In place: the row above is already replaced, the row below not yet.
        const quint32* up = y > 0 ? reinterpret_cast<const quint32*>(bits + (y - 1) * stride) : nullptr;
        const quint32* down = y + 1 < h ? reinterpret_cast<const quint32*>(bits + (y + 1) * stride) : nullptr;
        quint32 left = 0;
        for (int x = 0; x < w; ++x) {
            const quint32 u = up ? up[x] : 0;
            const quint32 d = down ? down[x] : 0;
            const quint32 r = x + 1 < w ? row[x + 1] : 0;
            const quint32 even = (u & kLanes) + (d & kLanes) + (left & kLanes) + (r & kLanes);
            const quint32 odd =
                (u >> 8 & kLanes) + (d >> 8 & kLanes) + (left >> 8 & kLanes) + (r >> 8 & kLanes);
            left = (even >> 2 & kLanes) | (odd >> 2 & kLanes) << 8;
            row[x] = left;
        }
    }
}

void DrawTextGlow(TTextLayer& layer, QImage& target) {
    const double size = layer.ttfc.Size;
    const std::vector<TTextLayer::Piece> pieces = layer.Pieces();
    std::vector<effects::Coverage> fills;
    fills.reserve(pieces.size());
    for (const TTextLayer::Piece& piece : pieces) {
        // Draw-and-outline four times at the same place: the glyphs' coverage is made once.
        const QPainterPath glyphs = layer.text.Outline(piece.text, layer.ttfc, piece.x, piece.y);
        const effects::Coverage& fill =
            fills.emplace_back(glyphs, effects::Coverage::Kind::Fill, target.rect());
        for (const GlowPass& pass : kGlowPasses) {
            // The pass's alpha stays in Color until the text itself is drawn.
            layer.Color = withAlpha(layer.Color, pass.alpha);
            const double pen = size * (layer.isSP ? pass.vertical : pass.horizontal);
            fill.blendInto(target, 0, 0, layer.Color);
            effects::Painter(target).fill(TextRenderer::ContourStroke(glyphs, pen), layer.Color);
        }
    }
    for (int i = 0; i < 3; ++i)
        FourNeighbourAverage(target);

    layer.Color = withAlpha(layer.Color, 0xFF);
    const double pen = std::min(size * 0.03, 6.0);
    for (size_t k = 0; k < pieces.size(); ++k) {
        const TTextLayer::Piece& piece = pieces[k];
        effects::shadowPlain(layer, target, piece);
        fills[k].blendInto(target, 0, 0, layer.Color);
        const QPainterPath glyphs = layer.text.Outline(piece.text, layer.ttfc, piece.x, piece.y);
        effects::Painter(target).fill(TextRenderer::ContourStroke(glyphs, pen), 0xFFFFFFFFu);
    }
}

} // namespace pellucor
