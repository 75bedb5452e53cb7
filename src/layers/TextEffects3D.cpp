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

// Per-step offsets of D3D_Direction 0 to 7: top, bottom, left, right, upper left, upper right,
// lower left, lower right.
constexpr QPointF kSteps[] = {{0, -0.5}, {0, 0.5},   {-0.5, 0},  {0.5, 0},
                              {-0.5, -0.5}, {0.5, -0.5}, {-0.5, 0.5}, {0.5, 0.5}};

// The text colour 100 darker in red, green and blue, opaque.
TColor32 sideColour(TColor32 colour) {
    TColor32 out = kBlack;
    for (int shift = 0; shift < 24; shift += 8)
        out |= static_cast<TColor32>(std::max(0, static_cast<int>(colour >> shift & 0xFF) - 100)) << shift;
    return out;
}

// The steps k at which an extent [boxLow, boxHigh] moved by (start + k)·d can touch
// [areaLow, areaHigh], as a closed range of reals; lower > upper when none. A huge depth from a damaged template then
// costs only the steps that can be seen.
std::pair<double, double> visibleSteps(double start, double d, double boxLow, double boxHigh, double areaLow,
                                       double areaHigh) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    if (d == 0)
        return boxLow < areaHigh && boxHigh > areaLow ? std::pair{-inf, inf} : std::pair{inf, -inf};
    // boxLow + (start + k)·d < areaHigh and boxHigh + (start + k)·d > areaLow.
    const double a = (areaHigh - boxLow) / d - start, b = (areaLow - boxHigh) / d - start;
    return d > 0 ? std::pair{b, a} : std::pair{a, b};
}

} // namespace

void DrawText3D(TTextLayer& layer, QImage& target) {
    const TColor32 side = sideColour(layer.Color);
    const bool known = layer.D3D_Direction >= 0 && layer.D3D_Direction < static_cast<int>(std::size(kSteps));
    const QPointF d = known ? kSteps[layer.D3D_Direction] : QPointF(0, 0);
    const std::int64_t repeats = std::max<std::int64_t>(0, std::int64_t{layer.D3D_Depth} + 1);
    const QRectF area(QPointF(0, 0), QSizeF(target.size()));

    for (const TTextLayer::Piece& piece : layer.Pieces()) {
        const QPainterPath grown =
            effects::contourPath(layer.text.GetInflated(piece.text, layer.ttfc, piece.x, piece.y, 2), Qt::OddEvenFill);
        if (grown.isEmpty())
            continue;
        const QPainterPath edge = effects::contourStroke(grown, 1);
        effects::Painter painter(target);
        painter.fill(edge, kBlack);

        // Extrusion: step k lies at (2 + k)·d. Steps that cannot reach the target are skipped.
        const QRectF box = edge.boundingRect().adjusted(-2, -2, 2, 2);
        const auto [xLow, xHigh] = visibleSteps(2, d.x(), box.left(), box.right(), area.left(), area.right());
        const auto [yLow, yHigh] = visibleSteps(2, d.y(), box.top(), box.bottom(), area.top(), area.bottom());
        const double low = std::max({0.0, xLow, yLow});
        const double high = std::min({static_cast<double>(repeats - 1), xHigh, yHigh});
        if (low <= high) {
            for (auto k = static_cast<std::int64_t>(std::floor(low)); k <= static_cast<std::int64_t>(std::ceil(high));
                 ++k) {
                const double dx = (2.0 + k) * d.x(), dy = (2.0 + k) * d.y();
                painter.fillAt(grown, dx, dy, kExtrusion);
                painter.fillAt(edge, dx, dy, side);
            }
        }

        // The face: 1 pixel right of and below the last step, over a light fill in place and the
        // side colour's edge.
        const double fx = (2.0 + static_cast<double>(repeats)) * d.x(), fy = (2.0 + static_cast<double>(repeats)) * d.y();
        painter.fillAt(edge, fx + 1, fy + 1, side);
        painter.fillAt(grown, fx, fy, kExtrusion);
        painter.fillAt(grown, fx + 1, fy + 1, layer.Color);
    }
}

} // namespace pellucor
