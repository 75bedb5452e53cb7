#pragma once

#include "editor/PropertyKnobs.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <optional>

// One slider of a properties window: a track with the knob picture on it. The widget sits at the
// slider's start, so the knob's left edge in window coordinates is the knob's value position l
// (pellucor::knobValue). Dragging the knob moves it with the pointer (pellucor::KnobDrag); the
// window turns each step into the layer's value.
//
// Steps are coalesced: the knob follows the pointer at once, but moved() is emitted once per turn
// of the event loop with the latest place, so a step that redraws slowly (a tiled layer's gap)
// never leaves a queue of older steps behind the pointer. The release emits any step still
// pending before released(). When one step took longer than a frame or two (a tiled layer's gap
// on a large photo), the rest of that drag applies a step only once the pointer has rested for
// a moment, so the window keeps answering while the pointer moves.
class KnobSlider : public QWidget {
    Q_OBJECT
public:
    KnobSlider(pellucor::Knob knob, QWidget* parent);

    pellucor::Knob knob() const { return m_knob; }
    // The knob's left edge in the window's coordinates.
    int left() const { return m_left; }
    // Places the knob (a fill; no signal).
    void setLeft(int l);
    // Puts the slider's start at window x range.left, row y.
    void placeAt(int y);

signals:
    void pressed();
    void moved(int left);
    void released();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QRect knobRect() const;
    void emitPending();

    pellucor::Knob m_knob;
    pellucor::KnobRange m_range;
    QImage m_picture;
    int m_left;
    std::optional<pellucor::KnobDrag> m_drag;
    bool m_pending = false;
    bool m_slow = false;
    QTimer m_rest;
    static constexpr int kSlowStepMs = 50;
    static constexpr int kRestMs = 120;
};
