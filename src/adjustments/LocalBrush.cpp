/*
 * Paints a mask over a photo and mixes two pictures through it. In Mosaic mode paint brings out
 * pixelation, computed pixel by pixel; in the other modes the effect covers the whole picture and
 * paint brings the photo back. A stroke runs press, moveTo, release, and release files the mask
 * for undo. Changed brush settings reach the stamp through updateStamp. Views, single pixels and
 * the plain composite all go through compositeRow.
 */
#include "adjustments/LocalBrush.h"

#include "adjustments/PhotoEffects.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace pellucor {
namespace {

// Normal blending of top over base at alpha a, every channel alike.
inline quint32 blend(quint32 base, quint32 top, quint32 a) {
    if (a == 0) return base;
    if (a == 255) return top;
    const quint32 keep = 255 - a;
    quint32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const quint32 t = top >> shift & 0xFF, b = base >> shift & 0xFF;
        // The 127 rounds to the nearest value: t = 200, b = 100, a = 128 gives (25600 + 12700 +
        // 127) / 255 = 150.
        out |= ((t * a + b * keep + 127) / 255) << shift;
    }
    return out;
}

QImage blankMask(QSize size) {
    QImage m(size, QImage::Format_Grayscale8);
    // A new QImage holds undefined bytes, so the mask has to be cleared.
    m.fill(0);
    return m;
}

} // namespace

LocalBrush::LocalBrush(BrushSettings& settings) : m_settings(settings) {}

void LocalBrush::open(BrushMode mode, const QImage& photo) {
    m_mode = mode;
    // One fixed format lets the row loops read each pixel as a quint32.
    m_photo = photo.format() == QImage::Format_ARGB32 ? photo : photo.convertToFormat(QImage::Format_ARGB32);
    // The old effect belongs to the previous photo. Until setEffect supplies a new one,
    // compositeRow uses the photo itself as the base.
    m_effect = QImage();
    blankPaint();
    updateStamp();
}

void LocalBrush::blankPaint() {
    m_alpha = blankMask(m_photo.size());
    // Stays null outside Mosaic mode; stampAt tests for that before it records cell sizes.
    m_cells = m_mode == BrushMode::Mosaic ? blankMask(m_photo.size()) : QImage();
    // The copies share the blank masks until a stroke is kept in one of them.
    m_undo[0] = m_undo[1] = {m_alpha, m_cells};
    m_toggle = 0;
    m_painting = false;
}

// Works from its arguments alone and touches no member; the result takes hold through setEffect.
// Mosaic gets a null image because compositeRow derives its pixels directly from the photo.
QImage LocalBrush::buildEffect(BrushMode mode, const QImage& photo, int power) {
    if (mode == BrushMode::Mosaic || photo.isNull()) return QImage();
    QImage rgb = photo.convertToFormat(QImage::Format_RGB888);
    if (mode == BrushMode::Blur)
        gaussianBlur(rgb, power);
    else
        grayscale(rgb);
    QImage effect = rgb.convertToFormat(QImage::Format_ARGB32);
    // The effect keeps the photo's own alpha.
    if (photo.hasAlphaChannel())
        for (int y = 0; y < effect.height(); ++y) {
            auto* e = reinterpret_cast<quint32*>(effect.scanLine(y));
            // Read as 32-bit pixels, so a photo with alpha has to arrive as Format_ARGB32.
            const auto* p = reinterpret_cast<const quint32*>(photo.constScanLine(y));
            for (int x = 0, w = effect.width(); x < w; ++x)
                e[x] = (e[x] & 0xFFFFFFu) | (p[x] & 0xFF000000u);
        }
    return effect;
}

void LocalBrush::setEffect(QImage effect) {
    // The effect is indexed with the photo's coordinates, so one of another size or format is
    // ignored and the present one stays.
    if (effect.size() == m_photo.size() && effect.format() == QImage::Format_ARGB32)
        m_effect = std::move(effect);
}

void LocalBrush::updateStamp() {
    m_stamp = brushStamp(m_settings.size, m_settings.stops());
}

QPoint LocalBrush::clamp(QPoint p) const {
    // The upper bounds are the width and height themselves, one past the last pixel; stampAt clips
    // the square, so such a centre is allowed.
    return {std::clamp(p.x(), 0, m_photo.width()), std::clamp(p.y(), 0, m_photo.height())};
}

QRect LocalBrush::stampAt(QPoint p) {
    const int size = m_stamp.isNull() ? 0 : m_stamp.width();
    if (size <= 0) return {};
    // An odd size is centred: size 5 at x = 10 covers 8 to 12. An even size leans to the left and
    // top: size 4 covers 8 to 11.
    const QRect square(p.x() - size / 2, p.y() - size / 2, size, size);
    const QRect clipped = square.intersected(QRect(QPoint(0, 0), m_photo.size()));
    if (clipped.isEmpty()) return {};
    const bool eraser = m_settings.eraser;
    // Kept within 1 to 255 to fit the one byte per pixel of m_cells.
    const uchar cell = static_cast<uchar>(std::clamp(m_settings.power, 1, 255));
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        // Shifted by the square's left edge so that s and a share the photo's x: with the square
        // at -2, x = 0 reads stamp byte 2.
        const uchar* s = m_stamp.constScanLine(y - square.y()) - square.x();
        uchar* a = m_alpha.scanLine(y);
        // Minimum and maximum instead of sums, so the overlapping stamps of a stroke do not build
        // up: 100 painted over 180 leaves 180.
        if (eraser)
            for (int x = clipped.left(); x <= clipped.right(); ++x)
                a[x] = std::min(a[x], s[x]);
        else
            for (int x = clipped.left(); x <= clipped.right(); ++x)
                a[x] = std::max(a[x], s[x]);
        // The square takes the colours of this moment: for the mosaic, this cell size.
        if (!m_cells.isNull()) std::fill_n(m_cells.scanLine(y) + clipped.left(), clipped.width(), cell);
    }
    return clipped;
}

QRect LocalBrush::press(QPoint p) {
    m_painting = true;
    m_last = clamp(p);
    return stampAt(m_last);
}

QRect LocalBrush::moveTo(QPoint p) {
    if (!m_painting) return {};
    const QPoint to = clamp(p);
    const int dx = to.x() - m_last.x(), dy = to.y() - m_last.y();
    const int n = std::max(std::abs(dx), std::abs(dy));
    QRect changed;
    // One stamp per pixel of the longer axis, from the old point up to but not including the new
    // one, which is stamped when the next move starts there. A move of (4, 2) stamps offsets
    // (0,0), (1,0), (2,1) and (3,2), as halves round to even by default. Without movement n is 0
    // and nothing is divided.
    for (int i = 0; i < n; ++i) {
        const QPoint at(m_last.x() + static_cast<int>(std::nearbyint(double(dx) * i / n)),
                        m_last.y() + static_cast<int>(std::nearbyint(double(dy) * i / n)));
        changed |= stampAt(at);
    }
    m_last = to;
    return changed;
}

void LocalBrush::release() {
    if (!m_painting) return;
    m_painting = false;
    // Two slots take turns: the one left behind keeps the state before this stroke, the other
    // receives the state after it.
    m_toggle ^= 1;
    // Shared: the next stamp gives the paint its own copy.
    m_undo[m_toggle] = {m_alpha, m_cells};
}

void LocalBrush::undo() {
    // Flips between the two slots, so a second call brings the stroke back. After an undo, the
    // next release overwrites the undone stroke.
    m_toggle ^= 1;
    m_alpha = m_undo[m_toggle].alpha;
    m_cells = m_undo[m_toggle].cells;
}

void LocalBrush::reset() {
    // Also blanks both undo slots, so a reset cannot be undone; the effect and the stamp stay.
    blankPaint();
}

int LocalBrush::mosaicSource(int x, int n, int cell) {
    // Finds the pixel whose colour fills the block around x, as if the side were shrunk to m
    // pixels and enlarged again. With n = 10 and cell = 4, m is 2: x from 0 to 4 reads pixel 2, x
    // from 5 to 9 reads pixel 7. The 64-bit type keeps the products from overflowing, and a cell
    // of 0 counts as 1.
    const qint64 m = std::max(1, n / std::max(1, cell)); // pixels of the reduced side
    const qint64 i = std::min<qint64>(m - 1, (2 * qint64(x) + 1) * m / (2 * qint64(n)));
    return static_cast<int>(std::min<qint64>(n - 1, (2 * i + 1) * n / (2 * m)));
}

void LocalBrush::compositeRow(int y, const int* columns, int count, quint32* out) const {
    const auto* photo = reinterpret_cast<const quint32*>(m_photo.constScanLine(y));
    const uchar* alpha = m_alpha.constScanLine(y);
    if (m_mode == BrushMode::Mosaic) {
        const uchar* cells = m_cells.constScanLine(y);
        const int W = m_photo.width(), H = m_photo.height();
        for (int i = 0; i < count; ++i) {
            // Without a column list, i is the photo's x; a negative column lies outside the photo
            // and becomes transparent.
            const int x = columns ? columns[i] : i;
            if (x < 0) {
                out[i] = 0;
                continue;
            }
            const quint32 a = alpha[x];
            if (a == 0) {
                out[i] = photo[x];
                continue;
            }
            // The colour the pixelation of this pixel's cell size puts here.
            const int cell = cells[x];
            const auto* source =
                reinterpret_cast<const quint32*>(m_photo.constScanLine(mosaicSource(y, H, cell)));
            out[i] = blend(photo[x], source[mosaicSource(x, W, cell)], a);
        }
        return;
    }
    const auto* base =
        m_effect.isNull() ? photo : reinterpret_cast<const quint32*>(m_effect.constScanLine(y));
    for (int i = 0; i < count; ++i) {
        const int x = columns ? columns[i] : i;
        // The reverse of Mosaic: alpha 0 shows the effect and alpha 255 the photo.
        out[i] = x < 0 ? 0u : blend(base[x], photo[x], alpha[x]);
    }
}

QRgb LocalBrush::pixelAt(int x, int y) const {
    quint32 out = 0;
    compositeRow(y, &x, 1, &out);
    return out;
}

QImage LocalBrush::composite() const {
    QImage out(m_photo.size(), QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        compositeRow(y, nullptr, out.width(), reinterpret_cast<quint32*>(out.scanLine(y)));
    return out;
}

QImage LocalBrush::takeComposite() {
    if (m_mode == BrushMode::Mosaic || m_effect.isNull()) return composite();
    // Mixes inside the effect's own pixels to spare another full-size picture. Afterwards m_effect
    // is null, so a later composite shows the plain photo until setEffect is called again.
    QImage out = std::move(m_effect);
    m_effect = QImage();
    for (int y = 0; y < out.height(); ++y) {
        auto* o = reinterpret_cast<quint32*>(out.scanLine(y));
        const auto* p = reinterpret_cast<const quint32*>(m_photo.constScanLine(y));
        const uchar* a = m_alpha.constScanLine(y);
        for (int x = 0, w = out.width(); x < w; ++x)
            o[x] = blend(o[x], p[x], a[x]);
    }
    return out;
}

void LocalBrush::renderView(QImage& target, const QRect& canvasRect, double scale) const {
    if (target.size() != canvasRect.size() || target.format() != QImage::Format_ARGB32)
        target = QImage(canvasRect.size(), QImage::Format_ARGB32);
    const int W = m_photo.width(), H = m_photo.height();
    std::vector<int> columns(size_t(std::max(0, canvasRect.width())));
    for (int i = 0; i < canvasRect.width(); ++i) {
        // Samples at the centre of the canvas pixel: at scale 0.5, canvas x = 3 reads photo x = 7.
        // floor keeps positions just left of the photo at -1, where a plain cast would give 0. The
        // scale must be above zero.
        const int x = static_cast<int>(std::floor((canvasRect.x() + i + 0.5) / scale));
        columns[size_t(i)] = x >= 0 && x < W ? x : -1;
    }
    for (int j = 0; j < canvasRect.height(); ++j) {
        auto* out = reinterpret_cast<quint32*>(target.scanLine(j));
        const int y = static_cast<int>(std::floor((canvasRect.y() + j + 0.5) / scale));
        if (y < 0 || y >= H)
            std::fill_n(out, canvasRect.width(), 0u);
        else
            compositeRow(y, columns.data(), canvasRect.width(), out);
    }
}

int LocalBrush::zoomIn(int z) {
    // From 10 the step goes to 25, back onto the multiples of 25 that zoomOut leaves when it stops
    // at 10.
    return z > 24 ? z + 25 : 25;
}

int LocalBrush::zoomOut(int z) {
    return std::max(10, z - 25);
}

int LocalBrush::fitZoom(QSize view, QSize picture) {
    if (picture.isEmpty() || view.isEmpty()) return 100;
    // Fits the width first and turns to the height if that overflows. A 1000 × 1000 picture in an
    // 800 × 600 view gets 80, is then 800 high, and ends at 60. Truncation keeps the picture from
    // exceeding the view, except where the minimum of 1 applies.
    int z = static_cast<int>(double(view.width()) / picture.width() * 100);
    if (double(picture.height()) * z / 100 > view.height())
        z = static_cast<int>(double(view.height()) / picture.height() * 100);
    return std::max(1, z);
}

QString LocalBrush::scratchName(const QString& tempFolder, const QString& photoPath) {
    const QFileInfo info(photoPath);
    const QString folder = tempFolder.endsWith(QLatin1Char('/')) ? tempFolder : tempFolder + QLatin1Char('/');
    const QString base = info.completeBaseName();
    const QString ext = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString name = folder + base + ext;
    // Counts up until a name is free: "a.jpg", then "a_(new_1).jpg". The file is not created here,
    // so the name is not reserved.
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = folder + base + QStringLiteral("_(new_%1)").arg(n) + ext;
    return name;
}

} // namespace pellucor
