#pragma once

// The pixel operations behind the photo effects catalogue (EffectCatalogue.h). Each works in place
// on a QImage::Format_RGB888 raster (other formats are converted first), clamps its results to
// 0…255, and never fails: an empty raster is left as it is.
//
// "round" below means to the nearest integer with halves to even; "truncated" drops the fraction.

#include <QImage>

#include <functional>

namespace pellucor {

// Receives progress from 0 to 100 while a long operation runs; may be empty.
using EffectProgress = std::function<void(int percent)>;

// --- Tone and colour (PhotoEffectsTone.cpp) ---

// Every channel c becomes 255 − c.
void invertColours(QImage& rgb);
// g = (21 R + 71 G + 8 B) div 100 in all three channels.
void grayscale(QImage& rgb);
// Adds offset to R, G and B, clamped.
void addBrightness(QImage& rgb, int offset);
// Amount −100…100: k = a/10 + 1 for a ≥ 0, 1 − √(−a)/10 below; c → round((c − m)k + m) with m the
// channel's mean over the photo.
void contrastAboutMean(QImage& rgb, int amount);
// The saturation rule with factor f = percent/100 (percent 0…200): Y = 0.3 R + 0.59 G + 0.11 B,
// c → round(Y + f(c − Y)), computed exactly in integers.
void scaleSaturation(QImage& rgb, int percent);
// The factor of a saturation amount −100…100, in per cent: a + 100.
int saturationPercent(int amount);
// Grey world: each channel times M/m, m its mean and M the largest of the three means; rounded.
void greyWorldBalance(QImage& rgb);
// White balance from the brightest area: w is each channel's mean over the brightest 1 % of the
// pixels (by R + G + B); each channel times 255/w, rounded. A channel with w = 0 is left alone.
void whiteBalanceFromBrightest(QImage& rgb);
// Histogram equalisation of the HSV value (and, when saturationExponent ≥ 0, saturation) channel:
// bins raised to the exponent, mapped through their running sums, hue unchanged.
void equalizeHsv(QImage& rgb, double valueExponent, double saturationExponent = -1);

// --- Structure (PhotoEffectsStructure.cpp) ---

// Black and white (0 or 255) from the grey of grayscale() by Floyd–Steinberg error diffusion.
void floydSteinbergDither(QImage& rgb);
// Black and white at the grey level that best splits the photo's histogram (Otsu), then two passes
// that flip every pixel agreeing with at most one of its eight neighbours.
void blackWhiteDenoised(QImage& rgb);
// Per channel Sobel gradient (|gx| + |gy|) / 4, clamped, then negated.
void sobelNegative(QImage& rgb);
// Square cells of `cell` pixels from the top-left corner, each filled with the pixel at offset
// cell div 2 + cell mod 2 in both directions (or the photo's last column/row). cell ≤ 0: unchanged.
void pixelate(QImage& rgb, int cell);
// Sharpen over the four direct neighbours: c + intensity/10 · (4c − neighbours), rounded.
void sharpen(QImage& rgb, int intensity);
// Gaussian blur with standard deviation sigma pixels; sigma ≤ 0: unchanged.
void gaussianBlur(QImage& rgb, double sigma);

// --- Looks (PhotoEffectsLooks.cpp) ---

// Pencil sketch: grey, over which its negated copy blurred with σ = 1 is laid by Colour Dodge at 255.
void pencilSketch(QImage& rgb);
// Bump-mapped relief lit from the centre; grey result.
void bumpEmboss(QImage& rgb);
// Aged film: saturation −66, red + 30 and blue − 30, then multiplied (opacity 255) by the texture
// resampled to the photo's size with the Hermite filter. A null texture skips the last step.
void agedPhoto(QImage& rgb, const QImage& texture);

// --- Automatic enhancement (PhotoEffectsAce.cpp, PhotoEffectsRetinex.cpp, PhotoEffectsLocalTone.cpp) ---

// Automatic colour equalisation against a sub-sampled copy (step W/60), slope tan 20°, cut 25 %,
// responses interpolated from the 2 × 2 nearest sample nodes.
void autoColourEqualization(QImage& rgb, const EffectProgress& progress = {});
// Multi-scale Retinex on the JPEG luma (scales 2, 2 + 200/3, 2 + 400/3), stretched from
// mean − 1.8 sd to mean + 1.8 sd; the chroma is kept.
void retinexLuma(QImage& rgb, const EffectProgress& progress = {});
// Local tone enhancement at smoothing scales 3 and 1.5 in linear light (gamma 2.2), strength 0.35,
// followed by the saturation rule with factor 0.8.
void localToneEnhancement(QImage& rgb, const EffectProgress& progress = {});

} // namespace pellucor
