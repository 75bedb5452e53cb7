/*
 * Turns glyph outlines into pixels for the text effects, by two routes. Painter wraps a QPainter
 * on the target for single fills and strokes, while Coverage rasterises a shape once into an 8-bit
 * mask and then blends it in integer arithmetic as often as needed. The piece helpers take their
 * glyphs from the layer's renderer and paint the shadow before the text, so the order of calls
 * decides what lies on top.
 */
#include "layers/TextEffectsPaint.h"

#include <QPen>
#include <QPolygonF>

#include <algorithm>

namespace pellucor::effects {

void shadowPlain(TTextLayer& layer, QImage& target, const TTextLayer::Piece& piece) {
    if (layer.Shadow != 0)
        layer.text.Draw(target, piece.x + layer.Shadow, piece.y + layer.Shadow, piece.text, layer.ttfc,
                        layer.scolor);
}

QPainterPath contourPath(const TArrayOfArrayOfFixedPoint& contours, Qt::FillRule rule) {
    QPainterPath path;
    path.setFillRule(rule);
    for (const TArrayOfFixedPoint& contour : contours) {
        // Fewer than two points give no segment to fill or stroke.
        if (contour.size() < 2) continue;
        path.addPolygon(toPolygonF(contour));
        // addPolygon leaves the subpath open; without this a stroke would miss the closing edge.
        path.closeSubpath();
    }
    return path;
}

void hollowPiece(TTextLayer& layer, QImage& target, const TTextLayer::Piece& piece) {
    // Draw-and-outline fills only a colour whose alpha is above 0.
    constexpr TColor32 noFill = 0x00FFFFFFu;
    if (layer.Shadow != 0)
        drawAndOutline(layer, target, piece.x + layer.Shadow, piece.y + layer.Shadow, piece.text,
                       layer.Line_Width, layer.scolor, noFill);
    drawAndOutline(layer, target, piece.x, piece.y, piece.text, layer.Line_Width, layer.Color, noFill);
}

void drawAndOutline(TTextLayer& layer, QImage& target, double x, double y, const QString& s, double penWidth,
                    TColor32 outline, TColor32 fill) {
    const QPainterPath glyphs = layer.text.Outline(s, layer.ttfc, x, y);
    Painter painter(target);
    if ((fill >> 24) > 0) painter.fill(glyphs, fill);
    painter.fill(TextRenderer::ContourStroke(glyphs, penWidth), outline);
}

Painter::Painter(QImage& target) {
    if (target.isNull()) return;
    // The drawing methods test isActive, so when begin was skipped they do nothing.
    m_painter.begin(&target);
    m_painter.setRenderHint(QPainter::Antialiasing, true);
}

void Painter::fill(const QPainterPath& path, TColor32 colour) {
    if (m_painter.isActive() && !path.isEmpty()) m_painter.fillPath(path, QColor::fromRgba(colour));
}

void Painter::fill(const QPainterPath& path, const QBrush& brush) {
    if (m_painter.isActive() && !path.isEmpty() && brush.style() != Qt::NoBrush)
        m_painter.fillPath(path, brush);
}

void Painter::strokeThin(const QPainterPath& path, TColor32 opaque) {
    if (m_painter.isActive() && !path.isEmpty())
        m_painter.strokePath(path,
                             QPen(QColor::fromRgba(opaque), 1, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
}

Coverage::Coverage(const QPainterPath& path, Kind kind, const QRect& limit) {
    if (path.isEmpty()) return;
    // Antialiasing reaches into the next pixel; a thin line half a pixel beyond the contour.
    const QRectF box = path.boundingRect().adjusted(-2, -2, 2, 2);
    // Clipping to limit bounds the mask's memory, however large the shape is.
    const QRect bounds = box.toAlignedRect() & limit;
    if (bounds.isEmpty()) return;
    m_mask = QImage(bounds.size(), QImage::Format_Alpha8);
    if (m_mask.isNull()) return;
    // A new QImage holds uninitialised pixels, which would show up as stray coverage.
    m_mask.fill(0);
    m_origin = bounds.topLeft();
    QPainter painter(&m_mask);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Shifts target coordinates so that m_origin lands on the mask's pixel (0, 0).
    painter.translate(-m_origin);
    // An Alpha8 mask keeps only alpha, so black merely stands for full coverage; blendInto
    // supplies the real colour.
    if (kind == Kind::Fill)
        painter.fillPath(path, Qt::black);
    else
        painter.strokePath(path, QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
}

void Coverage::blendInto(QImage& target, int dx, int dy, TColor32 colour) const {
    if (m_mask.isNull() || target.isNull() || target.format() != QImage::Format_ARGB32) return;
    const quint32 sa = colour >> 24;
    if (sa == 0) return;
    const quint32 sr = colour >> 16 & 0xFF, sg = colour >> 8 & 0xFF, sb = colour & 0xFF;
    const int left = m_origin.x() + dx, top = m_origin.y() + dy;
    // Clips the moved mask to the target. With a mask 10 wide, left = -3 and a target 5 wide, x
    // runs from 3 to 7.
    const int x0 = std::max(0, -left), x1 = std::min(m_mask.width(), target.width() - left);
    const int y0 = std::max(0, -top), y1 = std::min(m_mask.height(), target.height() - top);
    for (int y = y0; y < y1; ++y) {
        const uchar* cover = m_mask.constScanLine(y);
        // Offset by left so that x indexes both the mask and the target row.
        auto* row = reinterpret_cast<quint32*>(target.scanLine(top + y)) + left;
        for (int x = x0; x < x1; ++x) {
            if (cover[x] == 0) continue;
            // Source alpha through the coverage, then source-over in straight alpha:
            // out_a = α + da·(1 − α), out_c = (sc·α + dc·da·(1 − α)) / out_a, all in 0..255 units.
            const quint32 alpha = (sa * cover[x] + 127) / 255;
            // Faint coverage can round to 0: sa 48 at coverage 2 gives (96 + 127) / 255 = 0.
            // Skipping it also keeps the divisor out255 above 0 where the target is transparent.
            if (alpha == 0) continue;
            if (alpha == 255) {
                row[x] = colour | 0xFF000000u;
                continue;
            }
            const quint32 d = row[x], da = d >> 24, inverse = 255 - alpha;
            const quint32 out255 = alpha * 255 + da * inverse; // out_a · 255
            // Adding half the divisor rounds to nearest. White at alpha 128 over opaque black has
            // out255 = 65025 and gives 128; over a fully transparent pixel the result is sc
            // itself, so hidden colour never bleeds in. The sums stay below 2^24, well within 32
            // bits.
            const auto channel = [&](quint32 sc, quint32 dc) {
                return (sc * alpha * 255 + dc * da * inverse + out255 / 2) / out255;
            };
            row[x] = ((out255 + 127) / 255) << 24 | channel(sr, d >> 16 & 0xFF) << 16 |
                     channel(sg, d >> 8 & 0xFF) << 8 | channel(sb, d & 0xFF);
        }
    }
}

QBrush tileBrush(const QImage& tile) {
    // Painter::fill ignores a NoBrush, so a pattern that could not be made leaves the glyphs
    // unfilled.
    if (tile.isNull()) return QBrush(Qt::NoBrush);
    // The brush origin is the painter's origin, the target's top-left corner.
    return QBrush(tile);
}

} // namespace pellucor::effects
