// The built-in pictures: the 18 texture JPEGs "F1" … "F18" of the text texture effect
// and the 512 x 384 aged-film texture of the "Aged photo" effect. The textures tile
// seamlessly: every pattern is built from periodic noise or periodic functions of the position.

#include "Canvas.h"
#include "Material.h"
#include "Writers.h"

#include <QColor>

#include <cmath>
#include <functional>

namespace assetgen {

namespace {

// Generates JPEG pictures from noise and periodic functions. Each pattern function hands a
// per-pixel colour function to pixels, which calls it for every position and returns the image;
// galaxy and agedFilm then draw over the result with a QPainter. texture maps a number to one
// pattern with its colours and seed. addTextureJobs paints nothing itself: it queues closures that
// render and write one picture when run, and one that writes the resource list naming them. The
// pictures share no state, so the jobs do not depend on each other's order. A frequency that does
// not fit a whole number of times into kTex shows as a seam between tiles.
constexpr int kTex = 256; // texture side in pixels

// Subtracting the floor keeps negative input in the same rising pattern: -0.25 gives 0.75, where
// truncation would give -0.25.
double frac(double v) {
    return v - std::floor(v);
}

// Stops must be sorted by position, and there must be at least one, since the first is read at
// once. A t past the last stop takes the last colour. With the stops in fire, t = 0.29 lies
// between 0.18 and 0.4 and mixes them by 0.11 / 0.22 = 0.5.
QColor ramp(std::initializer_list<std::pair<double, QColor>> stops, double t) {
    t = clamp01(t);
    auto prev = *stops.begin();
    for (const auto& s : stops) {
        if (t <= s.first) {
            // The span is zero when the first stop itself matches, because prev starts as that
            // stop, and when two stops share a position.
            const double span = s.first - prev.first;
            return span <= 0 ? s.second : mixColor(prev.second, s.second, (t - prev.first) / span);
        }
        prev = s;
    }
    return prev.second;
}

// f receives whole pixel indices, not pixel centres, and is used only during this call, so callers
// can capture their locals by reference. The alpha of the returned colour is dropped.
QImage pixels(int w, int h, const std::function<QColor(double x, double y)>& f) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* d = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            d[x] = f(x, y).rgb();
    }
    return img;
}

// Periodic fbm over the tile: cells lattice cells across, octaves doubling.
double pn(const Noise& n, double x, double y, int cells, int octaves, double gain = 0.5) {
    return n.fbm(x * cells / kTex, y * cells / kTex, octaves, cells, cells, gain);
}

// Cellular (Worley) distance to the nearest of a jittered grid of points, periodic over the tile.
double worley(double x, double y, int cells, std::uint64_t seed, double* second = nullptr) {
    const double size = double(kTex) / cells;
    const int cx = int(std::floor(x / size));
    const int cy = int(std::floor(y / size));
    double d1 = 1e9, d2 = 1e9;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            // Pixels near an edge look at cells outside the tile. The random seed uses the wrapped
            // index but the position uses the unwrapped one: with 16 cells, gx = -1 draws the
            // point of cell 15 and places it one tile to the left, so distances match across the
            // seam.
            const int gx = cx + i, gy = cy + j;
            const int wx = ((gx % cells) + cells) % cells, wy = ((gy % cells) + cells) % cells;
            Rng r(seed * 1315423911u + std::uint64_t(wy * cells + wx));
            const double px = (gx + 0.15 + 0.7 * r.uniform()) * size;
            const double py = (gy + 0.15 + 0.7 * r.uniform()) * size;
            const double d = std::hypot(px - x, py - y) / size;
            if (d < d1) {
                d2 = d1;
                d1 = d;
            } else if (d < d2) {
                d2 = d;
            }
        }
    if (second) *second = d2;
    return d1;
}

// rings has to be a whole number: it is what the argument of frac gains from top to bottom, and
// only a whole step vanishes there.
QImage wood(const QColor& light, const QColor& dark, std::uint64_t seed, double rings) {
    const Noise n(seed), fibre(seed + 1);
    return pixels(kTex, kTex, [&](double x, double y) {
        // Growth rings: a light early-wood band ending in a thin dark late-wood line, warped.
        const double warp = n.fbm(x / kTex, y * 3.0 / kTex, 3, 1, 3) * 1.1 + pn(n, x, y, 4, 2) * 0.08;
        const double t = frac(y / kTex * rings + warp);
        // A ring line lies where t wraps. Just before the wrap late climbs to about 0.6; just
        // after it starts at 1 and fades more slowly. Mid-ring, at t = 0.5, it is about 0.01.
        const double late = std::exp(-t * 9) + std::exp(-(1 - t) * 30) * 0.6;
        // Fine fibres run along the board.
        const double streak = fibre.fbm(x * 2.0 / kTex, y * 96.0 / kTex, 2, 2, 96);
        const double tone = pn(fibre, x, y, 4, 3);
        return mixColor(light, dark, clamp01(late * 0.75 + streak * 0.45 + tone * 0.25 + 0.12));
    });
}

// Veins follow the lines where a slanted, noise-bent coordinate reaches a whole number. Its x and
// y factors must stay integers, because the absolute sine repeats with each whole step.
QImage marble(const QColor& base, const QColor& vein, const QColor& shade, std::uint64_t seed,
              double sharpness) {
    const Noise n(seed), m(seed + 5);
    return pixels(kTex, kTex, [&](double x, double y) {
        const double t =
            2 * x / kTex + 1 * y / kTex + 1.8 * n.turbulence(x * 4.0 / kTex, y * 4.0 / kTex, 5, 4, 4);
        // At whole t the sine is 0 and v is 1. At t = 0.1 the base is about 0.69, which sharpness
        // 5 turns into 0.16 and sharpness 9 into 0.04, so larger values give thinner veins.
        const double v = std::pow(1 - std::abs(std::sin(t * M_PI)), sharpness);
        const double t2 =
            1 * x / kTex - 2 * y / kTex + 1.4 * m.turbulence(x * 4.0 / kTex, y * 4.0 / kTex, 4, 4, 4);
        const double v2 = std::pow(1 - std::abs(std::sin(t2 * M_PI)), sharpness * 2);
        const double cloud = 0.5 + 0.5 * pn(m, x, y, 4, 4);
        QColor c = mixColor(base, shade, clamp01(cloud * 0.7));
        c = mixColor(c, vein, clamp01(v2 * 0.35));
        return mixColor(c, vein, clamp01(v * 0.85));
    });
}

QImage brushed(const QColor& dark, const QColor& light, std::uint64_t seed) {
    const Noise n(seed);
    return pixels(kTex, kTex, [&](double x, double y) {
        const double streaks = n.fbm(x * 2.0 / kTex, y * 128.0 / kTex, 2, 2, 128);
        const double fine = n.fbm(x * 8.0 / kTex + 50, y * 256.0 / kTex, 1, 8, 256);
        // One cosine period over the height lets the sheen tile. It is brightest near row 77 and
        // runs between 0.05 and 0.95.
        const double sheen = 0.5 + 0.5 * std::cos(2 * M_PI * (y / kTex - 0.3)) * 0.9;
        return mixColor(dark, light, clamp01(0.25 + 0.55 * sheen + streaks * 0.35 + fine * 0.12));
    });
}

QImage granite(std::uint64_t seed) {
    const Noise n(seed), s(seed + 3);
    return pixels(kTex, kTex, [&](double x, double y) {
        const double base = 0.5 + 0.5 * pn(n, x, y, 8, 3);
        QColor c = mixColor(QColor(120, 112, 110), QColor(190, 182, 176), base);
        const double speck = s.at(x * 48.0 / kTex, y * 48.0 / kTex, 48, 48) * 0.75 +
                             0.4 * s.at(x * 96.0 / kTex, y * 96.0 / kTex, 96, 96);
        const double speck2 = s.at(x * 32.0 / kTex + 100, y * 32.0 / kTex, 32, 32) * 0.8 +
                              0.3 * s.at(x * 64.0 / kTex + 50, y * 64.0 / kTex, 64, 64);
        // The blend past each threshold softens the edge of a grain: speck 0.32 is midway between
        // 0.28 and 0.36 and mixes in half of the dark colour. The white grains come last and cover
        // pink ones where both occur.
        if (speck > 0.28) c = mixColor(c, QColor(40, 36, 38), smoothstep(0.28, 0.36, speck));
        if (speck2 < -0.32) c = mixColor(c, QColor(214, 160, 150), smoothstep(-0.32, -0.4, speck2));
        if (speck < -0.38) c = mixColor(c, QColor(245, 242, 238), smoothstep(-0.38, -0.45, speck));
        return c;
    });
}

// Twill needs kTex to be a multiple of period. The plain weave uses half angles, which repeat only
// after two periods, so there kTex must be a multiple of twice the period.
QImage weave(const QColor& warp, const QColor& weft, std::uint64_t seed, int period, bool twill) {
    const Noise n(seed);
    return pixels(kTex, kTex, [&](double x, double y) {
        const double px = 2 * M_PI * x / period, py = 2 * M_PI * y / period;
        double v;
        if (twill) {
            const double d = 2 * M_PI * (x + y) / period;
            v = 0.5 + 0.5 * std::sin(d) * (0.7 + 0.3 * std::cos(py * 2));
        } else {
            const double a = 0.5 + 0.5 * std::sin(px), b = 0.5 + 0.5 * std::sin(py);
            // The sign of the half-angle product forms a chessboard that decides which thread lies
            // on top. With period 8, at (2, 6) a = 1, b = 0 and the product is positive, so v =
            // 0.8; at (10, 6) the sign flips and v = 0.2.
            v = (std::sin(px / 2) * std::sin(py / 2) > 0) ? a * 0.8 + 0.2 * b : b * 0.8 + 0.2 * a;
        }
        const double slub = 0.5 + 0.5 * n.fbm(x * 2.0 / kTex, y * 32.0 / kTex, 2, 2, 32);
        const double fade = pn(n, x, y, 4, 3);
        return mixColor(warp, weft, clamp01(v * 0.7 + slub * 0.25 + fade * 0.2));
    });
}

QImage leather(std::uint64_t seed) {
    const Noise n(seed);
    return pixels(kTex, kTex, [&](double x, double y) {
        double d2 = 0;
        const double d1 = worley(x, y, 16, seed, &d2);
        // On the border between two cells the nearest and second nearest points are equally far,
        // so d2 - d1 is 0 and the crease is darkest.
        const double crease = smoothstep(0.0, 0.12, d2 - d1);
        const double bump = 1 - d1 * 0.6;
        const double tone = 0.5 + 0.5 * pn(n, x, y, 4, 4);
        QColor c = mixColor(QColor(84, 44, 24), QColor(150, 88, 48), clamp01(tone * 0.6 + bump * 0.4));
        return mixColor(QColor(50, 24, 12), c, 0.35 + 0.65 * crease);
    });
}

QImage verticalRamp(std::initializer_list<std::pair<double, QColor>> stops, std::uint64_t seed,
                    double grain) {
    const Noise n(seed);
    // Copying an initializer_list copies a view, not the colours. They sit in the caller's
    // temporary array, which lasts until the call to verticalRamp is finished, so list must not be
    // kept for later.
    const auto list = stops;
    return pixels(kTex, kTex, [&](double x, double y) {
        QColor c = ramp(list, y / (kTex - 1));
        const double g = pn(n, x, y, 16, 2) * grain;
        return QColor::fromRgbF(float(clamp01(c.redF() + g)), float(clamp01(c.greenF() + g)),
                                float(clamp01(c.blueF() + g)));
    });
}

QImage water(std::uint64_t seed) {
    const Noise n(seed);
    return pixels(kTex, kTex, [&](double x, double y) {
        const double warp = pn(n, x, y, 2, 3);
        // Bright lines appear where turbulence nears zero. The warp is itself periodic, so bending
        // x with it keeps the tile intact.
        const double r = 1 - n.turbulence(x * 4.0 / kTex + warp, y * 4.0 / kTex, 3, 4, 4) * 2.2;
        const double caustic = std::pow(clamp01(r), 6);
        const double depth = 0.5 + 0.5 * pn(n, x + 37, y, 2, 3);
        QColor c = mixColor(QColor(6, 70, 130), QColor(20, 150, 190), depth);
        return mixColor(c, QColor(210, 250, 255), caustic * 0.85);
    });
}

QImage fire(std::uint64_t seed) {
    const Noise n(seed);
    return pixels(kTex, kTex, [&](double x, double y) {
        const double t = n.turbulence(x * 4.0 / kTex, y * 4.0 / kTex, 5, 4, 4);
        const double v = clamp01(t * 2.3);
        return ramp({{0.0, QColor(255, 250, 190)},
                     {0.18, QColor(255, 206, 60)},
                     {0.4, QColor(246, 110, 20)},
                     {0.7, QColor(170, 30, 10)},
                     {1.0, QColor(50, 6, 4)}},
                    v);
    });
}

QImage rainbow(std::uint64_t seed) {
    const Noise n(seed);
    return pixels(kTex, kTex, [&](double x, double y) {
        // Hue advances one full turn across and one down, so opposite edges meet on the same
        // colour; frac keeps the sum in the range fromHsvF accepts.
        const double hue = frac(x / kTex + y / kTex + 0.08 * pn(n, x, y, 2, 2));
        return QColor::fromHsvF(float(hue), 0.58f, 1.0f);
    });
}

QImage carbon(std::uint64_t seed) {
    const Noise n(seed);
    const int cell = 16;
    return pixels(kTex, kTex, [&](double x, double y) {
        const int cx = int(x) / cell, cy = int(y) / cell;
        // Cells alternate like a chessboard. The tile holds 16 of them each way, an even count, so
        // the alternation continues across the seam.
        const bool horizontal = ((cx + cy) % 2) == 0;
        // u runs across the strand, so its axis depends on the direction. It stays between 0 and
        // 1, which keeps the sine non-negative as the power 1.5 requires.
        const double u = (horizontal ? std::fmod(y, cell) : std::fmod(x, cell)) / cell;
        const double sheen = std::pow(std::sin(u * M_PI), 1.5);
        const double along = (horizontal ? std::fmod(x, cell) : std::fmod(y, cell)) / cell;
        const double edge = 0.75 + 0.25 * std::sin(along * M_PI);
        const double g = pn(n, x, y, 32, 1) * 0.04;
        const double v = clamp01(0.12 + 0.38 * sheen * edge + g + (horizontal ? 0.05 : 0));
        return QColor::fromRgbF(float(v), float(v * 1.02), float(clamp01(v * 1.08)));
    });
}

QImage kraft(std::uint64_t seed) {
    const Noise n(seed), f(seed + 9);
    return pixels(kTex, kTex, [&](double x, double y) {
        const double tone = 0.5 + 0.5 * pn(n, x, y, 4, 4);
        // The first lattice has cells 4 pixels wide and 16 tall, the second the reverse, giving
        // upright and lying fibres. The sign of the sum picks the fibre colour, its size the
        // strength.
        const double fibres =
            f.at(x * 64.0 / kTex, y * 16.0 / kTex, 64, 16) + f.at(x * 16.0 / kTex, y * 64.0 / kTex, 16, 64);
        QColor c = mixColor(QColor(160, 118, 74), QColor(196, 154, 106), tone);
        c = mixColor(c, fibres > 0 ? QColor(214, 176, 128) : QColor(126, 90, 54),
                     clamp01(std::abs(fibres) * 0.5));
        return c;
    });
}

QImage galaxy(std::uint64_t seed) {
    const Noise n(seed), m(seed + 2);
    QImage img = pixels(kTex, kTex, [&](double x, double y) {
        const double neb = clamp01(0.5 + 0.9 * pn(n, x, y, 2, 5));
        const double neb2 = clamp01(0.5 + 0.9 * pn(m, x, y, 4, 4));
        QColor c = mixColor(QColor(6, 8, 28), QColor(70, 30, 110), neb * neb);
        return mixColor(c, QColor(40, 110, 170), neb2 * neb2 * 0.6);
    });
    QPainter p(&img);
    prepare(p);
    Rng rng(seed);
    for (int i = 0; i < 110; ++i) {
        const QPointF c(rng.range(0, kTex), rng.range(0, kTex));
        // About nine stars in ten are small. Everything random is drawn before the copy loops, so
        // the copies of a star are identical and its cut parts match on opposite edges.
        const double r = rng.uniform() < 0.9 ? rng.range(0.4, 1.0) : rng.range(1.2, 2.0);
        const int a = int(rng.range(140, 255));
        // Wrapped copies keep stars on the tile's edges seamless.
        for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox) {
                const QPointF q = c + QPointF(ox * kTex, oy * kTex);
                QRadialGradient g(q, r * 2.2);
                g.setColorAt(0, QColor(255, 255, 255, a));
                g.setColorAt(0.4, QColor(220, 230, 255, a / 2));
                g.setColorAt(1, QColor(200, 210, 255, 0));
                p.setPen(Qt::NoPen);
                p.setBrush(g);
                p.drawEllipse(q, r * 2.2, r * 2.2);
            }
    }
    p.end();
    return img;
}

// Each case passes its own number as the seed. The default serves 18 and also catches any number
// outside the range.
QImage texture(int k) {
    switch (k) {
    case 1:
        return wood(QColor(232, 196, 146), QColor(178, 126, 76), 1, 6);
    case 2:
        return wood(QColor(136, 88, 56), QColor(64, 36, 22), 2, 9);
    case 3:
        return marble(QColor(246, 245, 242), QColor(128, 130, 140), QColor(214, 212, 212), 3, 5);
    case 4:
        return marble(QColor(24, 24, 28), QColor(226, 186, 108), QColor(52, 50, 58), 4, 9);
    case 5:
        return brushed(QColor(110, 116, 126), QColor(232, 236, 242), 5);
    case 6:
        return brushed(QColor(150, 104, 26), QColor(255, 230, 140), 6);
    case 7:
        return granite(7);
    case 8:
        return weave(QColor(28, 54, 104), QColor(110, 146, 196), 8, 8, true);
    case 9:
        return weave(QColor(196, 180, 150), QColor(238, 228, 206), 9, 8, false);
    case 10:
        return leather(10);
    case 11:
        return verticalRamp({{0.0, QColor(255, 226, 110)},
                             {0.35, QColor(255, 140, 50)},
                             {0.7, QColor(214, 52, 110)},
                             {1.0, QColor(92, 34, 140)}},
                            11, 0.02);
    case 12:
        return verticalRamp({{0.0, QColor(170, 206, 250)},
                             {0.42, QColor(250, 252, 255)},
                             {0.5, QColor(70, 80, 100)},
                             {0.62, QColor(150, 118, 86)},
                             {1.0, QColor(252, 236, 210)}},
                            12, 0.015);
    case 13:
        return water(13);
    case 14:
        return fire(14);
    case 15:
        return rainbow(15);
    case 16:
        return carbon(16);
    case 17:
        return kraft(17);
    default:
        return galaxy(18);
    }
}

// Nearly white, fine dust and faint vertical scratches, inside a black rounded border that fades
// inwards.
QImage agedFilm() {
    const int w = 512, h = 384;
    const Noise n(909);
    QImage img = pixels(w, h, [&](double x, double y) {
        const double mottle = n.fbm(x / 90.0, y / 90.0, 4) * 0.05;
        const double v = clamp01(0.975 + mottle);
        // Rounded rectangle distance: negative inside.
        const double r = 46, inset = 6;
        // qx and qy measure how far the pixel lies beyond the straight part of each side. At (0,
        // 192) qx = 51.5 and dist = 5.5, just outside; at (256, 192) qy = -139.5 is the larger and
        // dist = -185.5, deep inside.
        const double qx = std::abs(x + 0.5 - w / 2.0) - (w / 2.0 - inset - r);
        const double qy = std::abs(y + 0.5 - h / 2.0) - (h / 2.0 - inset - r);
        const double dist =
            std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
        const double wobble = n.fbm(x / 30.0 + 40, y / 30.0, 3) * 6;
        // Darkening starts 46 pixels inside the outline and is complete 2 pixels outside it; the
        // noise makes that edge uneven.
        const double dark = smoothstep(-46, 2, dist + wobble);
        const double tone = v * (1 - dark);
        return QColor::fromRgbF(float(tone), float(tone * 0.992), float(tone * 0.975));
    });
    QPainter p(&img);
    prepare(p);
    Rng rng(4242);
    // Vertical scratches: faint, some broken, slightly wandering.
    for (int i = 0; i < 14; ++i) {
        const double x = rng.range(30, w - 30);
        const double y0 = rng.uniform() < 0.5 ? 0 : rng.range(0, h * 0.6);
        const double y1 = std::min<double>(h, y0 + rng.range(h * 0.3, h));
        QPainterPath s;
        s.moveTo(x, y0);
        for (double y = y0; y < y1; y += 24)
            s.lineTo(x + rng.range(-0.8, 0.8), y);
        const bool lightLine = rng.uniform() < 0.3;
        p.setPen(QPen(lightLine ? QColor(255, 255, 255, 200) : QColor(60, 56, 50, int(rng.range(28, 60))),
                      rng.range(0.6, 1.3)));
        p.setBrush(Qt::NoBrush);
        p.drawPath(s);
    }
    // Dust specks and a few hairs.
    for (int i = 0; i < 420; ++i) {
        const QPointF c(rng.range(0, w), rng.range(0, h));
        const double r = rng.uniform() < 0.85 ? rng.range(0.35, 0.9) : rng.range(0.9, 2.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 36, 30, int(rng.range(60, 200))));
        p.drawEllipse(c, r, r * rng.range(0.6, 1.0));
    }
    for (int i = 0; i < 7; ++i) {
        const QPointF a(rng.range(40, w - 40), rng.range(40, h - 40));
        QPainterPath hair;
        hair.moveTo(a);
        // Hairs start at least 40 pixels from the border and their control points lie at most 30
        // away on each axis, so the curve stays within the picture.
        hair.cubicTo(a + QPointF(rng.range(-20, 20), rng.range(-20, 20)),
                     a + QPointF(rng.range(-25, 25), rng.range(-25, 25)),
                     a + QPointF(rng.range(-30, 30), rng.range(-30, 30)));
        p.setPen(QPen(QColor(50, 44, 38, int(rng.range(70, 140))), rng.range(0.5, 0.9)));
        p.setBrush(Qt::NoBrush);
        p.drawPath(hair);
    }
    p.end();
    return img;
}

} // namespace

// The count of 18 appears in both loops here and in the cases of texture, and the three must
// change together.
void addTextureJobs(Jobs& jobs, const QString& textureDir) {
    for (int k = 1; k <= 18; ++k) {
        const QString name = QString("F%1.jpg").arg(k);
        jobs.push_back({name, [k, path = textureDir + "/" + name] { writeJpeg(texture(k), path, 90); }});
    }
    jobs.push_back(
        {"AgedFilm.jpg", [path = textureDir + "/AgedFilm.jpg"] { writeJpeg(agedFilm(), path, 90); }});
    jobs.push_back(
        {"pellucor_textures.qrc", [textureDir] {
             QByteArray qrc =
                 "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/pellucor/textures\">\n";
             // Entries are bare file names, which rcc resolves from the folder of the .qrc file,
             // so the list has to be written next to the pictures. The alias drops the extension
             // from the lookup name.
             for (int k = 1; k <= 18; ++k)
                 qrc += QString("  <file alias=\"F%1\">F%1.jpg</file>\n").arg(k).toUtf8();
             qrc += "  <file alias=\"AgedFilm\">AgedFilm.jpg</file>\n</qresource>\n</RCC>\n";
             writeBytes(qrc, textureDir + "/pellucor_textures.qrc");
         }});
}

} // namespace assetgen
