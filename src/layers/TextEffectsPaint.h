#pragma once

// What the text effects share beyond the renderer: the plain shadow of a line or cell, contour
// paths from fixed-point contour sets, and one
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

// The hollow look of a piece: when Shadow is not 0 its contours edged in scolor at
// (x + Shadow, y + Shadow), then edged in Color at (x, y); Line_Width wide, nothing filled.
void hollowPiece(TTextLayer& layer, QImage& target, const TTextLayer::Piece& piece);

// Draw-and-outline of a piece at (x, y): the glyphs filled in fill when its alpha is above 0,
// then every contour stroked as a closed line of penWidth in outline.
void drawAndOutline(TTextLayer& layer, QImage& target, double x, double y, const QString& s, double penWidth,
                    TColor32 outline, TColor32 fill);

// An antialiased painter on target (no painter when target is null).
class Painter {
public:
    explicit Painter(QImage& target);
    void fill(const QPainterPath& path, TColor32 colour);
    void fill(const QPainterPath& path, const QBrush& brush);
    // Every contour of path as a closed 1-pixel line in an opaque colour. The painter's own
    // thin-line stroking: several times faster than filling a stroke outline, and the same
    // wherever the colour is opaque.
    void strokeThin(const QPainterPath& path, TColor32 opaque);

private:
    QPainter m_painter;
};

// The coverage (0 to 255) of one shape, made once and laid into a target many times at whole-pixel
// offsets: cheaper than rasterising the same outline again for every copy.
class Coverage {
public:
    enum class Kind { Fill, ThinStroke };
    Coverage() = default;
    // path filled by its own rule (Fill), or its contours as closed 1-pixel lines (ThinStroke),
    // antialiased; kept only within limit (target pixels).
    Coverage(const QPainterPath& path, Kind kind, const QRect& limit);
    // Lays colour through the coverage over target (Format_ARGB32, straight alpha), moved by
    // (dx, dy) pixels. Pixels the shape does not touch are left exactly as they were.
    void blendInto(QImage& target, int dx, int dy, TColor32 colour) const;

private:
    QImage m_mask; // Format_Alpha8
    QPoint m_origin;
};

// A brush that repeats tile from the target's top-left corner; a null tile paints nothing.
QBrush tileBrush(const QImage& tile);

} // namespace pellucor::effects
