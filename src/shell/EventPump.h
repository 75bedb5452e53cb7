#pragma once

// The one re-entrancy rule for core work that lets the event loop run while it goes on.
//
// - Waits that need no input from the person (the strips' scrolling steps, a template being
//   applied, the adding loops) pump with user input held back: clicks and keys are delivered only
//   after the work is done, so nothing can start the same work again or close a window under it.
// - Work whose own controls must stay live (the batch, whose Run button turns into Stop) pumps
//   every event and holds a BusyGuard: a second start finds the guard held and does nothing but
//   what the work allows (a stop request), and windows refuse to close while any guard is held.

#include <QString>

namespace pellucor {

class EventPump {
public:
    // Lets the event loop run for ms milliseconds, user input held back.
    static void waitWithoutInput(int ms);
    // Lets pending events run once, user input held back.
    static void pumpWithoutInput();
    // Lets pending events run once, user input included (only under a BusyGuard).
    static void pumpAll();
};

// Marks one kind of work as running for its lifetime. Constructed while that work already runs,
// it holds nothing and converts to false: the caller must not start the work again.
class BusyGuard {
public:
    explicit BusyGuard(bool& running);
    ~BusyGuard();
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
    explicit operator bool() const { return m_held; }

    // Whether any guard is held anywhere on this thread: windows ask before they close.
    static bool anyHeld();

private:
    bool& m_running;
    bool m_held;
};

} // namespace pellucor
