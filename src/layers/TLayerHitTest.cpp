// Hit testing: the pointer in photo and layer-local coordinates, the pointer angle about the
// layer centre, which handle lies under the pointer and the cursor it shows.

#include "layers/TLayer.h"

#include "layers/PhotoView.h"

#include <algorithm>
#include <cmath>

namespace pellucor {

// Converts view positions to photo and layer-local points and finds the handle under them. Local
// points ignore the layer's angle, because the contours they are tested against are already turned
// by RotateHandles. HitHandle gives the first match, handleCursor turns its id into a cursor, and
// cursorAt makes the same choice as a pointer move without storing it.
QPointF TLayer::PointerPoint(int x, int y) const {
    const double s = ViewScale();
    return {roundHalfEven(x / s) - ViewOffsetH() / s, roundHalfEven(y / s) - ViewOffsetV() / s};
}

QPoint TLayer::LocalPoint(int x, int y) const {
    const double s = ViewScale();
    const double px = Layer ? Layer->Position.X : 0.0, py = Layer ? Layer->Position.Y : 0.0;
    // Position is the layer's centre, so half the raster is taken off to reach its corner. At
    // scale 0.5, with x = 100, offset 20, Position.X 150 and LayerW 100, this gives 200 - 100 - 40
    // = 60.
    const int lx = roundHalfEven(roundHalfEven(x / s - (px - LayerW / 2.0)) - ViewOffsetH() / s);
    const int ly = roundHalfEven(roundHalfEven(y / s - (py - LayerH / 2.0)) - ViewOffsetV() / s);
    return {lx, ly};
}

bool TLayer::IsInRect(int x, int y) const {
    const QPoint l = LocalPoint(x, y);
    return pointInPolygon(_pts, l.x(), l.y());
}

double TLayer::PointerAngle(QPointF p) const {
    constexpr double pi = 3.1415926;
    const double px = Layer ? Layer->Position.X : 0.0, py = Layer ? Layer->Position.Y : 0.0;
    double dx = p.x() - px, dy = p.y() - py;
    // A tiny value replaces zero to avoid dividing by it and to select the right quadrant:
    // straight above gives about 180, straight left about 270, and the centre itself 45.
    if (dx == 0) dx = p.y() >= py ? 0.0001 : -0.0001;
    if (dy == 0) dy = p.x() >= px ? 0.0001 : -0.0001;
    const double t = std::atan(std::abs(dx / dy)) * 180.0 / pi;
    if (dx > 0 && dy > 0) return t;
    if (dx > 0 && dy < 0) return 180.0 - t;
    if (dx < 0 && dy < 0) return 180.0 + t;
    return 360.0 - t;
}

bool TLayer::NearEdge(const TFixedPoint& a, const TFixedPoint& b, QPoint local, double t) const {
    const double ax = fromFixed(a.X), ay = fromFixed(a.Y), bx = fromFixed(b.X), by = fromFixed(b.Y);
    const double lx = local.x(), ly = local.y();
    // The distance below is to an endless line, so this box, grown by t, first rejects points
    // beyond the ends of the edge.
    if (!(lx > std::min(ax, bx) - t && lx < std::max(ax, bx) + t && ly > std::min(ay, by) - t &&
          ly < std::max(ay, by) + t))
        return false;
    const double ex = bx - ax, ey = by - ay;
    const double length = std::hypot(ex, ey);
    // The cross product over the length is the perpendicular distance; an edge of no length falls
    // back to the distance from its one point.
    const double distance =
        length > 0 ? std::abs(ex * (ly - ay) - ey * (lx - ax)) / length : std::hypot(lx - ax, ly - ay);
    return distance <= t;
}

int TLayer::HitHandle(QPoint local) const {
    // Corners are tried first because they overlap the edges. The array order must follow the
    // handle ids, as must that of the edges and dots below.
    const TArrayOfFixedPoint* squares[4] = {&pts1, &pts2, &pts3, &pts4};
    for (int i = 0; i < 4; ++i) {
        if (pointInPolygon(*squares[i], local.x(), local.y())) return kHandleTopLeft + i;
    }
    if (pts.size() == 4) {
        // The tolerance is 8 view pixels, which is 16 photo pixels at scale 0.5.
        const double t = 8 / ViewScale();
        for (int i = 0; i < 4; ++i) {
            if (NearEdge(pts[static_cast<size_t>(i)], pts[static_cast<size_t>((i + 1) % 4)], local, t))
                return kHandleTopEdge + i;
        }
    }
    const TArrayOfFixedPoint* dots[4] = {&pts_c1, &pts_c2, &pts_c3, &pts_c4};
    for (int i = 0; i < 4; ++i) {
        if (pointInPolygon(*dots[i], local.x(), local.y())) return kHandleTopDot + i;
    }
    return kHandleBody;
}

LayerCursor TLayer::handleCursor(int id) {
    static constexpr LayerCursor cursors[12] = {
        LayerCursor::SizeVer,   LayerCursor::SizeHor,   LayerCursor::SizeVer,   LayerCursor::SizeHor,
        LayerCursor::SizeFDiag, LayerCursor::SizeBDiag, LayerCursor::SizeFDiag, LayerCursor::SizeBDiag,
        LayerCursor::Rotate46,  LayerCursor::Rotate50,  LayerCursor::Rotate48,  LayerCursor::Rotate44,
    };
    return id >= 0 && id < 12 ? cursors[id] : LayerCursor::Hand;
}

LayerCursor TLayer::cursorAt(int x, int y) const {
    if (InteractionMarker() == -1) return LayerCursor::Hand;
    if (isTile) return LayerCursor::Arrow;
    if (MouseDown) return Layer ? Layer->Cursor : LayerCursor::Hand; // a drag keeps its cursor
    return handleCursor(is_Select ? HitHandle(LocalPoint(x, y)) : kHandleBody);
}

} // namespace pellucor
