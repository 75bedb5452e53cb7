#pragma once

#include <QImage>

namespace pellucor {

// The hover fade of a picture button, without a timer or a widget: the counter (the share of the
// hover frame, 0 to 255), the direction, and the blend of the normal and hover frames. The widget
// starts its 10 ms timer when enter() or leave() asks for it, calls tick() on every timeout and
// shows what the tick says.
class ButtonFade {
public:
    enum class Direction { None, Entering, Leaving };
    // What a tick asks the widget to show.
    enum class Show { Blend, Normal, Hover };

    static constexpr int kStep = 10;

    // Starting a fade reverses one in progress from its current counter; the caller (re)starts
    // its timer.
    void enter() { m_direction = Direction::Entering; }
    void leave() { m_direction = Direction::Leaving; }
    // A press or release ends any fade; a press shows the hover frame fully (counter 255).
    void stop() { m_direction = Direction::None; }
    void press() { settle(255); }
    // Ends any fade at a counter of its own (0: normal, 255: hover), e.g. when the look is set
    // from outside.
    void settle(int counter) {
        stop();
        m_counter = counter < 0 ? 0 : counter > 255 ? 255 : counter;
    }

    // One timer tick: the blend at the counter is shown (Frame::counter), then the counter moves
    // by 10. Past an end it is clamped, the fade stops and the end frame is shown instead.
    struct Frame {
        Show show = Show::Normal;
        int counter = 0; // the counter to blend at, for Show::Blend
    };
    Frame tick();

    int counter() const { return m_counter; }
    Direction direction() const { return m_direction; }
    bool running() const { return m_direction != Direction::None; }

    // normal + ⌊(hover − normal) × counter / 256⌋ per byte, through the table. Both pictures are
    // Format_ARGB32_Premultiplied of one size (all four channels are blended, so a frame with
    // alpha stays a valid premultiplied picture). The result is written into out (same size).
    static void blend(const QImage& normal, const QImage& hover, int counter, QImage& out);
    // ⌊i × j / 256⌋, i from 0 to 255, j from −255 to 255 (rounded toward minus infinity).
    static int tableAt(int i, int j);

private:
    int m_counter = 0;
    Direction m_direction = Direction::None;
};

} // namespace pellucor
