#pragma once

// What the text effects share beyond the renderer: the plain shadow of a line or cell, contour
// paths from fixed-point contour sets, the outline of a closed-contour stroke, and one
// antialiased painter over the target for a run of fills.

#include "layers/FixedPoint.h"
#include "layers/TTextLayer.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace pellucor::effects {

// When Shadow is not 0, the piece's string in scolor at (x + Shadow, y + Shadow).
void shadowPlain(TTextLayer& layer, QImage& target, const TTextLayer::Piece& piece);

// The contours as one path of closed polygons under rule.
QPainterPath contourPath(const TArrayOfArrayOfFixedPoint& contours, Qt::FillRule rule);

// The area covered by stroking every contour of path as a closed line of width (centred on the
// contour, round joins), as a path to fill by the nonzero rule.
QPainterPath contourStroke(const QPainterPath& path, double width);

// An antialiased painter on target (no painter when target is null).
class Painter {
public:
    explicit Painter(QImage& target);
    void fill(const QPainterPath& path, TColor32 colour);
    void fill(const QPainterPath& path, const QBrush& brush);
    // fill, with path moved by (dx, dy).
    void fillAt(const QPainterPath& path, double dx, double dy, TColor32 colour);

private:
    QPainter m_painter;
};

// A brush that repeats tile from the target's top-left corner; a null tile paints nothing.
QBrush tileBrush(const QImage& tile);

} // namespace pellucor::effects
