#pragma once

// The pixel work of the photo view: the photo drawn at a zoom, and view layers sampled
// bilinearly through their rotation and combined with what lies under them.
//
// Coordinates are continuous: pixel k covers [k, k + 1) and its centre is k + 0.5. A target pixel
// (i, j) stands for the canvas point (i + 0.5 + origin.x, j + 0.5 + origin.y), which is the photo
// point canvas / scale.

#include "layers/TRotLayer.h"

#include <QImage>
#include <QPointF>
#include <QRect>

namespace pellucor {

// Bilinear sample of an ARGB32 raster at raster position (su, sv) measured from pixel centres
// (su = u − 0.5), pixels outside the raster counting as transparent. Weights are 8-bit fractions
// fx, fy; colours are averaged weighted by alpha, so transparent pixels lend no colour:
//   SA = Σ wₖ·aₖ, A = (SA + 32768) >> 16, C = (Σ wₖ·aₖ·cₖ + SA / 2) / SA (0 when SA = 0),
// with w00 = (256 − fx)(256 − fy), w10 = fx(256 − fy), w01 = (256 − fx)fy, w11 = fx·fy.
// This is the plain per-channel formula the compositor uses; it serves as its reference.
quint32 sampleBilinear(const QImage& raster, double su, double sv);

// Draws photo into target, nearest pixel: target pixel (i, j) takes photo pixel
// (floor((i + 0.5 + origin.x) / scale), floor((j + 0.5 + origin.y) / scale)); pixels that fall
// off the photo become 0. Returns the part of target that shows the photo.
QRect paintPhotoNearest(QImage& target, const QImage& photo, QPointF origin, double scale);

// Combines one view layer into target inside clip (target pixels), walking only the rows and
// spans the turned raster covers. reduction: sample layer.reducedBitmap(reduction) instead of the
// full raster (1: the raster itself), for views zoomed out below 1 / reduction.
void compositeLayer(QImage& target, const QRect& clip, QPointF origin, double scale, const TRotLayer& layer,
                    int reduction = 1);

} // namespace pellucor
