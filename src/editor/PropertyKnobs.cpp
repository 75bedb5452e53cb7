/*
 * Converts between a slider knob's left edge in window pixels and the layer value it stands for.
 * One table, scaleOf, gives range, span and base to both directions, so knobValue and knobPosition
 * stay inverse to each other up to rounding. KnobDrag takes its limits from the same table.
 */
#include "editor/PropertyKnobs.h"

#include <algorithm>
#include <cmath>

namespace pellucor {
namespace {

int roundEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// value = round((l − left) · span / travel) + base; inverted knobs count from their top value.
struct KnobScale {
    KnobRange range;
    int span;
    int base;
    bool inverted;
};

KnobScale scaleOf(Knob knob) {
    switch (knob) {
    case Knob::Opacity:
        return {{107, 265}, 255, 0, true};
    case Knob::Angle:
        return {{107, 265}, 360, 0, false};
    case Knob::TileGap:
        return {{107, 265}, 300, 0, false};
    case Knob::OutlineWidth:
        return {{94, 252}, 29, 1, false};
    case Knob::HollowWidth:
    case Knob::ChalkWidth:
    case Knob::Depth3D:
        return {{147, 261}, 29, 1, false};
    case Knob::BurstRadius:
        return {{167, 264}, 49, 1, false};
    case Knob::ShadowDistance:
        return {{107, 265}, 100, 0, false};
    case Knob::ShadowOpacity:
        return {{107, 265}, 255, 0, false};
    }
    return {{107, 265}, 255, 0, false};
}

} // namespace

KnobRange knobRange(Knob knob) {
    return scaleOf(knob).range;
}

// At l = 186 the Opacity knob has offset 79 of 158, and 79 · 255 / 158 = 127.5 rounds to the even
// 128, so the answer is 255 − 128 = 127.
int knobValue(Knob knob, int l) {
    const KnobScale s = scaleOf(knob);
    const int travel = s.range.right - s.range.left;
    const int offset = std::clamp(l, s.range.left, s.range.right) - s.range.left;
    const int v = roundEven(double(offset) * s.span / travel);
    return s.inverted ? s.span - v : v + s.base;
}

int knobPosition(Knob knob, int value) {
    const KnobScale s = scaleOf(knob);
    const int travel = s.range.right - s.range.left;
    const int steps = s.inverted ? s.span - value : value - s.base;
    const int l = roundEven(double(steps) * travel / s.span) + s.range.left;
    return std::clamp(l, s.range.left, s.range.right);
}

int KnobDrag::move(int screenX) {
    const KnobRange r = knobRange(m_knob);
    // Movement past an end is clamped away while m_lastX still follows the pointer, so the knob
    // starts back as soon as the pointer reverses.
    m_left = std::clamp(m_left + (screenX - m_lastX), r.left, r.right);
    m_lastX = screenX;
    return m_left;
}

} // namespace pellucor
