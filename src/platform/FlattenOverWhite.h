#pragma once

// A transparent picture for a writer that keeps no alpha: composited over white, so transparent
// areas come out white and soft edges without the dark halo of the hidden colours.

#include <QImage>

namespace pellucor::codec {

// Format_ARGB32 in and out (straight alpha); every pixel gets alpha 255 and the colour
// (c · a + 255 · (255 − a)) / 255, rounded.
QImage flattenOverWhite(const QImage& argb);

} // namespace pellucor::codec
