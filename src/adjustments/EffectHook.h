#pragma once

// How the rendering runs the photo effect of a design: the effect id, the 24-bit picture
// (Format_RGB888, replaced in place), Def (true: apply strength as the catalogue says; false: the
// thumbnail parameters), the strength, and where its progress goes (0…100; may be empty, and may
// be called on a worker thread when the photo is made there). The effect catalogue fills it; an
// empty hook leaves the picture as it is.

#include "adjustments/PhotoEffects.h"

#include <QImage>

#include <functional>

namespace pellucor {

using PhotoEffectHook =
    std::function<void(int id, QImage& rgb888, bool Def, int strength, const EffectProgress& progress)>;

} // namespace pellucor
