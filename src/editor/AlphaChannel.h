#pragma once

// Moving alpha between an ARGB32 picture and its transparency mask (Format_Grayscale8).

#include <QImage>

namespace pellucor {

// The alpha channel as a grey picture.
QImage alphaMask(const QImage& argb);
// Sets every pixel's alpha to the mask's grey value (same size), or to 255 when mask is null.
void applyAlphaMask(QImage& argb, const QImage& mask);
// Copies red, green and blue of an RGB888 picture of the same size into argb; alpha stays.
void copyColour(QImage& argb, const QImage& rgb888);

} // namespace pellucor
