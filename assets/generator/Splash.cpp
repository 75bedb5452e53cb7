// The splash picture "App_date.dat", the brush samples "bokeh.gif", "mosaic.gif" and
// "color.gif", and the placeholder photo that several pictures show.

#include "Canvas.h"
#include "Material.h"
#include "Writers.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>

namespace assetgen {

// Paints back to front: sky, sun, clouds, three ridges, tree, flowers, poppy. Clouds, tree and
// flowers draw from one random stream in turn, so an extra draw in the clouds also moves the tree
// and the flowers. The ridges read the noise field instead and would stay put.
QImage samplePhoto(int w, int h, unsigned seed) {
    QImage img = canvas(w, h, Qt::white);
    QPainter p(&img);
    prepare(p);
    // Coordinates below are in this space whatever the output size. For 376 x 284 the factors are
    // 0.94 and about 0.947; a size far from 4:3 stretches the scene.
    p.scale(w / 400.0, h / 300.0); // drawn in a 400 x 300 space
    Rng rng(seed);
    const Noise noise(seed + 100);

    QLinearGradient sky(0, 0, 0, 190);
    sky.setColorAt(0, QColor(52, 104, 176));
    sky.setColorAt(0.55, QColor(128, 178, 226));
    sky.setColorAt(1, QColor(252, 214, 168));
    p.fillRect(QRectF(0, 0, 400, 200), sky);

    const QPointF sun(292, 118);
    QRadialGradient glow(sun, 120);
    glow.setColorAt(0, QColor(255, 250, 220, 255));
    glow.setColorAt(0.12, QColor(255, 240, 190, 230));
    glow.setColorAt(0.4, QColor(255, 220, 160, 70));
    glow.setColorAt(1, QColor(255, 220, 160, 0));
    p.fillRect(QRectF(0, 0, 400, 200), glow);

    // Clouds: clusters of soft puffs, blurred on their own layer.
    QImage clouds = canvas(w, h);
    QPainter cp(&clouds);
    prepare(cp);
    // A second painter starts with its own transform, so the scale has to be set again for the
    // clouds to line up with the scene.
    cp.scale(w / 400.0, h / 300.0);
    for (int c = 0; c < 4; ++c) {
        const double cx = rng.range(20, 380), cy = rng.range(25, 85), scale = rng.range(0.6, 1.2);
        for (int k = 0; k < 12; ++k) {
            // Puffs pile up in the middle of the cloud and flatten at its base.
            const double dx = rng.range(-1, 1);
            // With scale 1 and dx = 1 a puff sits 48 units to the side and 6 lower, and its radius
            // is multiplied by 0.7. At dx = 0 it stays central and the factor is 1.2.
            const QPointF pc(cx + dx * 48 * scale, cy + (rng.range(-6, 4) + std::abs(dx) * 6) * scale);
            const double r = rng.range(10, 20) * scale * (1.2 - 0.5 * std::abs(dx));
            QRadialGradient puff(pc, r);
            puff.setColorAt(0, QColor(255, 255, 255, 170));
            puff.setColorAt(0.7, QColor(255, 255, 255, 120));
            puff.setColorAt(1, QColor(255, 255, 255, 0));
            cp.setPen(Qt::NoPen);
            cp.setBrush(puff);
            // The gradient is round but the ellipse is flat. Sideways the puff has faded out at r,
            // while above and below it is cut at 0.75 r, where alpha is still about 100. The blur
            // softens that cut.
            cp.drawEllipse(pc, r * 1.2, r * 0.75);
        }
    }
    // The painter must let go of the layer before the blur works on its pixels.
    cp.end();
    // The radius is in output pixels, so it grows with the width: 2.5 at 400 wide, 5 at 800. The
    // clouds then look equally soft at different sizes.
    blur(clouds, 2.5 * w / 400.0);
    p.save();
    // The layer already has the output size. Drawn under the 400 x 300 scale it would be scaled
    // twice; the restore afterwards brings that scale back for the rest of the scene.
    p.resetTransform();
    p.drawImage(0, 0, clouds);
    p.restore();

    // Builds a closed outline from the bottom left corner, along a noise curve sampled every 2
    // units, down to the bottom right. The shift moves the sampling to another stretch of the same
    // noise, so that the ridges do not repeat each other.
    auto ridge = [&](double base, double amp, double freq, int octaves, std::uint64_t shift,
                     bool peaks = false) {
        QPainterPath path;
        path.moveTo(0, 300);
        for (int x = 0; x <= 400; x += 2) {
            const double n = noise.fbm(x * freq + double(shift), 0.5 + double(shift), octaves);
            // Folding the noise with abs gives sharp crests where it crosses zero. For the
            // mountains (base 182, amp 62) n = 0 gives y = 120 and n = 0.25 or -0.25 gives about
            // 154. Without peaks the curve stays rounded: for the first hills n = 0 gives 205 - 20
            // = 185.
            const double hgt = peaks ? 1 - std::abs(n) * 2.2 : 0.5 + n;
            path.lineTo(x, base - amp * hgt);
        }
        path.lineTo(400, 300);
        path.closeSubpath();
        return path;
    };
    // Far mountains in haze, then green hills, then the meadow.
    QLinearGradient far(0, 110, 0, 200);
    far.setColorAt(0, QColor(112, 136, 178));
    far.setColorAt(1, QColor(170, 180, 200));
    p.setPen(Qt::NoPen);
    p.setBrush(far);
    // Each ridge is filled down to the bottom edge, so the nearer ones must be drawn later to
    // cover the feet of those behind.
    p.drawPath(ridge(182, 62, 0.011, 4, 3, true));
    QLinearGradient hills(0, 160, 0, 240);
    hills.setColorAt(0, QColor(112, 164, 84));
    hills.setColorAt(1, QColor(66, 118, 52));
    p.setBrush(hills);
    p.drawPath(ridge(205, 40, 0.008, 3, 11));
    QLinearGradient meadow(0, 220, 0, 300);
    meadow.setColorAt(0, QColor(78, 138, 56));
    meadow.setColorAt(1, QColor(38, 88, 32));
    p.setBrush(meadow);
    p.drawPath(ridge(245, 18, 0.01, 2, 23));

    // A tree on the left.
    p.setBrush(QColor(84, 58, 40));
    p.drawRect(QRectF(78, 170, 9, 55));
    for (int k = 0; k < 14; ++k) {
        const QPointF c(82 + rng.range(-26, 26), 158 + rng.range(-30, 16));
        const double r = rng.range(14, 22);
        // The light spot sits half a radius up and to the left of the clump's centre. The far rim
        // is 1.5 r away from it, past the gradient's 1.3 r, and so takes the full dark green.
        QRadialGradient leaf(c - QPointF(r * 0.3, r * 0.4), r * 1.3);
        leaf.setColorAt(0, QColor(92, 150, 60));
        leaf.setColorAt(1, QColor(34, 84, 34));
        p.setBrush(leaf);
        p.drawEllipse(c, r, r);
    }

    // Flowers in the meadow, larger towards the front.
    for (int k = 0; k < 90; ++k) {
        const double y = rng.range(238, 300);
        const double x = rng.range(0, 400);
        // Height in the picture stands for distance: r is 0.8 at y = 238, 2.4 at 269 and 4 at 300.
        const double r = 0.8 + (y - 238) / 62 * 3.2;
        const int kind = rng.below(10);
        // Kinds 0 to 5 are red, 6 and 7 yellow, and higher ones nearly white.
        const QColor c = kind < 6   ? QColor(222, 38, 48)
                         : kind < 8 ? QColor(255, 214, 64)
                                    : QColor(250, 246, 240);
        p.setBrush(c);
        p.drawEllipse(QPointF(x, y), r, r * 0.8);
    }
    // The subject: a large red poppy at the front right.
    const QPointF fc(300, 244);
    p.setPen(QPen(QColor(46, 100, 40), 3, Qt::SolidLine, Qt::RoundCap));
    // The stem is an open curve; with the meadow's flower brush still set, the area between its
    // ends would be filled as well.
    p.setBrush(Qt::NoBrush);
    QPainterPath stem;
    stem.moveTo(fc);
    stem.quadTo(fc.x() + 6, fc.y() + 30, fc.x() - 4, 300);
    p.drawPath(stem);
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 5; ++k) {
        QTransform t;
        t.translate(fc.x(), fc.y());
        // The petal is turned about the origin first and then moved to the flower's centre, giving
        // angles 10, 82, 154, 226 and 298.
        t.rotate(k * 72 + 10);
        QPainterPath petal;
        petal.addEllipse(QPointF(0, -11), 10, 13);
        // Only the path is transformed, so the gradient stays centred on the flower. Its radius of
        // 24 matches the petal tip: 11 to the ellipse's centre plus 13.
        QRadialGradient pg(fc, 24);
        pg.setColorAt(0, QColor(160, 10, 20));
        pg.setColorAt(0.4, QColor(226, 32, 40));
        pg.setColorAt(1, QColor(250, 80, 70));
        p.setBrush(pg);
        p.drawPath(t.map(petal));
    }
    p.setBrush(QColor(30, 24, 30));
    p.drawEllipse(fc, 4.5, 4.5);
    p.end();
    return img;
}

namespace {

// Paints the card in layers, later items over earlier ones, clipped to its rounded shape until the
// border. Text is filled as outlines with the current brush, so the brush has to be set before
// each piece. The inner block ends the painter before the shadow is made from the finished image.
QImage splash() {
    const int w = 720, h = 480;
    // Leaves 18 pixels free at the left, right and bottom and 14 at the top, which is the room for
    // the shadow added at the end.
    const QRectF card(18, 14, 684, 448);
    QImage face = canvas(w, h);
    {
        QPainter p(&face);
        prepare(p);
        QPainterPath shape;
        shape.addRoundedRect(card, 22, 22);
        p.setClipPath(shape);
        QLinearGradient bg(card.topLeft(), card.bottomRight());
        bg.setColorAt(0, QColor(12, 22, 42));
        bg.setColorAt(0.6, QColor(16, 48, 72));
        bg.setColorAt(1, QColor(18, 70, 88));
        p.fillRect(card, bg);
        // Out-of-focus lights, as in a photo taken wide open.
        Rng rng(77);
        for (int i = 0; i < 22; ++i) {
            const QPointF c(rng.range(440, 720), rng.range(0, 400));
            const double r = rng.range(8, 40);
            const QColor tint = rng.uniform() < 0.7 ? QColor(120, 200, 255) : QColor(255, 214, 160);
            QRadialGradient g(c, r);
            QColor a = tint, b = tint;
            a.setAlpha(int(rng.range(8, 22)));
            // The rim is brighter than the middle, as in a lens blur disc: a centre alpha of 10
            // gives 16 at 85 % of the radius, before the fall to zero.
            b.setAlpha(int(a.alpha() * 1.6));
            g.setColorAt(0, a);
            g.setColorAt(0.85, b);
            g.setColorAt(1, QColor(tint.red(), tint.green(), tint.blue(), 0));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawEllipse(c, r, r);
        }
        // A soft beam of light across the card.
        QLinearGradient beam(0, 0, 720, 480);
        beam.setColorAt(0.25, QColor(255, 255, 255, 0));
        beam.setColorAt(0.45, QColor(255, 255, 255, 16));
        beam.setColorAt(0.65, QColor(255, 255, 255, 0));
        p.fillRect(card, beam);

        // The photo stack on the right, the top photo carrying a watermark.
        const struct {
            QPointF c;
            double angle;
            unsigned seed;
        } photos[] = {{{578, 174}, -9, 31}, {{572, 180}, 6, 32}, {{566, 186}, -3, 33}};
        for (const auto& ph : photos) {
            QImage photo = canvas(204, 158, QColor(250, 250, 247));
            {
                QPainter q(&photo);
                prepare(q);
                // The photo is made at twice the 188 x 142 area and drawn at half size for finer
                // detail. The 8 pixels left on each side form the white print border.
                q.drawImage(QRectF(8, 8, 188, 142), samplePhoto(376, 284, ph.seed));
                if (ph.seed == 33) {
                    // The mark gets its own layer so that the shadow follows the letters alone and
                    // not the photo.
                    QImage mark = canvas(188, 142);
                    {
                        QPainter m(&mark);
                        prepare(m);
                        m.setPen(Qt::NoPen);
                        m.setBrush(QColor(255, 255, 255, 220));
                        m.drawPath(textCentered(QStringLiteral("\u00A9 Pellucor"),
                                                font("Liberation Sans", 17, QFont::Bold), QPointF(134, 127)));
                    }
                    q.drawImage(8, 8, withShadow(mark, QColor(0, 0, 0, 160), 1.5, QPointF(1, 1)));
                }
            }
            // Half the print's diagonal is about 129, so it fits this canvas at any angle, with at
            // least 30 pixels left for the shadow.
            QImage tilted = canvas(360, 320);
            {
                QPainter q(&tilted);
                prepare(q);
                q.translate(180, 160);
                q.rotate(ph.angle);
                q.drawImage(QPointF(-102, -79), photo);
            }
            // The shadow is added after the rotation, so it falls in the same direction for all
            // three photos despite their different tilts.
            tilted = withShadow(tilted, QColor(0, 0, 0, 170), 9, QPointF(4, 8));
            p.drawImage(ph.c - QPointF(180, 160), tilted);
        }

        // Logo mark: a clear drop inside a lens ring.
        const QPointF lc(92, 140);
        QRadialGradient ringG(lc - QPointF(14, 18), 62);
        ringG.setColorAt(0, QColor(110, 220, 230));
        ringG.setColorAt(1, QColor(46, 110, 190));
        QPainterPath ring;
        ring.addEllipse(lc, 44, 44);
        QPainterPath drop;
        drop.moveTo(lc.x(), lc.y() - 28);
        drop.cubicTo(lc.x() + 10, lc.y() - 12, lc.x() + 20, lc.y() - 2, lc.x() + 20, lc.y() + 10);
        drop.cubicTo(lc.x() + 20, lc.y() + 22, lc.x() + 11, lc.y() + 30, lc.x(), lc.y() + 30);
        drop.cubicTo(lc.x() - 11, lc.y() + 30, lc.x() - 20, lc.y() + 22, lc.x() - 20, lc.y() + 10);
        drop.cubicTo(lc.x() - 20, lc.y() - 2, lc.x() - 10, lc.y() - 12, lc.x(), lc.y() - 28);
        p.setPen(Qt::NoPen);
        p.setBrush(ringG);
        // The drop is cut out of the disc rather than painted over it, so the faint white fill
        // below lets the card's background show through.
        p.drawPath(ring.subtracted(drop));
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawPath(drop);

        // Title, version and tag line.
        const QPainterPath title =
            textPath("Pellucor", font("Liberation Sans", 66, QFont::Bold, false, -0.5));
        const QRectF tb = title.boundingRect();
        // Placed by the measured outline, not by font metrics: the leftmost ink lands on x = 154
        // and the lowest on y = 164.
        const QPainterPath placed = title.translated(QPointF(154, 164) - QPointF(tb.left(), tb.bottom()));
        // The gradient's length comes from the title's height, so the shading still spans the
        // letters if the font size changes.
        QLinearGradient tg(0, 166 - tb.height(), 0, 166);
        tg.setColorAt(0, QColor(255, 255, 255));
        tg.setColorAt(1, QColor(196, 226, 246));
        p.setBrush(tg);
        p.drawPath(placed);

        QPainterPath pill;
        const QRectF pr(156, 184, 118, 34);
        // A radius of half the height, 17 of 34, makes the ends full half circles.
        pill.addRoundedRect(pr, 17, 17);
        p.setBrush(QColor(64, 170, 220));
        p.drawPath(pill);
        p.setBrush(Qt::white);
        p.drawPath(textInBox("Version 8.3", font("Liberation Sans", 20, QFont::Bold),
                             pr.adjusted(14, 10, -14, -10)));

        p.setBrush(QColor(206, 222, 236));
        const QPainterPath tag1 = textPath("Batch watermarking for your photos", font("Liberation Sans", 19));
        p.drawPath(tag1.translated(52, 268));
        p.setBrush(QColor(150, 176, 198));
        const QPainterPath tag2 = textPath(
            QStringLiteral("Text \u00B7 Logos \u00B7 Frames \u00B7 Effects \u00B7 Resize \u00B7 Rename"),
            font("Liberation Sans", 15));
        p.drawPath(tag2.translated(52, 298));

        p.fillRect(QRectF(52, 372, 300, 1), QColor(255, 255, 255, 40));
        p.setBrush(QColor(130, 156, 178));
        p.drawPath(textPath(QStringLiteral("Pellucor 8.3"), font("Liberation Sans", 13, QFont::Bold))
                       .translated(52, 410));
        p.drawPath(textPath(QStringLiteral("Protect and present your pictures"), font("Liberation Sans", 13))
                       .translated(52, 430));
        // The border runs along the clip's own edge, so clipping is lifted first to keep it from
        // trimming the line. The half-pixel inset puts the 1 pixel stroke just inside the card.
        p.setClipping(false);
        p.setPen(QPen(QColor(255, 255, 255, 50), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 22, 22);
    }
    // The card floats over the desktop on a soft shadow.
    return withShadow(face, QColor(0, 0, 0, 150), 7, QPointF(0, 4));
}

// The three brush modes on one scene: the effect everywhere except a brushed swath (blur,
// colour), or only on the swath (mosaic); the brush cursor at the end of the stroke.
enum class BrushMode { Blur, Mosaic, Colour };

// Shrinks to one pixel per cell and enlarges again, both without smoothing, so a block shows one
// sampled colour and not an average. 200 x 150 with cell 8 becomes 25 x 18, the division rounding
// down. Both sides must be at least one cell long.
QImage pixelate(const QImage& img, int cell) {
    return img.scaled(img.width() / cell, img.height() / cell, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .scaled(img.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage grey(const QImage& img) {
    QImage out = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // The weights add up to 256, so the shift keeps white at 255; pure red becomes 76. The
            // result is written fully opaque, whatever alpha the input had.
            const int g = (qRed(d[x]) * 77 + qGreen(d[x]) * 150 + qBlue(d[x]) * 29) >> 8;
            d[x] = qRgb(g, g, g);
        }
    }
    return out;
}

// Mixes an untouched and an altered copy of one photo through a soft mask, then draws the cursor.
// The fixed seed 41 gives the three modes the same scene.
QImage brushSample(BrushMode mode) {
    const int w = 200, h = 150;
    const QImage photo =
        samplePhoto(w * 2, h * 2, 41).scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage effect;
    switch (mode) {
    case BrushMode::Blur:
        effect = blurred(photo, 3.2);
        break;
    case BrushMode::Mosaic:
        effect = pixelate(photo, 8);
        break;
    case BrushMode::Colour:
        effect = grey(photo);
        break;
    }
    // The painted swath, soft-edged like the brush stamp.
    QImage mask = canvas(w, h);
    QPainterPath stroke;
    if (mode == BrushMode::Mosaic) {
        stroke.moveTo(24, 58);
        stroke.cubicTo(40, 100, 56, 60, 62, 92);
    } else {
        stroke.moveTo(128, 140);
        stroke.cubicTo(140, 132, 162, 122, 152, 108);
    }
    {
        QPainter m(&mask);
        prepare(m);
        // Only the mask's alpha is read later, so the white itself does not matter. The width
        // roughly matches the cursor circle, which is 44 across.
        m.setPen(
            QPen(Qt::white, mode == BrushMode::Mosaic ? 44 : 46, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        m.drawPath(stroke);
    }
    blur(mask, 4);
    // Layer 0 under the painted layer 2: the unchanged photo shows through the swath for blur and
    // colour; for mosaic the swath shows the pixelation.
    const QImage& base = mode == BrushMode::Mosaic ? photo : effect;
    const QImage& painted = mode == BrushMode::Mosaic ? effect : photo;
    // Both pictures are brought to 32-bit ARGB because the loop reads their rows as QRgb.
    QImage out = base.convertToFormat(QImage::Format_ARGB32);
    const QImage pa = painted.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        const auto* s = reinterpret_cast<const QRgb*>(pa.constScanLine(y));
        const auto* a = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const int k = qAlpha(a[x]);
            // The mask's alpha k weighs the two pictures: 0 keeps the base, 255 takes the painted
            // one. With k = 128, 200 over 100 gives 38300 / 255 = 150.
            d[x] = qRgb((qRed(s[x]) * k + qRed(d[x]) * (255 - k)) / 255,
                        (qGreen(s[x]) * k + qGreen(d[x]) * (255 - k)) / 255,
                        (qBlue(s[x]) * k + qBlue(d[x]) * (255 - k)) / 255);
        }
    }
    // The brush cursor: a white circle at the end of the stroke.
    QPainter p(&out);
    prepare(p);
    // The path's last point, so the cursor follows if a stroke is reshaped: (62, 92) for mosaic,
    // (152, 108) for the others.
    const QPointF end = stroke.currentPosition();
    p.setBrush(Qt::NoBrush);
    // A wider, faint dark ring goes under the white one and shows as a thin edge on both sides,
    // which keeps the cursor visible on light ground.
    p.setPen(QPen(QColor(0, 0, 0, 90), 3));
    p.drawEllipse(end, 22, 22);
    p.setPen(QPen(Qt::white, 1.5));
    p.drawEllipse(end, 22, 22);
    p.end();
    return out;
}

} // namespace

void addSplashJobs(Jobs& jobs, const QString& programDir) {
    // The path is built now and stored in the lambda, because the job runs later, when the
    // programDir reference may no longer be valid.
    jobs.push_back({"App_date.dat", [p = programDir + "/App_date.dat"] {
                        // A PNG under the name the program looks for.
                        writePng(splash(), p);
                    }});
    // The three brush jobs each render the photo anew instead of sharing one, so none has to wait
    // for another.
    jobs.push_back({"bokeh.gif", [p = programDir + "/bokeh.gif"] {
                        writeGif(brushSample(BrushMode::Blur), p, false, true);
                    }});
    jobs.push_back({"mosaic.gif", [p = programDir + "/mosaic.gif"] {
                        writeGif(brushSample(BrushMode::Mosaic), p, false, true);
                    }});
    jobs.push_back({"color.gif", [p = programDir + "/color.gif"] {
                        writeGif(brushSample(BrushMode::Colour), p, false, true);
                    }});
}

} // namespace assetgen
