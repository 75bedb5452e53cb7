/*
 * Turns, hit-tests and builds closed contours of 16.16 points and converts them to and from
 * QPolygonF. Coordinates are computed in double and rounded to 1/65536 only when stored as a
 * point, so they must stay within about ±32768 to fit.
 */
#include "layers/FixedPoint.h"

#include <numbers>

namespace pellucor {

TArrayOfFixedPoint rotatePoints(const TArrayOfFixedPoint& points, double cx, double cy, double angleDegrees) {
    const double theta = angleDegrees * std::numbers::pi / 180.0;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    TArrayOfFixedPoint out;
    out.reserve(points.size());
    for (const TFixedPoint& p : points) {
        const double dx = fromFixed(p.X) - cx;
        const double dy = fromFixed(p.Y) - cy;
        // Turning (10, 0) by 90 degrees about (0, 0) gives (0, −10), which is up on a y-down
        // screen.
        out.push_back(fixedPoint(dx * c + dy * s + cx, dy * c - dx * s + cy));
    }
    return out;
}

bool pointInPolygon(const TArrayOfFixedPoint& contour, double x, double y) {
    bool inside = false;
    const size_t n = contour.size();
    if (n < 3) return false;
    // j trails i by one and starts at the last point, so the closing edge is tested without the
    // contour repeating its first point.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = fromFixed(contour[i].X), yi = fromFixed(contour[i].Y);
        const double xj = fromFixed(contour[j].X), yj = fromFixed(contour[j].Y);
        // A vertex exactly at y counts as not greater for both its edges, so a ray passing through
        // it is not counted twice. Horizontal edges drop out here, which keeps yj − yi below from
        // being zero.
        if ((yi > y) != (yj > y)) {
            const double crossX = xi + (y - yi) * (xj - xi) / (yj - yi);
            if (x < crossX) inside = !inside;
        }
    }
    return inside;
}

TArrayOfFixedPoint flattenedEllipse(double x1, double y1, double x2, double y2) {
    // Each quarter is a cubic with the usual control distance k·radius, k = 4(√2 − 1)/3.
    constexpr double k = 0.5522847498307936;
    constexpr int stepsPerArc = 8;
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    const double rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    // Quarters starting at the right, going through the bottom, left and top.
    const double ends[5][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    TArrayOfFixedPoint out;
    out.reserve(4 * stepsPerArc);
    for (int q = 0; q < 4; ++q) {
        const double p0x = cx + ends[q][0] * rx, p0y = cy + ends[q][1] * ry;
        const double p3x = cx + ends[q + 1][0] * rx, p3y = cy + ends[q + 1][1] * ry;
        // The inner control points lie on the end tangents, whose direction is that of the
        // quarter's other end: the first quarter leaves (cx + rx, cy) purely in y.
        const double p1x = p0x + ends[q + 1][0] * k * rx, p1y = p0y + ends[q + 1][1] * k * ry;
        const double p2x = p3x + ends[q][0] * k * rx, p2y = p3y + ends[q][1] * k * ry;
        // t stops at 7/8 because the next quarter starts at this one's end, so joints are not
        // stored twice.
        for (int i = 0; i < stepsPerArc; ++i) {
            const double t = static_cast<double>(i) / stepsPerArc, u = 1 - t;
            const double x = u * u * u * p0x + 3 * u * u * t * p1x + 3 * u * t * t * p2x + t * t * t * p3x;
            const double y = u * u * u * p0y + 3 * u * u * t * p1y + 3 * u * t * t * p2y + t * t * t * p3y;
            out.push_back(fixedPoint(x, y));
        }
    }
    return out;
}

QPolygonF toPolygonF(const TArrayOfFixedPoint& contour) {
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(contour.size()));
    for (const TFixedPoint& p : contour)
        polygon.append(QPointF(fromFixed(p.X), fromFixed(p.Y)));
    return polygon;
}

TArrayOfFixedPoint fromPolygonF(const QPolygonF& polygon) {
    TArrayOfFixedPoint out;
    out.reserve(static_cast<size_t>(polygon.size()));
    for (const QPointF& p : polygon)
        out.push_back(fixedPoint(p.x(), p.y()));
    return out;
}

} // namespace pellucor
