/*
 * Keeps one photo under a bottom-to-top stack of layers, routes pointer events to them and paints
 * the result. Photo, stacking and removal changes end in Changed, which calls onChanged at once or
 * collects the area until EndUpdate. Pointer events find their layer through layerAt unless a
 * press has captured one. Zoomed and client renderings meet in renderZoomedAt, which caches
 * everything below the top layer.
 */
#include "layers/PhotoView.h"

#include "layers/Compositor.h"
#include "layers/TLayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace pellucor {

// The view does not own its layers; clearing their back pointers keeps a layer that outlives the
// view from holding a dangling one.
PhotoView::~PhotoView() {
    for (TRotLayer* layer : m_layers)
        layer->m_view = nullptr;
}

void PhotoView::setPhoto(QImage photo) {
    if (!photo.isNull() && photo.format() != QImage::Format_ARGB32)
        photo = photo.convertToFormat(QImage::Format_ARGB32);
    m_photo = std::move(photo);
    Changed();
}

void PhotoView::BeginUpdate() {
    ++m_updateCount;
}

void PhotoView::EndUpdate() {
    // Only the outermost EndUpdate reports, and a surplus call leaves the count at 0. Flag and
    // area are reset before the callback, so changes made inside it start afresh.
    if (m_updateCount > 0 && --m_updateCount == 0 && m_changedWhileUpdating) {
        m_changedWhileUpdating = false;
        const QRect dirty = std::exchange(m_dirty, QRect());
        if (onChanged) onChanged(dirty);
    }
}

void PhotoView::Changed() {
    // A change of the photo or of the zoom: everything, and at least one pixel so the rectangle
    // is never empty.
    Changed(QRect(QPoint(0, 0), photoSize().expandedTo(QSize(1, 1))));
}

void PhotoView::Changed(const QRect& photoRect) {
    if (m_updateCount > 0) {
        m_changedWhileUpdating = true;
        // The union is one bounding rectangle: 10 × 10 areas at (0, 0) and (20, 20) are reported
        // as 30 × 30 at (0, 0).
        m_dirty |= photoRect;
        return;
    }
    if (onChanged) onChanged(photoRect);
}

LayerCursor PhotoView::cursorAt(int x, int y) const {
    if (m_captured) return m_captured->Father ? m_captured->Father->cursorAt(x, y) : m_captured->Cursor;
    const TRotLayer* under = layerAt(x, y);
    if (!under) return LayerCursor::Arrow;
    return under->Father ? under->Father->cursorAt(x, y) : under->Cursor;
}

void PhotoView::attach(TRotLayer* layer) {
    m_layers.push_back(layer);
}

void PhotoView::detach(TRotLayer* layer) {
    std::erase(m_layers, layer);
    // A removed layer must not stay captured, or the next move would go through a stale pointer.
    if (m_captured == layer) m_captured = nullptr;
    if (layer->m_shownBounds.isEmpty())
        Changed();
    else
        Changed(layer->m_shownBounds);
}

void PhotoView::BringToFront(TRotLayer* layer) {
    auto it = std::find(m_layers.begin(), m_layers.end(), layer);
    if (it == m_layers.end()) return;
    // The others keep their order: [A, B, C, D] with B brought to the front becomes [A, C, D, B].
    std::rotate(it, it + 1, m_layers.end());
    Changed();
}

void PhotoView::SendToBack(TRotLayer* layer) {
    auto it = std::find(m_layers.begin(), m_layers.end(), layer);
    if (it == m_layers.end()) return;
    std::rotate(m_layers.begin(), it, it + 1);
    Changed();
}

QPointF PhotoView::clientToPhoto(QPointF client) const {
    // Scale must not be 0. With Scale 2 and OffsetHorz 10, client x 30 is photo x 10, and
    // photoToClient gives 30 again.
    return {(client.x() - OffsetHorz) / Scale, (client.y() - OffsetVert) / Scale};
}

QPointF PhotoView::photoToClient(QPointF photo) const {
    return {photo.x() * Scale + OffsetHorz, photo.y() * Scale + OffsetVert};
}

TRotLayer* PhotoView::layerAt(int x, int y) const {
    // Tests the centre of the client pixel, and walks the list from its end because the last layer
    // is painted on top.
    const QPointF p = clientToPhoto(QPointF(x + 0.5, y + 0.5));
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it) {
        if ((*it)->MouseEvents && (*it)->containsPhotoPoint(p)) return *it;
    }
    return nullptr;
}

void PhotoView::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    TRotLayer* layer = m_captured ? m_captured : layerAt(x, y);
    m_captured = layer;
    if (layer && layer->OnMouseDown) layer->OnMouseDown(layer, button, shift, x, y);
    if (onMouseDown) onMouseDown(button, shift, x, y, layer);
}

void PhotoView::MouseMove(Qt::KeyboardModifiers shift, int x, int y) {
    TRotLayer* layer = m_captured ? m_captured : layerAt(x, y);
    if (layer && layer->OnMouseMove) layer->OnMouseMove(layer, Qt::NoButton, shift, x, y);
    if (onMouseMove) onMouseMove(Qt::NoButton, shift, x, y, layer);
}

void PhotoView::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    TRotLayer* layer = m_captured ? m_captured : layerAt(x, y);
    // Releasing any button ends the capture, even with another still down. It is cleared before
    // the handlers run, so cursorAt called from them looks under the pointer again.
    m_captured = nullptr;
    if (layer && layer->OnMouseUp) layer->OnMouseUp(layer, button, shift, x, y);
    if (onMouseUp) onMouseUp(button, shift, x, y, layer);
}

QImage PhotoView::renderOutput() const {
    QImage out;
    renderOutput(out);
    return out;
}

void PhotoView::renderOutput(QImage& out) const {
    if (m_photo.isNull()) {
        out = QImage();
        return;
    }
    // A shared image would be copied by the first scanLine call, losing the saving, hence the
    // isDetached test.
    if (out.size() == m_photo.size() && out.format() == QImage::Format_ARGB32 && out.isDetached()) {
        const qsizetype rowBytes = static_cast<qsizetype>(m_photo.width()) * 4;
        for (int y = 0; y < m_photo.height(); ++y)
            std::memcpy(out.scanLine(y), m_photo.constScanLine(y), static_cast<size_t>(rowBytes));
    } else {
        out = m_photo.copy();
    }
    for (const TRotLayer* layer : m_layers)
        compositeLayer(out, out.rect(), QPointF(0, 0), 1.0, *layer);
}

PhotoView::BackgroundKey PhotoView::backgroundKey(const QRect& canvasRect, double scale) const {
    BackgroundKey key;
    key.canvas = canvasRect;
    key.scale = scale;
    key.photoKey = m_photo.cacheKey();
    // The top layer is left out, so moving it keeps the key equal. Comparing i + 1 avoids size() -
    // 1, which would wrap around for an empty stack.
    for (size_t i = 0; i + 1 < m_layers.size(); ++i) {
        const TRotLayer* l = m_layers[i];
        key.layers.push_back({l, l->Bitmap.cacheKey(), l->Position.X, l->Position.Y, l->BitmapCenter.X,
                              l->BitmapCenter.Y, l->Angle, l->MasterAlpha, l->Combine});
    }
    return key;
}

void PhotoView::renderZoomed(QImage& target, const QRect& canvasRect) const {
    renderZoomedAt(target, canvasRect, Scale);
}

void PhotoView::renderZoomedAt(QImage& target, const QRect& canvasRect, double scale) const {
    if (target.size() != canvasRect.size() || target.format() != QImage::Format_ARGB32)
        target = QImage(canvasRect.size(), QImage::Format_ARGB32);
    if (target.isNull()) return;
    const QPointF origin(canvasRect.x(), canvasRect.y());
    // Zoomed out, layers are sampled from a reduced raster: no aliasing, and a few cache lines
    // per pixel instead of a stride through the whole raster.
    int reduction = 1;
    // Doubles while scale × reduction stays at most 1, up to 64: scale 0.2 gives 4, since 0.8 fits
    // and 1.6 does not.
    while (reduction < 64 && scale * reduction * 2 <= 1.0)
        reduction *= 2;

    BackgroundKey key = backgroundKey(canvasRect, scale);
    QRect shown;
    if (key == m_backgroundKey && m_background.size() == target.size()) {
        std::memcpy(target.bits(), m_background.constBits(), static_cast<size_t>(target.sizeInBytes()));
        shown = m_backgroundShown;
    } else {
        shown = paintPhotoNearest(target, m_photo, origin, scale);
        for (size_t i = 0; i + 1 < m_layers.size() && !shown.isEmpty(); ++i)
            compositeLayer(target, shown, origin, scale, *m_layers[i], reduction);
        // Saved as a deep copy before the top layer is painted, so that layer never gets into the
        // cached background.
        m_background = target.copy();
        m_backgroundKey = std::move(key);
        m_backgroundShown = shown;
    }
    if (!m_layers.empty() && !shown.isEmpty())
        compositeLayer(target, shown, origin, scale, *m_layers.back(), reduction);
}

void PhotoView::renderClient(QImage& target) const {
    // The canvas starts at the negated offset: OffsetHorz 20 starts it at -20, so the photo's left
    // edge lands in target column 20.
    renderZoomed(target, QRect(QPoint(static_cast<int>(std::lround(-OffsetHorz)),
                                      static_cast<int>(std::lround(-OffsetVert))),
                               ClientSize));
}

void PhotoView::renderClient(QImage& target, double devicePixelRatio) const {
    // The negated test also catches a NaN ratio, which is then treated as 1.
    if (!(devicePixelRatio > 0) || devicePixelRatio == 1.0) {
        renderClient(target);
        target.setDevicePixelRatio(1.0);
        return;
    }
    const QSize device(static_cast<int>(std::ceil(ClientSize.width() * devicePixelRatio)),
                       static_cast<int>(std::ceil(ClientSize.height() * devicePixelRatio)));
    target.setDevicePixelRatio(1.0);
    renderZoomedAt(target,
                   QRect(QPoint(static_cast<int>(std::lround(-OffsetHorz * devicePixelRatio)),
                                static_cast<int>(std::lround(-OffsetVert * devicePixelRatio))),
                         device),
                   Scale * devicePixelRatio);
    // Set last, because renderZoomedAt may have replaced the target with a new image whose ratio
    // is 1.
    target.setDevicePixelRatio(devicePixelRatio);
}

} // namespace pellucor
