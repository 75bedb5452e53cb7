/*
 * Steps the splash opacity tick by tick and reports when a fade ends.
 */
#include "shell/SplashFade.h"

#include <algorithm>

namespace pellucor {

SplashFade::Tick SplashFade::tick() {
    Tick t;
    t.opacity = -1;
    if (m_opacity < 256) {
        t.opacity = std::clamp(m_opacity, 0, 255);
        m_opacity += m_phase == Phase::In ? kInStep : -kOutStep;
        if (m_opacity < 0) t.close = true;
    }
    // The step after 255 gives 270, put back to 255 so that fading out starts opaque.
    if (m_opacity >= 256) {
        m_opacity = 255;
        t.full = true;
    }
    return t;
}

} // namespace pellucor
