#pragma once

namespace pellucor {

// The splash picture's fade, without a timer: in by 15 and out by 10 per 30 ms tick, from
// transparent to opaque and back. The window draws what each tick says.
class SplashFade {
public:
    static constexpr int kIntervalMs = 30;
    static constexpr int kInStep = 15;
    static constexpr int kOutStep = 10;
    static constexpr int kPauseBeforeOutMs = 100; // after the loading window has closed
    static constexpr int kLoadingOffsetX = 410;   // the loading window, from the splash's corner
    static constexpr int kLoadingOffsetY = 400;

    enum class Phase { In, Out };
    struct Tick {
        int opacity = 0;    // draw the picture with this opacity (0..255); -1: draw nothing
        bool full = false;  // fading in has ended: stop the timer, show the loading window
        bool close = false; // fading out has ended: close the splash
    };

    void start() {
        m_opacity = 0;
        m_phase = Phase::In;
    }
    void fadeOut() { m_phase = Phase::Out; }
    Tick tick();

    int opacity() const { return m_opacity; }
    Phase phase() const { return m_phase; }

private:
    int m_opacity = 0;
    Phase m_phase = Phase::In;
};

} // namespace pellucor
