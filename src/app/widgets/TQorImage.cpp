/*
 * Shows one picture at its logical size and turns pointer events into signals; without a picture
 * it paints nothing and hints a size of 0 by 0.
 */
#include "app/widgets/TQorImage.h"

#include <QMouseEvent>
#include <QPainter>

TQorImage::TQorImage(QWidget* parent) : QWidget(parent) {}

void TQorImage::setPicture(const QImage& picture) {
    m_picture = picture;
    // A picture drawn for a dense screen covers its logical size.
    if (!picture.isNull()) resize(picture.deviceIndependentSize().toSize());
    // sizeHint depends on the picture, so a layout has to be told to ask again.
    updateGeometry();
    update();
}

QSize TQorImage::sizeHint() const {
    return m_picture.isNull() ? QSize(0, 0) : m_picture.deviceIndependentSize().toSize();
}

void TQorImage::paintEvent(QPaintEvent*) {
    if (m_picture.isNull()) return;
    QPainter p(this);
    p.drawImage(0, 0, m_picture);
}

void TQorImage::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    emit pointerEntered();
}

void TQorImage::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    emit pointerLeft();
}

void TQorImage::mousePressEvent(QMouseEvent* e) {
    // The event lives only for this call, so a slot must use it at once and not keep the pointer.
    emit pressed(e);
    QWidget::mousePressEvent(e);
}

void TQorImage::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
    QWidget::mouseReleaseEvent(e);
}
