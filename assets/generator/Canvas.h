#pragma once

// Drawing helpers shared by the material generator: a seeded random source, periodic gradient
// noise, blurs and soft shadows on premultiplied rasters, and text outlines. Everything is
// deterministic: the same seed gives the same picture on every run.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <cstdint>

namespace assetgen {

// splitmix64: small, fast, and the same on every platform (unlike std:: distributions).
class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint64_t next();
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); } // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    int below(int n) { return int(next() % std::uint64_t(n)); }
    double gauss(); // standard normal (Box-Muller)

private:
    std::uint64_t m_state;
};

// Perlin gradient noise, periodic: noise(x + px, y) == noise(x, y) for integer periods px, py
// (at most 256), so textures built from it tile seamlessly. Values lie roughly in [-1, 1].
class Noise {
public:
    explicit Noise(std::uint64_t seed);
    double at(double x, double y, int px = 256, int py = 256) const;
    // Fractal sum of octaves; each octave doubles the frequency and the period.
    double fbm(double x, double y, int octaves, int px = 256, int py = 256, double gain = 0.5) const;
    // Sum of |noise|: ridged, marble- and fire-like.
    double turbulence(double x, double y, int octaves, int px = 256, int py = 256) const;

private:
    std::array<std::uint8_t, 512> m_perm{};
};

double clamp01(double v);
double smoothstep(double e0, double e1, double x);
double mix(double a, double b, double t);
QColor mixColor(const QColor& a, const QColor& b, double t);

// A transparent ARGB32 premultiplied canvas of w x h at the thread's canvas scale: at scale 2 it
// holds twice the pixels each way and carries 2 as its device pixel ratio, so a painter on it
// keeps the 1x coordinates and draws the same picture for screens of twice the pixel density.
QImage canvas(int w, int h, QColor fill = Qt::transparent);
void setCanvasScale(double scale);
double canvasScale();
// The size a picture stands for, in 1x pixels.
QSize logicalSize(const QImage& img);
// A painter with antialiasing and smooth pixmap transforms on.
void prepare(QPainter& p);

// Gaussian blur (three box passes) of all four premultiplied channels; sigma in 1x pixels. Pixels outside the
// picture count as transparent, so shadows fade out at the border instead of smearing.
void blur(QImage& img, double sigma);
QImage blurred(const QImage& img, double sigma);

// The alpha of img as a solid colour, blurred: the body of shadows and glows.
QImage alphaShadow(const QImage& img, const QColor& color, double sigma);
// img with a soft drop shadow drawn under it (same size; leave room at the edges).
QImage withShadow(const QImage& img, const QColor& color, double sigma, QPointF offset);
// img with a soft outer glow (a blurred, strengthened copy of its alpha) under it.
QImage withGlow(const QImage& img, const QColor& color, double sigma, double strength = 1.6);

// Multiplies alpha by a mask made of noise: ink wear of a rubber stamp. amount 0..1.
void inkWear(QImage& img, std::uint64_t seed, double scale, double amount);
// Multiplies every pixel's alpha by factor (0..1).
void fadeAlpha(QImage& img, double factor);

// Fonts by family, pixel size and weight.
QFont font(const QString& family, double pixelSize, int weight = QFont::Normal, bool italic = false,
           double letterSpacing = 0);

// Outline of text with its baseline at the origin.
QPainterPath textPath(const QString& text, const QFont& f);
// Outline of text scaled (uniformly) to fit box and centred in it on its ink bounds.
QPainterPath textInBox(const QString& text, const QFont& f, const QRectF& box);
// Outline of text with its ink bounds centred on c.
QPainterPath textCentered(const QString& text, const QFont& f, QPointF c);
// Text laid along a circle of radius r around c, centred on angle (degrees, 0 = top, clockwise),
// glyphs upright for the top arc (outward = up) or the bottom arc (bottom = true).
QPainterPath textOnCircle(const QString& text, const QFont& f, QPointF c, double r, double centerDeg,
                          bool bottom = false);

// A five-pointed (or n-pointed) star polygon.
QPainterPath starPath(QPointF c, double outer, double inner, int points = 5, double rotationDeg = 0);
// Heart shape fitted to the given box.
QPainterPath heartPath(const QRectF& box);
// Circle with a wavy (scalloped) rim: the body of a rosette.
QPainterPath rosettePath(QPointF c, double r, double amplitude, int waves);
// A paw print in a box of about 2r x 2r centred on c.
QPainterPath pawPath(QPointF c, double r);

// Transparent/grey checkerboard for judging alpha on a contact sheet.
void checker(QPainter& p, const QRect& r, int cell = 8);

} // namespace assetgen
