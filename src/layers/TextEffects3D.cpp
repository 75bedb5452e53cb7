// 3D (effect 8): the glyphs grown by 2 pixels, extruded in half-pixel steps in a light colour
// edged in a darker shade of the text colour, with the face in the text colour on top.

#include "layers/TTextLayer.h"
#include "layers/TextEffects.h"
#include "layers/TextEffectsPaint.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pellucor {
namespace {

constexpr TColor32 kBlack = 0xFF000000u;
constexpr TColor32 kExtrusion = 0xFFFCFCFFu;

// Per-step offsets of D3D_Direction 0 to 7 in half pixels: top, bottom, left, right, upper left,
// upper right, lower left, lower right.
constexpr QPoint kHalfSteps[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

// The text colour 100 darker in red, green and blue, opaque.
TColor32 sideColour(TColor32 colour) {
    TColor32 out = kBlack;
    for (int shift = 0; shift < 24; shift += 8)
        out |= static_cast<TColor32>(std::max(0, static_cast<int>(colour >> shift & 0xFF) - 100)) << shift;
    return out;
}

// The steps m (offset m half-steps of h) at which an extent [low, high] can touch [0, size], as
// a closed range of reals; empty (first > second) when none.
std::pair<double, double> visibleSteps(int h, double low, double high, double size) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    if (h == 0) return low < size && high > 0 ? std::pair{-inf, inf} : std::pair{inf, -inf};
    // low + m·h/2 < size and high + m·h/2 > 0.
    const double a = 2 * (size - low) / h, b = -2 * high / h;
    return h > 0 ? std::pair{b, a} : std::pair{a, b};
}

// A shape at both half-pixel phases of the step, so that every step is a whole-pixel move of one
// of them.
struct Phases {
    effects::Coverage whole; // at offset 0
    effects::Coverage half;  // at one step
    QPoint step;             // half pixels

    Phases(const QPainterPath& path, effects::Coverage::Kind kind, QPoint halfStep, const QRect& limit)
        : whole(path, kind, limit),
          half(path.translated(halfStep.x() / 2.0, halfStep.y() / 2.0), kind, limit), step(halfStep) {}

    // Lays the shape moved by m steps plus (ex, ey) whole pixels.
    void blend(QImage& target, std::int64_t m, int ex, int ey, TColor32 colour) const {
        const std::int64_t pairs = m >= 0 ? m / 2 : (m - 1) / 2; // floor(m / 2)
        const auto dx = static_cast<int>(pairs * step.x() + ex), dy = static_cast<int>(pairs * step.y() + ey);
        (m - 2 * pairs == 0 ? whole : half).blendInto(target, dx, dy, colour);
    }
};

} // namespace

void DrawText3D(TTextLayer& layer, QImage& target) {
    const TColor32 side = sideColour(layer.Color);
    const bool known =
        layer.D3D_Direction >= 0 && layer.D3D_Direction < static_cast<int>(std::size(kHalfSteps));
    const QPoint h = known ? kHalfSteps[layer.D3D_Direction] : QPoint(0, 0);
    const std::int64_t repeats = std::max<std::int64_t>(0, std::int64_t{layer.D3D_Depth} + 1);
    // The face lies (2 + repeats) steps away; the extrusion at steps 2 .. repeats + 1.
    const std::int64_t faceStep = 2 + repeats;

    for (const TTextLayer::Piece& piece : layer.Pieces()) {
        const QPainterPath grown = effects::contourPath(
            layer.text.GetInflated(piece.text, layer.ttfc, piece.x, piece.y, 2), Qt::OddEvenFill);
        if (grown.isEmpty()) continue;
        // Steps that can reach the target; a huge depth from a damaged template costs only these.
        const QRectF box = grown.boundingRect().adjusted(-3, -3, 3, 3);
        const auto [xLow, xHigh] = visibleSteps(h.x(), box.left(), box.right(), target.width());
        const auto [yLow, yHigh] = visibleSteps(h.y(), box.top(), box.bottom(), target.height());
        const double first = std::max({2.0, xLow, yLow});
        const double last = std::min({static_cast<double>(faceStep) + 1, xHigh, yHigh});

        // Only the part of the shape that some visible step brings into the target is kept.
        QRect limit = target.rect();
        if (first <= last) {
            const QRect a = target.rect().translated(-static_cast<int>(std::ceil(first * h.x() / 2)),
                                                     -static_cast<int>(std::ceil(first * h.y() / 2)));
            const QRect b = target.rect().translated(-static_cast<int>(std::floor(last * h.x() / 2)),
                                                     -static_cast<int>(std::floor(last * h.y() / 2)));
            limit = (limit | a | b).adjusted(-2, -2, 2, 2);
        }
        const Phases fill(grown, effects::Coverage::Kind::Fill, h, limit);
        const Phases edge(grown, effects::Coverage::Kind::ThinStroke, h, limit);

        edge.blend(target, 0, 0, 0, kBlack);
        if (first <= last) {
            const auto from = static_cast<std::int64_t>(std::floor(first));
            const auto to = std::min(repeats + 1, static_cast<std::int64_t>(std::ceil(last)));
            for (std::int64_t m = from; m <= to; ++m) {
                fill.blend(target, m, 0, 0, kExtrusion);
                edge.blend(target, m, 0, 0, side);
            }
        }
        // The face: 1 pixel right of and below the last place, over a light fill in that place and
        // the side colour's edge.
        edge.blend(target, faceStep, 1, 1, side);
        fill.blend(target, faceStep, 0, 0, kExtrusion);
        fill.blend(target, faceStep, 1, 1, layer.Color);
    }
}

} // namespace pellucor
