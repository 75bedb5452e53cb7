/*
 * Connects Qt's widget events to the editing controller and paints the frame rendered by the
 * controller's photo view. Pointer, wheel and size events go to the controller, and the photo view
 * then names the cursor for the pointer's position. Repaints are requested either for the whole
 * widget or for the part that shows a changed photo area.
 */
#include "app/editor/EditorPhotoView.h"

#include "editor/EditingController.h"
#include "editor/EditorEngine.h"
#include "ui/UiPictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

using namespace pellucor;

namespace {

QCursor cursorFor(LayerCursor c) {
    switch (c) {
    case LayerCursor::Hand:
        return Qt::PointingHandCursor;
    case LayerCursor::SizeVer:
        return Qt::SizeVerCursor;
    case LayerCursor::SizeHor:
        return Qt::SizeHorCursor;
    case LayerCursor::SizeFDiag:
        return Qt::SizeFDiagCursor;
    case LayerCursor::SizeBDiag:
        return Qt::SizeBDiagCursor;
    case LayerCursor::Rotate44:
    case LayerCursor::Rotate46:
    case LayerCursor::Rotate48:
    case LayerCursor::Rotate50: {
        // The enum's number is part of the picture's name; without a picture the cross stands in,
        // otherwise the hot spot is the picture's centre.
        const QImage picture = uiPicture(QStringLiteral("cursor_%1").arg(int(c)));
        if (picture.isNull()) return Qt::CrossCursor;
        return QCursor(QPixmap::fromImage(picture), picture.width() / 2, picture.height() / 2);
    }
    case LayerCursor::Arrow:
        break;
    }
    return Qt::ArrowCursor;
}

} // namespace

EditorPhotoView::EditorPhotoView(EditingController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("photoView"));
    // Without tracking, Qt sends moves only while a button is down, and the cursor could not
    // follow the layers.
    setMouseTracking(true);
    // Qt no longer clears the background first, so paintEvent has to cover every pixel itself; its
    // fillRect does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void EditorPhotoView::photoChanged(const QRect& photoRect) {
    const PhotoView& view = m_controller.editor().view();
    // An empty rectangle means the extent is unknown, so everything is repainted, as for a change
    // of the full photo size.
    if (photoRect.isEmpty() || photoRect.size() == view.photoSize()) {
        update();
        return;
    }
    const QPointF a = view.photoToClient(photoRect.topLeft());
    // QRect::right() is the last pixel inside: for left 10 and width 20 it is 29, and the 1 added
    // gives the true edge, 30.
    const QPointF b = view.photoToClient(QPointF(photoRect.right() + 1, photoRect.bottom() + 1));
    // Rounded outwards and widened by 2 pixels, so partly covered pixels at the border are
    // repainted too.
    update(QRectF(a, b).normalized().toAlignedRect().adjusted(-2, -2, 2, 2));
}

void EditorPhotoView::paintEvent(QPaintEvent*) {
    // The core renders the whole client area at once (a cached background under the top layer),
    // so a partial update still shows the whole frame consistently; only visible pixels are made.
    m_controller.editor().view().renderClient(m_frame, devicePixelRatioF());
    QPainter p(this);
    p.fillRect(rect(), QColor(0x55, 0x5a, 0x66));
    if (!m_frame.isNull()) p.drawImage(QPoint(0, 0), m_frame);
}

void EditorPhotoView::followCursor(QPoint at) {
    setCursor(cursorFor(m_controller.editor().view().cursorAt(at.x(), at.y())));
}

void EditorPhotoView::mousePressEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    m_controller.mousePress(e->button(), e->modifiers(), at.x(), at.y());
}

void EditorPhotoView::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    m_controller.mouseMove(e->modifiers(), at.x(), at.y());
    // While a button is held the cursor stays as it was; the release picks it again.
    if (e->buttons() == Qt::NoButton) followCursor(at);
}

void EditorPhotoView::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    m_controller.mouseRelease(e->button(), e->modifiers(), at.x(), at.y());
    followCursor(at);
}

void EditorPhotoView::wheelEvent(QWheelEvent* e) {
    m_notches.addNotches(e->angleDelta().y(), [this](int notch) { m_controller.wheelOverPhoto(notch); });
    e->accept();
}

void EditorPhotoView::resizeEvent(QResizeEvent*) {
    m_controller.resized(size());
    update();
}
