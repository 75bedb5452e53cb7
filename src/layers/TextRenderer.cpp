#include "layers/TextRenderer.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QStringView>
#include <QTransform>

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>

namespace pellucor {
namespace {

constexpr double kMinStretch = 0.001;
constexpr double kMaxStretch = 200;

ClipperLib::Paths toClipper(const TArrayOfArrayOfFixedPoint& contours) {
    ClipperLib::Paths paths;
    paths.reserve(contours.size());
    for (const TArrayOfFixedPoint& contour : contours) {
        ClipperLib::Path path;
        path.reserve(contour.size());
        for (const TFixedPoint& p : contour)
            path.emplace_back(p.X, p.Y);
        paths.push_back(std::move(path));
    }
    return paths;
}

TArrayOfArrayOfFixedPoint fromClipper(const ClipperLib::Paths& paths) {
    TArrayOfArrayOfFixedPoint contours;
    contours.reserve(paths.size());
    for (const ClipperLib::Path& path : paths) {
        if (path.size() < 3) continue;
        TArrayOfFixedPoint contour;
        contour.reserve(path.size());
        for (const ClipperLib::IntPoint& p : path)
            contour.push_back({static_cast<TFixed>(p.X), static_cast<TFixed>(p.Y)});
        contours.push_back(std::move(contour));
    }
    return contours;
}

// Each subpath as a closed polygon (curves flattened), without the repeated first point.
QList<QPolygonF> closedContours(const QPainterPath& path) {
    QList<QPolygonF> polygons = path.toSubpathPolygons();
    for (QPolygonF& polygon : polygons) {
        if (polygon.size() > 1 && polygon.first() == polygon.last()) polygon.removeLast();
    }
    polygons.removeIf([](const QPolygonF& polygon) { return polygon.size() < 2; });
    return polygons;
}

// Whether every subpath ends where it starts, so that a stroke runs round it without ends.
bool subpathsClosed(const QPainterPath& path) {
    QPointF start;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (!e.isMoveTo()) continue;
        if (i > 0) {
            const QPainterPath::Element last = path.elementAt(i - 1);
            if (QPointF(last.x, last.y) != start) return false;
        }
        start = QPointF(e.x, e.y);
    }
    const int n = path.elementCount();
    return n == 0 || QPointF(path.elementAt(n - 1).x, path.elementAt(n - 1).y) == start;
}

} // namespace

void TextRenderer::SetStretch(double sx, double sy) {
    m_sx = std::clamp(sx, kMinStretch, kMaxStretch);
    m_sy = std::clamp(sy, kMinStretch, kMaxStretch);
}

void TextRenderer::SetTranslation(double, double) {}

void TextRenderer::ClearTransformations() {
    m_sx = m_sy = 1;
}

QPainterPath TextRenderer::Layout(const QString& s, const TextFont& font, double* advance) const {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    double pen = 0;
    double inkEnd = 0;
    for (char32_t codePoint : QStringView(s).toUcs4()) {
        const TextFont::Glyph glyph = font.GlyphFor(codePoint);
        if (glyph.font) {
            QPainterPath outline = glyph.font->pathForGlyph(glyph.index);
            if (!outline.isEmpty()) path.addPath(outline.translated(pen, 0));
        }
        pen += glyph.advance;
        inkEnd = pen;
        pen += m_spacing;
    }
    // Underline and strike-out are part of the outlines, so they are measured, filled and
    // stroked like the glyphs. They run under the characters, not under the last spacing.
    if ((font.UnderLine || font.StrikeOut) && inkEnd > 0) {
        const double thickness = std::max(1.0, font.LineThickness());
        if (font.UnderLine) path.addRect(0, font.UnderlinePosition() - thickness / 2, inkEnd, thickness);
        if (font.StrikeOut) path.addRect(0, -font.StrikeOutPosition() - thickness / 2, inkEnd, thickness);
    }
    if (advance) *advance = pen;
    return path;
}

QPainterPath TextRenderer::Outline(const QString& s, const TextFont& font, double x, double y,
                                   QPointF* next) const {
    double advance = 0;
    const QPainterPath local = Layout(s, font, &advance);
    QPainterPath placed = QTransform(m_sx, 0, 0, m_sy, x, y).map(local);
    placed.setFillRule(Qt::WindingFill);
    if (next) *next = QPointF(x + advance * m_sx, y);
    return placed;
}

void TextRenderer::FillPath(QImage& target, const QPainterPath& path, TColor32 colour) {
    if (target.isNull() || path.isEmpty()) return;
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(path, QColor::fromRgba(colour));
}

QPainterPath TextRenderer::ContourStroke(const QPainterPath& path, double width) {
    if (path.isEmpty() || width <= 0) return {};
    QPainterPath closed;
    if (subpathsClosed(path)) {
        // Curves stay curves: the stroker offsets them directly, with joins only at real corners
        // (a flattened contour would get a round join at every one of its many vertices).
        closed = path;
    } else {
        for (const QPolygonF& polygon : closedContours(path)) {
            closed.addPolygon(polygon);
            closed.closeSubpath();
        }
    }
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath stroke = stroker.createStroke(closed);
    // Filled by the nonzero rule: where two strokes cross, a translucent colour is laid once, and
    // thick joins leave no seams.
    stroke.setFillRule(Qt::WindingFill);
    return stroke;
}

void TextRenderer::StrokeContours(QImage& target, const QPainterPath& path, double penWidth,
                                  TColor32 colour) {
    if (target.isNull()) return;
    FillPath(target, ContourStroke(path, penWidth), colour);
}

void TextRenderer::Draw(QImage& target, double x, double y, const QString& s, const TextFont& font,
                        TColor32 colour) {
    FillPath(target, Outline(s, font, x, y, &m_insertion), colour);
}

void TextRenderer::Draw(QImage& target, const QString& s, const TextFont& font, TColor32 colour) {
    Draw(target, m_insertion.x(), m_insertion.y(), s, font, colour);
}

void TextRenderer::DrawAndOutline(QImage& target, double x, double y, const QString& s, const TextFont& font,
                                  double penWidth, TColor32 outline, TColor32 fill) {
    const QPainterPath path = Outline(s, font, x, y, &m_insertion);
    if ((fill >> 24) > 0) FillPath(target, path, fill);
    StrokeContours(target, path, penWidth, outline);
}

TArrayOfArrayOfFixedPoint TextRenderer::Get(const QString& s, const TextFont& font, double x, double y,
                                            QPointF* next) const {
    TArrayOfArrayOfFixedPoint contours;
    for (const QPolygonF& polygon : closedContours(Outline(s, font, x, y, next))) {
        if (polygon.size() >= 3) contours.push_back(fromPolygonF(polygon));
    }
    return contours;
}

TArrayOfArrayOfFixedPoint TextRenderer::GetInflated(const QString& s, const TextFont& font, double x,
                                                    double y, double d) const {
    const TArrayOfArrayOfFixedPoint contours = Get(s, font, x, y);
    if (contours.empty()) return {};
    // Glyphs may overlap (negative spacing, overlapping contours in one glyph): merge them by the
    // nonzero rule first, so that every outer contour and hole is oriented for the offset.
    ClipperLib::Clipper merge;
    merge.AddPaths(toClipper(contours), ClipperLib::ptSubject, true);
    ClipperLib::Paths merged;
    merge.Execute(ClipperLib::ctUnion, merged, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    if (d == 0) return fromClipper(merged);
    ClipperLib::ClipperOffset offset;
    offset.ArcTolerance = 0.25 * kFixedOne;
    offset.AddPaths(merged, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths grown;
    offset.Execute(grown, d * kFixedOne);
    return fromClipper(grown);
}

TRect TextRenderer::Measure(const QString& s, const TextFont& font) const {
    const QPainterPath path = Layout(s, font, nullptr);
    if (path.isEmpty()) return {};
    const QRectF ink = path.boundingRect();
    if (ink.isEmpty()) return {};
    // Kept within ±2^30 so that widths and heights of absurd sizes still fit in 32 bits.
    auto whole = [](double v) {
        return static_cast<std::int32_t>(std::clamp(v, -1073741824.0, 1073741824.0));
    };
    return {whole(std::floor(ink.left())), whole(std::floor(ink.top())), whole(std::ceil(ink.right())),
            whole(std::ceil(ink.bottom()))};
}

} // namespace pellucor
