#include "layers/TRotLayer.h"

#include "layers/PhotoView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pellucor {

TRotLayer::TRotLayer(PhotoView* view) : m_view(view) {
    if (m_view)
        m_view->attach(this);
}

TRotLayer::~TRotLayer() {
    if (m_view)
        m_view->detach(this);
}

void TRotLayer::SetBitmapSize(int w, int h) {
    if (w <= 0 || h <= 0) {
        Bitmap = QImage();
        return;
    }
    Bitmap = QImage(w, h, QImage::Format_ARGB32);
    Bitmap.fill(0);
}

void TRotLayer::Changed() {
    if (m_view)
        m_view->Changed();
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
    if (Bitmap.isNull())
        return {};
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
    if (Bitmap.isNull())
        return false;
    const QPointF r = photoToRaster(photo);
    return r.x() >= 0 && r.y() >= 0 && r.x() < Bitmap.width() && r.y() < Bitmap.height();
}

} // namespace pellucor
