#include "app/widgets/KnobSlider.h"

#include "ui/UiPictures.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>

using pellucor::KnobDrag;

KnobSlider::KnobSlider(pellucor::Knob knob, QWidget* parent)
    : QWidget(parent), m_knob(knob), m_range(pellucor::knobRange(knob)),
      m_picture(pellucor::uiPicture(QStringLiteral("knob_large"))), m_left(m_range.left) {
    if (m_picture.isNull()) {
        m_picture = QImage(14, 22, QImage::Format_ARGB32_Premultiplied);
        m_picture.fill(Qt::white);
    }
    m_rest.setSingleShot(true);
    m_rest.setInterval(kRestMs);
    connect(&m_rest, &QTimer::timeout, this, &KnobSlider::emitPending);
    resize(m_range.right - m_range.left + m_picture.width(), m_picture.height());
    setCursor(Qt::PointingHandCursor);
}

void KnobSlider::placeAt(int y) {
    move(m_range.left, y);
}

void KnobSlider::setLeft(int l) {
    m_left = std::clamp(l, m_range.left, m_range.right);
    update();
}

QRect KnobSlider::knobRect() const {
    return QRect(m_left - m_range.left, 0, m_picture.width(), m_picture.height());
}

void KnobSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal mid = height() / 2.0;
    const qreal half = m_picture.width() / 2.0;
    // The track, with the part left of the knob lit.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 50));
    p.drawRoundedRect(QRectF(half, mid - 2, width() - 2 * half, 4), 2, 2);
    p.setBrush(QColor(92, 214, 230, 200));
    p.drawRoundedRect(QRectF(half, mid - 2, m_left - m_range.left, 4), 2, 2);
    p.drawImage(knobRect().topLeft(), m_picture);
}

void KnobSlider::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !knobRect().contains(e->position().toPoint())) {
        e->ignore();
        return;
    }
    m_drag.emplace(m_knob, m_left);
    m_slow = false;
    m_drag->press(int(e->globalPosition().x()));
    emit pressed();
}

void KnobSlider::mouseMoveEvent(QMouseEvent* e) {
    if (!m_drag) return;
    const int l = m_drag->move(int(e->globalPosition().x()));
    if (l == m_left) return;
    m_left = l;
    update();
    if (m_slow) {
        // The pointer is still moving: wait until it rests before the next slow step.
        m_pending = true;
        m_rest.start();
        return;
    }
    if (m_pending) return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &KnobSlider::emitPending, Qt::QueuedConnection);
}

void KnobSlider::emitPending() {
    if (!m_pending) return;
    m_pending = false;
    m_rest.stop();
    QElapsedTimer took;
    took.start();
    emit moved(m_left);
    m_slow = took.elapsed() > kSlowStepMs;
}

void KnobSlider::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_drag || e->button() != Qt::LeftButton) return;
    m_drag.reset();
    emitPending();
    emit released();
}
