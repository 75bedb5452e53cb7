/*
 * A drag starts in mousePressEvent, which stores the grab offset in m_grab, and runs through
 * mouseMoveEvent until the left button is released. A negative m_grab means no drag, and the move
 * and release handlers then do nothing. Positions are left edges of the knob in widget pixels.
 */
#include "app/widgets/ToolKnob.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

ToolKnob::ToolKnob(int minLeft, int maxLeft, int knobWidth, QWidget* parent)
    : QWidget(parent), m_min(minLeft), m_max(maxLeft), m_knobWidth(knobWidth), m_left(minLeft) {
    setFixedHeight(22);
    setMinimumWidth(maxLeft + knobWidth + 8);
}

QSize ToolKnob::sizeHint() const {
    return {m_max + m_knobWidth + 8, 22};
}

// Emits no signal, so a slot on knobDragged can call it without a loop. The value is not clamped
// here; only dragging keeps to the range.
void ToolKnob::setKnobLeft(int left) {
    if (left == m_left) return;
    m_left = left;
    update();
}

QRect ToolKnob::knobRect() const {
    return {m_left, 3, m_knobWidth, height() - 6};
}

void ToolKnob::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int cy = height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 76, 88));
    p.drawRoundedRect(QRectF(m_min, cy - 2, m_max + m_knobWidth - m_min, 4), 2, 2);
    p.setBrush(QColor(64, 156, 255));
    // The filled part ends at the knob's middle: with m_min 10, left 50 and width 12 it is 40 + 6
    // = 46 wide and ends at 56.
    p.drawRoundedRect(QRectF(m_min, cy - 2, std::max(0, m_left - m_min) + m_knobWidth / 2.0, 4), 2, 2);
    p.setBrush(QColor(240, 242, 246));
    p.setPen(QPen(QColor(40, 44, 52), 1));
    p.drawRoundedRect(QRectF(knobRect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

void ToolKnob::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const int x = qRound(e->position().x());
    // A press on the track brings the knob's middle there first.
    m_grab = knobRect().contains(e->position().toPoint()) ? x - m_left : m_knobWidth / 2;
    // A press without any movement thus reports knobDragged too. On the track at x 100 with a 12
    // pixel knob, the grab is 6 and the left edge becomes 94.
    mouseMoveEvent(e);
}

void ToolKnob::mouseMoveEvent(QMouseEvent* e) {
    if (m_grab < 0) return;
    const int left = std::clamp(qRound(e->position().x()) - m_grab, m_min, m_max);
    setKnobLeft(left);
    emit knobDragged(left);
}

void ToolKnob::mouseReleaseEvent(QMouseEvent* e) {
    if (m_grab < 0 || e->button() != Qt::LeftButton) return;
    m_grab = -1;
    emit knobReleased(m_left);
}
