#pragma once

// Gaussian blur for the photo effects. Small deviations use the sampled kernel (radius ⌈3σ⌉);
// from σ = 2 on, three extended box passes whose variance equals σ² exactly, so the cost per
// pixel does not grow with σ. Edges repeat the border pixel.

#include <QImage>

#include <cstdint>

namespace pellucor {

// Blurs an RGB888 raster in place; sigma ≤ 0 leaves it unchanged.
void gaussianBlurRgb(QImage& rgb, double sigma);

// Blurs one byte channel stored row by row (width × height values) in place.
void gaussianBlurGrey(std::uint8_t* plane, int width, int height, double sigma);

// Blurs one float channel stored row by row (width × height values) in place.
void gaussianBlurPlane(float* plane, int width, int height, double sigma);

} // namespace pellucor
