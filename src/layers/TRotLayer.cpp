#include "layers/TRotLayer.h"

#include "layers/PhotoView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <thread>
#include <utility>
#include <vector>

namespace pellucor {

namespace {
// From this many pixels up a raster is reduced on two threads.
constexpr qint64 kTwoThreadPixels = 4'000'000;
} // namespace

TRotLayer::TRotLayer(PhotoView* view) : m_view(view) {
    if (m_view) m_view->attach(this);
}

TRotLayer::~TRotLayer() {
    if (m_view) m_view->detach(this);
}

void TRotLayer::SetBitmapSize(int w, int h) {
    // No raster can be larger than the largest photo; beyond that only damaged sizes come here.
    if (w <= 0 || h <= 0 || qint64(w) * h > kMaxRasterPixels) {
        Bitmap = QImage();
        return;
    }
    Bitmap = QImage(w, h, QImage::Format_ARGB32);
    if (Bitmap.isNull()) {
        // Out of memory: the rendering that asked for it must fail, never go on without the layer.
        if (m_view) m_view->noteAllocationFailure(QSize(w, h));
        return;
    }
    Bitmap.fill(0);
}

QRect TRotLayer::coveredPixels() const {
    if (Bitmap.isNull()) return {};
    const QRectF b = photoBounds();
    // Damaged placements may be far off or not numbers: then the whole view is repainted.
    constexpr double kFar = 1 << 28;
    if (!(std::abs(b.left()) < kFar && std::abs(b.top()) < kFar && std::abs(b.right()) < kFar &&
          std::abs(b.bottom()) < kFar))
        return {};
    // One pixel more on each side for the bilinear footprint and antialiased edges.
    return b.toAlignedRect().adjusted(-1, -1, 1, 1);
}

void TRotLayer::Changed() {
    if (!m_view) return;
    const QRect now = coveredPixels();
    const QRect before = std::exchange(m_shownBounds, now);
    if (now.isEmpty() && before.isEmpty() && Bitmap.isNull()) {
        m_view->Changed(QRect(0, 0, 1, 1));
        return;
    }
    if (now.isEmpty() && !Bitmap.isNull())
        m_view->Changed(); // bounds unknown
    else
        m_view->Changed(before | now);
}

QPointF TRotLayer::rasterToPhoto(QPointF raster) const {
    const double theta = Angle * std::numbers::pi / 180.0;
    const double c = std::cos(theta), s = std::sin(theta);
    const double u = raster.x() - BitmapCenter.X, v = raster.y() - BitmapCenter.Y;
    return {u * c + v * s + Position.X, -u * s + v * c + Position.Y};
}

QPointF TRotLayer::photoToRaster(QPointF photo) const {
    const double theta = Angle * std::numbers::pi / 180.0;
    const double c = std::cos(theta), s = std::sin(theta);
    const double x = photo.x() - Position.X, y = photo.y() - Position.Y;
    return {x * c - y * s + BitmapCenter.X, x * s + y * c + BitmapCenter.Y};
}

QRectF TRotLayer::photoBounds() const {
    if (Bitmap.isNull()) return {};
    const double w = Bitmap.width(), h = Bitmap.height();
    const QPointF corners[4] = {rasterToPhoto({0, 0}), rasterToPhoto({w, 0}), rasterToPhoto({w, h}),
                                rasterToPhoto({0, h})};
    double l = corners[0].x(), r = l, t = corners[0].y(), b = t;
    for (const QPointF& p : corners) {
        l = std::min(l, p.x());
        r = std::max(r, p.x());
        t = std::min(t, p.y());
        b = std::max(b, p.y());
    }
    return QRectF(QPointF(l, t), QPointF(r, b));
}

bool TRotLayer::containsPhotoPoint(QPointF photo) const {
    if (Bitmap.isNull()) return false;
    const QPointF r = photoToRaster(photo);
    return r.x() >= 0 && r.y() >= 0 && r.x() < Bitmap.width() && r.y() < Bitmap.height();
}

const QImage& TRotLayer::reducedBitmap(int factor) const {
    if (Bitmap.isNull() || factor < 2) return Bitmap;
    if (m_reducedFactor == factor && m_reducedKey == Bitmap.cacheKey() && !m_reduced.isNull())
        return m_reduced;
    const int w = Bitmap.width(), h = Bitmap.height();
    const int rw = (w + factor - 1) / factor, rh = (h + factor - 1) / factor;
    QImage reduced(rw, rh, QImage::Format_ARGB32);
    if (reduced.isNull()) return Bitmap;
    int shift = 0;
    while ((1 << shift) < factor)
        ++shift;
    const std::uint32_t area = static_cast<std::uint32_t>(factor) * static_cast<std::uint32_t>(factor);
    // Per reduced pixel: Σa, Σa·r, Σa·g, Σa·b over its block (at most 64² · 255² < 2^32), each
    // block's row summed in registers before it is added.
    uchar* const bits = reduced.bits(); // rows written from two threads: no detaching scanLine()
    const qsizetype bytesPerLine = reduced.bytesPerLine();
    auto reduceRows = [&](int firstRow, int endRow) {
        std::vector<std::uint32_t> sums(static_cast<size_t>(rw) * 4);
        for (int ry = firstRow; ry < endRow; ++ry) {
            std::fill(sums.begin(), sums.end(), 0u);
            for (int y = ry * factor; y < std::min(h, (ry + 1) * factor); ++y) {
                const auto* px = reinterpret_cast<const quint32*>(Bitmap.constScanLine(y));
                std::uint32_t* s = sums.data();
                for (int rx = 0; rx < rw; ++rx, s += 4) {
                    const int x0 = rx << shift, x1 = std::min(w, x0 + factor);
                    std::uint32_t a = 0, r = 0, g = 0, b = 0;
                    for (int x = x0; x < x1; ++x) {
                        const quint32 p = px[x];
                        const std::uint32_t pa = p >> 24;
                        a += pa;
                        r += pa * ((p >> 16) & 0xFF);
                        g += pa * ((p >> 8) & 0xFF);
                        b += pa * (p & 0xFF);
                    }
                    s[0] += a;
                    s[1] += r;
                    s[2] += g;
                    s[3] += b;
                }
            }
            auto* out = reinterpret_cast<quint32*>(bits + ry * bytesPerLine);
            for (int rx = 0; rx < rw; ++rx) {
                const std::uint32_t* s = &sums[static_cast<size_t>(rx) * 4];
                if (s[0] == 0) {
                    out[rx] = 0;
                    continue;
                }
                const std::uint32_t alpha = (s[0] + area / 2) / area;
                const std::uint32_t half = s[0] / 2;
                out[rx] = alpha << 24 | ((s[1] + half) / s[0]) << 16 | ((s[2] + half) / s[0]) << 8 |
                          ((s[3] + half) / s[0]);
            }
        }
    };
    // A large raster (a tiling canvas: 25 MP on a 12 MP photo) is reduced on two threads, so a
    // knob step that changes it repaints in time.
    if (qint64(w) * h >= kTwoThreadPixels && rh >= 2) {
        std::thread other(reduceRows, rh / 2, rh);
        reduceRows(0, rh / 2);
        other.join();
    } else
        reduceRows(0, rh);
    m_reduced = std::move(reduced);
    m_reducedKey = Bitmap.cacheKey();
    m_reducedFactor = factor;
    return m_reduced;
}

} // namespace pellucor
