// The image watermark library "Example/": stamps, copyright marks, a signature,
// clip-art and badges that a photographer lays over photos. Mostly PNG with soft alpha; a few in
// TGA, JPEG and GIF so that every decoder the library uses meets a real file.

#include "Canvas.h"
#include "Material.h"
#include "Writers.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>
#include <vector>

namespace assetgen {

namespace {

// Draws the watermark pictures from QPainter vector paths and queues one job per file. A drawing
// function passes its painting code to paint, which supplies a prepared painter and returns the
// image; stamp wraps paint to add tilt, ink wear and blur, while other marks may get a shadow or
// glow afterwards. fillPath and strokeRoundRect leave the painter's pen and brush changed, so code
// that strokes after a fill has to set its pen again. The signature is built from catmullRom
// curves that nibStroke turns into outlines. addWatermarkJobs only queues closures; the images are
// drawn and encoded when these run.
const QString kSans = QStringLiteral("Liberation Sans");
const QString kNarrow = QStringLiteral("Liberation Sans Narrow");
const QString kSerif = QStringLiteral("Liberation Serif");
const QString kDejaVu = QStringLiteral("DejaVu Sans");

const QColor kStampRed(196, 30, 48);
const QColor kStampBlue(30, 76, 156);
const QColor kStampGreen(28, 128, 72);
const QColor kStampTeal(12, 92, 118);
const QColor kNavy(28, 52, 92);

// The painting code runs inside this call, so lambdas given to it may capture the caller's locals
// by reference. The painter is ended before the image is returned, because callers go on to blur
// it or add a shadow.
QImage paint(int w, int h, const std::function<void(QPainter&)>& f) {
    QImage img = canvas(w, h);
    QPainter p(&img);
    prepare(p);
    f(p);
    p.end();
    return img;
}

// White marks read on any photo through a soft dark shadow under them.
QImage whiteMark(const QImage& img, double sigma = 4.0, int alpha = 150) {
    return withShadow(img, QColor(0, 0, 0, alpha), sigma, QPointF(sigma * 0.5, sigma * 0.7));
}

// A rubber stamp: drawn upright, turned by angle, worn by the ink, and softened.
QImage stamp(int w, int h, double angle, std::uint64_t seed, const std::function<void(QPainter&)>& f,
             double wear = 0.45) {
    // The size is that of the final canvas, so a drawing must leave room for its corners to swing.
    // In stampSample the frame's corner lies (430, 160) from the centre; turned by 8 degrees it
    // reaches 430 times 0.139 plus 160 times 0.990, about 218 pixels up or down, within the half
    // height of 235.
    QImage img = paint(w, h, [&](QPainter& p) {
        // Qt applies the last transform first: the drawing is moved so that its centre is the
        // origin, turned, and moved back. Without the two shifts it would swing about the top left
        // corner.
        p.translate(w / 2.0, h / 2.0);
        p.rotate(angle);
        p.translate(-w / 2.0, -h / 2.0);
        f(p);
    });
    // Wear acts on the tilted picture and before the blur, so the blur also softens the worn
    // patches.
    inkWear(img, seed, 46, wear);
    blur(img, 0.7);
    return img;
}

// The pen is centred on r, so half of width falls outside the rectangle.
void strokeRoundRect(QPainter& p, const QRectF& r, double radius, double width, const QColor& c) {
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, radius, radius);
}

// The painter is left with no pen and with brush b, so a later outline needs its own setPen and,
// if it must stay hollow, an empty brush.
void fillPath(QPainter& p, const QPainterPath& path, const QBrush& b) {
    p.setPen(Qt::NoPen);
    p.setBrush(b);
    p.drawPath(path);
}

// ---- stamps -------------------------------------------------------------------------------

QImage stampSample() {
    return stamp(1000, 470, -8, 101, [](QPainter& p) {
        const QRectF outer(70, 75, 860, 320);
        strokeRoundRect(p, outer, 34, 16, kStampRed);
        strokeRoundRect(p, outer.adjusted(22, 22, -22, -22), 18, 5, kStampRed);
        fillPath(
            p,
            textInBox("SAMPLE", font(kNarrow, 200, QFont::Bold, false, 14), outer.adjusted(70, 62, -70, -62)),
            kStampRed);
    });
}

QImage stampDraft() {
    return stamp(900, 480, 6, 102, [](QPainter& p) {
        const QRectF outer(80, 70, 740, 340);
        strokeRoundRect(p, outer, 10, 12, kStampBlue);
        strokeRoundRect(p, outer.adjusted(18, 18, -18, -18), 4, 4, kStampBlue);
        fillPath(p,
                 textInBox("DRAFT", font(kNarrow, 200, QFont::Bold, false, 18), QRectF(150, 125, 600, 160)),
                 kStampBlue);
        p.fillRect(QRectF(150, 306, 600, 5), kStampBlue);
        fillPath(
            p,
            textInBox("FOR REVIEW ONLY", font(kSans, 60, QFont::Bold, false, 10), QRectF(190, 322, 520, 44)),
            kStampBlue);
    });
}

QImage stampProof() {
    return stamp(940, 500, -5, 103, [](QPainter& p) {
        const QRectF outer(90, 80, 760, 340);
        // A radius of 170 is half the frame's height of 340, so the ends are full half circles.
        // The inner frame, 300 high with radius 150, keeps the same form and an even gap of 20.
        strokeRoundRect(p, outer, 170, 14, kStampTeal);
        strokeRoundRect(p, outer.adjusted(20, 20, -20, -20), 150, 4, kStampTeal);
        fillPath(p, textInBox("PROOF", font(kSans, 200, QFont::Black, false, 16), QRectF(225, 150, 490, 150)),
                 kStampTeal);
        fillPath(p,
                 textInBox("NOT FOR REPRODUCTION", font(kSans, 50, QFont::Bold, false, 6),
                           QRectF(250, 318, 440, 36)),
                 kStampTeal);
        for (double x : {170.0, 770.0})
            fillPath(p, starPath(QPointF(x, 250), 26, 11), kStampTeal);
    });
}

QImage stampConfidential() {
    return stamp(1400, 420, -4, 104, [](QPainter& p) {
        const QRectF outer(60, 90, 1280, 240);
        strokeRoundRect(p, outer, 8, 12, kStampRed);
        // The bars are placed from the frame, each 30 pixels in: the lower one starts 38 above the
        // bottom because it is itself 8 high. The word box then clears both by 24 pixels.
        p.fillRect(QRectF(outer.left() + 30, outer.top() + 30, outer.width() - 60, 8), kStampRed);
        p.fillRect(QRectF(outer.left() + 30, outer.bottom() - 38, outer.width() - 60, 8), kStampRed);
        fillPath(p,
                 textInBox("CONFIDENTIAL", font(kNarrow, 200, QFont::Bold, false, 12),
                           outer.adjusted(60, 62, -60, -62)),
                 kStampRed);
    });
}

QImage stampDoNotCopy() {
    constexpr int s = 860;
    return stamp(
        s, s, -12, 105,
        [](QPainter& p) {
            const QPointF c(s / 2.0, s / 2.0);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(kStampRed, 18));
            p.drawEllipse(c, 390, 390);
            p.setPen(QPen(kStampRed, 6));
            p.drawEllipse(c, 352, 352);
            p.drawEllipse(c, 228, 228);
            const QFont arc = font(kSans, 62, QFont::Bold, false, 8);
            fillPath(p, textOnCircle("ALL RIGHTS", arc, c, 270, 0), kStampRed);
            fillPath(p, textOnCircle("RESERVED", arc, c, 314, 180, true), kStampRed);
            // Angles count clockwise from the top, hence sine for x and minus cosine for y: 90 is
            // the right side, 270 the left. Radius 290 is midway between the rings at 228 and 352,
            // the band that the two words share.
            for (double a : {90.0, 270.0}) {
                const double rad = a * M_PI / 180;
                fillPath(p,
                         starPath(QPointF(c.x() + 290 * std::sin(rad), c.y() - 290 * std::cos(rad)), 30, 12),
                         kStampRed);
            }
            // The band across the middle carries the words knocked out of the ink.
            const QRectF band(20, c.y() - 92, s - 40, 184);
            QPainterPath bandPath;
            bandPath.addRoundedRect(band, 14, 14);
            const QPainterPath words = textInBox("DO NOT COPY", font(kNarrow, 200, QFont::Bold, false, 8),
                                                 band.adjusted(60, 40, -60, -40));
            QPainterPath gap;
            gap.addRoundedRect(band.adjusted(-12, -12, 12, 12), 20, 20);
            // Clear erases whatever the shape covers, so the colour black does not matter. It has
            // to come after the rings, which it cuts with a margin of 12 pixels around the band.
            p.setCompositionMode(QPainter::CompositionMode_Clear);
            fillPath(p, gap, Qt::black);
            // Normal painting must be restored, or the band would erase instead of print. The
            // letters are subtracted from the band, so the photo shows through them.
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            fillPath(p, bandPath.subtracted(words), kStampRed);
        },
        0.4);
}

QImage stampApproved() {
    return stamp(1000, 440, -6, 106, [](QPainter& p) {
        const QRectF outer(70, 80, 860, 280);
        strokeRoundRect(p, outer, 24, 14, kStampGreen);
        strokeRoundRect(p, outer.adjusted(20, 20, -20, -20), 10, 4, kStampGreen);
        const QPointF cc(205, 220);
        p.setPen(QPen(kStampGreen, 12));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(cc, 78, 78);
        QPainterPath tick;
        // The tick is an open path of two strokes, from (165, 222) down to (195, 254) and up to
        // (249, 188). With a brush set, drawPath would also fill the triangle between them.
        tick.moveTo(cc + QPointF(-40, 2));
        tick.lineTo(cc + QPointF(-10, 34));
        tick.lineTo(cc + QPointF(44, -32));
        p.setPen(QPen(kStampGreen, 22, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
        fillPath(
            p, textInBox("APPROVED", font(kNarrow, 200, QFont::Bold, false, 10), QRectF(315, 150, 560, 140)),
            kStampGreen);
    });
}

// ---- copyright marks ----------------------------------------------------------------------

QImage copyrightBlock(const QColor& ink) {
    return paint(1100, 340, [&](QPainter& p) {
        const QPointF c(170, 170);
        QPainterPath ring;
        ring.addEllipse(c, 118, 118);
        ring.addEllipse(c, 100, 100);
        // With the odd-even rule the overlap of the two discs counts twice and stays empty, which
        // leaves a ring 18 pixels wide.
        ring.setFillRule(Qt::OddEvenFill);
        fillPath(p, ring, ink);
        // The C of the sign: an arc with flat ends.
        QPainterPath arc;
        // Qt counts these angles anticlockwise from three o'clock, so the arc runs from 45 to 315
        // degrees and leaves the opening on the right. arcMoveTo sets the start; without it arcTo
        // would first draw a line from the origin.
        arc.arcMoveTo(QRectF(c.x() - 62, c.y() - 62, 124, 124), 45);
        arc.arcTo(QRectF(c.x() - 62, c.y() - 62, 124, 124), 45, 270);
        p.setPen(QPen(ink, 20, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(arc);
        fillPath(p,
                 textInBox("COPYRIGHT", font(kSans, 150, QFont::Bold, false, 10), QRectF(330, 78, 700, 118)),
                 ink);
        p.fillRect(QRectF(332, 214, 696, 5), ink);
        fillPath(p,
                 textInBox("ALL RIGHTS RESERVED", font(kSans, 60, QFont::Normal, false, 14),
                           QRectF(332, 236, 696, 40)),
                 ink);
    });
}

QImage copyrightClassic() {
    return whiteMark(copyrightBlock(Qt::white), 5, 170);
}

QImage copyrightDark() {
    QImage img = copyrightBlock(QColor(34, 36, 40));
    return withGlow(img, QColor(255, 255, 255, 150), 6, 1.4);
}

QImage copyrightSeal() {
    const int s = 820;
    return stamp(
        s, s, 0, 107,
        [](QPainter& p) {
            const QPointF c(s / 2.0, s / 2.0);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(kNavy, 14));
            p.drawEllipse(c, 380, 380);
            p.setPen(QPen(kNavy, 5));
            p.drawEllipse(c, 350, 350);
            p.drawEllipse(c, 236, 236);
            // Beads between the two inner rings.
            for (int i = 0; i < 60; ++i) {
                const double a = i * 6 * M_PI / 180;
                fillPath(
                    p,
                    [&] {
                        QPainterPath d;
                        d.addEllipse(QPointF(c.x() + 222 * std::sin(a), c.y() - 222 * std::cos(a)), 4, 4);
                        return d;
                    }(),
                    kNavy);
            }
            const QFont arc = font(kSans, 62, QFont::Bold, false, 8);
            fillPath(p, textOnCircle("COPYRIGHT", arc, c, 272, 0), kNavy);
            fillPath(p, textOnCircle("PROTECTED", arc, c, 318, 180, true), kNavy);
            // The large stars lie at right and left, with small ones 18 degrees to either side.
            // Radius 293 is midway between the rings at 236 and 350. The exact comparison with 90
            // and 270 works because a takes these literals unchanged.
            for (double a : {72.0, 108.0, 252.0, 288.0, 90.0, 270.0}) {
                const double rad = a * M_PI / 180;
                const double size = (a == 90.0 || a == 270.0) ? 26 : 14;
                fillPath(p,
                         starPath(QPointF(c.x() + 293 * std::sin(rad), c.y() - 293 * std::cos(rad)), size,
                                  size * 0.42),
                         kNavy);
            }
            fillPath(p,
                     textInBox(QStringLiteral("\u00A9"), font(kSerif, 300, QFont::Bold),
                               QRectF(c.x() - 170, c.y() - 170, 340, 340)),
                     kNavy);
        },
        0.3);
}

QImage copyrightPattern() {
    const int w = 1200, h = 900;
    QImage img = paint(w, h, [&](QPainter& p) {
        const QFont f = font(kSans, 44, QFont::Bold, false, 6);
        const QPainterPath word = textPath(QStringLiteral("\u00A9 COPYRIGHT"), f);
        const QRectF b = word.boundingRect();
        p.translate(w / 2.0, h / 2.0);
        p.rotate(-30);
        const double stepX = b.width() + 130;
        const double stepY = 150;
        QPainterPath all;
        // The grid is larger than the canvas because it is turned by 30 degrees: the corners lie
        // 750 pixels from the centre, and rows reach 6 times 150 = 900 either way.
        for (int row = -6; row <= 6; ++row)
            for (int col = -5; col <= 5; ++col) {
                // Odd rows move by half a step. For negative odd rows row % 2 is -1, which still
                // counts as true, so the staggering holds on both sides of the centre. Subtracting
                // the box centre puts the middle of each word on its grid point.
                const double x = col * stepX + (row % 2 ? stepX / 2 : 0) - b.center().x();
                const double y = row * stepY - b.center().y();
                all.addPath(word.translated(x, y));
            }
        fillPath(p, all, QColor(255, 255, 255, 150));
    });
    return withShadow(img, QColor(0, 0, 0, 90), 2.0, QPointF(1, 1.5));
}

QImage sampleOutline() {
    QImage img = paint(1300, 380, [](QPainter& p) {
        const QPainterPath word =
            textInBox("SAMPLE", font(kSans, 300, QFont::Bold, false, 40), QRectF(60, 60, 1180, 260));
        p.setPen(QPen(QColor(255, 255, 255, 235), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(255, 255, 255, 90));
        p.drawPath(word);
    });
    return whiteMark(img, 5, 130);
}

QImage proofLight() {
    QImage img = paint(1200, 420, [](QPainter& p) {
        const QColor ink(255, 255, 255, 215);
        fillPath(p, textInBox("PROOF", font(kSans, 300, QFont::Light, false, 60), QRectF(120, 90, 960, 190)),
                 ink);
        p.fillRect(QRectF(120, 50, 960, 4), ink);
        p.fillRect(QRectF(120, 300, 960, 4), ink);
        fillPath(p,
                 textInBox("PLEASE DO NOT COPY OR REPRODUCE", font(kSans, 50, QFont::Normal, false, 12),
                           QRectF(200, 330, 800, 38)),
                 ink);
    });
    return whiteMark(img, 4, 140);
}

QImage copyrightSmall() {
    QImage img = paint(640, 170, [](QPainter& p) {
        fillPath(p,
                 textInBox(QStringLiteral("\u00A9 Copyright"), font(kSerif, 120, QFont::Normal, true),
                           QRectF(40, 30, 560, 100)),
                 Qt::white);
    });
    return whiteMark(img, 3.5, 160);
}

// ---- signature ----------------------------------------------------------------------------

std::vector<QPointF> catmullRom(const std::vector<QPointF>& c, int perSegment = 20) {
    // Needs at least one point. The curve passes through all given points: at t = 0 the formula
    // reduces to p1. t stops short of 1 because the next segment begins there, and the last point
    // is added at the end. The 13 points of the capital give 12 times 20 plus 1, or 241.
    std::vector<QPointF> out;
    const int n = int(c.size());
    for (int i = 0; i + 1 < n; ++i) {
        const QPointF p0 = c[std::size_t(std::max(i - 1, 0))];
        const QPointF p1 = c[std::size_t(i)];
        const QPointF p2 = c[std::size_t(i + 1)];
        const QPointF p3 = c[std::size_t(std::min(i + 2, n - 1))];
        for (int s = 0; s < perSegment; ++s) {
            const double t = double(s) / perSegment;
            const double t2 = t * t, t3 = t2 * t;
            out.push_back(0.5 * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 +
                                 (3 * p1 - p0 - 3 * p2 + p3) * t3));
        }
    }
    out.push_back(c.back());
    return out;
}

// A broad-nib pen stroke along pts: wide across the nib angle, thin along it, tapered at the ends.
QPainterPath nibStroke(const std::vector<QPointF>& pts, double wMin, double wMax, double nibDeg,
                       double taperIn, double taperOut) {
    // pts must not be empty. The outline is built from offsets to both sides of each point: left
    // is collected forwards and right backwards, so that joining them walks once around the
    // stroke.
    const std::size_t n = pts.size();
    std::vector<double> len(n, 0);
    for (std::size_t i = 1; i < n; ++i)
        len[i] = len[i - 1] + std::hypot(pts[i].x() - pts[i - 1].x(), pts[i].y() - pts[i - 1].y());
    // The floor of 1 avoids a division by zero when all points coincide.
    const double total = std::max(len.back(), 1.0);
    const double nib = nibDeg * M_PI / 180;
    QPolygonF left, right;
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF a = pts[i == 0 ? 0 : i - 1];
        const QPointF b = pts[i + 1 < n ? i + 1 : i];
        const double theta = std::atan2(b.y() - a.y(), b.x() - a.x());
        const double s = len[i] / total;
        // taperIn and taperOut are fractions of the stroke's length: with taperIn 0.08 the full
        // width is reached after the first 8 per cent. The tips keep 12 per cent of their width
        // and do not shrink to nothing.
        const double taper = 0.12 + 0.88 * smoothstep(0, taperIn, s) * smoothstep(0, taperOut, 1 - s);
        // Width depends on the direction relative to the nib. For the capital, with 3, 30 and 40
        // degrees, a stroke running at 40 degrees is 3 wide and one at 130 degrees is 30 wide,
        // before the taper.
        const double hw = 0.5 * (wMin + (wMax - wMin) * std::abs(std::sin(theta - nib))) * taper;
        const QPointF normal(-std::sin(theta) * hw, std::cos(theta) * hw);
        left << pts[i] + normal;
        right.prepend(pts[i] - normal);
    }
    QPainterPath path;
    // A looping stroke overlaps itself; odd-even filling would leave holes at the crossings.
    path.setFillRule(Qt::WindingFill);
    path.addPolygon(left + right);
    path.closeSubpath();
    return path;
}

// Heights are negative because y grows downwards. The capital ends at (300, -40), where the run of
// loops begins, so the two strokes join; x0 and the last capital point must move together.
QPainterPath signaturePath() {
    QPainterPath all;
    all.setFillRule(Qt::WindingFill);
    // Capital: a tall looped stroke, like a flourished "S" or "J".
    const std::vector<QPointF> capital = {{118, -40},  {92, -150},  {130, -268}, {214, -318}, {278, -296},
                                          {262, -222}, {196, -140}, {132, -52},  {96, 22},    {120, 64},
                                          {190, 46},   {256, -6},   {300, -40}};
    all.addPath(nibStroke(catmullRom(capital), 3, 30, 40, 0.08, 0.03));
    // Lower-case run: cursive loops of varying height (x = a·t + b·sin t, y = −h·(1 − cos t)/2).
    const double heights[] = {0.42, 0.95, 0.40, 0.44, 1.0, 0.38, 0.46};
    std::vector<QPointF> run;
    // Each cycle moves on by 17 times 2π, about 107 pixels. Because b is greater than a, the pen
    // moves backwards around the top of each cycle, and this closes the loops.
    const double x0 = 300, a = 17, b = 24;
    const int cycles = int(std::size(heights));
    for (int k = 0; k < cycles; ++k) {
        const double hgt = heights[k] * 160;
        for (int s = 0; s < 48; ++s) {
            const double t = 2 * M_PI * (k + s / 48.0);
            run.push_back({x0 + a * t + b * std::sin(t),
                           -40 - hgt * (1 - std::cos(t)) / 2 + 40 * (1 - std::cos(t)) * 0});
        }
    }
    // This is where the next cycle would start, about x = 1048, so the tail begins exactly where
    // the run stops. Sampling leaves out the end of the last cycle, and the first tail point
    // supplies it.
    const double xe = x0 + a * 2 * M_PI * cycles;
    // The exit stroke swings down and back under the name as an underline.
    const std::vector<QPointF> tail = {{xe, -40},      {xe + 40, -20}, {xe + 60, 20}, {xe + 10, 60},
                                       {xe - 160, 78}, {560, 90},      {330, 92},     {170, 100}};
    for (const QPointF& q : catmullRom(tail, 24))
        run.push_back(q);
    all.addPath(nibStroke(run, 2.5, 22, 40, 0.03, 0.25));
    // A dot and a short crossing stroke finish the name.
    QPainterPath dot;
    dot.addEllipse(QPointF(x0 + a * 2 * M_PI * 2.6, -150), 9, 7);
    all.addPath(dot);
    // Positions along the name are given in cycles. The tallest loop is the fifth, with its top at
    // 4.5 cycles, and this stroke passes through it near 4.6.
    const std::vector<QPointF> cross = {
        {x0 + a * 2 * M_PI * 3.7, -150}, {x0 + a * 2 * M_PI * 4.6, -166}, {x0 + a * 2 * M_PI * 5.4, -176}};
    all.addPath(nibStroke(catmullRom(cross), 3, 12, 35, 0.2, 0.3));
    QTransform slant;
    // Shear adds -0.28 times y to x. Points above the baseline have negative y and move right, 56
    // pixels at y = -200, which leans the writing forwards.
    slant.shear(-0.28, 0);
    return slant.map(all);
}

QImage signature(const QColor& ink) {
    const QPainterPath sig = signaturePath();
    return paint(1200, 460, [&](QPainter& p) {
        const QRectF b = sig.boundingRect();
        const QRectF box(60, 50, 1080, 360);
        // The smaller of the two ratios keeps the proportions and makes the whole name fit the
        // box. The transforms below, applied last to first, put the name's centre on the box's
        // centre.
        const double s = std::min(box.width() / b.width(), box.height() / b.height());
        p.translate(box.center());
        p.scale(s, s);
        p.translate(-b.center());
        fillPath(p, sig, ink);
    });
}

QImage signatureDark() {
    QImage img = signature(QColor(22, 30, 52));
    blur(img, 0.6);
    return img;
}

QImage signatureWhite() {
    return whiteMark(signature(Qt::white), 3.5, 160);
}

// ---- clip-art -----------------------------------------------------------------------------

QPainterPath cameraGlyph(const QRectF& box) {
    // Designed in a 1000 x 760 box.
    QPainterPath body;
    body.setFillRule(Qt::WindingFill);
    body.addRoundedRect(QRectF(40, 170, 920, 560), 80, 80);
    QPainterPath prism;
    prism.moveTo(330, 190);
    prism.lineTo(390, 70);
    prism.quadTo(400, 50, 425, 50);
    prism.lineTo(575, 50);
    prism.quadTo(600, 50, 610, 70);
    prism.lineTo(670, 190);
    prism.closeSubpath();
    body = body.united(prism);
    QPainterPath button;
    button.addRoundedRect(QRectF(110, 120, 140, 70), 18, 18);
    body = body.united(button);
    QPainterPath hole;
    hole.addEllipse(QPointF(500, 455), 235, 235);
    // The hole has radius 235 and the lens only 190, so a clear gap of 45 pixels separates them.
    // The lens must be added after this cut, or it would be cut away too.
    body = body.subtracted(hole);
    QPainterPath lens;
    lens.addEllipse(QPointF(500, 455), 190, 190);
    QPainterPath glass;
    glass.addEllipse(QPointF(500, 455), 120, 120);
    lens = lens.subtracted(glass);
    QPainterPath glint;
    // The glint stays inside the glass opening: its centre lies about 64 pixels from the lens
    // centre and, with radius 42, it reaches to 106 of the 120.
    glint.addEllipse(QPointF(455, 410), 42, 42);
    lens = lens.united(glint);
    QPainterPath flash;
    flash.addRoundedRect(QRectF(780, 240, 110, 60), 14, 14);
    body = body.subtracted(flash);
    body = body.united(lens);
    QTransform t;
    t.translate(box.left(), box.top());
    t.scale(box.width() / 1000, box.height() / 760);
    return t.map(body);
}

QImage cameraIcon() {
    QImage img =
        paint(900, 720, [](QPainter& p) { fillPath(p, cameraGlyph(QRectF(70, 70, 760, 578)), Qt::white); });
    return whiteMark(img, 6, 150);
}

QImage cameraBadge(bool dark) {
    const QColor ink = dark ? QColor(40, 40, 44) : QColor(Qt::white);
    QImage img = paint(900, 900, [&](QPainter& p) {
        const QPointF c(450, 450);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ink, 12));
        p.drawEllipse(c, 400, 400);
        p.setPen(QPen(ink, 4));
        p.drawEllipse(c, 372, 372);
        p.drawEllipse(c, 250, 250);
        fillPath(p, textOnCircle("PHOTOGRAPHY", font(kSans, 74, QFont::Bold, false, 12), c, 282, 0), ink);
        fillPath(
            p,
            textOnCircle("CAPTURE THE MOMENT", font(kSans, 46, QFont::Normal, false, 8), c, 310, 180, true),
            ink);
        for (double a : {90.0, 270.0}) {
            const double rad = a * M_PI / 180;
            fillPath(p, starPath(QPointF(c.x() + 311 * std::sin(rad), c.y() - 311 * std::cos(rad)), 24, 10),
                     ink);
        }
        fillPath(p, cameraGlyph(QRectF(c.x() - 165, c.y() - 130, 330, 251)), ink);
    });
    return dark ? withGlow(img, QColor(255, 255, 255, 140), 5, 1.3) : whiteMark(img, 5, 150);
}

QImage aperture() {
    const int s = 900;
    QImage img = paint(s, s, [](QPainter& p) {
        const QPointF c(s / 2.0, s / 2.0);
        QConicalGradient metal(c, 90);
        // The first and last stops have the same colour, because a conical gradient meets itself
        // there and a difference would show as a hard line.
        metal.setColorAt(0.0, QColor(70, 74, 82));
        metal.setColorAt(0.17, QColor(150, 156, 166));
        metal.setColorAt(0.33, QColor(60, 64, 72));
        metal.setColorAt(0.5, QColor(140, 146, 156));
        metal.setColorAt(0.67, QColor(56, 60, 68));
        metal.setColorAt(0.83, QColor(160, 166, 176));
        metal.setColorAt(1.0, QColor(70, 74, 82));
        QPainterPath disc;
        disc.addEllipse(c, 360, 360);
        fillPath(p, disc, metal);
        // Blade edges: from each corner of the hexagonal opening, along the next side, outwards.
        const int n = 7;
        const double ro = 150;
        std::vector<QPointF> v;
        for (int i = 0; i < n; ++i) {
            const double a = (i * 360.0 / n - 90) * M_PI / 180;
            v.push_back(c + QPointF(ro * std::cos(a), ro * std::sin(a)));
        }
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        QPolygonF opening(QVector<QPointF>(v.begin(), v.end()));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPolygon(opening);
        p.setPen(QPen(Qt::black, 12, Qt::SolidLine, Qt::FlatCap));
        for (int i = 0; i < n; ++i) {
            const QPointF a = v[std::size_t(i)];
            const QPointF b = v[std::size_t((i + 1) % n)];
            // Each cut continues the side from a to b past the corner b. 420 pixels take it beyond
            // the disc's edge at 360, so neighbouring blades are separated all the way.
            const QPointF dir = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y());
            p.drawLine(b, b + dir * 420);
        }
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        fillPath(p, disc, Qt::black);
        // The barrel ring is painted after the cuts, in normal mode. Drawn earlier it would be
        // sliced as well, since the cuts reach past its radii of 382 to 420.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Barrel ring.
        QPainterPath ring;
        ring.addEllipse(c, 420, 420);
        ring.addEllipse(c, 382, 382);
        ring.setFillRule(Qt::OddEvenFill);
        QLinearGradient rg(c.x(), c.y() - 420, c.x(), c.y() + 420);
        rg.setColorAt(0, QColor(96, 100, 108));
        rg.setColorAt(1, QColor(30, 32, 36));
        fillPath(p, ring, rg);
        p.setPen(QPen(QColor(255, 255, 255, 70), 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 362, 362);
    });
    return withShadow(img, QColor(0, 0, 0, 130), 8, QPointF(4, 6));
}

QImage heart() {
    QImage img = paint(900, 820, [](QPainter& p) {
        const QRectF box(80, 80, 740, 660);
        const QPainterPath h = heartPath(box);
        QRadialGradient g(QPointF(330, 260), 620);
        g.setColorAt(0, QColor(255, 102, 120));
        g.setColorAt(0.55, QColor(222, 24, 58));
        g.setColorAt(1, QColor(150, 0, 30));
        fillPath(p, h, g);
        // Glossy highlight on the upper left lobe.
        QPainterPath gloss;
        gloss.addEllipse(QRectF(175, 145, 190, 120));
        QTransform t;
        // These three calls turn the highlight about its own centre, (270, 205), which is also the
        // centre of its radial gradient.
        t.translate(270, 205);
        t.rotate(-32);
        t.translate(-270, -205);
        QRadialGradient hg(QPointF(270, 205), 110);
        hg.setColorAt(0, QColor(255, 255, 255, 200));
        hg.setColorAt(1, QColor(255, 255, 255, 0));
        fillPath(p, t.map(gloss).intersected(h), hg);
        p.setPen(QPen(QColor(120, 0, 20, 160), 4));
        p.setBrush(Qt::NoBrush);
        p.drawPath(h);
    });
    return withShadow(img, QColor(60, 0, 10, 120), 10, QPointF(5, 9));
}

// Ten triangles, one per edge of the star, meet in the centre. The loop relies on the fill polygon
// listing its corners in order, with at least ten points.
void bevelStar(QPainter& p, QPointF c, double outer, double inner, const QColor& light, const QColor& dark) {
    const QPainterPath star = starPath(c, outer, inner);
    const QPolygonF poly = star.toFillPolygon();
    for (int i = 0; i < 10; ++i) {
        const QPointF a = poly[i];
        const QPointF b = poly[(i + 1) % 10];
        QPolygonF tri;
        tri << c << a << b;
        // Facets facing the light from the upper left are bright.
        const QPointF mid = (a + b) / 2 - c;
        // The light direction (0.6, 0.8) has length 1, so facing is a cosine between -1 and 1. A
        // facet pointing straight up has facing 0.8 and t = 0.9 before the correction.
        const double facing = (-mid.x() * 0.6 - mid.y() * 0.8) / std::hypot(mid.x(), mid.y());
        const bool firstHalf = i % 2 == 0;
        // The alternating shift of 0.12 keeps neighbouring facets apart in tone, which draws the
        // ridge between them. The clamp is needed because 0.9 + 0.12 exceeds 1.
        double t = clamp01(0.5 + 0.5 * facing + (firstHalf ? 0.12 : -0.12));
        p.setPen(Qt::NoPen);
        p.setBrush(mixColor(dark, light, t));
        p.drawPolygon(tri);
    }
    // The outline goes on last, over the outer edges of the facets. Its width is about 4.9 for the
    // large star and held at 2 for the small ones, where 125 / 80 is only 1.6.
    p.setPen(QPen(dark.darker(140), std::max(2.0, outer / 80), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(star);
}

QImage starGold() {
    QImage img = paint(860, 860, [](QPainter& p) {
        bevelStar(p, QPointF(430, 450), 390, 160, QColor(255, 232, 130), QColor(206, 138, 20));
    });
    return withShadow(img, QColor(80, 50, 0, 120), 9, QPointF(4, 7));
}

QImage fiveStars() {
    QImage img = paint(1400, 320, [](QPainter& p) {
        // Centres are 270 apart and a star is at most 250 wide, so at least 20 pixels stay free
        // between them. The last one, at 1240, ends before 1365 of 1400.
        for (int i = 0; i < 5; ++i)
            bevelStar(p, QPointF(160 + i * 270, 165), 125, 52, QColor(255, 228, 120), QColor(214, 140, 18));
    });
    return withShadow(img, QColor(60, 40, 0, 120), 6, QPointF(3, 5));
}

QImage pawPrint() {
    QImage img = paint(760, 820, [](QPainter& p) {
        const QPainterPath paw = pawPath(QPointF(380, 400), 330);
        QLinearGradient g(0, 80, 0, 760);
        g.setColorAt(0, QColor(92, 68, 56));
        g.setColorAt(1, QColor(52, 36, 30));
        fillPath(p, paw, g);
    });
    return withGlow(img, QColor(255, 255, 255, 120), 6, 1.2);
}

QImage leaf() {
    QImage img = paint(760, 900, [](QPainter& p) {
        // From here on the origin is near the middle of the leaf and the tilt of 28 degrees
        // applies to everything, so the shapes below are drawn upright with the leaf's axis on x =
        // 0.
        p.translate(380, 470);
        p.rotate(28);
        // Blade from the base (0, 330) to the tip (0, -380).
        QPainterPath blade;
        blade.moveTo(0, 300);
        blade.cubicTo(-250, 220, -280, -120, 0, -390);
        blade.cubicTo(280, -120, 250, 220, 0, 300);
        blade.closeSubpath();
        QLinearGradient g(-250, -300, 250, 300);
        g.setColorAt(0, QColor(140, 206, 84));
        g.setColorAt(0.5, QColor(64, 160, 62));
        g.setColorAt(1, QColor(24, 104, 50));
        fillPath(p, blade, g);
        // Shade the right half a little darker.
        QPainterPath rightHalf;
        rightHalf.addRect(QRectF(0, -400, 300, 720));
        fillPath(p, blade.intersected(rightHalf), QColor(0, 40, 10, 45));
        // Stem below the blade; midrib and veins inside it.
        QPainterPath stem;
        stem.moveTo(0, 290);
        stem.quadTo(4, 360, -14, 420);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(70, 130, 50), 12, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(stem);
        // The stem has to be drawn before the clip is set, as it reaches outside the blade.
        // Afterwards the clip trims the rib and the veins to the leaf's edge.
        p.setClipPath(blade.translated(0, 0));
        QPainterPath rib;
        rib.moveTo(0, 300);
        rib.cubicTo(6, 200, 4, 0, 0, -390);
        p.setPen(QPen(QColor(206, 240, 170, 220), 9, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(rib);
        p.setPen(QPen(QColor(206, 240, 170, 150), 4, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 7; ++i) {
            const double y = 200 - i * 78;
            // Veins are longest near the middle: i = 2 and 3 reach 156 pixels, i = 0 reaches 100
            // and i = 6 reaches 72.
            const double reach = 170 - std::abs(i - 2.5) * 28;
            for (int side : {-1, 1}) {
                QPainterPath vein;
                vein.moveTo(0, y);
                vein.quadTo(side * reach * 0.5, y - 30, side * reach, y - 95);
                p.drawPath(vein);
            }
        }
    });
    return withShadow(img, QColor(0, 40, 0, 110), 9, QPointF(4, 7));
}

QImage awardRosette() {
    QImage img = paint(820, 1000, [](QPainter& p) {
        const QPointF c(410, 390);
        // Ribbon tails behind the rosette.
        for (int side : {-1, 1}) {
            QPainterPath tail;
            // side mirrors the shape: the foot of each tail moves 60 pixels outwards, and its
            // middle point stops at 870 against 930 at the corners, which cuts the notch. The tops
            // at 520 are hidden by the rosette painted later.
            const double x = c.x() + side * 95;
            tail.moveTo(x - 70, 520);
            tail.lineTo(x + 70, 520);
            tail.lineTo(x + 70 + side * 60, 930);
            tail.lineTo(x + side * 60, 870);
            tail.lineTo(x - 70 + side * 60, 930);
            tail.closeSubpath();
            QLinearGradient g(x - 70, 0, x + 70, 0);
            g.setColorAt(0, QColor(18, 58, 120));
            g.setColorAt(0.5, QColor(40, 96, 178));
            g.setColorAt(1, QColor(16, 52, 110));
            fillPath(p, tail, g);
            p.setPen(QPen(QColor(255, 255, 255, 120), 4, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawLine(QPointF(x - 52 + side * 4, 540), QPointF(x - 52 + side * 56, 890));
            p.drawLine(QPointF(x + 52 + side * 4, 540), QPointF(x + 52 + side * 56, 890));
        }
        QRadialGradient gold(c - QPointF(120, 140), 520);
        gold.setColorAt(0, QColor(255, 236, 150));
        gold.setColorAt(0.5, QColor(232, 178, 50));
        gold.setColorAt(1, QColor(168, 108, 10));
        fillPath(p, rosettePath(c, 330, 18, 30), gold);
        p.setPen(QPen(QColor(140, 90, 10), 4));
        p.setBrush(Qt::NoBrush);
        p.drawPath(rosettePath(c, 330, 18, 30));
        QRadialGradient face(c + QPointF(80, 100), 320);
        face.setColorAt(0, QColor(190, 126, 20));
        face.setColorAt(1, QColor(240, 196, 80));
        QPainterPath inner;
        inner.addEllipse(c, 260, 260);
        fillPath(p, inner, face);
        p.setPen(QPen(QColor(255, 246, 200), 6));
        // fillPath left the face gradient as the brush, so this ellipse repaints the same colours
        // inside its ring. Another brush set before this line would show as a disc.
        p.drawEllipse(c, 236, 236);
        const QColor ink(110, 62, 0);
        fillPath(p,
                 textInBox("BEST", font(kSans, 140, QFont::Black, false, 8),
                           QRectF(c.x() - 160, c.y() - 120, 320, 100)),
                 ink);
        fillPath(p,
                 textInBox("SHOT", font(kSans, 140, QFont::Black, false, 8),
                           QRectF(c.x() - 160, c.y() - 6, 320, 100)),
                 ink);
        for (int i = -1; i <= 1; ++i)
            fillPath(p, starPath(QPointF(c.x() + i * 56, c.y() + 152), i == 0 ? 26 : 20, i == 0 ? 11 : 8.5),
                     ink);
        for (int i = -1; i <= 1; i += 2)
            fillPath(p, starPath(QPointF(c.x() + i * 56, c.y() - 158), 18, 7.6), ink);
        fillPath(p, starPath(QPointF(c.x(), c.y() - 170), 24, 10), ink);
    });
    return withShadow(img, QColor(40, 24, 0, 130), 9, QPointF(4, 8));
}

QImage ribbonBanner() {
    QImage img = paint(1400, 420, [](QPainter& p) {
        const QColor front(206, 36, 52), back(150, 20, 34), fold(96, 8, 20);
        // Back ends with notched tails.
        for (int side : {-1, 1}) {
            const double cx = 700 + side * 560;
            QPainterPath tail;
            const double outer = cx + side * 120;
            // The tails start 20 pixels inside the band's ends, at x = 250 and 1150, and are
            // painted first, so the band hides part of them.
            const double inner = cx - side * 110;
            tail.moveTo(inner, 170);
            tail.lineTo(outer, 170);
            tail.lineTo(outer - side * 60, 260);
            tail.lineTo(outer, 350);
            tail.lineTo(inner, 350);
            tail.closeSubpath();
            fillPath(p, tail, back);
            // The fold between the front band and the back end.
            QPainterPath f;
            // edge is the band's own end, 230 or 1170. The triangle hangs 50 pixels below the
            // band, down to the foot of the tails at 350; changing band means changing these
            // numbers too.
            const double edge = 700 + side * 470;
            f.moveTo(edge, 300);
            f.lineTo(edge - side * 0, 350);
            f.lineTo(edge - side * 90, 300);
            f.closeSubpath();
            fillPath(p, f, fold);
        }
        QRectF band(230, 90, 940, 210);
        QLinearGradient g(0, band.top(), 0, band.bottom());
        g.setColorAt(0, front.lighter(118));
        g.setColorAt(1, front.darker(112));
        fillPath(
            p,
            [&] {
                QPainterPath b;
                b.addRect(band);
                return b;
            }(),
            g);
        p.setPen(QPen(QColor(255, 255, 255, 150), 3, Qt::DashLine));
        p.drawLine(QPointF(band.left() + 10, band.top() + 16), QPointF(band.right() - 10, band.top() + 16));
        p.drawLine(QPointF(band.left() + 10, band.bottom() - 16),
                   QPointF(band.right() - 10, band.bottom() - 16));
        fillPath(p,
                 textInBox("PHOTOGRAPHY", font(kSans, 150, QFont::Bold, false, 16),
                           band.adjusted(70, 62, -70, -62)),
                 Qt::white);
    });
    return withShadow(img, QColor(0, 0, 0, 120), 7, QPointF(3, 6));
}

QImage cornerRibbon(const QString& word, const QColor& colour, bool right) {
    const int s = 760;
    QImage img = paint(s, s, [&](QPainter& p) {
        // The origin moves to the chosen upper corner and the axes turn by 45 degrees, so the band
        // becomes a plain horizontal rectangle centred 300 pixels from the corner. Its middle
        // lands at about (548, 212) on the right or (212, 212) on the left.
        p.translate(right ? s : 0, 0);
        p.rotate(right ? 45 : -45);
        const double dist = 300;
        // The band's far edge, 370 from the corner, leaves the picture 370 pixels to each side, so
        // a half length of 700 puts the ends well out of sight.
        const QRectF band(-700, dist - 70, 1400, 140);
        QLinearGradient g(0, band.top(), 0, band.bottom());
        g.setColorAt(0, colour.lighter(125));
        g.setColorAt(0.5, colour);
        g.setColorAt(1, colour.darker(125));
        p.fillRect(band, g);
        p.setPen(QPen(QColor(255, 255, 255, 170), 3, Qt::DashLine));
        p.drawLine(QPointF(band.left(), band.top() + 14), QPointF(band.right(), band.top() + 14));
        p.drawLine(QPointF(band.left(), band.bottom() - 14), QPointF(band.right(), band.bottom() - 14));
        fillPath(p,
                 textInBox(word, font(kSans, 120, QFont::Bold, false, 14), QRectF(-260, dist - 40, 520, 80)),
                 Qt::white);
    });
    return withShadow(img, QColor(0, 0, 0, 110), 6, QPointF(right ? -2 : 2, 5));
}

QImage studioPlate() {
    // Unlike the PNG marks this plate is opaque, and the background covers the entire canvas: it
    // is saved as JPEG, which has no transparency.
    QImage img = canvas(900, 330, QColor(30, 32, 36));
    QPainter p(&img);
    prepare(p);
    QLinearGradient bg(0, 0, 0, 330);
    bg.setColorAt(0, QColor(46, 48, 54));
    bg.setColorAt(1, QColor(22, 23, 26));
    p.fillRect(img.rect(), bg);
    // Frame, camera, rule and main lettering share this gradient. It is fixed to the canvas from y
    // = 60 to 270, so parts at the same height get the same gold.
    QLinearGradient gold(0, 60, 0, 270);
    gold.setColorAt(0, QColor(250, 222, 140));
    gold.setColorAt(0.5, QColor(214, 164, 62));
    gold.setColorAt(1, QColor(170, 120, 36));
    p.setPen(QPen(QBrush(gold), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(18, 18, 864, 294));
    fillPath(p, cameraGlyph(QRectF(60, 95, 180, 137)), gold);
    p.fillRect(QRectF(280, 80, 3, 170), gold);
    fillPath(p,
             textInBox("PHOTO STUDIO", font(kSerif, 120, QFont::Bold, false, 10), QRectF(320, 92, 520, 80)),
             gold);
    fillPath(p,
             textInBox("FINE ART PHOTOGRAPHY", font(kSans, 40, QFont::Normal, false, 9),
                       QRectF(324, 206, 512, 30)),
             QColor(220, 220, 224));
    p.end();
    return img;
}

QImage copyrightBadgeFlat() {
    // Flat shapes without shadow or glow suit the GIF this is saved as: the format holds at most
    // 256 colours per image and knows no partial transparency.
    return paint(420, 420, [](QPainter& p) {
        const QPointF c(210, 210);
        QPainterPath disc;
        disc.addEllipse(c, 190, 190);
        fillPath(p, disc, QColor(36, 40, 48));
        p.setPen(QPen(Qt::white, 10));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 164, 164);
        fillPath(p,
                 textInBox(QStringLiteral("\u00A9"), font(kSans, 300, QFont::Bold),
                           QRectF(c.x() - 112, c.y() - 112, 224, 224)),
                 Qt::white);
    });
}

} // namespace

void addWatermarkJobs(Jobs& jobs, const QString& programDir) {
    const QString dir = programDir + "/Example/";
    // jobs and dir are captured by reference, which is enough as png is called only within this
    // function. The queued closure copies path and make, because it may run after this function
    // has returned.
    auto png = [&](const QString& name, std::function<QImage()> make) {
        jobs.push_back({name, [path = dir + name + ".png", make] { writePng(make(), path); }});
    };
    png("stamp_sample", stampSample);
    png("stamp_draft", stampDraft);
    png("stamp_proof", stampProof);
    png("stamp_confidential", stampConfidential);
    png("stamp_do_not_copy", stampDoNotCopy);
    png("copyright_classic", copyrightClassic);
    png("copyright_dark", copyrightDark);
    png("copyright_seal", copyrightSeal);
    png("copyright_pattern", copyrightPattern);
    png("sample_outline", sampleOutline);
    png("proof_light", proofLight);
    png("signature_ink", signatureDark);
    png("signature_white", signatureWhite);
    png("camera_white", cameraIcon);
    png("camera_badge_white", [] { return cameraBadge(false); });
    png("camera_badge_dark", [] { return cameraBadge(true); });
    png("aperture", aperture);
    png("heart", heart);
    png("star_gold", starGold);
    png("five_stars", fiveStars);
    png("paw_print", pawPrint);
    png("leaf", leaf);
    png("award_rosette", awardRosette);
    png("ribbon_banner", ribbonBanner);
    png("corner_ribbon_sample", [] { return cornerRibbon("SAMPLE", QColor(200, 30, 45), true); });
    png("corner_ribbon_proof", [] { return cornerRibbon("PROOF", QColor(28, 84, 160), false); });
    jobs.push_back(
        {"stamp_approved.tga", [p = dir + "stamp_approved.tga"] { writeTga(stampApproved(), p, true); }});
    jobs.push_back({"copyright_script.tga",
                    [p = dir + "copyright_script.tga"] { writeTga(copyrightSmall(), p, false); }});
    jobs.push_back({"studio_plate.jpg", [p = dir + "studio_plate.jpg"] { writeJpeg(studioPlate(), p, 92); }});
    jobs.push_back({"copyright_badge.gif",
                    [p = dir + "copyright_badge.gif"] { writeGif(copyrightBadgeFlat(), p, true, false); }});
}

} // namespace assetgen
