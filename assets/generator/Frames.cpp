// The frame library "Pattern/<category>/" (Parts 2.6, 3.5). Every frame is a 1200 x 900 picture
// with a transparent middle, stretched by the frame layer over the whole photo, beside its 64 x 48
// thumbnail "s_<ext>_<name>.jpg". Most frames are PNG with alpha; each category also holds one
// JPEG drawn black on white, which the frame layer turns into an opaque white border.

#include "Canvas.h"
#include "Material.h"
#include "Writers.h"

#include <QConicalGradient>
#include <QFileInfo>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>

namespace assetgen {

// PNG and TGA frames keep their own alpha. For other types darkness becomes opacity, so the JPEG
// frames below are drawn in black where the border should cover the photo and in white where the
// photo should show.
QImage frameAsLaid(const QImage& img, const QString& extension) {
    const QString ext = extension.toUpper();
    if (ext == "PNG" || ext == "TGA") return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The 32-bit conversion lets the loop read each pixel as a QRgb, whatever layout the decoded
    // picture had.
    const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
    QImage out(img.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < img.height(); ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Black gives 255, white gives 0, and a grey of 128 gives 127. White at alpha a is
            // stored premultiplied as (a, a, a, a), which is why all four channels are equal.
            const int a = 255 - qGray(s[x]);
            d[x] = qRgba(a, a, a, a);
        }
    }
    return out;
}

namespace {

constexpr int W = 1200;
constexpr int H = 900;

// Distance of a pixel centre from the picture's outer edge.
double edge(int x, int y) {
    // The half pixel makes the measure symmetric: the first and the last column both lie 0.5 from
    // their edge.
    return std::min(std::min(x + 0.5, y + 0.5), std::min(W - x - 0.5, H - y - 0.5));
}

// The side a border pixel belongs to (mitred at the diagonals): 0 top, 1 left, 2 bottom, 3 right.
int side(int x, int y) {
    // The order of these distances defines the side numbers that sideLight() and along() rely on.
    // On a tie min_element returns the first, so the corner pixel 0, 0 counts as top.
    const double d[4] = {y + 0.5, x + 0.5, H - y - 0.5, W - x - 0.5};
    return int(std::min_element(d, d + 4) - d);
}

// Light from the upper left: top and left sides bright, bottom and right dark.
double sideLight(int s) {
    // Indexed by the numbers from side(). Positive values lighten and negative ones darken when
    // passed to shade().
    static const double light[4] = {0.12, 0.06, -0.14, -0.08};
    return light[s];
}

// The point at distance s along the border (clockwise from the top-left corner, perimeter
// 2 (W + H)), depth pixels in from the outer edge.
QPointF alongBorder(double s, double depth) {
    // Each test takes the length of the finished side off s, leaving a position local to the next
    // one. For s = 1300 and depth 10 the first side uses up 1200, so 100 remains and the point is
    // (1190, 100) on the right side.
    if (s < W) return QPointF(s, depth);
    if ((s -= W) < H) return QPointF(W - depth, s);
    if ((s -= H) < W) return QPointF(W - s, H - depth);
    return QPointF(depth, H - (s - W));
}

// Coordinate along the side (for grain and beads that follow the moulding).
double along(int x, int y, int s) {
    return (s == 0 || s == 2) ? x : y;
}

// Blends towards opaque white or black, alpha included, so callers that need a translucent result
// set the alpha after shading.
QColor shade(const QColor& c, double amount) {
    if (amount >= 0) return mixColor(c, Qt::white, std::min(1.0, amount));
    return mixColor(c, Qt::black, std::min(1.0, -amount));
}

// A picture computed per pixel inside the outer band (straight colour in, premultiplied out).
QImage perPixel(double band, const std::function<QColor(int x, int y, double e)>& f) {
    // The loops run to W and H, which matches the raster only at canvas scale 1, so the frames
    // have to be made at that scale.
    QImage img = canvas(W, H);
    for (int y = 0; y < H; ++y) {
        auto* d = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < W; ++x) {
            const double e = edge(x, y);
            // Skipped pixels keep the transparent fill from canvas(). band therefore has to reach
            // past the deepest point at which the callback draws, or the frame is cut off
            // straight.
            if (e >= band) continue;
            d[x] = qPremultiply(f(x, y, e).rgba());
        }
    }
    return img;
}

QImage paint(const std::function<void(QPainter&)>& f, QColor fill = Qt::transparent) {
    QImage img = canvas(W, H, fill);
    QPainter p(&img);
    prepare(p);
    f(p);
    // Ends the painter explicitly, so that the picture is complete before it is returned.
    p.end();
    return img;
}

QPainterPath outside(const QRectF& inner, double radius) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    // The outer rectangle overhangs the picture by 2 pixels so that its antialiased edge falls
    // outside; with odd-even filling the inner shape becomes the opening.
    path.addRect(QRectF(-2, -2, W + 4, H + 4));
    path.addRoundedRect(inner, radius, radius);
    return path;
}

QRectF inset(double d) {
    return QRectF(d, d, W - 2 * d, H - 2 * d);
}

// A rounded rectangle whose edge waves outwards in bumps (scallops) of about the given length.
QPainterPath scallopedRect(const QRectF& r, double radius, double amp, double wavelength, bool bumps) {
    QPainterPath base;
    base.addRoundedRect(r, radius, radius);
    const double perimeter = 2 * (r.width() + r.height());
    // Rounding to a whole number of waves lets the pattern close without a jump. An area of 1016 x
    // 716 has a perimeter of 3464, so at wavelength 70 there are 49 waves and 49 x 24 = 1176
    // points.
    const int waves = std::max(4, int(std::lround(perimeter / wavelength)));
    const int n = waves * 24;
    QPolygonF poly;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n;
        const QPointF pt = base.pointAtPercent(t);
        const double a = base.angleAtPercent(t) * M_PI / 180;
        // Outward normal of a path running anticlockwise in Qt's y-down space.
        const QPointF normal(std::sin(a), std::cos(a));
        const double phase = std::sin(M_PI * t * waves);
        // With bumps the absolute value puts all offsets on the same side of the base line,
        // meeting in cusps; without it the line swings to both sides by turns.
        const double off = bumps ? amp * std::abs(phase) : amp * phase;
        poly << pt + normal * off;
    }
    QPainterPath out;
    out.addPolygon(poly);
    out.closeSubpath();
    return out;
}

QImage shadowed(const QImage& img, double sigma = 7, int alpha = 120) {
    // The offset grows with the softness: sigma 7 shifts by 2.8 right and 4.2 down, which fits the
    // light from the upper left. Since the shadow lies beneath the frame, it shows on the photo
    // just inside the opening.
    return withShadow(img, QColor(0, 0, 0, alpha), sigma, QPointF(sigma * 0.4, sigma * 0.6));
}

// Leaves the painter without a pen and with this brush, so callers that draw lines afterwards set
// both again.
void fill(QPainter& p, const QPainterPath& path, const QBrush& b) {
    p.setPen(Qt::NoPen);
    p.setBrush(b);
    p.drawPath(path);
}

// ---- Basic --------------------------------------------------------------------------------

QImage whiteBorder() {
    return shadowed(paint([](QPainter& p) {
                        fill(p, outside(inset(38), 0), QColor(252, 252, 250));
                        p.setPen(QPen(QColor(0, 0, 0, 40), 1.5));
                        p.setBrush(Qt::NoBrush);
                        p.drawRect(inset(38));
                    }),
                    6, 110);
}

QImage galleryBlack() {
    return shadowed(paint([](QPainter& p) {
                        fill(p, outside(inset(60), 0), QColor(20, 20, 22));
                        p.setPen(QPen(QColor(240, 240, 236), 3));
                        p.setBrush(Qt::NoBrush);
                        // A pen 3 wide centred on 44.5 covers 43 to 46, well within the black band
                        // of 60.
                        p.drawRect(inset(44.5));
                    }),
                    6, 150);
}

QImage roundedWhite() {
    return shadowed(paint([](QPainter& p) { fill(p, outside(inset(34), 90), QColor(252, 252, 250)); }), 8,
                    120);
}

QImage doubleLine() {
    return shadowed(
        paint([](QPainter& p) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(255, 255, 255, 240), 7, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            p.drawRect(inset(34));
            p.setPen(QPen(QColor(255, 255, 255, 230), 2.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            p.drawRect(inset(52));
            // Small diamonds at the corners between the two lines.
            for (const QPointF c :
                 {QPointF(43, 43), QPointF(W - 43, 43), QPointF(43, H - 43), QPointF(W - 43, H - 43)}) {
                // Each diamond reaches 11 from its centre at 43, so it spans 32 to 54 and touches
                // both the outer line, which ends at 37.5, and the inner one, which starts at
                // 50.75.
                QPolygonF d;
                d << c + QPointF(0, -11) << c + QPointF(11, 0) << c + QPointF(0, 11) << c + QPointF(-11, 0);
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::white);
                p.drawPolygon(d);
            }
        }),
        3, 150);
}

QImage polaroid() {
    const Noise n(61);
    // The band of 220 is chosen by the widest margin, the 200 pixels below the print; a smaller
    // band would leave a transparent strip there.
    QImage img = perPixel(220, [&](int x, int y, double) {
        const QRectF r(56, 56, W - 112, H - 56 - 200);
        if (r.contains(x + 0.5, y + 0.5)) return QColor(0, 0, 0, 0);
        // Fine grain and broad unevenness are each limited to a few hundredths. Their sum can push
        // 0.975 past 1, hence the clamp below.
        const double g = n.fbm(x / 3.0, y / 3.0, 2) * 0.02 + n.fbm(x / 80.0, y / 80.0, 3) * 0.02;
        const double v = clamp01(0.975 + g);
        return QColor::fromRgbF(float(v), float(v), float(v * 0.985));
    });
    // Antialiased opening with an inner shadow of the print's thickness.
    QPainter p(&img);
    prepare(p);
    // Clear mode erases to transparent whatever colour is passed. It has to run before shadowed(),
    // which derives the shadow in the opening from the alpha left here. The rectangle repeats the
    // one tested per pixel above, so change both together.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(QRectF(56, 56, W - 112, H - 256), Qt::black);
    p.end();
    return shadowed(img, 5, 120);
}

QImage filmStrip() {
    return paint([](QPainter& p) {
        const double band = 120, sideBand = 26;
        fill(p, outside(QRectF(sideBand, band, W - 2 * sideBand, H - 2 * band), 14), QColor(16, 14, 14));
        // Sprocket holes let the light through.
        for (double y : {34.0, H - 34.0 - 34})
            for (double x = 22; x < W - 30; x += 62) {
                QPainterPath hole;
                hole.addRoundedRect(QRectF(x, y, 30, 34), 6, 6);
                // The holes are painted in an opaque light colour rather than cut out, so the
                // photo does not show through them.
                fill(p, hole, QColor(236, 232, 222));
            }
        const QColor ink(236, 146, 46);
        const QFont f = font("Liberation Sans", 20, QFont::Bold, false, 2);
        // The lettering shares the band with the holes: the top row of holes ends at y = 68 and
        // the baseline is 100, inside the band of 120. At the bottom the baseline at 818 stays
        // above holes that begin at 832.
        fill(p, textPath(QStringLiteral("PELLUCOR 400"), f).translated(90, 100), ink);
        fill(p, textPath(QStringLiteral("24"), f).translated(560, 100), ink);
        fill(p, textPath(QStringLiteral("\u25B6 24A"), f).translated(940, 100), ink);
        fill(p, textPath(QStringLiteral("25"), f).translated(560, H - 82), ink);
        fill(p, textPath(QStringLiteral("\u25B6 25A"), f).translated(940, H - 82), ink);
        fill(p, textPath(QStringLiteral("SAFETY FILM"), f).translated(90, H - 82), ink);
    });
}

QImage whiteMatJpeg() {
    return paint(
        [](QPainter& p) {
            // Drawn for frameAsLaid(): the black area turns into opaque white there, and the white
            // fill passed to paint() turns into the clear opening.
            fill(p, outside(inset(64), 28), Qt::black);
            p.setPen(QPen(Qt::black, 3));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(inset(86), 14, 14);
        },
        Qt::white);
}

// ---- Cute ---------------------------------------------------------------------------------

QImage scatterBand(const QColor& band, double depth, std::uint64_t seed,
                   const std::function<void(QPainter&, QPointF, double, Rng&)>& motif, int count,
                   double motifSize) {
    QImage img = paint([&](QPainter& p) {
        // The odd-even area between the oversized rectangle and this scalloped outline is the
        // coloured band.
        const QPainterPath inner = scallopedRect(inset(depth), 40, 9, 70, true);
        QPainterPath area;
        area.setFillRule(Qt::OddEvenFill);
        area.addRect(QRectF(-2, -2, W + 4, H + 4));
        area.addPath(inner);
        fill(p, area, band);
        // The same generator is handed to the motif, so a motif that draws one more or one fewer
        // number changes the place and size of all the motifs after it.
        Rng rng(seed);
        for (int i = 0; i < count; ++i) {
            // Evenly spread along the band with some jitter, at a random depth inside it.
            const double t = (i + rng.range(0.1, 0.9)) / count;
            // For a motif of 46 in a band of 92 this gives depths from 27.6 to 73.6, so some
            // motifs reach a little over the scalloped edge. Along the border 70 motifs get slots
            // of 60 pixels, and the jitter keeps neighbours at least 12 apart.
            const double dIn = rng.range(motifSize * 0.6, depth - motifSize * 0.4);
            const double per = 2 * (W + H);
            const QPointF c = alongBorder(t * per, dIn);
            motif(p, c, motifSize * rng.range(0.6, 1.1), rng);
        }
    });
    // The shadow is made from band and motifs together, so it also follows motifs that stick out
    // over the photo.
    return shadowed(img, 6, 90);
}

QImage hearts() {
    return scatterBand(
        QColor(255, 228, 236), 92, 201,
        [](QPainter& p, QPointF c, double s, Rng& rng) {
            static const QColor colours[] = {QColor(236, 64, 122), QColor(255, 128, 160), QColor(214, 40, 80),
                                             QColor(255, 170, 190)};
            QTransform t;
            t.translate(c.x(), c.y());
            t.rotate(rng.range(-25, 25));
            // The heart is built around the origin so that it turns about its own middle before
            // being moved to c.
            const QPainterPath h = t.map(heartPath(QRectF(-s / 2, -s / 2, s, s * 0.92)));
            p.setPen(QPen(Qt::white, 3));
            p.setBrush(colours[rng.below(4)]);
            p.drawPath(h);
        },
        70, 46);
}

QImage stars() {
    return scatterBand(
        QColor(220, 236, 255), 92, 202,
        [](QPainter& p, QPointF c, double s, Rng& rng) {
            static const QColor colours[] = {QColor(255, 206, 64), QColor(255, 255, 255),
                                             QColor(255, 150, 180), QColor(140, 190, 255)};
            // The inner radius follows the outer one, so stars of different sizes keep their
            // shape: a size of 44 gives radii of 22 and about 9.6.
            const QPainterPath st = starPath(c, s / 2, s / 4.6, 5, rng.range(-30, 30));
            p.setPen(QPen(QColor(255, 255, 255, 220), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(colours[rng.below(4)]);
            p.drawPath(st);
        },
        80, 44);
}

QImage polkaDots() {
    QImage img = paint([](QPainter& p) {
        const QPainterPath band = outside(inset(74), 40);
        fill(p, band, QColor(170, 224, 210));
        p.save();
        // The dots cover the whole picture in a grid; the clip leaves them only in the band and
        // cuts those on its inner edge.
        p.setClipPath(band);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 235));
        // Odd rows move right by 18, half of the 36 column spacing, which staggers the dots.
        for (int row = 0; row * 30 < H + 30; ++row)
            for (int col = 0; col * 36 < W + 36; ++col)
                p.drawEllipse(QPointF(col * 36 + (row % 2 ? 18 : 0), row * 30 + 6), 7.5, 7.5);
        p.restore();
        p.setPen(QPen(Qt::white, 7));
        p.setBrush(Qt::NoBrush);
        // A pen 7 wide centred on 77.5 covers 74 to 81, so the white ring begins exactly where the
        // green band ends.
        p.drawRoundedRect(inset(77.5), 37, 37);
    });
    return shadowed(img, 6, 100);
}

QImage scallop() {
    QImage img = paint([](QPainter& p) {
        const QPainterPath inner = scallopedRect(inset(76), 30, 16, 88, true);
        QPainterPath area;
        area.setFillRule(Qt::OddEvenFill);
        area.addRect(QRectF(-2, -2, W + 4, H + 4));
        area.addPath(inner);
        QLinearGradient g(0, 0, W, H);
        g.setColorAt(0, QColor(255, 196, 214));
        g.setColorAt(1, QColor(252, 170, 198));
        fill(p, area, g);
        p.setPen(QPen(QColor(255, 255, 255, 230), 4, Qt::DashLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(inset(40), 20, 20);
    });
    return shadowed(img, 6, 100);
}

QImage bunting() {
    QImage img = paint([](QPainter& p) {
        fill(p, outside(inset(22), 26), QColor(255, 252, 246));
        const QColor colours[] = {QColor(246, 112, 112), QColor(255, 196, 86), QColor(120, 200, 170),
                                  QColor(110, 170, 240), QColor(200, 140, 230)};
        // Two garlands hang from the top corners and meet in the middle.
        for (int g = 0; g < 2; ++g) {
            // The two ropes share the end point W / 2, where both have the same height, so they
            // read as one line with two sags.
            const double x0 = g == 0 ? 10 : W / 2.0, x1 = g == 0 ? W / 2.0 : W - 10;
            auto rope = [&](double x) {
                const double t = (x - x0) / (x1 - x0);
                // The parabola 4t(1 - t) is 0 at both ends and 1 in the middle, so the rope hangs
                // at y = 26 at its ends and at 136 at its lowest.
                return 26 + 110 * 4 * t * (1 - t);
            };
            QPainterPath r;
            r.moveTo(x0, rope(x0));
            for (double x = x0; x <= x1; x += 6)
                r.lineTo(x, rope(x));
            p.setPen(QPen(QColor(120, 100, 90), 3));
            p.setBrush(Qt::NoBrush);
            p.drawPath(r);
            // Starting the second garland at 2 gives it another first colour; k also decides which
            // flags get dots.
            int k = g * 2;
            // Flags are 50 wide and 64 apart, leaving gaps of 14. The test on x + 50 keeps the
            // last flag from hanging past the end of its rope.
            for (double x = x0 + 30; x + 50 < x1; x += 64, ++k) {
                const QPointF a(x, rope(x)), b(x + 50, rope(x + 50));
                const QPointF mid = (a + b) / 2;
                const QPointF dir = b - a;
                // The rope direction turned by a quarter and scaled to length 1: for a level flag
                // (50, 0) becomes (0, 1), straight down. Flags on the slope therefore tilt with
                // the rope.
                const QPointF down(-dir.y() / std::hypot(dir.x(), dir.y()),
                                   dir.x() / std::hypot(dir.x(), dir.y()));
                QPolygonF flag;
                flag << a << b << mid + down * 62;
                const QColor c = colours[k % 5];
                QLinearGradient fg(a, mid + down * 62);
                fg.setColorAt(0, c.lighter(112));
                fg.setColorAt(1, c.darker(108));
                p.setPen(Qt::NoPen);
                p.setBrush(fg);
                p.drawPolygon(flag);
                if (k % 2 == 0) {
                    p.setBrush(QColor(255, 255, 255, 170));
                    for (double f : {0.3, 0.55})
                        p.drawEllipse(mid + down * 62 * f + (f == 0.3 ? dir * 0.12 : -dir * 0.08), 4, 4);
                }
            }
        }
    });
    return shadowed(img, 5, 110);
}

QImage paws() {
    return scatterBand(
        QColor(250, 238, 216), 90, 206,
        [](QPainter& p, QPointF c, double s, Rng& rng) {
            QTransform t;
            t.translate(c.x(), c.y());
            t.rotate(rng.range(-40, 40));
            // Applied to the points first, this brings the paw's centre to the origin, so the
            // rotation turns it in place and the first translation puts it back.
            t.translate(-c.x(), -c.y());
            p.setPen(Qt::NoPen);
            p.setBrush(rng.uniform() < 0.5 ? QColor(150, 106, 76) : QColor(196, 150, 112));
            p.drawPath(t.map(pawPath(c, s / 2)));
        },
        46, 46);
}

QImage bubblesJpeg() {
    return paint(
        [](QPainter& p) {
            fill(p, outside(inset(20), 0), Qt::black);
            Rng rng(207);
            for (int i = 0; i < 420; ++i) {
                // Taking the absolute value crowds the bubbles at the solid 20 pixel border and
                // lets them thin out towards the middle of the photo.
                const double depth = 20 + std::abs(rng.gauss()) * 38;
                const double t = rng.uniform() * 2 * (W + H);
                const QPointF c = alongBorder(t, depth);
                // Bubbles shrink with depth: before the random factor the radius is 30 at depth 20
                // and 6 at depth 100, and it never falls below 4.
                const double r = std::max(4.0, 30 - (depth - 20) * 0.3) * rng.range(0.4, 1.0);
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::black);
                // Only bubbles deeper than 60 can become rings. The second number is drawn only
                // for those, so moving the limit also changes the bubbles that follow.
                if (depth > 60 && rng.uniform() < 0.5) {
                    p.setPen(QPen(Qt::black, 3));
                    p.setBrush(Qt::NoBrush);
                }
                p.drawEllipse(c, r, r);
            }
        },
        Qt::white);
}

// ---- Color --------------------------------------------------------------------------------

QImage rainbowBorder() {
    return shadowed(paint([](QPainter& p) {
                        QConicalGradient g(QPointF(W / 2.0, H / 2.0), 90);
                        // The last stop at 1.0 has its hue folded back to 0, equal to the first
                        // stop, so the colours meet without a seam at the start angle.
                        for (int i = 0; i <= 12; ++i)
                            g.setColorAt(i / 12.0,
                                         QColor::fromHsvF(float(std::fmod(i / 12.0, 1.0)), 0.7f, 0.98f));
                        fill(p, outside(inset(46), 0), g);
                        p.setPen(QPen(Qt::white, 5));
                        p.setBrush(Qt::NoBrush);
                        p.drawRect(inset(48.5));
                    }),
                    6, 110);
}

QImage sunset() {
    return shadowed(paint([](QPainter& p) {
                        QLinearGradient g(0, 0, W, H);
                        g.setColorAt(0, QColor(255, 190, 80));
                        g.setColorAt(0.5, QColor(244, 92, 120));
                        g.setColorAt(1, QColor(108, 72, 176));
                        fill(p, outside(inset(58), 50), g);
                    }),
                    7, 110);
}

QImage oceanDouble() {
    return shadowed(paint([](QPainter& p) {
                        QLinearGradient deep(0, 0, 0, H);
                        deep.setColorAt(0, QColor(24, 84, 150));
                        deep.setColorAt(1, QColor(10, 46, 96));
                        fill(p, outside(inset(38), 0), deep);
                        // Two nested rectangles with odd-even filling leave a ring from 50 to 62.
                        // The strip between the dark border at 38 and this ring stays open to the
                        // photo.
                        QPainterPath inner;
                        inner.setFillRule(Qt::OddEvenFill);
                        inner.addRect(inset(50));
                        inner.addRect(inset(62));
                        fill(p, inner, QColor(60, 190, 210));
                    }),
                    5, 120);
}

QImage vignette(const QColor& c, double start, double strength) {
    const double cx = W / 2.0, cy = H / 2.0;
    // No pixel is as far as 1e9 from the edge, so the whole picture is computed rather than just a
    // band.
    return perPixel(1e9, [&](int x, int y, double) {
        const double dx = (x + 0.5 - cx) / cx, dy = (y + 0.5 - cy) / cy;
        // The measure is about 0.95 at the middle of a side and 1.34 in a corner, just past the
        // 1.32 where full strength is reached. With start 0.62 and strength 0.88 the middle of a
        // side gets an alpha of about 102.
        const double d = std::sqrt(dx * dx * 0.9 + dy * dy * 0.9);
        const double a = strength * smoothstep(start, 1.32, d);
        return QColor(c.red(), c.green(), c.blue(), int(a * 255 + 0.5));
    });
}

QImage colourBlocks() {
    return shadowed(paint([](QPainter& p) {
                        const QColor palette[] = {QColor(242, 95, 92),   QColor(255, 214, 102),
                                                  QColor(36, 123, 160),  QColor(112, 193, 179),
                                                  QColor(247, 157, 101), QColor(154, 124, 200)};
                        Rng rng(305);
                        const double d = 44;
                        const QPainterPath band = outside(inset(d), 0);
                        p.save();
                        p.setClipPath(band);
                        int k = 0;
                        // Blocks run around the picture; each side is cut into blocks of varied length.
                        for (int s = 0; s < 4; ++s) {
                            const double len = (s % 2 == 0) ? W : H;
                            double pos = 0;
                            while (pos < len) {
                                // The last block of a side is cut to what is left, so the blocks
                                // end exactly at the corner and the loop finishes.
                                const double l = std::min(len - pos, rng.range(70, 170));
                                QRectF r;
                                switch (s) {
                                case 0:
                                    r = QRectF(pos, 0, l, d);
                                    break;
                                case 1:
                                    r = QRectF(W - d, pos, d, l);
                                    break;
                                case 2:
                                    // The bottom and left sides run backwards, so a block's own
                                    // length is taken off as well to get its left or top corner.
                                    // This keeps the order clockwise around the picture.
                                    r = QRectF(W - pos - l, H - d, l, d);
                                    break;
                                default:
                                    r = QRectF(0, H - pos - l, d, l);
                                    break;
                                }
                                // Picks the next palette entry or the one after it, which varies
                                // the sequence; two neighbours can end up with the same colour.
                                p.fillRect(r, palette[(k++ + rng.below(2)) % 6]);
                                pos += l;
                            }
                        }
                        p.restore();
                        p.setPen(QPen(Qt::white, 4));
                        p.setBrush(Qt::NoBrush);
                        p.drawRect(inset(d + 2));
                    }),
                    5, 110);
}

QImage softEdgeJpeg() {
    // Rounded-rectangle distance: black at the edge, white from 110 pixels in.
    QImage img(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y) {
        auto* d = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < W; ++x) {
            const double r = 120;
            const double qx = std::abs(x + 0.5 - W / 2.0) - (W / 2.0 - r);
            const double qy = std::abs(y + 0.5 - H / 2.0) - (H / 2.0 - r);
            // Signed distance to a rounded rectangle with corners of radius 120: 0 on its outline,
            // negative inside. At the middle of the left edge qx is 120, which gives 0; in the
            // picture's corners the value is positive, about 50.
            const double dist =
                std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
            // By this ramp the picture is black up to 10 pixels in and white from 150 pixels in,
            // with 128 at 80. The edges are given in falling order because dist is negative
            // inside.
            const int v = int(255 * smoothstep(-10, -150, dist) + 0.5);
            d[x] = qRgb(v, v, v);
        }
    }
    return img;
}

// ---- Texture ------------------------------------------------------------------------------

QImage woodFrame() {
    const Noise n(401), f(402);
    const double band = 86;
    return shadowed(perPixel(band,
                             [&](int x, int y, double e) {
                                 const int s = side(x, y);
                                 const double u = along(x, y, s);
                                 // The noise is stretched along the moulding, 400 against 60, so
                                 // that the grain follows each side. Adding s * 7 gives each side
                                 // its own part of the noise, so the grain breaks at the mitres as
                                 // in joined boards.
                                 const double warp = n.fbm(u / 400.0, e / 60.0 + s * 7, 3) * 2.0;
                                 // The absolute sine gives one ring every 26 pixels of depth, bent
                                 // by the warp.
                                 const double rings = std::abs(std::sin((e / 26.0 + warp) * M_PI));
                                 const double fibre = f.fbm(u / 140.0 + s * 13, e / 2.5, 2);
                                 QColor c = mixColor(QColor(92, 52, 28), QColor(158, 100, 56),
                                                     clamp01(0.3 + 0.5 * std::pow(rings, 0.7) + fibre * 0.5));
                                 double light = sideLight(s);
                                 // The chamfer is darkest at the outer edge, by 0.25, and fades
                                 // out at 6 pixels. These depth limits describe one profile that
                                 // ends at band = 86, so moving one means moving its neighbours.
                                 if (e < 6)
                                     light -= 0.25 * (1 - e / 6); // outer chamfer
                                 else if (e > 62 && e < 74)
                                     light -= 0.22 * std::sin((e - 62) / 12 * M_PI); // cove
                                 else if (e >= 74 && e < 80)
                                     light += 0.22; // inner lip catches the light
                                 // The last 6 pixels form a gilt slip: its tone goes from 0.5 at
                                 // 80 to 1 at 83 and back to 0.5 at 86, which looks like a small
                                 // round bar.
                                 if (e >= 80) {
                                     const double g = 0.5 + 0.5 * std::sin((e - 80) / 6 * M_PI);
                                     c = mixColor(QColor(176, 132, 52), QColor(250, 220, 140), g);
                                 }
                                 return shade(c, light * 1.4);
                             }),
                    6, 150);
}

QImage goldFrame() {
    const Noise n(403);
    const double band = 100;
    // Maps a brightness from 0 to 1 to dark, middle and light gold. Both halves give the middle
    // colour at 0.5, so the ramp has no step; the caller clamps t.
    auto gold = [](double t) {
        if (t < 0.5) return mixColor(QColor(110, 70, 10), QColor(214, 160, 56), t * 2);
        return mixColor(QColor(214, 160, 56), QColor(255, 238, 170), (t - 0.5) * 2);
    };
    return shadowed(perPixel(band,
                             [&](int x, int y, double e) {
                                 const int s = side(x, y);
                                 const double u = along(x, y, s);
                                 // Moulding profile: outer round, a flat, a bead row, a cove and an inner
                                 // lip.
                                 double t;
                                 // From here t is a brightness chosen by depth alone, except in
                                 // the bead row; light, wear and colour are added after the
                                 // profile. The zones have to meet end to end up to the band of
                                 // 100.
                                 if (e < 24)
                                     t = 0.35 + 0.5 * std::sin(e / 24 * M_PI);
                                 else if (e < 46)
                                     t = 0.55 + 0.1 * std::sin((e - 24) / 22 * M_PI * 2);
                                 else if (e < 64) {
                                     // Beads repeat every 18 pixels along the side and the row is
                                     // 18 deep, from 46 to 64, so they come out round. The
                                     // brightness is 0.9 at a bead's centre and 0.25 between
                                     // beads.
                                     const double bead = std::sin(std::fmod(u + 1000, 18.0) / 18 * M_PI);
                                     const double across = std::sin((e - 46) / 18 * M_PI);
                                     t = 0.25 + 0.65 * bead * across;
                                 } else if (e < 88)
                                     t = 0.3 + 0.45 * (1 - std::sin((e - 64) / 24 * M_PI));
                                 else
                                     t = 0.55 + 0.4 * std::sin((e - 88) / 12 * M_PI);
                                 t += sideLight(s) * 1.3 + n.fbm(u / 40.0, e / 10.0, 2) * 0.08;
                                 return gold(clamp01(t));
                             }),
                    7, 150);
}

QImage marbleFrame() {
    const Noise n(404), m(405);
    const double band = 72;
    return shadowed(perPixel(band,
                             [&](int x, int y, double e) {
                                 // Veins lie where t passes a whole number. The turbulence bends
                                 // these lines, and using x and y instead of the position along a
                                 // side lets them run on through the corners.
                                 const double t =
                                     x / 300.0 + y / 500.0 + 2.2 * n.turbulence(x / 260.0, y / 260.0, 5);
                                 // The high power narrows the vein: where the sine is 0 the result
                                 // is 1, at 0.1 it is 0.53 and at 0.5 only about 0.016. The power
                                 // of 14 further down makes the second set thinner still.
                                 const double vein = std::pow(1 - std::abs(std::sin(t * M_PI)), 6);
                                 const double t2 =
                                     x / 170.0 - y / 260.0 + 1.6 * m.turbulence(x / 180.0 + 7, y / 180.0, 4);
                                 const double vein2 = std::pow(1 - std::abs(std::sin(t2 * M_PI)), 14);
                                 const double cloud = 0.5 + 0.5 * m.fbm(x / 120.0, y / 120.0, 4);
                                 QColor c =
                                     mixColor(QColor(246, 244, 240), QColor(218, 214, 210), cloud * 0.6);
                                 c = mixColor(c, QColor(150, 150, 158), vein * 0.75);
                                 c = mixColor(c, QColor(186, 184, 188), vein2 * 0.6);
                                 // The inner 8 pixels are replaced by a gilt slip, brightest at
                                 // its middle, 68 pixels in.
                                 if (e > 64) {
                                     const double g = 0.5 + 0.5 * std::sin((e - 64) / 8 * M_PI);
                                     c = mixColor(QColor(180, 136, 52), QColor(252, 222, 140), g);
                                 }
                                 double light = sideLight(side(x, y)) * 0.6;
                                 if (e < 5) light -= 0.2 * (1 - e / 5);
                                 return shade(c, light);
                             }),
                    7, 130);
}

QImage linenMat() {
    const Noise n(406);
    // Three zones from the outside in: the dark frame up to 16, the linen mat up to 122 and its
    // bevelled cut up to 132, where perPixel stops.
    const double frameW = 16, cut = 122, bevel = 10;
    return shadowed(
        perPixel(cut + bevel,
                 [&](int x, int y, double e) {
                     const int s = side(x, y);
                     if (e < frameW) {
                         const double t = 0.5 + 0.5 * std::sin(e / frameW * M_PI);
                         return shade(mixColor(QColor(26, 24, 22), QColor(70, 64, 58), t), sideLight(s));
                     }
                     if (e >= cut) {
                         // The mat's bevelled cut: bright core board; top and left faces catch more light.
                         const double l = (s == 0 || s == 1) ? 0.0 : -0.1;
                         return shade(QColor(250, 248, 240), l);
                     }
                     // The factor 1.9 repeats about every 3.3 pixels and stands for single
                     // threads; the factor 0.3 repeats about every 21 and makes them swell and
                     // fade, so the weave does not look like a plain grid.
                     const double weave = 0.5 + 0.25 * std::sin(x * 1.9) * std::sin(y * 0.3) +
                                          0.25 * std::sin(y * 1.9) * std::sin(x * 0.3);
                     // The two noises are stretched in opposite directions, one down and one
                     // across, to imitate uneven threads running both ways.
                     const double slub = n.fbm(x / 3.0, y / 60.0, 2) + n.fbm(x / 60.0 + 9, y / 3.0, 2);
                     QColor c = mixColor(QColor(226, 216, 196), QColor(240, 232, 216),
                                         clamp01(weave * 0.6 + slub * 0.5 + 0.2));
                     // The frame casts a soft shadow onto the mat.
                     const double sh = smoothstep(frameW + 18, frameW, e) * 0.18;
                     // The shadow is 0.18 right beside the frame at depth 16 and has faded to
                     // nothing at 34.
                     return shade(c, -sh);
                 }),
        5, 120);
}

QImage brushedMetal() {
    const Noise n(407);
    const double band = 62;
    return shadowed(perPixel(band,
                             [&](int x, int y, double e) {
                                 const int s = side(x, y);
                                 const double u = along(x, y, s);
                                 // Stretched 300 to 1.2, the noise turns into long hairlines along
                                 // the side. The offset s * 31 keeps the four sides from sharing
                                 // the same lines.
                                 const double streak = n.fbm(u / 300.0 + s * 31, e / 1.2, 3) * 0.35;
                                 const double profile = std::sin(e / band * M_PI);
                                 const double t =
                                     clamp01(0.35 + 0.45 * profile + streak + sideLight(s) * 1.6);
                                 QColor c = mixColor(QColor(90, 96, 106), QColor(236, 240, 246), t);
                                 // Darkening the last 4 pixels gives the metal a visible inner
                                 // edge.
                                 if (e > band - 4) c = shade(c, -0.3);
                                 return c;
                             }),
                    6, 140);
}

QImage slateStone() {
    const Noise n(408), m(409);
    const double band = 100;
    QImage img = perPixel(band, [&](int x, int y, double e) {
        // The inner edge wanders about 10 either way around 72, so the band of 100 leaves room for
        // it; with a tighter band the stone would end in a straight cut.
        const double rough = 72 + 10 * n.fbm(x / 40.0, y / 40.0, 4);
        // Coverage falls from 1 to 0 across 1.6 pixels, which takes the place of the antialiasing
        // a painter would give.
        const double a = smoothstep(rough + 0.8, rough - 0.8, e);
        if (a <= 0) return QColor(0, 0, 0, 0);
        const double layers = m.fbm(x / 200.0, y / 14.0, 4);
        const double grain = m.fbm(x / 4.0 + 50, y / 4.0, 2);
        QColor c =
            mixColor(QColor(44, 48, 54), QColor(104, 110, 118), clamp01(0.45 + layers * 0.9 + grain * 0.25));
        // The rough inner edge is chipped lighter.
        c = shade(c, 0.18 * smoothstep(rough - 6, rough - 1, e) + sideLight(side(x, y)) * 0.5);
        // The alpha comes last because the mixing above works with opaque colours.
        c.setAlpha(int(a * 255 + 0.5));
        return c;
    });
    return shadowed(img, 7, 160);
}

QImage grungeJpeg() {
    const Noise n(410), m(411);
    QImage img(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y) {
        auto* d = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < W; ++x) {
            const double e = edge(x, y);
            // Broad noise moves the ink edge by up to about 30 pixels and fine noise by up to
            // about 10, so large bays carry small nicks.
            const double rough = 48 + 30 * n.fbm(x / 90.0, y / 90.0, 5) + 10 * m.fbm(x / 8.0, y / 8.0, 2);
            const double ink = smoothstep(rough + 1.5, rough - 1.5, e);
            // Full ink is written as 0, black, which frameAsLaid() turns into opaque white.
            const int v = int(255 * (1 - ink) + 0.5);
            d[x] = qRgb(v, v, v);
        }
    }
    QPainter p(&img);
    prepare(p);
    Rng rng(412);
    // Splatter and dry specks inside the edge.
    for (int i = 0; i < 500; ++i) {
        // Specks start at depth 40 and thin out inwards. Those that fall on the solid ink cannot
        // be seen, so the visible number is below 500.
        const double depth = 40 + std::abs(rng.gauss()) * 45;
        const double t = rng.uniform() * 2 * (W + H);
        const QPointF c = alongBorder(t, depth);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        const double r = rng.range(0.8, 3.5);
        p.drawEllipse(c, r, r * rng.range(0.6, 1.0));
    }
    p.end();
    return img;
}

// ---- Torn ---------------------------------------------------------------------------------

// Coverage of a torn edge at depth e: 1 outside (towards the picture's edge), 0 inside.
struct Tear {
    // The tear takes its members in this order in the brace initialisers below. coarse gives the
    // large bays and fine the small fibres at 0.3 of the amplitude; depth is the mean distance
    // from the edge.
    Noise coarse, fine;
    double depth, amp;
    double at(int x, int y, double e, double softness = 0.8) const {
        // The same expression as in line(); keep the two alike, or coverage and the effects
        // measured from the line drift apart.
        const double edgeLine =
            depth + amp * coarse.fbm(x / 110.0, y / 110.0, 4) + amp * 0.3 * fine.fbm(x / 9.0, y / 9.0, 2);
        // softness is half the width of the ramp, so by default the edge blends over 1.6 pixels.
        return smoothstep(edgeLine + softness, edgeLine - softness, e);
    }
    double line(int x, int y) const {
        return depth + amp * coarse.fbm(x / 110.0, y / 110.0, 4) + amp * 0.3 * fine.fbm(x / 9.0, y / 9.0, 2);
    }
};

QImage tornPaper(const QColor& paper, const QColor& core, std::uint64_t seed, double depth, double amp,
                 double coreWidth) {
    const Tear tear{Noise(seed), Noise(seed + 1), depth, amp};
    const Noise grain(seed + 2), fibres(seed + 3);
    // If both noises reached 1, the line would lie at depth + 1.3 x amp. The factor 1.6 leaves
    // room for the 4 pixel fringe too: with amp 34 that is 54.4 against 44.2 + 4.
    QImage img = perPixel(depth + amp * 1.6, [&](int x, int y, double e) {
        const double l = tear.line(x, y);
        // A fuzzy fibre fringe just past the tear line.
        const double fringe =
            clamp01((0.5 + fibres.fbm(x / 2.2, y / 2.2, 2) * 1.4)) * smoothstep(l + 4, l, e) * 0.55;
        // Taking the larger value joins paper and fringe without adding them up, so the coverage
        // cannot exceed 1.
        const double a = std::max(smoothstep(l + 0.8, l - 0.8, e), fringe);
        if (a <= 0) return QColor(0, 0, 0, 0);
        // The torn band shows the paper's lighter core; the surface has a faint grain.
        const double coreMix = smoothstep(l - coreWidth - 2, l - coreWidth + 2, e);
        const double g = grain.fbm(x / 2.5, y / 2.5, 2) * 0.05 + grain.fbm(x / 60.0, y / 60.0, 3) * 0.06;
        // With a core width of 7 the change from paper to core is centred 7 pixels outside the
        // tear line and takes 4 pixels. A width of 0 centres it on the line itself.
        QColor c = mixColor(paper, core, coreMix);
        c = shade(c, g);
        c.setAlpha(int(a * 255 + 0.5));
        return c;
    });
    return shadowed(img, 6, 130);
}

QImage burntEdges() {
    const Tear tear{Noise(501), Noise(502), 64, 26};
    const Noise char_(503);
    // The extra 40 makes room for the scorch beyond the line and matches the limit tested below;
    // raising one calls for raising the other.
    return perPixel(64 + 26 * 1.6 + 40, [&](int x, int y, double e) {
        const double l = tear.line(x, y);
        const double inside = e - l; // > 0 towards the photo
        if (inside > 40) return QColor(0, 0, 0, 0);
        if (inside > 0) {
            // Scorched photo beyond the burn line: a brown tint fading inwards.
            const double a = 0.55 * std::pow(1 - inside / 40, 2);
            // Beside the burn line the tint has an alpha of about 140; 20 pixels further in it has
            // dropped to 35, and at 40 it is gone.
            return QColor(96, 50, 14, int(a * 255 + 0.5));
        }
        const double depthIn = -inside;
        // The ember colour is strongest at the line and falls to about a third after 5 pixels, so
        // only a thin rim glows.
        const double glow = std::exp(-depthIn / 5.0);
        const double n = 0.5 + 0.5 * char_.fbm(x / 7.0, y / 7.0, 3);
        QColor c = mixColor(QColor(18, 12, 10), QColor(60, 36, 22), n * 0.6);
        c = mixColor(c, QColor(246, 146, 40), glow * 0.9);
        // Since depthIn is never negative here, the char starts at half coverage on the line and
        // becomes solid 0.8 pixels further out.
        const double a = smoothstep(-0.8, 0.8, depthIn);
        c.setAlpha(int(std::max(a, 0.0) * 255 + 0.5));
        return c;
    });
}

QImage deckle() {
    const Tear tear{Noise(511), Noise(512), 40, 5};
    const Noise grain(513);
    return shadowed(perPixel(60,
                             [&](int x, int y, double e) {
                                 // The absolute sine adds teeth 6 pixels deep, one about every 18
                                 // pixels along the side. Together with the tear's own sway the
                                 // line stays within the band of 60.
                                 const double l =
                                     tear.line(x, y) + 6 * std::abs(std::sin(along(x, y, side(x, y)) / 5.7));
                                 const double a = smoothstep(l + 1.2, l - 1.2, e);
                                 if (a <= 0) return QColor(0, 0, 0, 0);
                                 QColor c =
                                     shade(QColor(248, 242, 226), grain.fbm(x / 3.0, y / 3.0, 2) * 0.06);
                                 c.setAlpha(int(a * 255 + 0.5));
                                 return c;
                             }),
                    4, 120);
}

QImage brushStroke() {
    const Noise n(521), m(522);
    return perPixel(130, [&](int x, int y, double e) {
        const int s = side(x, y);
        const double u = along(x, y, s);
        // Dry-brush streaks run along the side; their ends break up irregularly.
        const double streak = m.fbm(u / 220.0 + s * 17, e / 2.5, 3);
        // The streak noise changes quickly with depth but slowly along the side, so the limit
        // differs from one bristle line to the next and the edge frays into strands.
        const double l = 66 + 40 * n.fbm(x / 220.0, y / 220.0, 3) + 55 * streak;
        const double depthFade = smoothstep(0, 30, l - e); // streaks thin out towards their ends
        // Even fully covered paint keeps some transparency near a strand's end, where the middle
        // factor is 0.75; 30 pixels further back it has risen to 1.
        const double a = smoothstep(l + 1.5, l - 1.5, e) * (0.75 + 0.25 * depthFade) *
                         (0.9 + 0.1 * clamp01(0.5 + streak * 3));
        if (a <= 0) return QColor(0, 0, 0, 0);
        return QColor(255, 255, 255, int(a * 255 + 0.5));
    });
}

QImage tornJpeg() {
    const Tear tear{Noise(531), Noise(532), 56, 22};
    QImage img(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y) {
        auto* d = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < W; ++x) {
            // Coverage is inverted so that the torn border is black and the middle white, as
            // frameAsLaid() expects of a JPEG frame.
            const int v = int(255 * (1 - tear.at(x, y, edge(x, y))) + 0.5);
            d[x] = qRgb(v, v, v);
        }
    }
    return img;
}

// make is a plain function pointer without arguments, so designs that take parameters need a small
// wrapper such as tornKraft() that fixes their colours, seed and sizes. ext selects the file
// format as well as the file name.
struct FrameDef {
    const char* category;
    const char* name;
    const char* ext;
    QImage (*make)();
};

QImage tornWhite() {
    return tornPaper(QColor(250, 250, 248), QColor(255, 255, 255), 541, 60, 34, 0);
}
QImage tornKraft() {
    return tornPaper(QColor(176, 132, 86), QColor(232, 214, 186), 542, 64, 36, 7);
}
QImage rippedBlack() {
    return tornPaper(QColor(22, 22, 24), QColor(236, 234, 230), 543, 56, 40, 5);
}
QImage vignetteDark() {
    return vignette(QColor(0, 0, 0), 0.62, 0.88);
}
QImage vignetteWhite() {
    return vignette(QColor(255, 255, 255), 0.55, 0.97);
}

// One row is enough to add a frame. A jpg row must point to a function that draws black on white,
// a png row to one that uses alpha. Names should be unique across categories, since the contact
// sheet finds thumbnails by name alone.
const FrameDef kFrames[] = {
    {"Basic", "white_border", "png", whiteBorder},
    {"Basic", "gallery_black", "png", galleryBlack},
    {"Basic", "rounded_white", "png", roundedWhite},
    {"Basic", "double_line", "png", doubleLine},
    {"Basic", "polaroid", "png", polaroid},
    {"Basic", "film_strip", "png", filmStrip},
    {"Basic", "white_mat", "jpg", whiteMatJpeg},
    {"Cute", "hearts", "png", hearts},
    {"Cute", "stars", "png", stars},
    {"Cute", "polka_dots", "png", polkaDots},
    {"Cute", "scallop", "png", scallop},
    {"Cute", "bunting", "png", bunting},
    {"Cute", "paws", "png", paws},
    {"Cute", "bubbles", "jpg", bubblesJpeg},
    {"Color", "rainbow", "png", rainbowBorder},
    {"Color", "sunset", "png", sunset},
    {"Color", "ocean_double", "png", oceanDouble},
    {"Color", "vignette_dark", "png", vignetteDark},
    {"Color", "vignette_white", "png", vignetteWhite},
    {"Color", "colour_blocks", "png", colourBlocks},
    {"Color", "soft_edge", "jpg", softEdgeJpeg},
    {"Texture", "wood", "png", woodFrame},
    {"Texture", "gold", "png", goldFrame},
    {"Texture", "marble", "png", marbleFrame},
    {"Texture", "linen_mat", "png", linenMat},
    {"Texture", "brushed_metal", "png", brushedMetal},
    {"Texture", "slate", "png", slateStone},
    {"Texture", "grunge", "jpg", grungeJpeg},
    {"Torn", "torn_white", "png", tornWhite},
    {"Torn", "torn_kraft", "png", tornKraft},
    {"Torn", "burnt_edges", "png", burntEdges},
    {"Torn", "deckle_edge", "png", deckle},
    {"Torn", "ripped_black", "png", rippedBlack},
    {"Torn", "brush_stroke", "png", brushStroke},
    {"Torn", "torn_edge", "jpg", tornJpeg},
};

// The thumbnail shows the frame as laid over a photo, 64 x 48 (fits the panel's 66 x 66 tile).
QImage thumbnail(const QImage& frame, const QString& ext) {
    // Built once, on the first call, and then reused for each thumbnail; C++ guarantees that this
    // initialisation runs only once even when several threads arrive together.
    static const QImage photo = samplePhoto(256, 192, 5).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // copy() gives this thumbnail its own pixels, so painting on it leaves the shared photo as it
    // was.
    QImage big = photo.copy();
    QPainter p(&big);
    // The frame is shrunk to the photo's size before it is laid, and the result is then reduced by
    // 4 each way, so thin lines are averaged smoothly instead of dropping out.
    p.drawImage(0, 0,
                frameAsLaid(frame.scaled(256, 192, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), ext));
    p.end();
    return big.scaled(64, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// Only queues the work: nothing is drawn until a job is run, and each job writes a frame together
// with its thumbnail.
void addFrameJobs(Jobs& jobs, const QString& programDir) {
    for (const FrameDef& f : kFrames) {
        const QString dir = programDir + "/Pattern/" + f.category + "/";
        const QString ext = f.ext;
        const QString name = f.name;
        // Everything is captured by value because the strings of this loop pass are gone by the
        // time the job runs.
        jobs.push_back({name + "." + ext, [dir, ext, name, make = f.make] {
                            const QImage frame = make();
                            if (ext == "png")
                                writePng(frame, dir + name + ".png");
                            else
                                writeJpeg(frame, dir + name + "." + ext, 90);
                            // The thumbnail is a JPEG for both kinds of frame, as it has the photo
                            // in it and needs no alpha. Its name carries the frame's extension,
                            // for example s_png_hearts.jpg, and the contact sheet rebuilds the
                            // same name to find it.
                            writeJpeg(thumbnail(frame, ext), dir + "s_" + ext + "_" + name + ".jpg", 92);
                        }});
    }
}

} // namespace assetgen
