#pragma once

// The text outline renderer of a text layer (its `text`): lays a string out glyph by glyph from
// a TextFont, with extra spacing after every character and a stretch about the string's origin,
// and fills, strokes, returns or grows the glyph outlines. Coordinates are pixels of the target
// raster; the origin of a string is the left end of its baseline. Every effect is built from
// these operations.

#include "layers/FixedPoint.h"
#include "layers/TextFont.h"

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <cstdint>

namespace pellucor {

using TColor32 = std::uint32_t;

// A rectangle of whole pixels as (left, top, right, bottom), right and bottom exclusive.
struct TRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::int32_t width() const { return right - left; }
    std::int32_t height() const { return bottom - top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

class TextRenderer {
public:
    // Extra advance after every character, in pixels (stretched with the advances).
    void SetSpacing(double pixels) { m_spacing = pixels; }
    double Spacing() const { return m_spacing; }

    // Glyphs are scaled by sx, sy about the string's origin and advances by sx; each factor is
    // clamped to 0.001 .. 200.
    void SetStretch(double sx, double sy);
    double StretchX() const { return m_sx; }
    double StretchY() const { return m_sy; }
    // Kept for the effects' calls; every caller passes (0, 0).
    void SetTranslation(double dx, double dy);
    // Stretch back to 1 and translation to (0, 0).
    void ClearTransformations();

    // The string's glyph outlines (nonzero winding) with the current spacing and stretch, origin
    // at (x, y). next, when given, receives the insertion point after the last glyph.
    QPainterPath Outline(const QString& s, const TextFont& font, double x, double y,
                         QPointF* next = nullptr) const;

    // Fills the outlines in colour, antialiased, over target; remembers the insertion point.
    void Draw(QImage& target, double x, double y, const QString& s, const TextFont& font, TColor32 colour);
    // The same from the remembered insertion point.
    void Draw(QImage& target, const QString& s, const TextFont& font, TColor32 colour);
    // Fills the outlines when fill has alpha above 0, then strokes every contour as a closed
    // line of penWidth centred on it, in outline.
    void DrawAndOutline(QImage& target, double x, double y, const QString& s, const TextFont& font,
                        double penWidth, TColor32 outline, TColor32 fill);

    // The outlines as closed contours in 16.16 fixed point; next receives the insertion point.
    TArrayOfArrayOfFixedPoint Get(const QString& s, const TextFont& font, double x, double y,
                                  QPointF* next = nullptr) const;
    // The same contours grown outwards by d pixels: outer contours grow, holes shrink.
    TArrayOfArrayOfFixedPoint GetInflated(const QString& s, const TextFont& font, double x, double y,
                                          double d) const;

    // Ink bounds of the string at origin (0, 0), unstretched, rounded outwards to whole pixels;
    // all zero for a string without ink.
    TRect Measure(const QString& s, const TextFont& font) const;

    QPointF InsertionPoint() const { return m_insertion; }

    // Fills path into target in colour, antialiased (the fill every drawing operation uses).
    static void FillPath(QImage& target, const QPainterPath& path, TColor32 colour);
    // The area covered by stroking every contour of path as a closed line of width (centred on
    // the contour, round joins), as a path to fill by the nonzero rule.
    static QPainterPath ContourStroke(const QPainterPath& path, double width);
    // Strokes every contour of path closed, centred, penWidth wide.
    static void StrokeContours(QImage& target, const QPainterPath& path, double penWidth, TColor32 colour);

private:
    QPainterPath Layout(const QString& s, const TextFont& font, double* advance) const;

    double m_spacing = 0;
    double m_sx = 1;
    double m_sy = 1;
    QPointF m_insertion;
};

} // namespace pellucor
