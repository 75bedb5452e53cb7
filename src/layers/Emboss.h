#pragma once

// The relief filter of the "Emboss" blend mode.

#include <QImage>

#include <array>
#include <cstdint>

namespace pellucor {

// The kernel the "Emboss" mode stores into its layer, row by row, and its divisor.
inline constexpr std::array<std::int32_t, 9> kEmbossKernel{1, 0, 1, 0, 0, 0, 1, 0, -2};
inline constexpr std::int32_t kEmbossDivisor = 1;

// Every pixel off the outer border gets, per colour channel, the kernel applied to the 3 × 3
// neighbourhood of the picture as it was before the filter, divided by z (truncating) and clamped
// to 0..255. Border pixels and every pixel's alpha stay as they were. raster: Format_ARGB32.
// A z of 0 divides by 1.
void embossRaster(QImage& raster, const std::array<std::int32_t, 9>& ray, std::int32_t z);

} // namespace pellucor
