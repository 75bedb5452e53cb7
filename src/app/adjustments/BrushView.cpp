/*
 * Shows a LocalBrush's picture at the zoom held in the shared BrushSettings and turns the mouse
 * into strokes, panning and zoom requests. A left press or drag is mapped to picture pixels and
 * handed to the brush, and the rectangle the brush returns is repainted through pictureChanged.
 * The wheel sets no zoom here: it emits wheelNotch, and the owner changes the setting and then
 * calls zoomChanged, which also brings the scroll back into range.
 */
#include "app/adjustments/BrushView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

using namespace pellucor;

namespace {
const QColor kGround(38, 41, 48);
}

BrushView::BrushView(LocalBrush& brush, BrushSettings& settings, QWidget* parent)
    : QWidget(parent), m_brush(brush), m_settings(settings) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::BlankCursor); // the brush circle stands in for it
    setMinimumSize(400, 300);
}

QSize BrushView::canvasSize() const {
    const QSize s = m_brush.size();
    return {int(std::ceil(s.width() * scale())), int(std::ceil(s.height() * scale()))};
}

QPoint BrushView::origin() const {
    const QSize c = canvasSize();
    // Each axis is decided by itself: a canvas 400 wide in a view 1000 wide starts at 300 whatever
    // the scroll, while one 3000 wide scrolled by 500 starts at -500.
    return {c.width() < width() ? (width() - c.width()) / 2 : -m_scroll.x(),
            c.height() < height() ? (height() - c.height()) / 2 : -m_scroll.y()};
}

QPoint BrushView::toPicture(QPointF v) const {
    // Rounded down, not toward zero, so a point just outside stays outside: half a picture pixel
    // left of the edge gives -1, where a plain cast would give 0.
    const QPointF p = (v - origin()) / scale();
    return {int(std::floor(p.x())), int(std::floor(p.y()))};
}

QPointF BrushView::toView(QPointF p) const {
    return p * scale() + origin();
}

void BrushView::clampScroll() {
    const QSize c = canvasSize();
    // The inner max keeps the upper limit from falling below 0 when the canvas is smaller than the
    // view; std::clamp needs its limits in order.
    m_scroll.setX(std::clamp(m_scroll.x(), 0, std::max(0, c.width() - width())));
    m_scroll.setY(std::clamp(m_scroll.y(), 0, std::max(0, c.height() - height())));
}

void BrushView::zoomChanged() {
    clampScroll();
    update();
}

void BrushView::resizeEvent(QResizeEvent*) {
    clampScroll();
    emit resized();
}

void BrushView::pictureChanged(const QRect& r) {
    if (r.isEmpty()) return;
    // QRect's bottomRight names the last pixel inside, so the far corner is built from x + width
    // and y + height to cover that pixel whole.
    const QPointF a = toView(r.topLeft()), b = toView(QPointF(r.x() + r.width(), r.y() + r.height()));
    update(QRectF(a, b).toAlignedRect().adjusted(-1, -1, 1, 1));
}

QRect BrushView::cursorRect(QPoint at) const {
    const int r = int(std::ceil(m_settings.size * scale() / 2)) + 3;
    return QRect(at.x() - r, at.y() - r, 2 * r + 1, 2 * r + 1);
}

void BrushView::moveCursor(QPoint at) {
    if (!m_cursor.isNull()) update(cursorRect(m_cursor));
    m_cursor = at;
    if (!m_cursor.isNull()) update(cursorRect(m_cursor));
}

void BrushView::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QPoint o = origin();
    const QRect canvas(o, canvasSize());
    for (const QRect& r : e->region()) {
        // The widget is declared opaque, so Qt clears nothing beforehand and the ground has to be
        // laid here.
        p.fillRect(r, kGround);
        const QRect shown = r.intersected(canvas);
        if (shown.isEmpty()) continue;
        // Rendered at device pixels, so a HiDPI screen shows the photo's own detail.
        const qreal dpr = devicePixelRatioF();
        const QRect device(
            QPoint(int(std::floor((shown.x() - o.x()) * dpr)), int(std::floor((shown.y() - o.y()) * dpr))),
            QSize(int(std::ceil(shown.width() * dpr)), int(std::ceil(shown.height() * dpr))));
        m_brush.renderView(m_buffer, device, scale() * dpr);
        // Set after rendering and before drawing: at ratio 2 a buffer 200 pixels wide then covers
        // 100 view pixels.
        m_buffer.setDevicePixelRatio(dpr);
        p.drawImage(shown.topLeft(), m_buffer);
    }
    if (!m_cursor.isNull()) {
        // A white circle inscribed in the brush's square, 2 view pixels wide (one picture pixel
        // at least).
        const double d = m_settings.size * scale();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, std::max(2.0, scale()), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(m_cursor) + QPointF(0.5, 0.5), d / 2, d / 2);
    }
}

void BrushView::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) {
        m_panning = true;
        m_dragFrom = e->position().toPoint();
        m_dragScroll = m_scroll;
        return;
    }
    if (e->button() != Qt::LeftButton) return;
    pictureChanged(m_brush.press(toPicture(e->position())));
}

void BrushView::mouseMoveEvent(QMouseEvent* e) {
    moveCursor(e->position().toPoint());
    if (m_panning) {
        // Measured from where the drag began, so clamping at an edge does not add up to an offset
        // between pointer and picture.
        m_scroll = m_dragScroll - (e->position().toPoint() - m_dragFrom);
        clampScroll();
        update();
        return;
    }
    if (m_brush.painting()) pictureChanged(m_brush.moveTo(toPicture(e->position())));
}

void BrushView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) {
        m_panning = false;
        return;
    }
    if (e->button() != Qt::LeftButton || !m_brush.painting()) return;
    m_brush.release();
    emit strokeEnded();
}

void BrushView::wheelEvent(QWheelEvent* e) {
    m_wheel += e->angleDelta().y();
    // Fine wheels send parts of a notch: two deltas of 80 make 160, which emits one notch and
    // keeps 40 for the next event.
    while (std::abs(m_wheel) >= 120) {
        const int notch = m_wheel > 0 ? 1 : -1;
        m_wheel -= notch * 120;
        emit wheelNotch(notch);
    }
}

void BrushView::leaveEvent(QEvent*) {
    moveCursor(QPoint());
}
