#pragma once

// How the rendering runs the photo effect of a design: the effect id, the 24-bit picture
// (Format_RGB888, replaced in place), Def (true: apply strength as the catalogue says; false: the
// thumbnail parameters) and the strength. The effect catalogue fills it; an empty hook leaves the
// picture as it is.

#include <QImage>

#include <functional>

namespace pellucor {

using PhotoEffectHook = std::function<void(int id, QImage& rgb888, bool Def, int strength)>;

} // namespace pellucor
