#include "shell/WheelNotches.h"

namespace pellucor {

int WheelNotches::add(int delta) {
    if ((delta > 0 && m_rest < 0) || (delta < 0 && m_rest > 0)) m_rest = 0;
    m_rest += delta;
    const int notches = m_rest / 120; // toward zero: the rest keeps its sign
    m_rest -= notches * 120;
    return notches;
}

} // namespace pellucor
