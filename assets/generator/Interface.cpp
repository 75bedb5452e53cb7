// The program's own pictures, built into the desktop program as Qt resources: button state
// strips (four frames side by side: normal, hover, pressed or down, disabled), the photo tiles,
// the logo, knobs and swatch rings, window backgrounds, the welcome backgrounds, the rotation
// cursors of the layer handles and the program icon.
//
// One palette for all of it: the splash's night blue to teal, the lens-ring cyan as the accent,
// light grey captions that turn white under the pointer.

#include "Canvas.h"
#include "Material.h"
#include "Writers.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>
#include <functional>
#include <map>

namespace assetgen {

namespace {

// The three night colours are nightGround()'s default gradient stops, and kDeep and kNight also
// colour the dark card and the icon's square. The accent shades end the logo ring's gradient and
// the button gradients, but cardStrip(), wideStrip() and pillStrip() repeat their upper blue (84,
// 186, 232) as a literal, so a change of accent has to be made there too.
const QColor kNight(12, 22, 42);
const QColor kDeep(16, 48, 72);
const QColor kTeal(18, 70, 88);
const QColor kAccent(64, 170, 220);
const QColor kAccentLight(110, 220, 230);
const QColor kAccentDark(46, 110, 190);
// Glyph and caption colour of a button at rest. glyphColour() hands it out for Normal and kDim for
// Disabled, while strips whose chosen or disabled look differs pick their colours themselves.
const QColor kCaption(200, 200, 200);
const QColor kDim(118, 124, 136);

// The letter glyphs, captions and titles are set in this one face. Positions are worked out from
// its ink bounds and cap height, so another face moves captions and changes the width of centred
// glyph and word pairs.
const QString kFace = QStringLiteral("Liberation Sans");

// ---------------------------------------------------------------------------------------------
// Glyphs: outlines on a 24 x 24 grid, stroked or filled by the caller.

using Glyph = std::function<void(QPainter&, const QColor&)>;

// The width is in units of the 24 grid, because drawGlyph() scales the painter: 2 units in a 22
// pixel box give 2 * 22 / 24 = 1.83 pixels. Round caps and joins keep open polylines from ending
// in square stubs at small sizes.
QPen glyphPen(const QColor& c, double w = 2.0) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Badge in the accent colour with a white plus whose arms are r long. It takes no glyph colour, so
// it looks the same in all four states of a strip. With r 4.6 at (19, 18) it reaches x 23.6 and y
// 22.6, just inside the grid.
void plusAt(QPainter& p, QPointF at, double r) {
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(at, r, r);
    p.setPen(glyphPen(Qt::white, r * 0.32));
    p.drawLine(at - QPointF(r * 0.5, 0), at + QPointF(r * 0.5, 0));
    p.drawLine(at - QPointF(0, r * 0.5), at + QPointF(0, r * 0.5));
}

// The map is built once, on the first call, and then shared. A glyph that reuses another one calls
// glyphs() from inside its own lambda, so only when painting. Calling it while the map is still
// being built would enter the static's initialisation a second time, which the language leaves
// undefined.
const std::map<QString, Glyph>& glyphs() {
    static const std::map<QString, Glyph> g = [] {
        std::map<QString, Glyph> m;
        m["home"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c));
            p.setBrush(Qt::NoBrush);
            QPainterPath roof;
            roof.moveTo(3, 12);
            roof.lineTo(12, 4);
            roof.lineTo(21, 12);
            p.drawPath(roof);
            // The walls are left open at the top because the roof line, drawn before, closes the
            // house there.
            p.drawPolyline(QPolygonF({{6, 10}, {6, 20}, {18, 20}, {18, 10}}));
            p.drawRect(QRectF(10, 14, 4, 6));
        };
        m["text"] = [](QPainter& p, const QColor& c) {
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawPath(textInBox("T", font(kFace, 30, QFont::Bold), QRectF(5, 3, 14, 17)));
            p.fillRect(QRectF(4, 21, 16, 1.6), c);
        };
        m["image"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
            QPainterPath hills;
            hills.moveTo(4, 18);
            hills.lineTo(9, 11);
            hills.lineTo(13, 15);
            hills.lineTo(16, 12);
            hills.lineTo(20, 18);
            p.drawPath(hills);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(QPointF(16, 9), 1.7, 1.7);
        };
        m["effect"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c, 2.2));
            p.drawLine(QPointF(4, 20), QPointF(15, 9));
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawPath(starPath(QPointF(17.5, 6.5), 4.6, 1.8, 4));
            p.drawPath(starPath(QPointF(8, 7), 2.6, 1.0, 4));
            p.drawPath(starPath(QPointF(19.5, 16.5), 2.4, 0.9, 4));
        };
        m["frame"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(3, 3, 18, 18));
            p.drawRect(QRectF(7, 7, 10, 10));
            // Mitre lines: each outer corner is joined to the inner corner on its own side of the
            // centre at 12. For (21, 3), x is not below 12 and gives 17, y is below 12 and gives
            // 7, so the line runs to (17, 7).
            for (QPointF a : {QPointF(3, 3), QPointF(21, 3), QPointF(3, 21), QPointF(21, 21)})
                p.drawLine(a, QPointF(a.x() < 12 ? 7 : 17, a.y() < 12 ? 7 : 17));
        };
        m["resize"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(3, 11, 10, 10));
            p.drawLine(QPointF(11, 13), QPointF(20, 4));
            p.drawPolyline(QPolygonF({{14, 4}, {20, 4}, {20, 10}}));
        };
        m["rename"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(2, 7, 20, 11), 2, 2);
            p.drawLine(QPointF(6, 10.5), QPointF(6, 14.5));
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawPath(textInBox("ab", font(kFace, 20, QFont::Bold), QRectF(9, 9.5, 10, 6)));
        };
        m["menu"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c, 2.4));
            for (double y : {7.0, 12.0, 17.0})
                p.drawLine(QPointF(5, y), QPointF(19, y));
        };
        m["help"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(12, 12), 9, 9);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawPath(textInBox("?", font(kFace, 24, QFont::Bold), QRectF(8.5, 6.5, 7, 11)));
        };
        m["option"] = [](QPainter& p, const QColor& c) {
            QPainterPath gear;
            // Eight teeth, one each 45 degrees. A tooth is 4 wide and reaches from 10 to 5 units
            // off the centre. The transform turns it about the origin first and then moves it to
            // (12, 12), although translate() is written before rotate().
            for (int i = 0; i < 8; ++i) {
                QTransform t;
                t.translate(12, 12);
                t.rotate(i * 45);
                gear.addPolygon(t.map(QPolygonF(QRectF(-2, -10, 4, 5))));
            }
            // The disc of radius 7 overlaps the inner two units of each tooth. With the default
            // odd-even rule those overlaps would come out empty, so the winding rule has to be set
            // before simplified() merges the shapes into one outline.
            gear.addEllipse(QPointF(12, 12), 7, 7);
            gear.setFillRule(Qt::WindingFill);
            QPainterPath hole;
            hole.addEllipse(QPointF(12, 12), 3, 3);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawPath(gear.simplified().subtracted(hole));
        };
        // An arrow coming down into a tray: something new to fetch (two circling arrows would read
        // as "refresh" or "reset").
        m["update"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c, 2.2));
            p.setBrush(Qt::NoBrush);
            p.drawLine(QPointF(12, 2.5), QPointF(12, 14));
            p.drawPolyline(QPolygonF({{7, 9.5}, {12, 14.5}, {17, 9.5}}));
            p.drawPolyline(QPolygonF({{3.5, 13}, {3.5, 20.5}, {20.5, 20.5}, {20.5, 13}}));
        };
        m["add_images"] = [](QPainter& p, const QColor& c) {
            // Looked up at paint time, when the map is complete. The badge follows the photo glyph
            // so that it covers the frame's lower right corner.
            glyphs().at("image")(p, c);
            plusAt(p, QPointF(19, 18), 4.6);
        };
        m["add_folder"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c));
            p.setBrush(Qt::NoBrush);
            QPainterPath f;
            f.moveTo(3, 19);
            f.lineTo(3, 6);
            f.lineTo(9, 6);
            f.lineTo(11, 8);
            f.lineTo(20, 8);
            f.lineTo(20, 19);
            f.closeSubpath();
            p.drawPath(f);
            p.drawLine(QPointF(3, 11), QPointF(20, 11));
            plusAt(p, QPointF(19, 18), 4.6);
        };
        m["remove"] = [](QPainter& p, const QColor& c) {
            glyphs().at("image")(p, c);
            p.setPen(Qt::NoPen);
            // Same place and size as the plus badge of add_images, but red and with the horizontal
            // bar only: 16.7 to 21.3 is 19 plus and minus half the radius of 4.6. The two glyphs
            // should be changed together.
            p.setBrush(QColor(226, 84, 72));
            p.drawEllipse(QPointF(19, 18), 4.6, 4.6);
            p.setPen(glyphPen(Qt::white, 1.5));
            p.drawLine(QPointF(16.7, 18), QPointF(21.3, 18));
        };
        m["clear"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c));
            p.setBrush(Qt::NoBrush);
            // The list type is spelled out because two bare pairs in braces could also be read as
            // the corner points of a QRectF, which QPolygonF accepts as well. With three or more
            // points that reading does not exist.
            p.drawPolyline(QPolygonF(QList<QPointF>{{5, 7}, {19, 7}}));
            p.drawPolyline(QPolygonF({{7, 7}, {8, 20}, {16, 20}, {17, 7}}));
            p.drawPolyline(QPolygonF({{10, 7}, {10, 4}, {14, 4}, {14, 7}}));
            p.drawLine(QPointF(10.5, 10.5), QPointF(10.8, 16.5));
            p.drawLine(QPointF(13.5, 10.5), QPointF(13.2, 16.5));
        };
        m["ok"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c, 2.6));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(QPolygonF({{5, 12.5}, {10, 17.5}, {19, 7}}));
        };
        m["cancel"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c, 2.6));
            p.drawLine(QPointF(6, 6), QPointF(18, 18));
            p.drawLine(QPointF(18, 6), QPointF(6, 18));
        };
        m["run"] = [](QPainter& p, const QColor& c) {
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            QPainterPath tri;
            tri.moveTo(7, 4);
            tri.lineTo(20, 12);
            tri.lineTo(7, 20);
            tri.closeSubpath();
            p.drawPath(tri);
        };
        m["share_mail"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c, 1.8));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(3, 6, 18, 12), 1.5, 1.5);
            p.drawPolyline(QPolygonF({{3.5, 7}, {12, 13}, {20.5, 7}}));
        };
        m["share_chat"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c, 1.8));
            p.setBrush(Qt::NoBrush);
            QPainterPath b;
            b.addRoundedRect(QRectF(3, 4, 18, 12), 4, 4);
            b.moveTo(8, 16);
            b.lineTo(7, 21);
            b.lineTo(12, 16);
            p.drawPath(b);
        };
        m["share_camera"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c, 1.8));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(3, 7, 18, 13), 3, 3);
            p.drawEllipse(QPointF(12, 13.5), 3.6, 3.6);
            p.drawLine(QPointF(8, 7), QPointF(9.5, 4.5));
            p.drawLine(QPointF(9.5, 4.5), QPointF(14.5, 4.5));
            p.drawLine(QPointF(14.5, 4.5), QPointF(16, 7));
        };
        m["share_link"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c, 1.8));
            p.setBrush(Qt::NoBrush);
            p.save();
            // Two capsules, from -9 to 1 and from -1 to 9, overlap by two units around the origin
            // like chain links. The radius of 3.5 is half their height, which makes the ends fully
            // round. The turn by -45 degrees makes the chain rise to the right.
            p.translate(12, 12);
            p.rotate(-45);
            p.drawRoundedRect(QRectF(-9, -3.5, 10, 7), 3.5, 3.5);
            p.drawRoundedRect(QRectF(-1, -3.5, 10, 7), 3.5, 3.5);
            p.restore();
        };
        // Copies the function stored a few lines up, so "cancel" has to be in the map by now. With
        // the lines swapped, m["cancel"] would insert an empty function, and drawing "close" would
        // throw.
        m["close"] = m["cancel"];
        m["template"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(4, 3, 16, 18), 2, 2);
            for (double y : {8.0, 12.0, 16.0})
                p.drawLine(QPointF(8, y), QPointF(16, y));
        };
        m["upload"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c));
            p.setBrush(Qt::NoBrush);
            p.drawLine(QPointF(12, 16), QPointF(12, 4));
            p.drawPolyline(QPolygonF({{7, 9}, {12, 4}, {17, 9}}));
            p.drawPolyline(QPolygonF({{4, 15}, {4, 20}, {20, 20}, {20, 15}}));
        };
        m["start"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(12, 12), 9, 9);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawPolygon(QPolygonF({{10, 8}, {16, 12}, {10, 16}}));
        };
        // The editor's tools.
        m["crop"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c, 2.2));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(QPolygonF({{7, 2}, {7, 17}, {22, 17}}));
            p.drawPolyline(QPolygonF({{2, 7}, {17, 7}, {17, 22}}));
        };
        m["rotate"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c, 2.2));
            p.setBrush(Qt::NoBrush);
            // drawArc() counts sixteenths of a degree, anticlockwise from three o'clock. The arc
            // starts at 100 degrees, just left of the top, and sweeps 260 degrees over the left
            // and the bottom to the right side, leaving the upper right quarter open. The
            // arrowhead drawn next covers its start near (10.6, 5.1).
            p.drawArc(QRectF(4, 5, 16, 16), 100 * 16, 260 * 16);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawPolygon(QPolygonF({{13.8, 1.6}, {13.8, 9.6}, {8.2, 5.6}}));
        };
        m["exif"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(3, 6, 18, 14), 2, 2);
            p.drawRect(QRectF(8, 3, 8, 3));
            p.drawEllipse(QPointF(12, 13), 4, 4);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(QPointF(12, 13), 1.4, 1.4);
        };
        m["undo"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c, 2.2));
            p.setBrush(Qt::NoBrush);
            QPainterPath back;
            // The line starts at x 7, under the arrowhead that spans 2.5 to 8.5, so its round cap
            // does not show beside the head.
            back.moveTo(7, 9);
            back.lineTo(15, 9);
            back.cubicTo(23, 9, 23, 20, 15, 20);
            back.lineTo(9, 20);
            p.drawPath(back);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawPolygon(QPolygonF({{2.5, 9}, {8.5, 4}, {8.5, 14}}));
        };
        m["rebuild"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(QPolygonF({{5, 7}, {6.5, 21}, {17.5, 21}, {19, 7}}));
            p.drawLine(QPointF(3, 7), QPointF(21, 7));
            p.drawPolyline(QPolygonF({{9, 7}, {9.5, 3.5}, {14.5, 3.5}, {15, 7}}));
            p.drawLine(QPointF(10, 11), QPointF(10.4, 17));
            p.drawLine(QPointF(14, 11), QPointF(13.6, 17));
        };
        m["zoom_in"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c, 2.2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(10, 10), 7, 7);
            p.drawLine(QPointF(15, 15), QPointF(21, 21));
            p.drawLine(QPointF(7, 10), QPointF(13, 10));
            p.drawLine(QPointF(10, 7), QPointF(10, 13));
        };
        m["zoom_out"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c, 2.2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(10, 10), 7, 7);
            p.drawLine(QPointF(15, 15), QPointF(21, 21));
            p.drawLine(QPointF(7, 10), QPointF(13, 10));
        };
        m["save"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c));
            p.setBrush(Qt::NoBrush);
            p.drawPolygon(QPolygonF({{3, 3}, {18, 3}, {21, 6}, {21, 21}, {3, 21}}));
            p.drawRect(QRectF(7, 3, 9, 6));
            p.drawRect(QRectF(6, 13, 12, 8));
        };
        // The brush toolbar: mosaic, colour and blur.
        m["brush_mosaic"] = [](QPainter& p, const QColor& c) {
            p.setPen(Qt::NoPen);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    // A checkerboard made with opacity alone, so it works with whatever colour the
                    // state gives: cells with an even x + y are solid, the others 45 %. The pitch
                    // of 4.6 leaves gaps of 0.6, and the last cell ends at 3 + 13.8 + 4 = 20.8.
                    QColor k = c;
                    k.setAlphaF((x + y) % 2 ? 0.45 : 1.0);
                    p.setBrush(k);
                    p.drawRect(QRectF(3 + 4.6 * x, 3 + 4.6 * y, 4, 4));
                }
        };
        m["brush_colour"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c));
            p.setBrush(Qt::NoBrush);
            QPainterPath drop;
            drop.moveTo(12, 3);
            drop.cubicTo(17, 10, 19, 13, 19, 15.5);
            drop.cubicTo(19, 19.5, 15.5, 22, 12, 22);
            drop.cubicTo(8.5, 22, 5, 19.5, 5, 15.5);
            drop.cubicTo(5, 13, 7, 10, 12, 3);
            p.drawPath(drop);
        };
        m["brush_blur"] = [](QPainter& p, const QColor& c) {
            p.setPen(Qt::NoPen);
            // From the largest disc to the smallest, with rising opacity: radius 9.6 at 0.3, 6.4
            // at 0.6 and 3.2 at 0.9. They add up where they overlap, to about 0.72 in the middle
            // ring and 0.97 in the centre, which gives the soft edge.
            for (int k = 3; k >= 1; --k) {
                QColor ring = c;
                ring.setAlphaF(0.3 * (4 - k));
                p.setBrush(ring);
                p.drawEllipse(QPointF(12, 12), 3.2 * k, 3.2 * k);
            }
        };
        // The text panel's three symbols.
        for (const auto& [name, mark] :
             {std::pair{"copyright", u"\u00a9"}, std::pair{"registered", u"\u00ae"},
              std::pair{"trademark", u"\u2122"}}) {
            // Converted here and captured by value, since the lambda is run long after this pass
            // of the loop has ended.
            const QString text = QString::fromUtf16(mark);
            m[name] = [text](QPainter& p, const QColor& c) {
                p.setPen(Qt::NoPen);
                p.setBrush(c);
                p.drawPath(textInBox(text, font(kFace, 30, QFont::Normal), QRectF(3, 3, 18, 18)));
            };
        }
        // The frame panel's five categories.
        m["frames_basic"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(3, 4, 18, 16));
            p.drawRect(QRectF(7, 8, 10, 8));
        };
        m["frames_cute"] = [](QPainter& p, const QColor& c) {
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawPath(heartPath(QRectF(3.5, 4.5, 17, 15.5)));
        };
        m["frames_color"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c, 1.8));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(12, 8.5), 5.2, 5.2);
            p.drawEllipse(QPointF(8.5, 14.5), 5.2, 5.2);
            p.drawEllipse(QPointF(15.5, 14.5), 5.2, 5.2);
        };
        m["frames_texture"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(3, 4, 18, 16));
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            // Nine dots in three rows. Only the middle row, where row % 2 is 1, is moved 1.5 to
            // the right, so the dots do not line up as a plain grid. Its last dot ends at 18 +
            // 1.35, still inside the frame.
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col)
                    p.drawEllipse(QPointF(7.5 + 4.5 * col + (row % 2) * 1.5, 8 + 4 * row), 1.35, 1.35);
        };
        m["frames_torn"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c, 1.8));
            p.setBrush(Qt::NoBrush);
            QPainterPath sheet;
            sheet.moveTo(4, 4);
            sheet.lineTo(20, 4);
            // The torn right edge, going down: x alternates between 17.5 and 20 at y 6.5, 9.9,
            // 13.3 and 16.7. The top and left edges stay straight.
            for (int k = 0; k < 4; ++k) {
                sheet.lineTo(k % 2 ? 20 : 17.5, 6.5 + 3.4 * k);
            }
            sheet.lineTo(20, 20);
            // The torn bottom edge, going left in steps of 3.2 from x 16.8 to 4, with y
            // alternating between 17.5 and 20. It ends at (4, 17.5), from where the last line goes
            // straight up to the start.
            for (int k = 0; k < 5; ++k)
                sheet.lineTo(20 - 3.2 * (k + 1), k % 2 ? 20 : 17.5);
            sheet.lineTo(4, 4);
            p.drawPath(sheet);
        };
        m["info_text"] = [](QPainter& p, const QColor& c) {
            p.setPen(glyphPen(c));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(12, 12), 9, 9);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(QPointF(12, 7.5), 1.5, 1.5);
            p.drawRoundedRect(QRectF(10.8, 10.5, 2.4, 7.5), 1, 1);
        };
        return m;
    }();
    return g;
}

// Maps the 24 grid onto box. A box that is not square would stretch the glyph and its strokes, so
// callers pass square ones. The save and restore also undo the pen and brush a glyph leaves set,
// so callers need not reset them.
void drawGlyph(QPainter& p, const QString& name, const QRectF& box, const QColor& c) {
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / 24.0, box.height() / 24.0);
    // at() throws for a name that is not in the map. A misspelt glyph therefore shows up when its
    // picture is drawn, not when the list of entries is built.
    glyphs().at(name)(p, c);
    p.restore();
}

// ---------------------------------------------------------------------------------------------
// Strips

enum State { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };
using FrameFn = std::function<void(QPainter&, State, const QRectF&)>;

// Draws one picture four times in a row. The State value is the frame's index, so the enum's order
// is the order in the file. draw gets its frame's rectangle in strip coordinates: for a 104 x 55
// button the image is 416 wide and the hover frame starts at x 104. Code in draw must therefore
// work from r and not from 0.
QImage strip(QSize frame, const FrameFn& draw) {
    QImage img = canvas(frame.width() * 4, frame.height());
    QPainter p(&img);
    prepare(p);
    for (int k = 0; k < 4; ++k) {
        p.save();
        // The clip keeps outlines, shadows and long captions from running into the neighbouring
        // frame, where they would appear as part of another state. The restore lifts it before the
        // next frame.
        p.setClipRect(QRect(k * frame.width(), 0, frame.width(), frame.height()));
        draw(p, State(k), QRectF(k * frame.width(), 0, frame.width(), frame.height()));
        p.restore();
    }
    return img;
}

// Only the centre of box is used: the text is neither shrunk nor clipped to it, and a box of
// height 0 is fine. On return the painter has no pen and the caption's colour as its brush, so
// callers that go on drawing must set both again.
void caption(QPainter& p, const QString& text, const QRectF& box, const QColor& c, double px,
             int weight = QFont::Bold) {
    QFont f = font(kFace, px, weight);
    QPainterPath t = textPath(text, f);
    const QRectF b = t.boundingRect();
    // Centred on the ink horizontally, on the font's cap height vertically, so captions of one
    // row share a baseline.
    const double capHeight = QFontMetricsF(f).capHeight();
    // Vertically this places the baseline half a cap height below the centre: with a centre at y
    // 40 and capitals 9 high, at 44.5. Using the ink's own height instead would lift words with a
    // descender, such as "Crop", above their neighbours.
    t.translate(box.center().x() - b.center().x(), box.center().y() + capHeight / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(t);
}

// Hover and Pressed both give white, so a strip that uses this has to tell the two apart by its
// plate or disc.
QColor glyphColour(State s) {
    switch (s) {
    case Hover:
    case Pressed:
        return Qt::white;
    case Disabled:
        return kDim;
    default:
        return kCaption;
    }
}

// Navigation button of the top bar: glyph above its word; hover lifts a soft plate, down shows
// the accent plate with a bar under it.
QImage navStrip(const QString& glyph, const QString& word) {
    // The lambda may capture glyph and word by reference because strip() calls it before it
    // returns. The same holds for the other strip functions below.
    return strip({104, 55}, [&](QPainter& p, State s, const QRectF& r) {
        const QRectF plate = r.adjusted(4, 4, -4, -4);
        if (s == Hover) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 30));
            p.drawRoundedRect(plate, 6, 6);
        } else if (s == Pressed) {
            QLinearGradient g(plate.topLeft(), plate.bottomLeft());
            g.setColorAt(0, QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 90));
            g.setColorAt(1, QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 40));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawRoundedRect(plate, 6, 6);
            // With a height of 55 the bar covers y 51 to 54, directly below the plate, which ends
            // at 51. It is 14 shorter than the plate at either end.
            p.fillRect(QRectF(plate.left() + 14, r.bottom() - 4, plate.width() - 28, 3), kAccentLight);
        }
        // The disabled state gets no plate at all and differs from the normal one only by this
        // dimmer colour.
        const QColor c = glyphColour(s);
        drawGlyph(p, glyph, QRectF(r.center().x() - 11, r.top() + 7, 22, 22), c);
        caption(p, word, QRectF(r.left(), r.top() + 34, r.width(), 12), c, 13);
    });
}

// A frame category button of the frame panel (52 x 50): glyph above its word. The current
// category's button is disabled, so the disabled look is the chosen one: the accent plate of
// a pressed navigation button.
QImage categoryStrip(const QString& glyph, const QString& word) {
    return strip({52, 50}, [&](QPainter& p, State s, const QRectF& r) {
        const QRectF plate = r.adjusted(2, 2, -2, -2);
        p.setPen(QPen(QColor(255, 255, 255, s == Disabled ? 70 : 30), 1));
        // Disabled and Pressed share the accent gradient. The chosen category is simply stronger,
        // with alpha 120 to 60 against 90 to 40, and it alone gets the bar along the bottom.
        if (s == Disabled || s == Pressed) {
            QLinearGradient g(plate.topLeft(), plate.bottomLeft());
            g.setColorAt(0, QColor(kAccent.red(), kAccent.green(), kAccent.blue(), s == Disabled ? 120 : 90));
            g.setColorAt(1, QColor(kAccent.red(), kAccent.green(), kAccent.blue(), s == Disabled ? 60 : 40));
            p.setBrush(g);
        } else {
            p.setBrush(QColor(255, 255, 255, s == Hover ? 40 : 14));
        }
        p.drawRoundedRect(plate, 6, 6);
        if (s == Disabled)
            p.fillRect(QRectF(plate.left() + 10, plate.bottom() - 3, plate.width() - 20, 2.5), kAccentLight);
        // glyphColour() would not do here: it returns the dim grey for Disabled, which in this
        // strip marks the current category and has to be white.
        const QColor c = s == Normal ? kCaption : QColor(Qt::white);
        drawGlyph(p, glyph, QRectF(r.center().x() - 10, r.top() + 6, 20, 20), c);
        caption(p, word, QRectF(r.left(), r.top() + 31, r.width(), 10), c, 11);
    });
}

// Round icon button (the top bar's right end, 46 x 46).
QImage roundStrip(const QString& glyph, int size = 46) {
    // The inset of 4 is fixed while the glyph scales with the size: 46 gives a disc of 38 with a
    // glyph of 23, and 22 gives a disc of 14 with a glyph of 11. At much smaller sizes the disc
    // would shrink below its glyph.
    return strip({size, size}, [&](QPainter& p, State s, const QRectF& r) {
        const QRectF disc = r.adjusted(4, 4, -4, -4);
        QColor fill = s == Hover     ? QColor(255, 255, 255, 46)
                      : s == Pressed ? kAccent
                                     : QColor(255, 255, 255, s == Disabled ? 8 : 20);
        p.setPen(QPen(QColor(255, 255, 255, s == Disabled ? 16 : 40), 1));
        p.setBrush(fill);
        p.drawEllipse(disc);
        const double g = size * 0.5;
        drawGlyph(p, glyph, QRectF(r.center().x() - g / 2, r.center().y() - g / 2, g, g), glyphColour(s));
    });
}

// A card button with the glyph large and the caption under it (the empty list's two add
// buttons and the welcome windows').
QImage cardStrip(const QString& glyph, const QString& word, QSize size, bool dark) {
    return strip(size, [&](QPainter& p, State s, const QRectF& r) {
        // The inset of 6 leaves room for the blurred shadow within the frame's clip. The glyph and
        // caption are placed from card, so the one pixel shift of the pressed state moves them
        // along with it.
        QRectF card = r.adjusted(6, 6, -6, -6);
        if (s == Pressed) card.translate(0, 1);
        // The shadow is made from a silhouette on a layer the size of one frame. The layer starts
        // at x 0, hence the shift by -r.left(). There is no vertical shift because the frames of a
        // strip all start at y 0.
        QImage shadowLayer = canvas(int(r.width()), int(r.height()));
        {
            // The inner block ends this painter before the layer is read for the shadow, as a
            // paint device should not be read while it is still being painted on.
            QPainter q(&shadowLayer);
            prepare(q);
            q.setPen(Qt::NoPen);
            q.setBrush(Qt::black);
            q.drawRoundedRect(card.translated(-r.left(), 0), 12, 12);
        }
        // A pressed card has moved down and lies flat, and a disabled one does not invite a click,
        // so neither gets a shadow. For the others it lies 2 below the card and must come first,
        // to be covered by it.
        if (s != Pressed && s != Disabled)
            p.drawImage(r.topLeft() + QPointF(0, 2), alphaShadow(shadowLayer, QColor(0, 0, 0, 110), 3));
        QLinearGradient g(card.topLeft(), card.bottomLeft());
        if (s == Disabled) {
            g.setColorAt(0, QColor(120, 126, 138));
            g.setColorAt(1, QColor(100, 106, 118));
        } else if (dark) {
            g.setColorAt(0, s == Hover ? QColor(40, 96, 130) : kDeep);
            g.setColorAt(1, s == Hover ? QColor(30, 70, 104) : kNight);
        } else {
            g.setColorAt(0, s == Hover ? kAccentLight : QColor(84, 186, 232));
            g.setColorAt(1, s == Pressed ? kAccentDark : kAccent);
        }
        p.setPen(QPen(QColor(255, 255, 255, s == Hover ? 150 : 70), 1));
        p.setBrush(g);
        p.drawRoundedRect(card, 12, 12);
        const QColor c = s == Disabled ? QColor(170, 174, 182) : QColor(Qt::white);
        // For a 140 x 140 button the card is 128 square, from 6 to 134. The glyph is then 58.9
        // wide from y 26.5 to 85.4, and the caption is centred at 134 - 28.2 = 105.8 with a size
        // of 15.4. The lower limit of 13 keeps captions readable on smaller cards.
        const double gs = std::min(card.width(), card.height()) * 0.46;
        drawGlyph(p, glyph, QRectF(card.center().x() - gs / 2, card.top() + card.height() * 0.16, gs, gs), c);
        caption(p, word, QRectF(card.left(), card.bottom() - card.height() * 0.22, card.width(), 0), c,
                std::max(13.0, card.height() * 0.12));
    });
}

// A wide card: glyph at the left, caption beside it (welcome windows).
QImage wideStrip(const QString& glyph, const QString& word, QSize size) {
    return strip(size, [&](QPainter& p, State s, const QRectF& r) {
        // The bottom inset is two larger than the others to make room for the plain shadow shape
        // drawn 2 below the card. At 234 x 64 the card ends at y 59 and its shadow at 61.
        QRectF card = r.adjusted(3, 3, -3, -5);
        if (s == Pressed) card.translate(0, 1);
        QLinearGradient g(card.topLeft(), card.bottomLeft());
        if (s == Disabled) {
            g.setColorAt(0, QColor(120, 126, 138));
            g.setColorAt(1, QColor(100, 106, 118));
        } else {
            g.setColorAt(0, s == Hover ? kAccentLight : QColor(84, 186, 232));
            g.setColorAt(1, s == Pressed ? kAccentDark : kAccent);
        }
        if (s != Pressed) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 60));
            p.drawRoundedRect(card.translated(0, 2), card.height() / 2, card.height() / 2);
        }
        p.setPen(QPen(QColor(255, 255, 255, s == Hover ? 160 : 80), 1));
        p.setBrush(g);
        p.drawRoundedRect(card, card.height() / 2, card.height() / 2);
        const QColor c = s == Disabled ? QColor(180, 184, 190) : QColor(Qt::white);
        const double gs = card.height() * 0.52;
        drawGlyph(p, glyph, QRectF(card.left() + card.height() * 0.45, card.center().y() - gs / 2, gs, gs),
                  c);
        // The box starts 0.7 card heights in, which moves the caption's centre to the right to
        // balance the glyph: on a 228 x 56 card it lies at 133.6 from the left edge instead of
        // 114. The box is for centring only and begins under the glyph, so a much longer word
        // would run into it.
        caption(p, word,
                QRectF(card.left() + card.height() * 0.7, card.top(), card.width() - card.height() * 0.7,
                       card.height()),
                c, card.height() * 0.36);
    });
}

// A pill with glyph and caption (bottom bar, tool windows).
QImage pillStrip(const QString& glyph, const QString& word, QSize size, bool accent) {
    return strip(size, [&](QPainter& p, State s, const QRectF& r) {
        QRectF pill = r.adjusted(2, 2, -2, -2);
        if (s == Pressed) pill.translate(0, 1);
        const double rad = pill.height() / 2;
        QLinearGradient g(pill.topLeft(), pill.bottomLeft());
        if (s == Disabled) {
            g.setColorAt(0, QColor(86, 92, 104));
            g.setColorAt(1, QColor(76, 82, 94));
        } else if (accent) {
            g.setColorAt(0, s == Hover ? kAccentLight : QColor(84, 186, 232));
            g.setColorAt(1, s == Pressed ? kAccentDark : kAccent);
        } else {
            // At rest and under the pointer the plain pill is lighter at the top. Pressed turns
            // this round, with the darker colour on top, so the pill looks pushed in.
            g.setColorAt(0, s == Hover     ? QColor(86, 96, 114)
                            : s == Pressed ? QColor(40, 46, 58)
                                           : QColor(70, 78, 94));
            g.setColorAt(1, s == Hover     ? QColor(70, 78, 96)
                            : s == Pressed ? QColor(52, 58, 72)
                                           : QColor(56, 62, 76));
        }
        p.setPen(QPen(QColor(255, 255, 255, s == Hover ? 90 : 40), 1));
        p.setBrush(g);
        p.drawRoundedRect(pill, rad, rad);
        const QColor c = s == Disabled              ? kDim
                         : (s == Normal && !accent) ? QColor(226, 230, 236)
                                                    : QColor(Qt::white);
        // Without a glyph the word is centred on the whole pill. The early return is needed
        // because looking up an empty name in the glyph map would throw.
        if (glyph.isEmpty()) {
            caption(p, word, pill, c, pill.height() * 0.44);
            return;
        }
        const double gs = pill.height() * 0.62;
        // The size and weight must equal those of the caption() call below, whose default weight
        // is bold. Otherwise the measured width is not the drawn one, and the pair is off centre.
        QFont f = font(kFace, pill.height() * 0.44, QFont::Bold);
        const double tw = textPath(word, f).boundingRect().width();
        // Glyph, gap of 6 and word are centred as one group. In a 136 x 34 strip the pill is 30
        // high and the glyph 18.6. A word 60 wide makes 84.6 in all, so in the first frame,
        // centred at 68, the group starts at 25.7.
        const double total = gs + 6 + tw;
        const double x0 = pill.center().x() - total / 2;
        drawGlyph(p, glyph, QRectF(x0, pill.center().y() - gs / 2, gs, gs), c);
        caption(p, word, QRectF(x0 + gs + 6, pill.top(), tw, pill.height()), c, pill.height() * 0.44);
    });
}

// The small round close button of borderless windows.
QImage closeStrip(int size) {
    return strip({size, size}, [&](QPainter& p, State s, const QRectF& r) {
        const QRectF disc = r.adjusted(2, 2, -2, -2);
        p.setPen(Qt::NoPen);
        // Red under the pointer, darker red when pressed. Normal and Disabled share the faint
        // disc, so only the colour of the cross tells them apart.
        p.setBrush(s == Hover     ? QColor(226, 84, 72)
                   : s == Pressed ? QColor(176, 52, 44)
                                  : QColor(255, 255, 255, 26));
        p.drawEllipse(disc);
        const double g = size * 0.46;
        drawGlyph(p, "close", QRectF(r.center().x() - g / 2, r.center().y() - g / 2, g, g),
                  s == Disabled ? kDim
                  : s == Normal ? kCaption
                                : QColor(Qt::white));
    });
}

// ---------------------------------------------------------------------------------------------
// Tiles, logo, knobs, swatch ring

// The light card every tile picture starts from: the photo list's tile, the watermark library's
// and the template strip's; the current one ringed in the accent colour.
void lightCard(QPainter& p, QSize size, bool current, double radius) {
    // The half pixel inset puts the centre of the 1 pixel outline in the middle of the outermost
    // pixels, so the line stays sharp instead of spreading over two.
    const QRectF card(0.5, 0.5, size.width() - 1, size.height() - 1);
    QLinearGradient g(card.topLeft(), card.bottomLeft());
    g.setColorAt(0, current ? QColor(226, 244, 252) : QColor(238, 240, 244));
    g.setColorAt(1, current ? QColor(196, 228, 244) : QColor(214, 218, 226));
    p.setPen(current ? QPen(kAccent, 2) : QPen(QColor(150, 156, 168), 1));
    p.setBrush(g);
    // The ring of the current card is 2 wide, so it moves in by another half pixel. It then covers
    // exactly the two outer pixels, where it would otherwise be cut at the image's edge.
    p.drawRoundedRect(current ? card.adjusted(0.5, 0.5, -0.5, -0.5) : card, radius, radius);
}

QImage tile(bool current) {
    QImage img = canvas(150, 135);
    QPainter p(&img);
    prepare(p);
    lightCard(p, {150, 135}, current, 6);
    // The thumbnail's well at (5, 5), 140 x 105, and the name band from y 115 to 130.
    p.setPen(Qt::NoPen);
    // One pixel larger all round than the 140 x 105 well, so a thin dark rim remains visible
    // around a thumbnail that fills it. The name band below is one larger than y 115 to 130 in the
    // same way.
    p.setBrush(QColor(0, 0, 0, 30));
    p.drawRect(QRectF(4, 4, 142, 107));
    p.setBrush(current ? QColor(255, 255, 255, 150) : QColor(255, 255, 255, 110));
    p.drawRoundedRect(QRectF(4, 114, 142, 17), 3, 3);
    return img;
}

// A tile of the image watermark library's grid, 66 x 66.
QImage libraryTile(bool selected) {
    QImage img = canvas(66, 66);
    QPainter p(&img);
    prepare(p);
    lightCard(p, {66, 66}, selected, 5);
    return img;
}

// A template strip tile, 100 x 24: a small template sheet at the left (0 .. 22) and the name's
// band from x 25 to 95.
QImage templateTile(bool selected) {
    QImage img = canvas(100, 24);
    QPainter p(&img);
    prepare(p);
    lightCard(p, {100, 24}, selected, 5);
    // The sheet: a page with a folded corner and two lines.
    p.setPen(QPen(selected ? kAccentDark : QColor(110, 116, 128), 1.2));
    p.setBrush(Qt::white);
    // The diagonal from (14, 4) to (18, 8) is the folded corner. The sheet ends at x 18, clear of
    // the name's band.
    p.drawPolygon(QPolygonF({{6, 4}, {14, 4}, {18, 8}, {18, 20}, {6, 20}}));
    p.drawLine(QPointF(8.5, 12), QPointF(15.5, 12));
    p.drawLine(QPointF(8.5, 15.5), QPointF(15.5, 15.5));
    return img;
}

// The shape is laid out for a ring of radius 44 and scaled by k, so r is the outer radius. On
// return the painter has no pen. logo() and welcome() count on that when they fill their titles
// right afterwards without setting one.
void logoMark(QPainter& p, QPointF c, double r) {
    const double k = r / 44.0;
    // The gradient's centre lies up and to the left of the mark, so the ring is light there and
    // darkens towards the lower right.
    QRadialGradient ringG(c - QPointF(14 * k, 18 * k), 62 * k);
    ringG.setColorAt(0, kAccentLight);
    ringG.setColorAt(1, kAccentDark);
    QPainterPath ring;
    ring.addEllipse(c, 44 * k, 44 * k);
    QPainterPath drop;
    // The drop begins at its tip, 28 above the centre, runs down the right side to 30 below and
    // returns by the mirrored curves on the left. It is widest, 20 to either side, at 10 below the
    // centre. A change on one side needs its mirror on the other.
    drop.moveTo(c.x(), c.y() - 28 * k);
    drop.cubicTo(c.x() + 10 * k, c.y() - 12 * k, c.x() + 20 * k, c.y() - 2 * k, c.x() + 20 * k,
                 c.y() + 10 * k);
    drop.cubicTo(c.x() + 20 * k, c.y() + 22 * k, c.x() + 11 * k, c.y() + 30 * k, c.x(), c.y() + 30 * k);
    drop.cubicTo(c.x() - 11 * k, c.y() + 30 * k, c.x() - 20 * k, c.y() + 22 * k, c.x() - 20 * k,
                 c.y() + 10 * k);
    drop.cubicTo(c.x() - 20 * k, c.y() - 2 * k, c.x() - 10 * k, c.y() - 12 * k, c.x(), c.y() - 28 * k);
    p.setPen(Qt::NoPen);
    p.setBrush(ringG);
    // The drop is cut out of the ring and then filled with a thin white, so the background shows
    // through it. Drawn over a photo, as in the icon, the picture remains visible inside the mark.
    p.drawPath(ring.subtracted(drop));
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawPath(drop);
}

// The empty list's logo: 680 x 420, with the two add buttons laid over it at (131, 219) and
// (410, 219), 140 x 140 each.
QImage logo() {
    QImage img = canvas(680, 420);
    QPainter p(&img);
    prepare(p);
    logoMark(p, QPointF(206, 82), 40);
    const QPainterPath title = textPath("Pellucor", font(kFace, 64, QFont::Bold, false, -0.5));
    const QRectF tb = title.boundingRect();
    QLinearGradient tg(0, 110 - tb.height(), 0, 110);
    tg.setColorAt(0, Qt::white);
    tg.setColorAt(1, QColor(216, 232, 244));
    p.setBrush(tg);
    // Moves the lower left corner of the ink, not the text's origin, to (262, 108). The gradient
    // is given in picture coordinates and ends at y 110, so it has to move along if the title
    // does.
    p.drawPath(title.translated(QPointF(262, 108) - QPointF(tb.left(), tb.bottom())));
    caption(p, "Add your photos to start a batch", QRectF(0, 148, 680, 20), QColor(230, 236, 242), 20,
            QFont::Normal);
    caption(p, "or drop them here from your file manager", QRectF(0, 176, 680, 16), QColor(196, 204, 214), 15,
            QFont::Normal);
    // Plates under the two buttons, so they sit in the picture rather than on it.
    for (double x : {131.0, 410.0}) {
        // Each plate is 6 larger on all sides than the 140 x 140 button laid over it: x - 6, 219 -
        // 6 = 213 and 140 + 12 = 152. If the buttons move in the window, these numbers have to
        // follow. caption() has left the painter without a pen, so the pen is set here.
        p.setPen(QPen(QColor(255, 255, 255, 70), 1.5, Qt::DashLine));
        p.setBrush(QColor(0, 0, 0, 26));
        p.drawRoundedRect(QRectF(x - 6, 213, 152, 152), 16, 16);
    }
    caption(p, "JPEG \u00B7 PNG \u00B7 TIFF \u00B7 GIF \u00B7 BMP \u00B7 PSD \u00B7 RAW and more",
            QRectF(0, 396, 680, 14), QColor(186, 194, 206), 13, QFont::Normal);
    return img;
}

QImage knob(QSize size) {
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    prepare(p);
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1, 1, -1, -1);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(250, 252, 255));
    g.setColorAt(1, QColor(190, 204, 218));
    p.setPen(QPen(kAccentDark, 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 3, 3);
    p.setPen(QPen(QColor(120, 140, 160), 1));
    // Three grip lines, 2 apart, over the middle 40 % of the height. On the 14 wide knob they lie
    // at x 5, 7 and 9.
    const double cx = r.center().x();
    for (double dx : {-2.0, 0.0, 2.0})
        p.drawLine(QPointF(cx + dx, r.top() + r.height() * 0.3),
                   QPointF(cx + dx, r.bottom() - r.height() * 0.3));
    return img;
}

QImage sliderTrack(QSize size) {
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    prepare(p);
    // The light bar, 4 high, lies in a dark trough of 6, so one pixel of the trough shows all
    // round. Both stop short of the image's ends, at x 6 and x 7.
    const double y = size.height() / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 26, 36));
    p.drawRoundedRect(QRectF(6, y - 3, size.width() - 12, 6), 3, 3);
    QLinearGradient g(0, 0, size.width(), 0);
    g.setColorAt(0, kAccentDark);
    g.setColorAt(1, kAccentLight);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(7, y - 2, size.width() - 14, 4), 2, 2);
    return img;
}

// Ring drawn over a colour swatch: normal, hover, down (selected), disabled.
QImage swatchRing(int size) {
    return strip({size, size}, [&](QPainter& p, State s, const QRectF& r) {
        // Nothing is filled in the normal, hover and pressed frames, so the swatch under the ring
        // stays visible. The inset leaves room for the wider line of the selected state.
        const QRectF box = r.adjusted(1.5, 1.5, -1.5, -1.5);
        p.setBrush(Qt::NoBrush);
        if (s == Pressed) {
            p.setPen(QPen(Qt::white, 2.5));
            p.drawRoundedRect(box, 4, 4);
            // The accent line goes over the outer edge of the white one and takes up the outermost
            // pixel. It must come second, or the 2.5 wide white line would cover most of it.
            p.setPen(QPen(kAccent, 1));
            p.drawRoundedRect(box.adjusted(-1, -1, 1, 1), 5, 5);
        } else {
            p.setPen(QPen(s == Hover ? QColor(Qt::white) : QColor(0, 0, 0, s == Disabled ? 40 : 110), 1.5));
            p.drawRoundedRect(box, 4, 4);
        }
        // A half transparent grey over the whole box mutes the colour of the swatch beneath.
        if (s == Disabled) p.fillRect(box, QColor(106, 111, 123, 140));
    });
}

// ---------------------------------------------------------------------------------------------
// Backgrounds

void nightGround(QPainter& p, const QRectF& r, std::uint64_t seed, QColor a = kNight, QColor b = kDeep,
                 QColor c = kTeal) {
    // The three colours run from the upper left to the lower right corner, with the middle one at
    // 60 %. They are opaque in the shown uses, so whatever the canvas was filled with is covered.
    QLinearGradient bg(r.topLeft(), r.bottomRight());
    bg.setColorAt(0, a);
    bg.setColorAt(0.6, b);
    bg.setColorAt(1, c);
    p.fillRect(r, bg);
    // The spots come from a seeded generator, so each background has its own fixed pattern. The
    // values are drawn one after another from the same sequence, so an extra draw inside the loop
    // changes all the spots that follow.
    Rng rng(seed);
    p.setPen(Qt::NoPen);
    // One spot for each full 15000 square units: a 1130 x 680 welcome picture gets 51, a 300 x 573
    // dialog 11, and a picture below that area none.
    for (int i = 0; i < int(r.width() * r.height() / 15000); ++i) {
        const QPointF pc(rng.range(r.left(), r.right()), rng.range(r.top(), r.bottom()));
        const double rad = rng.range(6, 34);
        const QColor tint = rng.uniform() < 0.7 ? kAccentLight : QColor(255, 214, 160);
        QRadialGradient g(pc, rad);
        // The spot is faint in the middle, half as strong again at 85 % of the radius and fades to
        // nothing at the rim, like an out of focus light. The sum is in whole numbers, so an alpha
        // of 9 becomes 27 / 2 = 13.
        const int alpha = int(rng.range(5, 14));
        g.setColorAt(0, QColor(tint.red(), tint.green(), tint.blue(), alpha));
        g.setColorAt(0.85, QColor(tint.red(), tint.green(), tint.blue(), alpha * 3 / 2));
        g.setColorAt(1, QColor(tint.red(), tint.green(), tint.blue(), 0));
        p.setBrush(g);
        p.drawEllipse(pc, rad, rad);
    }
}

// A dialog background: night ground, a header band for the window's title, a hairline border.
QImage dialogBackground(QSize size, std::uint64_t seed) {
    QImage img = canvas(size.width(), size.height(), kNight);
    QPainter p(&img);
    prepare(p);
    const QRectF r(0, 0, size.width(), size.height());
    // Greyer colours than the default palette, so that the controls laid over a dialog stand out
    // from its ground.
    nightGround(p, r, seed, QColor(24, 30, 42), QColor(30, 40, 56), QColor(28, 48, 62));
    // The band is 32 high with an accent line on row 32 itself, so the dialog's contents can start
    // at y 33. It is translucent and lets the ground shine through.
    QLinearGradient band(0, 0, 0, 32);
    band.setColorAt(0, QColor(255, 255, 255, 26));
    band.setColorAt(1, QColor(255, 255, 255, 8));
    p.fillRect(QRectF(0, 0, size.width(), 32), band);
    p.fillRect(QRectF(0, 32, size.width(), 1), QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 120));
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.setBrush(Qt::NoBrush);
    // Inset by half a pixel, so the 1 pixel border falls on the outermost row and column. It is
    // drawn last, to lie over the header band as well.
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    return img;
}

// Returns a print with a white margin of 8 on all sides, so the result is w + 16 by h + 16. The
// seed picks the photo.
QImage photoCard(int w, int h, unsigned seed, bool watermark) {
    QImage photo = canvas(w + 16, h + 16, QColor(250, 250, 247));
    QPainter q(&photo);
    prepare(q);
    // The photo is made at twice the size and drawn into w x h, so there is enough detail when the
    // canvas scale is 2.
    q.drawImage(QRectF(8, 8, w, h), samplePhoto(w * 2, h * 2, seed));
    if (watermark) {
        q.setPen(Qt::NoPen);
        q.setBrush(QColor(255, 255, 255, 210));
        // The mark is centred at 72 % of the width and 88 % of the height, moved by the margin of
        // 8. On a 300 x 210 card that is (224, 192.8), with letters of size 23.1.
        q.drawPath(textCentered(QStringLiteral("\u00A9 Pellucor"), font(kFace, h * 0.11, QFont::Bold),
                                QPointF(8 + w * 0.72, 8 + h * 0.88)));
    }
    return photo;
}

// The four welcome backgrounds (1130 x 680): one layout, four moods. The buttons sit on the clear
// band at the bottom: Add images at (313, 540), Add folder at (583, 540), 234 x 64 each; the
// menu and close buttons at the top right.
QImage welcome(int variant) {
    // variant indexes the tables of colours and lines directly and has to be 0 to 3. Nothing
    // checks it.
    const int w = 1130, h = 680;
    static const QColor moods[4][3] = {
        {kNight, kDeep, kTeal},
        {QColor(20, 16, 40), QColor(54, 34, 84), QColor(120, 60, 110)},
        {QColor(14, 34, 30), QColor(20, 74, 66), QColor(60, 120, 96)},
        {QColor(36, 22, 18), QColor(96, 52, 34), QColor(170, 110, 60)},
    };
    QImage img = canvas(w, h, moods[variant][0]);
    QPainter p(&img);
    prepare(p);
    const QRectF r(0, 0, w, h);
    nightGround(p, r, 900 + std::uint64_t(variant), moods[variant][0], moods[variant][1], moods[variant][2]);

    // A fan of photos on the right; each variant lays them differently.
    Rng rng(500 + std::uint64_t(variant));
    // Variants 0 and 2 show three photos, 1 and 3 show four.
    const int count = 3 + variant % 2;
    for (int i = 0; i < count; ++i) {
        // Each photo is turned 8 degrees from the one before, plus up to 3 degrees of chance.
        // Before that, variant 0 has -12, -4 and 4 degrees, and variant 1 has 12, 4, -4 and -12,
        // so odd variants fan out the other way.
        const double angle = (variant % 2 ? 1 : -1) * (12 - i * 8) + rng.range(-3, 3);
        const QPointF c(780 + i * 46 + rng.range(-10, 10), 250 + (i % 2) * 24 + rng.range(-8, 8));
        // Only the last card, which lies on top of the others, carries the watermark. The seeds
        // run from 60 to 62 for variant 0, from 67 to 70 for variant 1 and so on. The step of 7 is
        // larger than the number of cards, so no two welcome pictures share a photo.
        QImage card = photoCard(300, 210, unsigned(60 + variant * 7 + i), i == count - 1);
        // The card is 316 x 226 with a diagonal of about 389, so it fits this layer at any angle
        // and leaves room for the blur and the offset of the shadow. Larger cards need a larger
        // layer, and with it new values for the half sizes 260 and 230 used below.
        QImage tilted = canvas(520, 460);
        {
            QPainter q(&tilted);
            prepare(q);
            q.translate(260, 230);
            q.rotate(angle);
            q.drawImage(QPointF(-card.width() / 2.0, -card.height() / 2.0), card);
        }
        // The shadow is added after the turning, so it falls down and to the right for all cards,
        // whatever their angle. The painter of the layer has to be finished by then, hence the
        // block above.
        tilted = withShadow(tilted, QColor(0, 0, 0, 170), 10, QPointF(5, 9));
        p.drawImage(c - QPointF(260, 230), tilted);
    }

    logoMark(p, QPointF(120, 150), 46);
    const QPainterPath title = textPath("Pellucor", font(kFace, 76, QFont::Bold, false, -0.5));
    const QRectF tb = title.boundingRect();
    p.setBrush(Qt::white);
    // Filled without an outline only because logoMark() has switched the pen off. The two text
    // lines below rely on the same, so a pen set in between would outline their letters.
    p.drawPath(title.translated(QPointF(188, 178) - QPointF(tb.left(), tb.bottom())));
    static const char* lines[4][2] = {
        {"Watermark a whole folder of photos at once", "Design one template, run it over every picture."},
        {"Your name on every picture", "Text, logos and frames that fit photos of any size."},
        {"Resize, rename and protect in one run", "Write JPEG, PNG, TIFF and more, or keep each format."},
        {"From card to web in one batch", "Effects, frames and an FTP upload when the batch ends."},
    };
    p.setBrush(QColor(226, 236, 244));
    p.drawPath(textPath(lines[variant][0], font(kFace, 26, QFont::Bold)).translated(72, 262));
    p.setBrush(QColor(180, 198, 214));
    p.drawPath(textPath(lines[variant][1], font(kFace, 18)).translated(72, 298));
    const char* steps[] = {"1  Add photos", "2  Design a template", "3  Run the batch"};
    for (int i = 0; i < 3; ++i) {
        // Chips of 164 with gaps of 12, hence the step of 176: they start at x 72, 248 and 424.
        // The radius of 17 is half the height and makes the ends round.
        const QRectF chip(72 + i * 176, 332, 164, 34);
        // Set again in each pass, because caption() leaves the painter without a pen and with the
        // text's colour as the brush.
        p.setPen(QPen(QColor(255, 255, 255, 60), 1));
        p.setBrush(QColor(255, 255, 255, 18));
        p.drawRoundedRect(chip, 17, 17);
        caption(p, steps[i], chip, QColor(214, 226, 236), 14);
    }

    // The band that carries the buttons.
    QLinearGradient band(0, 500, 0, h);
    // Starts fully transparent at y 500, so the band has no visible upper edge. It reaches alpha
    // 90 at 30 % of 180, which is y 554, behind the buttons that start at 540, and darkens further
    // to the bottom.
    band.setColorAt(0, QColor(0, 0, 0, 0));
    band.setColorAt(0.3, QColor(0, 0, 0, 90));
    band.setColorAt(1, QColor(0, 0, 0, 140));
    p.fillRect(QRectF(0, 500, w, h - 500), band);
    caption(p, "Or drop photos and folders onto this window", QRectF(0, 630, w, 16), QColor(190, 202, 214),
            15, QFont::Normal);
    p.setPen(QPen(QColor(255, 255, 255, 50), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    return img;
}

QImage loadingBackground() {
    QImage img = canvas(289, 51, kNight);
    QPainter p(&img);
    prepare(p);
    // This picture covers 289 * 51 = 14739 square units, just under the 15000 for one spot, so it
    // shows the plain gradient and the seed makes no difference.
    nightGround(p, QRectF(0, 0, 289, 51), 31);
    logoMark(p, QPointF(24, 25), 15);
    p.setPen(QPen(QColor(255, 255, 255, 50), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, 288, 50));
    return img;
}

QImage aboutBackground() {
    QImage img = dialogBackground({440, 300}, 41);
    // A second painter on the finished dialog picture. The one inside dialogBackground() ended
    // with that function, so the two never work on the image at the same time.
    QPainter p(&img);
    prepare(p);
    logoMark(p, QPointF(76, 110), 40);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(textPath("Pellucor", font(kFace, 44, QFont::Bold)).translated(136, 126));
    return img;
}

// Help centre: nine topic buttons, 180 x 112.
QImage helpTopic(const QString& glyph, const QString& word) {
    return strip({180, 112}, [&](QPainter& p, State s, const QRectF& r) {
        QRectF card = r.adjusted(5, 5, -5, -5);
        // The glyph and the caption hang on card, so the whole button moves down by one when
        // pressed.
        if (s == Pressed) card.translate(0, 1);
        p.setPen(QPen(s == Hover ? kAccentLight : QColor(255, 255, 255, 50), s == Hover ? 1.5 : 1));
        p.setBrush(s == Pressed ? QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 90)
                   : s == Hover ? QColor(255, 255, 255, 34)
                                : QColor(255, 255, 255, 16));
        p.drawRoundedRect(card, 10, 10);
        // Chosen here rather than by glyphColour(), since the resting colour is lighter than the
        // grey captions of the bars.
        const QColor c = s == Disabled ? kDim : s == Normal ? QColor(220, 228, 236) : QColor(Qt::white);
        drawGlyph(p, glyph, QRectF(card.center().x() - 18, card.top() + 14, 36, 36), c);
        caption(p, word, QRectF(card.left(), card.top() + 68, card.width(), 14), c, 14);
    });
}

// Rotation cursor (32 x 32, hot spot in the middle): a curved double arrow around the handle,
// bent away from the layer; angle turns it to the side of the handle.
QImage rotationCursor(double angle) {
    QImage img = canvas(32, 32);
    QPainter p(&img);
    prepare(p);
    // The origin moves to the middle before the turn, so the picture turns about the hot spot and
    // the dot drawn at the end stays on it for any angle. Positive angles turn clockwise.
    p.translate(16, 16);
    p.rotate(angle);
    QPainterPath arc;
    // The circle has radius 11 around (0, 6), so its top lies 5 above the hot spot. The arc goes
    // clockwise from 155 to 25 degrees, equally far to both sides of the top. arcMoveTo() is
    // needed first, because arcTo() would otherwise draw a line from the origin to the arc's
    // start.
    arc.arcMoveTo(QRectF(-11, -5, 22, 22), 155);
    arc.arcTo(QRectF(-11, -5, 22, 22), 155, -130);
    auto head = [](QPointF tip, double dirDeg) {
        QPainterPath h;
        QTransform t;
        t.translate(tip.x(), tip.y());
        t.rotate(dirDeg);
        // A triangle 6 long and 8 wide with its tip at the origin. It is turned about the tip and
        // then moved, so the tip lands exactly on the given end of the arc.
        h.addPolygon(t.map(QPolygonF({{0, 0}, {-6, -4}, {-6, 4}, {0, 0}})));
        return h;
    };
    const QPointF a = arc.pointAtPercent(0), b = arc.pointAtPercent(1);
    const QPainterPath heads = head(a, 180 + 65).united(head(b, -65));
    // First everything in black and wider, then in white on top. The arc's widths of 4.5 and 2
    // leave a black edge of 1.25 on both sides, and the 2.5 pen gives the heads the same. This
    // keeps the cursor visible over light and dark photos alike.
    for (int pass = 0; pass < 2; ++pass) {
        const QColor c = pass == 0 ? QColor(0, 0, 0) : QColor(255, 255, 255);
        const double w = pass == 0 ? 4.5 : 2;
        p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(arc);
        p.setPen(pass == 0 ? QPen(c, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin) : Qt::NoPen);
        p.setBrush(c);
        p.drawPath(heads);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0, 0), 2, 2);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(0, 0), 1, 1);
    return img;
}

// The program icon: the lens ring over a small photo, on a rounded night square.
QImage icon(int size) {
    QImage img = canvas(size, size);
    QPainter p(&img);
    prepare(p);
    // The drawing is laid out once on a 256 grid and scaled to the size asked for. For 16 pixels
    // the factor is 0.0625, so a detail has to be about 16 units wide to fill one pixel there.
    p.scale(size / 256.0, size / 256.0);
    const QRectF sq(12, 12, 232, 232);
    QLinearGradient g(sq.topLeft(), sq.bottomRight());
    g.setColorAt(0, kDeep);
    g.setColorAt(1, kNight);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(sq, 48, 48);
    QLinearGradient sky(0, 60, 0, 190);
    sky.setColorAt(0, QColor(52, 104, 176));
    sky.setColorAt(1, QColor(252, 214, 168));
    p.setBrush(QColor(250, 250, 247));
    // The white print is 10 larger than the picture on each side: 44 against 54, and 168 against
    // 148.
    p.drawRoundedRect(QRectF(44, 58, 168, 134), 10, 10);
    p.setBrush(sky);
    p.drawRect(QRectF(54, 68, 148, 114));
    QPainterPath hills;
    hills.moveTo(54, 182);
    hills.lineTo(54, 150);
    hills.cubicTo(90, 120, 120, 140, 150, 128);
    hills.cubicTo(176, 118, 190, 130, 202, 136);
    hills.lineTo(202, 182);
    hills.closeSubpath();
    p.setBrush(QColor(56, 118, 60));
    p.drawPath(hills);
    // The mark hangs over the lower right corner of the photo. With radius 52 it covers 124 to 228
    // in both directions, and so stays inside the square, which ends at 244.
    logoMark(p, QPointF(176, 176), 52);
    return img;
}

// ---------------------------------------------------------------------------------------------

struct Entry {
    // File name without its ending, resource alias and job name at once. It has to be unique: two
    // entries with the same name would write the same file.
    QString name;
    // Called later and twice, once for each pixel density, so it must give the same picture each
    // time and may hold only copies, not references to locals of entries().
    std::function<QImage()> make;
};

std::vector<Entry> entries() {
    std::vector<Entry> e;
    // The row is copied into the lambda because this table is gone when the picture is drawn. Its
    // pointers stay valid, as they lead to string literals. The tables below are used in the same
    // way.
    const struct {
        const char* name;
        const char* glyph;
        const char* word;
    } nav[] = {{"nav_home", "home", "Home"},      {"nav_text", "text", "Text"},
               {"nav_image", "image", "Image"},   {"nav_effect", "effect", "Effect"},
               {"nav_frame", "frame", "Frame"},   {"nav_resize", "resize", "Resize"},
               {"nav_rename", "rename", "Rename"}};
    for (const auto& n : nav)
        e.push_back({n.name, [n] { return navStrip(n.glyph, n.word); }});
    // The word serves as the glyph's name and, with a prefix, as the picture's name. A new button
    // of this kind needs a glyph under the same word in glyphs().
    for (const char* g : {"menu", "help", "option", "update"})
        e.push_back({QStringLiteral("top_") + g, [g] { return roundStrip(g); }});
    // The editor's top bar and zoom bar, the template strip's two buttons and the text and image
    // panels' commands.
    for (const char* g : {"crop", "rotate", "exif", "undo", "rebuild", "zoom_in", "zoom_out"})
        e.push_back({QStringLiteral("top_") + g, [g] { return roundStrip(g); }});
    for (const char* g : {"copyright", "registered", "trademark"})
        e.push_back({QStringLiteral("panel_") + g, [g] { return roundStrip(g, 34); }});
    for (const char* g : {"brush_mosaic", "brush_colour", "brush_blur"})
        e.push_back({QString::fromLatin1(g), [g] { return roundStrip(g); }});
    e.push_back({"strip_save", [] { return roundStrip("save", 30); }});
    e.push_back({"strip_functions", [] { return roundStrip("menu", 30); }});
    e.push_back({"panel_add_text", [] { return pillStrip("text", "Add text", {136, 34}, true); }});
    e.push_back({"panel_info_text", [] { return pillStrip("info_text", "Info text", {136, 34}, false); }});
    e.push_back({"panel_add_image", [] { return pillStrip("add_images", "Add image", {136, 34}, true); }});
    e.push_back({"big_add_images", [] { return cardStrip("add_images", "Add images", {140, 140}, false); }});
    e.push_back({"big_add_folder", [] { return cardStrip("add_folder", "Add folder", {140, 140}, false); }});
    const struct {
        const char* name;
        const char* glyph;
        const char* word;
    } bottom[] = {{"bar_add_images", "add_images", "Add images"},
                  {"bar_add_folder", "add_folder", "Add folder"},
                  {"bar_remove", "remove", "Remove"},
                  {"bar_clear", "clear", "Clear"}};
    for (const auto& b : bottom)
        e.push_back({b.name, [b] { return pillStrip(b.glyph, b.word, {128, 34}, false); }});
    for (const char* g : {"share_mail", "share_chat", "share_camera", "share_link"})
        e.push_back({g, [g] { return roundStrip(g, 22); }});
    e.push_back({"welcome_add_images", [] { return wideStrip("add_images", "Add images", {234, 64}); }});
    e.push_back({"welcome_add_folder", [] { return wideStrip("add_folder", "Add folder", {234, 64}); }});
    e.push_back({"welcome_menu", [] { return roundStrip("menu", 36); }});
    e.push_back({"close", [] { return closeStrip(36); }});
    e.push_back({"close_small", [] { return closeStrip(22); }});
    e.push_back({"btn_ok", [] { return pillStrip("ok", "OK", {96, 32}, true); }});
    e.push_back({"btn_cancel", [] { return pillStrip("cancel", "Cancel", {96, 32}, false); }});
    e.push_back({"btn_run", [] { return pillStrip("run", "Run", {150, 44}, true); }});
    e.push_back({"btn_save", [] { return pillStrip("save", "Save", {96, 32}, true); }});
    e.push_back({"main_run", [] { return pillStrip("start", "Run", {150, 44}, true); }});
    e.push_back({"main_cancel", [] { return pillStrip("cancel", "Cancel", {150, 44}, false); }});
    e.push_back({"btn_ftp_settings", [] { return pillStrip("option", "FTP settings", {132, 32}, false); }});
    e.push_back({"btn_template", [] { return pillStrip("template", "Templates", {120, 32}, false); }});
    const struct {
        const char* glyph;
        const char* word;
    } help[] = {{"start", "Getting started"},
                {"add_images", "Adding photos"},
                {"text", "Text watermarks"},
                {"image", "Image watermarks"},
                {"frame", "Frames"},
                {"effect", "Photo effects"},
                {"resize", "Resize and rename"},
                {"template", "Templates"},
                {"upload", "Batch and upload"}};
    // The number in the name is the position in the table plus one, so help_1 is "Getting
    // started". Inserting or moving a row gives existing names other pictures. The limit of 9 has
    // to match the number of rows.
    for (int i = 0; i < 9; ++i)
        e.push_back(
            {QStringLiteral("help_%1").arg(i + 1), [h = help[i]] { return helpTopic(h.glyph, h.word); }});
    for (const char* c : {"basic", "cute", "color", "texture", "torn"}) {
        // One word gives all three names: "basic" becomes the picture frames_basic, the glyph of
        // the same name and the caption "Basic".
        QString word = QString::fromLatin1(c);
        word[0] = word[0].toUpper();
        e.push_back({QStringLiteral("frames_") + c,
                     [c, word] { return categoryStrip(QStringLiteral("frames_") + c, word); }});
    }
    e.push_back({"library_tile", [] { return libraryTile(false); }});
    e.push_back({"library_tile_selected", [] { return libraryTile(true); }});
    e.push_back({"template_tile", [] { return templateTile(false); }});
    e.push_back({"template_tile_selected", [] { return templateTile(true); }});
    e.push_back({"tile_normal", [] { return tile(false); }});
    e.push_back({"tile_current", [] { return tile(true); }});
    e.push_back({"logo", [] { return logo(); }});
    e.push_back({"knob", [] { return knob({14, 15}); }});
    e.push_back({"knob_large", [] { return knob({14, 22}); }});
    e.push_back({"slider_track", [] { return sliderTrack({226, 23}); }});
    e.push_back({"swatch_ring", [] { return swatchRing(22); }});
    e.push_back({"bg_text_properties", [] { return dialogBackground({300, 573}, 11); }});
    e.push_back({"bg_image_properties", [] { return dialogBackground({300, 399}, 12); }});
    e.push_back({"bg_resize", [] { return dialogBackground({300, 450}, 13); }});
    e.push_back({"bg_rename", [] { return dialogBackground({243, 570}, 14); }});
    e.push_back({"bg_help", [] { return dialogBackground({620, 470}, 15); }});
    e.push_back({"bg_about", [] { return aboutBackground(); }});
    e.push_back({"bg_loading", [] { return loadingBackground(); }});
    for (int v = 0; v < 4; ++v)
        e.push_back({QStringLiteral("welcome_%1").arg(v + 1), [v] { return welcome(v); }});
    // Cursors 44, 46, 48, 50: right, top, left and bottom middle handles.
    const struct {
        // The id becomes part of the file name, and the angle turns the arc clockwise from its
        // place above the middle. The top handle therefore has 0, the right one 90, the bottom one
        // 180 and the left one 270.
        int id;
        double angle;
    } cursors[] = {{44, 90}, {46, 0}, {48, 270}, {50, 180}};
    for (const auto& c : cursors)
        e.push_back({QStringLiteral("cursor_%1").arg(c.id), [c] { return rotationCursor(c.angle); }});
    for (int s : {16, 24, 32, 48, 64, 128, 256})
        e.push_back({QStringLiteral("icon_%1").arg(s), [s] { return icon(s); }});
    return e;
}

} // namespace

// Queues two jobs for each picture and draws none itself. The directory and the resource list are
// made at once, so the directory is there before any job writes to it, while the list names files
// that exist only after the jobs have run.
void addInterfaceJobs(Jobs& jobs, const QString& uiDir) {
    makeDir(uiDir);
    QString qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/pellucor/ui\">\n";
    for (const Entry& e : entries()) {
        const QString file = uiDir + "/" + e.name + ".png";
        // The path and the function are copied into the job, because e refers to an element of a
        // list that is destroyed when this loop ends.
        jobs.push_back({"ui/" + e.name, [file, make = e.make] { writePng(make(), file); }});
        // Both %1 are replaced by the name. The alias has no ending, so the program finds the logo
        // at :/pellucor/ui/logo and not at logo.png.
        qrc += QStringLiteral("  <file alias=\"%1\">%1.png</file>\n").arg(e.name);
        // The same picture for screens of twice the pixel density (scaled 150 % and more).
        const QString sharp = uiDir + "/" + e.name + "@2x.png";
        jobs.push_back({"ui/" + e.name + "@2x", [sharp, make = e.make] {
                            // The scale has to be set before make(), since the canvases are
                            // created inside it, and the drawing code keeps its coordinates. It
                            // goes back to 1 straight afterwards, or pictures drawn later under
                            // the same setting would come out at double size in their plain files.
                            setCanvasScale(2);
                            const QImage img = make();
                            setCanvasScale(1);
                            writePng(img, sharp);
                        }});
        // The suffix @2x after the same alias is the naming that QIcon looks for on dense screens,
        // so the program needs to ask only for the plain name.
        qrc += QStringLiteral("  <file alias=\"%1@2x\">%1@2x.png</file>\n").arg(e.name);
    }
    qrc += "</qresource>\n</RCC>\n";
    writeBytes(qrc.toUtf8(), uiDir + "/pellucor_ui.qrc");
}

} // namespace assetgen
