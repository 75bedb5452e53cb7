#pragma once

namespace pellucor {

// Turns wheel deltas into whole notches of 120. Mice send ±120 per notch; touchpads and
// high-resolution wheels send smaller steps, which are added up until they make a notch. A turn
// of the other direction drops what was gathered for the old one.
class WheelNotches {
public:
    // Adds delta (positive: away from the user); returns the whole notches it completes,
    // positive or negative, and keeps the rest.
    int add(int delta);
    // Adds delta and calls notch(+120 or −120) once for each whole notch it completes: the rules
    // written for a mouse's ±120 then serve every wheel.
    template <class Notch> void addNotches(int delta, Notch&& notch) {
        for (int n = add(delta); n != 0; n += n > 0 ? -1 : 1)
            notch(n > 0 ? 120 : -120);
    }
    void reset() { m_rest = 0; }

private:
    int m_rest = 0;
};

} // namespace pellucor
