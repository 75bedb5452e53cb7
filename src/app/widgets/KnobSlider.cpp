/*
 * Paints a track with a knob and turns left-button drags into pressed(), moved() and released().
 * The constructor fixes the mode: with m_knob set, the drag lives in m_drag and moved() is held
 * back through m_pending; without it, the drag lives in m_grab and step() emits at once. Both
 * modes keep the knob's place in m_left, which painting, hit testing and the signals read.
 */
#include "app/widgets/KnobSlider.h"

#include "ui/UiPictures.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using pellucor::KnobDrag;

namespace {

constexpr int kToolHeight = 22;

} // namespace

// If the picture can't be loaded, a white 14 × 22 block takes its place, so the sizes below are
// never zero. The widget is one knob wider than the range because left edges run up to m_max and
// the knob still needs its own width there: a range of 100 to 200 with the 14 pixel block gives
// 114 pixels.
KnobSlider::KnobSlider(pellucor::Knob knob, QWidget* parent)
    : QWidget(parent), m_knob(knob), m_picture(pellucor::uiPicture(QStringLiteral("knob_large"))) {
    const pellucor::KnobRange range = pellucor::knobRange(knob);
    m_min = range.left;
    m_max = range.right;
    m_left = m_min;
    if (m_picture.isNull()) {
        m_picture = QImage(14, 22, QImage::Format_ARGB32_Premultiplied);
        m_picture.fill(Qt::white);
    }
    m_knobWidth = m_picture.width();
    m_rest.setSingleShot(true);
    m_rest.setInterval(kRestMs);
    connect(&m_rest, &QTimer::timeout, this, &KnobSlider::emitPending);
    resize(m_max - m_min + m_picture.width(), m_picture.height());
    setCursor(Qt::PointingHandCursor);
}

KnobSlider::KnobSlider(int minLeft, int maxLeft, int knobWidth, QWidget* parent)
    : QWidget(parent), m_min(minLeft), m_max(maxLeft), m_knobWidth(knobWidth), m_left(minLeft) {
    setFixedHeight(kToolHeight);
    setMinimumWidth(maxLeft + knobWidth + 8);
}

QSize KnobSlider::sizeHint() const {
    if (m_knob) return QWidget::sizeHint();
    return {m_max + m_knobWidth + 8, kToolHeight};
}

void KnobSlider::placeAt(int y) {
    move(m_min, y);
}

void KnobSlider::setLeft(int l) {
    l = std::clamp(l, m_min, m_max);
    if (l == m_left) return;
    m_left = l;
    update();
}

QRect KnobSlider::knobRect() const {
    // m_left counts in window coordinates here, so the range's start is taken off: with a range
    // from 40, a left edge of 55 is drawn at x 15.
    if (m_knob) return QRect(m_left - origin(), 0, m_picture.width(), m_picture.height());
    return {m_left, 3, m_knobWidth, height() - 6};
}

void KnobSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal mid = height() / 2.0;
    p.setPen(Qt::NoPen);
    if (m_knob) {
        // The track, with the part left of the knob lit, and the knob picture.
        const qreal half = m_picture.width() / 2.0;
        p.setBrush(QColor(255, 255, 255, 50));
        // The track runs between the knob's middle at one end and its middle at the other, so the
        // lit part below ends under the middle of the knob.
        p.drawRoundedRect(QRectF(half, mid - 2, width() - 2 * half, 4), 2, 2);
        p.setBrush(QColor(92, 214, 230, 200));
        p.drawRoundedRect(QRectF(half, mid - 2, m_left - m_min, 4), 2, 2);
        p.drawImage(knobRect().topLeft(), m_picture);
        return;
    }
    const int cy = height() / 2;
    p.setBrush(QColor(70, 76, 88));
    p.drawRoundedRect(QRectF(m_min, cy - 2, m_max + m_knobWidth - m_min, 4), 2, 2);
    p.setBrush(QColor(64, 156, 255));
    p.drawRoundedRect(QRectF(m_min, cy - 2, std::max(0, m_left - m_min) + m_knobWidth / 2.0, 4), 2, 2);
    p.setBrush(QColor(240, 242, 246));
    p.setPen(QPen(QColor(40, 44, 52), 1));
    p.drawRoundedRect(QRectF(knobRect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

void KnobSlider::mousePressEvent(QMouseEvent* e) {
    const bool onKnob = knobRect().contains(e->position().toPoint());
    if (m_knob) {
        // Only the knob itself is taken; other presses go on to the window.
        if (e->button() != Qt::LeftButton || !onKnob) {
            // An ignored press travels on to the parent widget.
            e->ignore();
            return;
        }
        m_drag.emplace(*m_knob, m_left);
        m_slow = false;
        // Global positions are used here and in the move handler, so the drag does not depend on
        // where the widget lies in its window.
        m_drag->press(int(e->globalPosition().x()));
        emit pressed();
        return;
    }
    if (e->button() != Qt::LeftButton) return;
    // A press on the track brings the knob's middle there first.
    const int x = qRound(e->position().x());
    // A press on the knob keeps the pointer's distance from its left edge, so the knob does not
    // jump. On the track, a 10 pixel knob pressed at x 60 goes to left edge 55.
    m_grab = onKnob ? x - m_left : m_knobWidth / 2;
    emit pressed();
    step(std::clamp(x - m_grab, m_min, m_max));
}

void KnobSlider::mouseMoveEvent(QMouseEvent* e) {
    if (m_drag) {
        const int l = m_drag->move(int(e->globalPosition().x()));
        if (l == m_left) return;
        m_left = l;
        update();
        if (m_slow) {
            // The pointer is still moving: wait until it rests before the next slow step.
            m_pending = true;
            // Each change of place restarts the single-shot timer, so it fires only after kRestMs
            // without one.
            m_rest.start();
            return;
        }
        // One queued call is enough: it reads m_left when it runs and so carries the latest place.
        if (m_pending) return;
        m_pending = true;
        QMetaObject::invokeMethod(this, &KnobSlider::emitPending, Qt::QueuedConnection);
        return;
    }
    if (m_grab >= 0) step(std::clamp(qRound(e->position().x()) - m_grab, m_min, m_max));
}

void KnobSlider::step(int left) {
    if (left != m_left) {
        m_left = left;
        update();
    }
    // Emitted even when the place is unchanged, so a press on the knob also gives a moved().
    emit moved(left);
}

void KnobSlider::emitPending() {
    // The release may have sent the step already; a queued call that arrives afterwards ends here.
    if (!m_pending) return;
    m_pending = false;
    m_rest.stop();
    QElapsedTimer took;
    took.start();
    emit moved(m_left);
    // Directly connected slots run inside the emit, so this measures their work. It is judged anew
    // at each step: one of 80 ms turns the waiting on, a later one of 10 ms turns it off.
    m_slow = took.elapsed() > kSlowStepMs;
}

void KnobSlider::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    if (m_drag) {
        m_drag.reset();
        emitPending();
    } else if (m_grab >= 0) {
        m_grab = -1;
    } else {
        return;
    }
    emit released(m_left);
}
