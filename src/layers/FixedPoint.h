#pragma once

// 16.16 fixed-point points and polygon sets, the form in which the layers keep their handle
// shapes so that hover tests during a drag allocate nothing.

#include <QPointF>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pellucor {

using TFixed = std::int32_t;

struct TFixedPoint {
    TFixed X = 0;
    TFixed Y = 0;
    friend bool operator==(const TFixedPoint&, const TFixedPoint&) = default;
};

using TArrayOfFixedPoint = std::vector<TFixedPoint>;
using TArrayOfArrayOfFixedPoint = std::vector<TArrayOfFixedPoint>;

inline constexpr TFixed kFixedOne = 0x10000;

// Nearest integer with halves to the even neighbour: the rounding of every size and
// position rule of the layers.
inline int roundHalfEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

// The same for sizes computed from stored fractions, which a damaged template can make huge or
// not a number: those end at the int range (NaN at 0) instead of overflowing.
inline int roundHalfEvenClamped(double value) {
    if (!(value == value)) return 0;
    return static_cast<int>(std::nearbyint(std::clamp(value, -2147483648.0, 2147483647.0)));
}

inline TFixed toFixed(double value) {
    return static_cast<TFixed>(std::lround(value * kFixedOne));
}
inline double fromFixed(TFixed value) {
    return static_cast<double>(value) / kFixedOne;
}
inline TFixedPoint fixedPoint(double x, double y) {
    return {toFixed(x), toFixed(y)};
}

// Rotates points about (cx, cy) by angleDegrees: x' = dx·cos + dy·sin + cx,
// y' = dy·cos − dx·sin + cy (positive = counter-clockwise on a y-down screen).
TArrayOfFixedPoint rotatePoints(const TArrayOfFixedPoint& points, double cx, double cy, double angleDegrees);

// Even-odd crossing test of a point against one closed contour.
bool pointInPolygon(const TArrayOfFixedPoint& contour, double x, double y);

// An ellipse inscribed in the box (x1, y1)–(x2, y2), as four cubic Bézier arcs flattened into points.
TArrayOfFixedPoint flattenedEllipse(double x1, double y1, double x2, double y2);

// Conversions for painting with QPainter.
QPolygonF toPolygonF(const TArrayOfFixedPoint& contour);
TArrayOfFixedPoint fromPolygonF(const QPolygonF& polygon);

} // namespace pellucor
