#pragma once

#include <QImage>

#include <functional>

namespace pellucor {

// Resamples a picture to exactly width × height (the aspect ratio is not kept) with the Hermite
// filter, (2|t| − 3)t² + 1 on |t| < 1, widened by the reduction factor when shrinking.
// The result is QImage::Format_RGB888; a null source or an empty size gives a null picture.
QImage resampleHermite(const QImage& source, int width, int height);

// The same, handed over one row at a time (width × 3 floats, R G B, not yet rounded), so that a
// caller combining the result with another picture never holds the whole resampled picture.
void resampleHermiteRows(const QImage& source, int width, int height,
                         const std::function<void(int y, const float* rgb)>& useRow);

} // namespace pellucor
