#include "layers/TextEffectsPaint.h"

#include <QPainterPathStroker>
#include <QPolygonF>
#include <QTransform>

namespace pellucor::effects {

void shadowPlain(TTextLayer& layer, QImage& target, const TTextLayer::Piece& piece) {
    if (layer.Shadow != 0)
        layer.text.Draw(target, piece.x + layer.Shadow, piece.y + layer.Shadow, piece.text, layer.ttfc, layer.scolor);
}

QPainterPath contourPath(const TArrayOfArrayOfFixedPoint& contours, Qt::FillRule rule) {
    QPainterPath path;
    path.setFillRule(rule);
    for (const TArrayOfFixedPoint& contour : contours) {
        if (contour.size() < 2)
            continue;
        path.addPolygon(toPolygonF(contour));
        path.closeSubpath();
    }
    return path;
}

QPainterPath contourStroke(const QPainterPath& path, double width) {
    if (path.isEmpty() || width <= 0)
        return {};
    // Every subpath closed, so that the stroke has no ends.
    QPainterPath closed;
    for (QPolygonF polygon : path.toSubpathPolygons()) {
        if (polygon.size() > 1 && polygon.first() == polygon.last())
            polygon.removeLast();
        if (polygon.size() < 2)
            continue;
        closed.addPolygon(polygon);
        closed.closeSubpath();
    }
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath stroke = stroker.createStroke(closed);
    // Filled by the nonzero rule: where strokes cross, a translucent colour is laid once.
    stroke.setFillRule(Qt::WindingFill);
    return stroke;
}

Painter::Painter(QImage& target) {
    if (target.isNull())
        return;
    m_painter.begin(&target);
    m_painter.setRenderHint(QPainter::Antialiasing, true);
}

void Painter::fill(const QPainterPath& path, TColor32 colour) {
    if (m_painter.isActive() && !path.isEmpty())
        m_painter.fillPath(path, QColor::fromRgba(colour));
}

void Painter::fill(const QPainterPath& path, const QBrush& brush) {
    if (m_painter.isActive() && !path.isEmpty() && brush.style() != Qt::NoBrush)
        m_painter.fillPath(path, brush);
}

void Painter::fillAt(const QPainterPath& path, double dx, double dy, TColor32 colour) {
    if (!m_painter.isActive() || path.isEmpty())
        return;
    m_painter.setTransform(QTransform::fromTranslate(dx, dy));
    m_painter.fillPath(path, QColor::fromRgba(colour));
    m_painter.resetTransform();
}

QBrush tileBrush(const QImage& tile) {
    if (tile.isNull())
        return QBrush(Qt::NoBrush);
    // The brush origin is the painter's origin, the target's top-left corner.
    return QBrush(tile);
}

} // namespace pellucor::effects
