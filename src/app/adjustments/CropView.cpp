/*
 * Draws the photo fitted to the widget with the crop box lit over a dimmed copy, and passes
 * pointer drags to the CropTool, which holds the box. Input is mapped from view to photo pixels by
 * toPhoto, and the box comes back through toView for drawing; both use the zoom and origin that
 * fit works out. For that reason fit runs again on a new photo or widget size, and also remakes
 * the two pictures that paintEvent copies from.
 */
#include "app/adjustments/CropView.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

using namespace pellucor;

namespace {

const QColor kGround(38, 41, 48);
// The photo under the box's outside shows at this opacity of 255.
constexpr int kDimOpacity = 50;

// Opposite corners lie on the same diagonal and share a cursor; the default covers the pointer
// being on no grip.
Qt::CursorShape cursorFor(CropGrip g) {
    switch (g) {
    case CropGrip::Left:
    case CropGrip::Right:
        return Qt::SizeHorCursor;
    case CropGrip::Top:
    case CropGrip::Bottom:
        return Qt::SizeVerCursor;
    case CropGrip::TopLeft:
    case CropGrip::BottomRight:
        return Qt::SizeFDiagCursor;
    case CropGrip::TopRight:
    case CropGrip::BottomLeft:
        return Qt::SizeBDiagCursor;
    case CropGrip::Body:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

CropView::CropView(CropTool& tool, QWidget* parent) : QWidget(parent), m_tool(tool) {
    setMinimumSize(480, 360);
    // Without tracking, Qt reports moves only while a button is down, and the cursor could not
    // follow the grips on hover.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CropView::setPhoto(const QImage& display, QSize working) {
    m_display = display;
    m_working = working;
    fit();
}

void CropView::resizeEvent(QResizeEvent*) {
    fit();
}

void CropView::fit() {
    // Before the first photo there is nothing to fit; m_bright stays null and paintEvent draws
    // only the ground.
    if (m_working.isEmpty() || width() <= 0 || height() <= 0) return;
    const double margin = 12;
    // The tighter side decides: a 4000 by 3000 photo in a 1024 by 800 widget gives min(1000 /
    // 4000, 776 / 3000) = 0.25, so it is shown at 1000 by 750 with its origin at (12, 25).
    m_zoom =
        std::min((width() - 2 * margin) / m_working.width(), (height() - 2 * margin) / m_working.height());
    const double w = m_working.width() * m_zoom, h = m_working.height() * m_zoom;
    m_origin = QPointF(std::floor((width() - w) / 2), std::floor((height() - h) / 2));
    const qreal dpr = devicePixelRatioF();
    const QSize device(std::max(1, int(std::lround(w * dpr))), std::max(1, int(std::lround(h * dpr))));
    // Stretched to the size worked out from m_working, whatever the size of m_display, so a
    // reduced copy still lines up with the tool's coordinates.
    m_bright = m_display.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_bright.setDevicePixelRatio(dpr);
    m_dim = QImage(device, QImage::Format_ARGB32_Premultiplied);
    m_dim.setDevicePixelRatio(dpr);
    // The ground is opaque and the photo goes over it at 50 / 255, about a fifth: a white pixel's
    // red becomes 38 + 217 * 50 / 255, about 81.
    m_dim.fill(kGround);
    QPainter p(&m_dim);
    p.setOpacity(kDimOpacity / 255.0);
    p.drawImage(QPointF(0, 0), m_bright);
    p.end();
    update();
}

QPointF CropView::toPhoto(QPointF v) const {
    return (v - m_origin) / m_zoom;
}

QPointF CropView::toView(QPointF p) const {
    return p * m_zoom + m_origin;
}

QRectF CropView::boxInView() const {
    const QRect b = m_tool.box().rect();
    // The far corner is x + width, not QRect's right(): a box at 100 with width 200 ends at 300,
    // while right() says 299.
    return QRectF(toView(b.topLeft()), toView(QPointF(b.x() + b.width(), b.y() + b.height())));
}

void CropView::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.fillRect(e->rect(), kGround);
    if (m_bright.isNull()) return;
    p.drawImage(m_origin, m_dim);
    const QRectF box = boxInView();
    const QRectF photo(m_origin, m_bright.deviceIndependentSize());
    const QRectF lit = box.intersected(photo);
    if (!lit.isEmpty()) {
        const qreal dpr = m_bright.devicePixelRatio();
        // The source rectangle is in the image's own pixels: at ratio 2, a box starting 30 view
        // pixels into the photo reads from pixel 60.
        const QRectF source((lit.topLeft() - m_origin) * dpr, lit.size() * dpr);
        p.drawImage(lit, m_bright, source);
    }
    // The thirds, dotted, inverting what lies under them.
    p.save();
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(QPen(Qt::white, 1, Qt::DotLine));
    for (int k = 1; k <= 2; ++k) {
        // Half a pixel past a whole number puts the one-pixel pen on a pixel's middle, so the line
        // is not smeared over two.
        const double x = std::floor(box.left() + box.width() * k / 3) + 0.5;
        const double y = std::floor(box.top() + box.height() * k / 3) + 0.5;
        p.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
        p.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
    }
    p.restore();
    p.setPen(QPen(QColor(0, 255, 0), 1));
    p.setBrush(Qt::NoBrush);
    // Drawn in by half a pixel so that the outline falls inside the box's edge.
    p.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    for (CropGrip g : {CropGrip::Left, CropGrip::TopLeft, CropGrip::Top, CropGrip::TopRight, CropGrip::Right,
                       CropGrip::BottomRight, CropGrip::Bottom, CropGrip::BottomLeft})
        p.drawEllipse(toView(m_tool.box().gripCentre(g)), CropBox::kGripRadius, CropBox::kGripRadius);
    const QString hint = m_tool.sizeHint();
    if (!hint.isEmpty()) {
        QFont f = font();
        f.setPixelSize(13);
        p.setFont(f);
        const QRectF text = QFontMetricsF(f).boundingRect(hint).adjusted(-6, -3, 6, 3);
        QRectF at(box.bottomRight() + QPointF(8, 8), text.size());
        // The hint sits outside the bottom right corner; where it would leave the widget, that
        // axis alone moves it back inside the box's edge.
        if (at.right() > width()) at.moveRight(box.right() - 8);
        if (at.bottom() > height()) at.moveBottom(box.bottom() - 8);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 180));
        p.drawRoundedRect(at, 4, 4);
        p.setPen(Qt::white);
        p.drawText(at, Qt::AlignCenter, hint);
    }
}

void CropView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    if (m_tool.press(toPhoto(e->position()), m_zoom) != CropGrip::None) {
        update();
        emit boxChanged();
    }
}

void CropView::mouseMoveEvent(QMouseEvent* e) {
    const QPointF p = toPhoto(e->position());
    // With no drag under way a move only picks the cursor, which then keeps its shape for the
    // whole drag.
    if (m_tool.box().dragGrip() == CropGrip::None) {
        setCursor(cursorFor(m_tool.gripAt(p, m_zoom)));
        return;
    }
    // Taken before the tool moves the box, since the area it leaves has to be repainted too.
    const QRectF before = boxInView();
    m_tool.drag(p);
    // The old and new box with their grips and the hint beside them.
    const QRectF after = boxInView();
    update(before.united(after).adjusted(-160, -60, 160, 60).toAlignedRect());
    emit boxChanged();
}

void CropView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    m_tool.release();
    update();
    emit boxChanged();
}
