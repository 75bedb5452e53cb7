#pragma once

// The photo rotation applied to every rendered photo: flips, then a turn by any angle that grows
// the picture to hold the whole turned photo, the uncovered corners taking a background colour.
// A positive angle turns the photo counter-clockwise on screen, as a layer's angle does.

#include <QImage>
#include <QRgb>
#include <QSize>

namespace pellucor {

struct RotationSettings {
    double angle = 0; // degrees, −360 .. 360
    bool flipHorizontal = false;
    bool flipVertical = false;
    QRgb background = 0xFFFFFFFFu; // opaque; the corners a turn uncovers
    bool applyToAllImages = true;  // the rotate tool's "Apply to all of image." switch

    bool isNeutral() const { return angle == 0 && !flipHorizontal && !flipVertical; }
};

// Size of the picture that holds src turned by angleDegrees: the bounding box of the turned
// rectangle, sides rounded to the nearest pixel.
QSize rotatedSize(QSize src, double angleDegrees);

// Turns src (Format_ARGB32 or Format_Grayscale8) by angleDegrees. Quarter turns move pixels
// exactly. Other angles: with antialias, bicubic resampling whose taps beyond the photo read the
// background, so the edges blend into it; without, the nearest pixel. For a grey picture the
// background's red channel is the grey level.
QImage rotatePicture(const QImage& src, double angleDegrees, QRgb background, bool antialias);

// Flips then turns the photo by the settings (nothing when they are neutral). mask, when given
// and not null, gets the same flips and turn, antialiased, with black corners.
void applyRotation(QImage& photo, QImage* mask, const RotationSettings& settings, bool antialias);

} // namespace pellucor
