/*
 * Draws the basic ingredients of the pictures: repeatable random numbers, tiling noise, blurred
 * shadows and glows, worn ink and outline shapes. A seed shuffles the noise table once, after
 * which the noise depends only on coordinates. Rasters begin in canvas(), which sizes them by a
 * scale held per thread and records it as the device pixel ratio, so the scale has to be set
 * first. Shadows take a picture's alpha, blur it, tint it and go beneath the picture on a new
 * canvas. Shape and text functions return paths and leave the painting to the caller.
 */
#include "Canvas.h"

#include <QFontMetricsF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace assetgen {

std::uint64_t Rng::next() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::gauss() {
    // uniform() can return 0, whose logarithm is minus infinity. The floor of 1e-12 limits the
    // result to about 7.4 either way, since sqrt(-2 ln 1e-12) is 7.43.
    const double u1 = std::max(uniform(), 1e-12);
    const double u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
}

Noise::Noise(std::uint64_t seed) {
    std::array<std::uint8_t, 256> p{};
    std::iota(p.begin(), p.end(), 0);
    Rng rng(seed);
    for (int i = 255; i > 0; --i)
        std::swap(p[std::size_t(i)], p[std::size_t(rng.below(i + 1))]);
    // The second half repeats the first so that at() can index with m_perm[a] + b, at most 255 +
    // 255 = 510, without another mask.
    for (std::size_t i = 0; i < 512; ++i)
        m_perm[i] = p[i & 255];
}

namespace {

// Runs from 0 to 1 with zero slope and zero curvature at both ends, so neighbouring noise cells
// join without visible creases; fade(0.5) is 0.5.
double fade(double t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

constexpr double kGx[8] = {1, -1, 1, -1, 1.41421356, -1.41421356, 0, 0};
constexpr double kGy[8] = {1, 1, -1, -1, 0, 0, 1.41421356, -1.41421356};

inline double grad(int h, double x, double y) {
    return kGx[h & 7] * x + kGy[h & 7] * y;
}

inline double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// The % operator keeps the sign of the dividend: -1 % 256 is -1, which the second step lifts to
// 255. period must be positive.
inline int wrap(int v, int period) {
    v %= period;
    return v < 0 ? v + period : v;
}

} // namespace

double Noise::at(double x, double y, int px, int py) const {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int X = int(fx);
    const int Y = int(fy);
    const double xf = x - fx;
    const double yf = y - fy;
    // Both corners are wrapped separately, so with px = 4 the cell at 3.5 lies between corners 3
    // and 0, and its right side matches the left side of the tile.
    const int x0 = wrap(X, px) & 255;
    const int x1 = wrap(X + 1, px) & 255;
    const int y0 = wrap(Y, py) & 255;
    const int y1 = wrap(Y + 1, py) & 255;
    auto h = [&](int a, int b) { return int(m_perm[std::size_t(m_perm[std::size_t(a)] + b)]); };
    const double u = fade(xf);
    const double v = fade(yf);
    const double a = lerp(grad(h(x0, y0), xf, yf), grad(h(x1, y0), xf - 1, yf), u);
    const double b = lerp(grad(h(x0, y1), xf, yf - 1), grad(h(x1, y1), xf - 1, yf - 1), u);
    return lerp(a, b, v) * 0.75;
}

double Noise::fbm(double x, double y, int octaves, int px, int py, double gain) const {
    double sum = 0, amp = 1, norm = 0, f = 1;
    for (int i = 0; i < octaves; ++i) {
        // The period grows with the frequency, so each octave still ends on the tile border. From
        // the default 256 the second octave asks for 512, which the mask in at() reduces to 256,
        // still a divisor.
        sum += amp * at(x * f, y * f, int(px * f), int(py * f));
        norm += amp;
        amp *= gain;
        f *= 2;
    }
    return sum / norm;
}

double Noise::turbulence(double x, double y, int octaves, int px, int py) const {
    double sum = 0, amp = 1, norm = 0, f = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * std::abs(at(x * f, y * f, int(px * f), int(py * f)));
        norm += amp;
        amp *= 0.5;
        f *= 2;
    }
    return sum / norm;
}

double clamp01(double v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// The edges may come in falling order, which gives a falling ramp: smoothstep(34, 16, e) is 1 at e
// = 16 and 0 at e = 34. They must differ, or the division is by zero.
double smoothstep(double e0, double e1, double x) {
    const double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

double mix(double a, double b, double t) {
    return a + (b - a) * t;
}

QColor mixColor(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(mix(a.redF(), b.redF(), t)), float(mix(a.greenF(), b.greenF(), t)),
                            float(mix(a.blueF(), b.blueF(), t)), float(mix(a.alphaF(), b.alphaF(), t)));
}

namespace {
// Each thread starts at 1.0 and sees only its own setting, so code that draws on a worker thread
// has to call setCanvasScale there.
thread_local double t_canvasScale = 1.0;
} // namespace

void setCanvasScale(double scale) {
    t_canvasScale = scale;
}

double canvasScale() {
    return t_canvasScale;
}

QSize logicalSize(const QImage& img) {
    return img.deviceIndependentSize().toSize();
}

QImage canvas(int w, int h, QColor fill) {
    QImage img(qRound(w * t_canvasScale), qRound(h * t_canvasScale), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(t_canvasScale);
    img.fill(fill);
    return img;
}

void prepare(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
}

namespace {

// Box widths whose three passes approximate a Gaussian of sigma (W. Jarosz, "Fast image
// convolutions", 2001).
std::array<int, 3> boxesForGauss(double sigma) {
    const int n = 3;
    // Trace for sigma 2: the ideal width is sqrt(17) = 4.12, so wl drops to the odd 3 and wu is 5;
    // mIdeal is 1.5, m rounds to 2, and the passes are 3, 3 and 5 wide.
    const double wIdeal = std::sqrt(12 * sigma * sigma / n + 1);
    int wl = int(std::floor(wIdeal));
    if (wl % 2 == 0) --wl;
    const int wu = wl + 2;
    const double mIdeal = (12 * sigma * sigma - n * wl * wl - 4 * n * wl - 3 * n) / (-4.0 * wl - 4);
    const int m = int(std::lround(mIdeal));
    std::array<int, 3> sizes{};
    for (int i = 0; i < n; ++i)
        sizes[std::size_t(i)] = i < m ? wl : wu;
    return sizes;
}

// Box passes over an interleaved 8-bit raster of C channels, zero outside. The horizontal pass
// slides along each row; the vertical pass slides down all columns at once, row by row, so that
// both read memory in order.
template <int C> void boxBlur(uchar* data, int w, int h, std::ptrdiff_t stride, int r) {
    const int d = 2 * r + 1;
    // Division by d becomes a multiplication by its 32-bit fixed-point reciprocal, and adding 2^31
    // rounds to nearest. For d = 3 a full sum of 765 comes back as 255.
    const std::uint64_t inv = (std::uint64_t(1) << 32) / std::uint64_t(d);
    auto div = [inv](std::uint32_t s) {
        return uchar((std::uint64_t(s) * inv + (std::uint64_t(1) << 31)) >> 32);
    };
    // The row is overwritten while the window still has to subtract its old pixels, so the pass
    // reads from this copy.
    std::vector<uchar> line(std::size_t(w) * C);
    for (int y = 0; y < h; ++y) {
        uchar* row = data + y * stride;
        std::copy(row, row + std::ptrdiff_t(w) * C, line.begin());
        std::uint32_t s[C] = {};
        // The window for x = 0 holds pixels 0 to r; its left half falls outside and adds nothing.
        // The divisor stays d, so with r = 1 a white row starts at 510 / 3 = 170.
        for (int i = 0; i <= std::min(r, w - 1); ++i)
            for (int c = 0; c < C; ++c)
                s[c] += line[std::size_t(i * C + c)];
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < C; ++c)
                row[x * C + c] = div(s[c]);
            if (x + r + 1 < w)
                for (int c = 0; c < C; ++c)
                    s[c] += line[std::size_t((x + r + 1) * C + c)];
            if (x - r >= 0)
                for (int c = 0; c < C; ++c)
                    s[c] -= line[std::size_t((x - r) * C + c)];
        }
    }
    const std::size_t n = std::size_t(w) * C;
    std::vector<uchar> src(n * std::size_t(h));
    for (int y = 0; y < h; ++y)
        std::copy(data + y * stride, data + y * stride + std::ptrdiff_t(n),
                  src.begin() + std::ptrdiff_t(n * std::size_t(y)));
    std::vector<std::uint32_t> sums(n, 0);
    for (int y = 0; y <= std::min(r, h - 1); ++y)
        for (std::size_t i = 0; i < n; ++i)
            sums[i] += src[n * std::size_t(y) + i];
    for (int y = 0; y < h; ++y) {
        uchar* row = data + y * stride;
        for (std::size_t i = 0; i < n; ++i)
            row[i] = div(sums[i]);
        if (y + r + 1 < h) {
            const uchar* add = src.data() + n * std::size_t(y + r + 1);
            for (std::size_t i = 0; i < n; ++i)
                sums[i] += add[i];
        }
        if (y - r >= 0) {
            const uchar* sub = src.data() + n * std::size_t(y - r);
            for (std::size_t i = 0; i < n; ++i)
                sums[i] -= sub[i];
        }
    }
}

} // namespace

void blur(QImage& img, double sigma) {
    // From here sigma counts raster pixels, so a picture at ratio 2 gets twice the radius and
    // looks equally soft.
    sigma *= img.devicePixelRatio();
    if (sigma < 0.3) return;
    if (img.format() != QImage::Format_ARGB32_Premultiplied && img.format() != QImage::Format_Alpha8 &&
        img.format() != QImage::Format_Grayscale8)
        img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const bool single = img.depth() == 8;
    for (int size : boxesForGauss(sigma)) {
        const int r = (size - 1) / 2;
        if (r < 1) continue;
        if (single)
            boxBlur<1>(img.bits(), img.width(), img.height(), img.bytesPerLine(), r);
        else
            boxBlur<4>(img.bits(), img.width(), img.height(), img.bytesPerLine(), r);
    }
}

QImage blurred(const QImage& img, double sigma) {
    // The copy may share its pixels with img until blur() calls bits(), which detaches it, so the
    // source stays unchanged.
    QImage copy = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    blur(copy, sigma);
    return copy;
}

QImage alphaShadow(const QImage& img, const QColor& color, double sigma) {
    QImage alpha = img.convertToFormat(QImage::Format_Alpha8);
    blur(alpha, sigma);
    QImage out(img.size(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(img.devicePixelRatio());
    const QRgb c = color.rgba();
    const int ca = qAlpha(c);
    for (int y = 0; y < out.height(); ++y) {
        const uchar* s = alpha.constScanLine(y);
        auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // A shadow colour of alpha 120 turns full coverage into 120 and a coverage of 200 into
            // 94. Multiplying the colour by a keeps each channel at or below alpha, as the
            // premultiplied format requires.
            const int a = s[x] * ca / 255;
            d[x] = qRgba(qRed(c) * a / 255, qGreen(c) * a / 255, qBlue(c) * a / 255, a);
        }
    }
    return out;
}

QImage withShadow(const QImage& img, const QColor& color, double sigma, QPointF offset) {
    const QImage shadow = alphaShadow(img, color, sigma);
    // The new canvas takes the thread's current scale, so that should still be the scale img was
    // made with. Shadow that the offset moves past the border is cut off.
    QImage out = canvas(logicalSize(img).width(), logicalSize(img).height());
    QPainter p(&out);
    p.drawImage(offset, shadow);
    p.drawImage(0, 0, img);
    return out;
}

QImage withGlow(const QImage& img, const QColor& color, double sigma, double strength) {
    QImage glow = alphaShadow(img, QColor(color.red(), color.green(), color.blue()), sigma);
    const double ca = color.alphaF();
    for (int y = 0; y < glow.height(); ++y) {
        auto* d = reinterpret_cast<QRgb*>(glow.scanLine(y));
        for (int x = 0; x < glow.width(); ++x) {
            // At strength 1.6 with an opaque colour, a blurred alpha of 100 becomes 160, while 200
            // would reach 320 and is held at 255.
            const int a = std::min(255, int(qAlpha(d[x]) * strength * ca));
            d[x] = qRgba(color.red() * a / 255, color.green() * a / 255, color.blue() * a / 255, a);
        }
    }
    QImage out = canvas(logicalSize(img).width(), logicalSize(img).height());
    QPainter p(&out);
    p.drawImage(0, 0, glow);
    p.drawImage(0, 0, img);
    return out;
}

void inkWear(QImage& img, std::uint64_t seed, double scale, double amount) {
    if (img.format() != QImage::Format_ARGB32_Premultiplied)
        img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const Noise coarse(seed);
    const Noise fine(seed + 7);
    // Transparent pixels are skipped before a number is drawn, so the grain depends on the shape
    // of the ink as well as on the seed.
    Rng rng(seed + 11);
    for (int y = 0; y < img.height(); ++y) {
        auto* d = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (qAlpha(d[x]) == 0) continue;
            const double c = coarse.fbm(x / scale, y / scale, 3);
            const double f = fine.fbm(x / (scale * 0.18), y / (scale * 0.18), 2);
            // Thin ink in patches, a few clean holes, and a fine grain.
            double m = 0.55 + 0.45 * smoothstep(-0.2, 0.08, c + 0.12 - amount * 0.3);
            // This factor reaches 0 where f is low enough: below -0.19 at amount 1 and below -0.39
            // at amount 0, so a larger amount opens more holes.
            m *= smoothstep(-0.03, 0.06, f + 0.36 - amount * 0.2);
            m *= 0.9 + 0.1 * rng.uniform();
            const double k = clamp01(m);
            d[x] = qRgba(int(qRed(d[x]) * k), int(qGreen(d[x]) * k), int(qBlue(d[x]) * k),
                         int(qAlpha(d[x]) * k));
        }
    }
}

// Scales all four premultiplied channels together, which keeps colour at or below alpha. factor
// has to stay within 0..1, because qRgba keeps only the low 8 bits of each channel: 280 would wrap
// to 24.
void fadeAlpha(QImage& img, double factor) {
    if (img.format() != QImage::Format_ARGB32_Premultiplied)
        img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < img.height(); ++y) {
        auto* d = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            d[x] = qRgba(int(qRed(d[x]) * factor), int(qGreen(d[x]) * factor), int(qBlue(d[x]) * factor),
                         int(qAlpha(d[x]) * factor));
    }
}

QFont font(const QString& family, double pixelSize, int weight, bool italic, double letterSpacing) {
    QFont f(family);
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setWeight(QFont::Weight(weight));
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferAntialias));
    f.setKerning(true);
    if (letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

QPainterPath textPath(const QString& text, const QFont& f) {
    QPainterPath path;
    path.addText(0, 0, f, text);
    return path;
}

QPainterPath textInBox(const QString& text, const QFont& f, const QRectF& box) {
    const QPainterPath path = textPath(text, f);
    const QRectF b = path.boundingRect();
    const double s = std::min(box.width() / b.width(), box.height() / b.height());
    // Transform calls reach the points in reverse order: the ink centre moves to the origin, is
    // scaled, then moves to the box centre. Ink of 200 x 50 in a 100 x 100 box scales by 0.5.
    // Blank text has no bounds to scale, so text needs visible ink.
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.scale(s, s);
    t.translate(-b.center().x(), -b.center().y());
    return t.map(path);
}

QPainterPath textCentered(const QString& text, const QFont& f, QPointF c) {
    const QPainterPath path = textPath(text, f);
    const QRectF b = path.boundingRect();
    return path.translated(c - b.center());
}

QPainterPath textOnCircle(const QString& text, const QFont& f, QPointF c, double r, double centerDeg,
                          bool bottom) {
    const QFontMetricsF fm(f);
    std::vector<double> adv;
    double total = 0;
    for (const QChar ch : text) {
        adv.push_back(fm.horizontalAdvance(ch) + f.letterSpacing());
        total += adv.back();
    }
    total -= f.letterSpacing();
    const double spanDeg = total / r * 180.0 / M_PI;
    QPainterPath out;
    double before = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const double a = adv[std::size_t(i)];
        const double mid = (before + (a - f.letterSpacing()) / 2) / r * 180.0 / M_PI;
        // Angles grow clockwise, so top text runs with them and bottom text against them; both
        // then read from left to right. With r = 100 a text 157 long spans 90 degrees, 45 on
        // either side of centerDeg.
        const double theta = bottom ? centerDeg + spanDeg / 2 - mid : centerDeg - spanDeg / 2 + mid;
        const double rad = theta * M_PI / 180.0;
        QPainterPath glyph = textPath(QString(text[i]), f);
        // Centres the glyph on the origin, so that the rotation below turns it about the middle of
        // its baseline.
        glyph.translate(-(a - f.letterSpacing()) / 2, 0);
        QTransform t;
        t.translate(c.x() + r * std::sin(rad), c.y() - r * std::cos(rad));
        t.rotate(bottom ? theta - 180 : theta);
        out.addPath(t.map(glyph));
        before += a;
    }
    return out;
}

QPainterPath starPath(QPointF c, double outer, double inner, int points, double rotationDeg) {
    QPolygonF poly;
    for (int i = 0; i < points * 2; ++i) {
        // Outer and inner corners alternate every 180 / points degrees, 36 for five points. The
        // -90 puts the first outer corner at the top.
        const double a = (rotationDeg - 90 + i * 180.0 / points) * M_PI / 180.0;
        const double r = (i % 2 == 0) ? outer : inner;
        poly << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    return path;
}

QPainterPath heartPath(const QRectF& box) {
    auto P = [&](double x, double y) {
        return QPointF(box.left() + x * box.width(), box.top() + y * box.height());
    };
    QPainterPath path;
    path.moveTo(P(0.5, 0.22));
    path.cubicTo(P(0.43, 0.04), P(0.28, 0.0), P(0.2, 0.0));
    path.cubicTo(P(0.06, 0.0), P(0.0, 0.14), P(0.0, 0.3));
    path.cubicTo(P(0.0, 0.56), P(0.3, 0.74), P(0.5, 1.0));
    path.cubicTo(P(0.7, 0.74), P(1.0, 0.56), P(1.0, 0.3));
    path.cubicTo(P(1.0, 0.14), P(0.94, 0.0), P(0.8, 0.0));
    path.cubicTo(P(0.72, 0.0), P(0.57, 0.04), P(0.5, 0.22));
    path.closeSubpath();
    return path;
}

QPainterPath rosettePath(QPointF c, double r, double amplitude, int waves) {
    QPolygonF poly;
    const int n = 720;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        const double rr = r + amplitude * std::cos(waves * a);
        poly << QPointF(c.x() + rr * std::sin(a), c.y() - rr * std::cos(a));
    }
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    return path;
}

QPainterPath pawPath(QPointF c, double r) {
    QPainterPath paw;
    // Winding fill keeps any overlap of pad and toes solid; the default odd-even rule would turn
    // it into a hole.
    paw.setFillRule(Qt::WindingFill);
    // Main pad: a rounded, slightly three-lobed blob.
    QPainterPath pad;
    const QPointF pc(c.x(), c.y() + 0.38 * r);
    pad.moveTo(pc.x(), pc.y() - 0.46 * r);
    pad.cubicTo(pc.x() + 0.36 * r, pc.y() - 0.46 * r, pc.x() + 0.62 * r, pc.y() + 0.05 * r, pc.x() + 0.58 * r,
                pc.y() + 0.32 * r);
    pad.cubicTo(pc.x() + 0.54 * r, pc.y() + 0.58 * r, pc.x() + 0.26 * r, pc.y() + 0.56 * r, pc.x(),
                pc.y() + 0.46 * r);
    pad.cubicTo(pc.x() - 0.26 * r, pc.y() + 0.56 * r, pc.x() - 0.54 * r, pc.y() + 0.58 * r, pc.x() - 0.58 * r,
                pc.y() + 0.32 * r);
    pad.cubicTo(pc.x() - 0.62 * r, pc.y() + 0.05 * r, pc.x() - 0.36 * r, pc.y() - 0.46 * r, pc.x(),
                pc.y() - 0.46 * r);
    pad.closeSubpath();
    paw.addPath(pad);
    const double angles[4] = {-58, -20, 20, 58};
    const double dist[4] = {0.78, 0.92, 0.92, 0.78};
    for (int i = 0; i < 4; ++i) {
        const double a = angles[i] * M_PI / 180.0;
        const QPointF tc(c.x() + dist[i] * r * std::sin(a), c.y() + 0.28 * r - dist[i] * r * std::cos(a));
        QPainterPath toe;
        toe.addEllipse(QPointF(0, 0), 0.2 * r, 0.27 * r);
        QTransform t;
        t.translate(tc.x(), tc.y());
        t.rotate(angles[i] * 0.8);
        paw.addPath(t.map(toe));
    }
    return paw;
}

void checker(QPainter& p, const QRect& r, int cell) {
    p.save();
    // Cells at the right and bottom may overhang r, so the clip trims them; save and restore keep
    // that clip from reaching the caller's later drawing.
    p.setClipRect(r);
    p.fillRect(r, QColor(204, 204, 204));
    for (int y = r.top(); y < r.bottom(); y += cell)
        for (int x = r.left(); x < r.right(); x += cell)
            if (((x - r.left()) / cell + (y - r.top()) / cell) % 2 == 0)
                p.fillRect(QRect(x, y, cell, cell), QColor(240, 240, 240));
    p.restore();
}

} // namespace assetgen
