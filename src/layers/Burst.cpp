#include "layers/Burst.h"

#include "layers/FixedPoint.h"
#include "layers/TTextLayer.h"
#include "layers/TextEffects.h"
#include "layers/TextEffectsPaint.h"

#include <QPainterPath>

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

namespace pellucor {
namespace {

constexpr TColor32 kBlack = 0xFF000000u;
// The degrees-to-radians factor of the spike directions.
constexpr double kPi = 3.14;

double distance(QPointF a, QPointF b) {
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

int randomBelow(QRandomGenerator& random, int n) {
    return n > 0 ? random.bounded(n) : 0;
}

// Segments for a curve about length pixels long: about 2 pixels each, within [least, most].
int segmentsFor(double length, int least, int most) {
    if (!std::isfinite(length)) return most;
    return static_cast<int>(
        std::clamp(std::ceil(length / 2), static_cast<double>(least), static_cast<double>(most)));
}

// The ellipse as four cubic arcs from the rightmost point up through the top, then the left and
// the bottom: counter-clockwise on screen.
std::vector<QPointF> ellipseFromTheRight(const QRectF& r) {
    constexpr double k = 0.5522847498307936; // 4(√2 − 1)/3: a cubic's control distance for a quarter
    const double cx = r.center().x(), cy = r.center().y(), rx = r.width() / 2, ry = r.height() / 2;
    const double ends[5][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}, {1, 0}};
    const int steps = segmentsFor(kPi / 4 * (std::abs(rx) + std::abs(ry)), 8, 4096);
    std::vector<QPointF> points;
    points.reserve(static_cast<size_t>(4 * steps));
    for (int q = 0; q < 4; ++q) {
        const QPointF p0(cx + ends[q][0] * rx, cy + ends[q][1] * ry);
        const QPointF p3(cx + ends[q + 1][0] * rx, cy + ends[q + 1][1] * ry);
        const QPointF p1(p0.x() + ends[q + 1][0] * k * rx, p0.y() + ends[q + 1][1] * k * ry);
        const QPointF p2(p3.x() + ends[q][0] * k * rx, p3.y() + ends[q][1] * k * ry);
        for (int i = 0; i < steps; ++i) {
            const double t = static_cast<double>(i) / steps, u = 1 - t;
            points.push_back(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
        }
    }
    return points;
}

// Direction from a to b in degrees, counter-clockwise from +x with y up, in [0, 360).
double direction(QPointF a, QPointF b) {
    if (a.x() == b.x()) return b.y() <= a.y() ? 90 : 270;
    double degrees = std::atan2(a.y() - b.y(), b.x() - a.x()) * 180 / kPi;
    if (degrees < 0) degrees += 360;
    return degrees;
}

void appendQuadratic(QPolygonF& out, QPointF p0, QPointF p1, QPointF p2) {
    const int n = segmentsFor(distance(p0, p1) + distance(p1, p2), 4, 64);
    for (int i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / n, u = 1 - t;
        const QPointF p = u * u * p0 + 2 * u * t * p1 + t * t * p2;
        if (out.isEmpty() || out.last() != p) out.append(p);
    }
}

// Type 1: every base–tip–base triple becomes a quadratic bump with the tip as control point.
QPolygonF bumps(const QPolygonF& O) {
    QPolygonF out;
    const qsizetype last = O.size() - 1;
    if (last < 1) return O;
    qsizetype k = 0;
    for (; k < last - 1; k += 2)
        appendQuadratic(out, O[k], O[k + 1], O[k + 2]);
    if (last == k + 1) appendQuadratic(out, O[k], O[k + 1], O[0]);
    return out;
}

// Type 2: quarter-ellipse corners of radii max(w, h)·p / 200, capped at 0.45 of each side.
QPolygonF roundedRectangle(QSize size, int md) {
    const double w = size.width(), h = size.height();
    const double p = std::clamp(md, 5, 90);
    const double r = std::max(w, h) * p / 200;
    const double rx = std::min(r, 0.45 * w), ry = std::min(r, 0.45 * h);
    // Corner centres and their quarters, counter-clockwise on screen from the right edge.
    const struct { double cx, cy; } corners[] = {{w - rx, ry}, {rx, ry}, {rx, h - ry}, {w - rx, h - ry}};
    const double ends[5][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}, {1, 0}};
    const int steps = segmentsFor(kPi / 4 * (rx + ry), 4, 1024);
    QPolygonF out;
    for (int q = 0; q < 4; ++q) {
        for (int i = 0; i <= steps; ++i) {
            double ex, ey;
            if (i == 0 || i == steps) {
                // The ends exactly, so that the straight edges lie on the rectangle's sides.
                ex = ends[q + (i == steps)][0];
                ey = ends[q + (i == steps)][1];
            } else {
                const double theta = (q + static_cast<double>(i) / steps) * std::numbers::pi / 2;
                ex = std::cos(theta);
                ey = -std::sin(theta);
            }
            out.append(QPointF(corners[q].cx + ex * rx, corners[q].cy + ey * ry));
        }
    }
    return out;
}

ClipperLib::Path toClipper(const QPolygonF& polygon) {
    ClipperLib::Path path;
    path.reserve(static_cast<size_t>(polygon.size()));
    for (const QPointF& p : polygon)
        path.emplace_back(std::llround(p.x() * kFixedOne), std::llround(p.y() * kFixedOne));
    return path;
}

QPainterPath fromClipper(const ClipperLib::Paths& paths) {
    QPainterPath out;
    for (const ClipperLib::Path& path : paths) {
        if (path.size() < 3) continue;
        QPolygonF polygon;
        polygon.reserve(static_cast<qsizetype>(path.size()));
        for (const ClipperLib::IntPoint& p : path)
            polygon.append(
                QPointF(static_cast<double>(p.X) / kFixedOne, static_cast<double>(p.Y) / kFixedOne));
        out.addPolygon(polygon);
        out.closeSubpath();
    }
    return out;
}

// The contours running inset pixels inside outline; empty when there are none.
QPainterPath insideEdge(const ClipperLib::Paths& outline, double inset) {
    try {
        ClipperLib::ClipperOffset offset;
        offset.ArcTolerance = 0.25 * kFixedOne;
        offset.AddPaths(outline, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        ClipperLib::Paths inner;
        offset.Execute(inner, -inset * kFixedOne);
        return fromClipper(inner);
    } catch (const ClipperLib::clipperException&) {
        return {};
    }
}

} // namespace

std::vector<QPointF> BurstBasePoints(const QRectF& ellipseRect, int md) {
    const std::vector<QPointF> ellipse = ellipseFromTheRight(ellipseRect);
    const double length = std::max(1, md - 1); // dashes and gaps alike
    std::vector<QPointF> Q;
    Q.push_back(ellipse.front());
    bool inDash = true;
    double remaining = length; // of the current dash or gap
    const size_t n = ellipse.size();
    for (size_t s = 0; s < n; ++s) {
        const QPointF a = ellipse[s], b = ellipse[(s + 1) % n];
        const double segment = distance(a, b);
        double at = 0;
        while (segment - at >= remaining) {
            at += remaining;
            Q.push_back(a + (b - a) * (at / segment)); // a dash's end, or the next one's start
            inDash = !inDash;
            remaining = length;
        }
        remaining -= segment - at;
        // A vertex inside a dash; not the point where a dash has only just begun.
        if (inDash && remaining < length) Q.push_back(b);
    }
    return Q;
}

QPolygonF BurstSpikes(const std::vector<QPointF>& Q, int md, int Maxlen, int Minlen, QRandomGenerator& random,
                      std::vector<BurstSpike>* spikes) {
    QPolygonF O;
    const size_t count = Q.size();
    if (count < 2) return O;
    const size_t last = count - 1;
    // Index 12 to begin with; a short walk starts where that index wraps to.
    size_t i = 12 % count;
    size_t j = 0;
    while (j < last) {
        O.append(Q[i]);
        const size_t q = i;
        if (i + 1 > last) i = 0;
        double d = distance(Q[q], Q[i + 1]);
        while (d < md) {
            ++i;
            ++j;
            if (j > last) break;
            if (i + 1 > last) i = 0;
            d = distance(Q[q], Q[i + 1]);
        }
        // Leaving the inner walk at its end may leave i on the last point.
        if (i + 1 > last) i = 0;
        const QPointF to = Q[i + 1];
        const double a = direction(Q[q], to);
        const int length = Minlen + randomBelow(random, Maxlen - Minlen);
        const int tilt = randomBelow(random, 20) + 80;
        const double b = (a - tilt) * kPi / 180;
        const QPointF m = (Q[q] + to) / 2;
        QPointF tip = m + length * QPointF(std::cos(b), -std::sin(b));
        tip.rx() += randomBelow(random, 5);
        tip.ry() += randomBelow(random, 5);
        O.append(tip);
        if (spikes) spikes->push_back({Q[q], to, length, tilt, tip});
        i = i + 1 > last ? 0 : i + 1;
        ++j;
    }
    return O;
}

QPolygonF BurstOutline(const QRectF& ellipseRect, QSize layerSize, int md, int Maxlen, int Minlen, int type,
                       QRandomGenerator& random, std::vector<BurstSpike>* spikes) {
    md = std::max(md, kBurstMinSpacing);
    if (type == 2) return roundedRectangle(layerSize, md);
    const QPolygonF O = BurstSpikes(BurstBasePoints(ellipseRect, md), md, Maxlen, Minlen, random, spikes);
    return type == 1 ? bumps(O) : O;
}

void PaintBurst(QImage& bitmap, const QPolygonF& outline, TColor32 centercolor, TColor32 edgecolor) {
    if (outline.size() < 3) return;
    QPainterPath shape;
    shape.addPolygon(outline);
    shape.closeSubpath();
    shape.setFillRule(Qt::WindingFill);
    effects::Painter painter(bitmap);
    painter.fill(shape, centercolor);
    painter.strokeThin(shape, kBlack);

    // Spikes may cross one another: the outline is merged by the nonzero rule before insetting.
    // Points closer than a quarter pixel to their neighbours' line go first: the bumps are
    // flattened finely, and offsetting thousands of tiny edges costs far more than it shows.
    ClipperLib::Path cleaned = toClipper(outline);
    ClipperLib::CleanPolygon(cleaned, 0.25 * kFixedOne);
    ClipperLib::Paths merged;
    try {
        ClipperLib::Clipper clipper;
        clipper.AddPath(cleaned, ClipperLib::ptSubject, true);
        clipper.Execute(ClipperLib::ctUnion, merged, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    } catch (const ClipperLib::clipperException&) {
        return;
    }
    for (int r = 0; r < 4; ++r) {
        // The 2-pixel line along the edge d pixels inside is the band between the edges d − 1 and
        // d + 1 inside: one even-odd fill instead of stroking a finely curved contour.
        const double d = 3.0 * r + 2;
        QPainterPath band = insideEdge(merged, d - 1);
        const QPainterPath within = insideEdge(merged, d + 1);
        if (band.isEmpty() || (within.isEmpty() && insideEdge(merged, d).isEmpty())) continue;
        band.addPath(within);
        band.setFillRule(Qt::OddEvenFill);
        const TColor32 alpha = static_cast<TColor32>(255 - 60 * r);
        painter.fill(band, alpha << 24 | (edgecolor & 0x00FFFFFFu));
    }
}

void TTextLayer::Bomb(QImage& bitmap, const QRectF& ellipseRect, int md, int Maxlen, int Minlen, int _type,
                      TColor32 centercolor, TColor32 edgecolor) {
    const auto clock = std::chrono::system_clock::now().time_since_epoch();
    const auto ns = static_cast<quint64>(std::chrono::duration_cast<std::chrono::nanoseconds>(clock).count());
    const quint32 seed[2] = {static_cast<quint32>(ns), static_cast<quint32>(ns >> 32)};
    QRandomGenerator random(seed, 2);
    PaintBurst(bitmap, BurstOutline(ellipseRect, QSize(LayerW, LayerH), md, Maxlen, Minlen, _type, random),
               centercolor, edgecolor);
}

void DrawTextBurst(TTextLayer& layer, QImage& target) {
    if (layer.Bomb_Type != 2 && layer.Layer) {
        // Room for the spikes around the text: the raster is made again with wider margins.
        const bool tiled = &target != &layer.Layer->Bitmap;
        layer.SpaceL = layer.SpaceT = layer.LineHeight;
        layer.SetSize();
        if (tiled) {
            target = QImage(layer.Layer->Bitmap.size(), QImage::Format_ARGB32);
            target.fill(0);
        } else {
            target.fill(kTextBackground);
        }
    }
    const double halfL = layer.SpaceL / 2.0, halfT = layer.SpaceT / 2.0;
    const QRectF ellipseRect(QPointF(halfL, halfT), QPointF(target.width() - halfL, target.height() - halfT));
    layer.Bomb(target, ellipseRect, layer.Bomb_Size, roundHalfEven(layer.SpaceL / 2.0),
               roundHalfEven(layer.SpaceL / 4.0), layer.Bomb_Type, layer.Bomb_Color2, layer.Bomb_Color1);
    DrawTextPlain(layer, target);
}

} // namespace pellucor
