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
    void reset() { m_rest = 0; }

private:
    int m_rest = 0;
};

} // namespace pellucor
