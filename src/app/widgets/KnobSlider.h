#pragma once

#include "editor/PropertyKnobs.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <optional>

// A slider: a track with a knob whose left edge the user drags between two places. The window
// turns the left edge into its value with the core's knob formulas and sets where the knob sits
// (a fill, no signal). It comes in two feels:
//
// - A properties window's knob (made from a pellucor::Knob): the knob picture on a lit track. The
//   widget sits at the slider's start, so left() is in window coordinates (pellucor::knobValue).
//   Only a press on the knob drags it, and it moves by the pointer's movement
//   (pellucor::KnobDrag). Steps are coalesced: the knob follows the pointer at once, but moved()
//   is emitted once per turn of the event loop with the latest place, so a step that redraws
//   slowly (a tiled layer's gap) never leaves a queue of older steps behind the pointer. When one
//   step took longer than a frame or two, the rest of that drag applies a step only once the
//   pointer has rested for a moment, so the window keeps answering while the pointer moves.
// - A photo tool's knob (made from a range of left edges in widget pixels): a drawn knob. A press
//   on the track brings the knob's middle there first; every step is emitted at once.
//
// In both, the release emits any step still pending before released().
class KnobSlider : public QWidget {
    Q_OBJECT
public:
    KnobSlider(pellucor::Knob knob, QWidget* parent);
    KnobSlider(int minLeft, int maxLeft, int knobWidth, QWidget* parent);

    // The properties window's knob this slider is (a photo tool's knob has none).
    pellucor::Knob knob() const { return *m_knob; }
    // The knob's left edge: in the window's coordinates for a properties window's knob, in the
    // widget's for a photo tool's.
    int left() const { return m_left; }
    int minLeft() const { return m_min; }
    int maxLeft() const { return m_max; }
    // Places the knob (a fill; no signal), kept within the range.
    void setLeft(int l);
    // Puts the slider's start at its range's left, row y (a properties window's knob).
    void placeAt(int y);
    // The knob's rectangle in widget pixels.
    QRect knobRect() const;
    QSize sizeHint() const override;

signals:
    void pressed();
    void moved(int left);
    void released(int left);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    // Where left edge 0 of the range lies in widget pixels' terms: a properties window's knob
    // counts from its range's left (the widget's x 0), a photo tool's from the widget's x 0.
    int origin() const { return m_knob ? m_min : 0; }
    void step(int left);
    void emitPending();

    std::optional<pellucor::Knob> m_knob;
    int m_min = 0;
    int m_max = 0;
    int m_knobWidth = 0;
    QImage m_picture; // a properties window's knob only
    int m_left = 0;
    std::optional<pellucor::KnobDrag> m_drag; // a properties window's drag
    int m_grab = -1;                          // a photo tool's drag: pointer x minus knob left
    bool m_pending = false;
    bool m_slow = false;
    QTimer m_rest;
    static constexpr int kSlowStepMs = 50;
    static constexpr int kRestMs = 120;
};
