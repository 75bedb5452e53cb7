#pragma once

// The sliders of the text and image properties windows: a knob picture whose left edge l moves
// between two window x positions while the pointer button is held on it. Each knob turns l into
// a layer value and a value back into the knob's place; the formulas are fixed, the rounding is
// to the nearest integer with halves to the even neighbour.

namespace pellucor {

enum class Knob {
    Opacity,        // Alpha, 255 at the left end, 0 at the right
    Angle,          // rotation in whole degrees, 0 .. 360
    TileGap,        // Tile_Space, 0 .. 300
    OutlineWidth,   // Line_Width of the outline panel, 1 .. 30
    HollowWidth,    // Line_Width of the hollow panel, 1 .. 30
    ChalkWidth,     // Line_Width of the chalk panel, 1 .. 30
    Depth3D,        // D3D_Depth, 1 .. 30
    BurstRadius,    // Bomb_Size, 1 .. 50
    ShadowDistance, // an image layer's Shadow, 0 .. 100
    ShadowOpacity,  // an image layer's Shadow_alpha, 0 .. 255
};

struct KnobRange {
    int left;  // the knob's left edge at the slider's start
    int right; // and at its end
};

KnobRange knobRange(Knob knob);
// The value of a knob whose left edge is at l (clamped into the range first).
int knobValue(Knob knob, int l);
// Where the knob of a value sits; values the slider cannot reach put it at the nearer end.
int knobPosition(Knob knob, int value);

// One drag of a knob: the press remembers the pointer's screen x, every move shifts the knob by
// the pointer's horizontal movement since the last event and keeps its left edge in range.
class KnobDrag {
public:
    KnobDrag(Knob knob, int left) : m_knob(knob), m_left(left) {}
    void press(int screenX) { m_lastX = screenX; }
    // Answers the new left edge.
    int move(int screenX);
    int left() const { return m_left; }
    Knob knob() const { return m_knob; }

private:
    Knob m_knob;
    int m_left;
    int m_lastX = 0;
};

} // namespace pellucor
