#pragma once

// The burst background of text effect 9: a starburst with sharp spikes (type 0), a cloud of
// rounded bumps (type 1) or a rounded rectangle (type 2) filled behind the text, edged in black
// and lined inside with four fading rings. The spikes are random, so every draw differs a little;
// TTextLayer::Bomb draws it with a generator seeded from the clock.

#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QRandomGenerator>
#include <QRectF>
#include <QSize>

#include <cstdint>
#include <vector>

namespace pellucor {

using TColor32 = std::uint32_t;

// Spike spacing below which md is raised.
inline constexpr int kBurstMinSpacing = 3;

// One spike: the chord of the ellipse it stands on, its random length and tilt, and its tip.
struct BurstSpike {
    QPointF from;
    QPointF to;
    int length = 0; // Minlen .. Maxlen − 1
    int tilt = 0;   // 80 .. 99 degrees from the chord
    QPointF tip;
};

// The base points Q: the ellipse inscribed in ellipseRect, flattened from four cubic arcs starting
// at its rightmost point and running up through its top, cut into dashes and gaps both md − 1
// long; every dash's start, inner vertices and end, in order.
std::vector<QPointF> BurstBasePoints(const QRectF& ellipseRect, int md);

// The spike walk over Q from index 12: the outline alternates base points and tips, each tip
// Minlen .. Maxlen − 1 from the middle of a chord at least md long, turned 80 .. 99 degrees
// outwards, then moved by 0 .. 4 pixels in x and y. spikes, when given, receives every spike.
QPolygonF BurstSpikes(const std::vector<QPointF>& Q, int md, int Maxlen, int Minlen, QRandomGenerator& random,
                      std::vector<BurstSpike>* spikes = nullptr);

// The closed outline of a burst: type 2 the rounded rectangle over (0, 0)–layerSize with md as
// its rounding percentage (5 to 90); any other type the spikes around ellipseRect, type 1 with
// every spike made a quadratic bump. md below kBurstMinSpacing counts as kBurstMinSpacing.
QPolygonF BurstOutline(const QRectF& ellipseRect, QSize layerSize, int md, int Maxlen, int Minlen, int type,
                       QRandomGenerator& random, std::vector<BurstSpike>* spikes = nullptr);

// Fills outline (nonzero, antialiased) with centercolor, edges it in opaque black, then strokes
// the four rings 2, 5, 8 and 11 pixels inside it, 2 pixels wide, in edgecolor with alpha 255,
// 195, 135 and 75. A ring that cannot be made is left out.
void PaintBurst(QImage& bitmap, const QPolygonF& outline, TColor32 centercolor, TColor32 edgecolor);

} // namespace pellucor
