#pragma once

// The crop applied to every rendered photo: a rectangle given as fractions of the (rotated)
// photo's width and height, optionally brought to a fixed output size.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace pellucor {

struct CropSettings {
    double left = 0;                           // x0, fraction of the width
    double right = 1;                          // x1
    double top = 0;                            // y0, fraction of the height
    double bottom = 1;                         // y1
    bool fixCroppingSize = false;              // "Fix Cropping Size"
    QString fixedWidth = QStringLiteral("0");  // field "Width:"
    QString fixedHeight = QStringLiteral("0"); // field "Height:"

    bool isNeutral() const { return left == 0 && right == 1 && top == 0 && bottom == 1; }
};

// The cut for a photo of size: x = round(W·x0), y = round(H·y0), width round(W·x1) − x,
// height round(H·y1) − y (halves to even). May reach beyond the photo; edges saturate 2^29 pixels
// out (and a fraction that is no number counts as 0), so no width or height overflows.
QRect cropRectangle(QSize size, const CropSettings& settings);

// The output size of a cut-out while "Fix Cropping Size" is on: the typed numbers, the cut-out's
// own width or height where a field is not a number.
QSize fixedCropSize(QSize cut, const CropSettings& settings);

// Cuts the photo (and mask, when given and not null) by the settings; nothing when they are
// neutral. A rectangle reaching beyond the photo keeps only the part on it. With "Fix Cropping
// Size" a cut-out of another size is box-resampled to the fixed size. Throws pellucor::Error when
// nothing of the photo would remain, when the fixed size is larger than kMaxPixels, or when the
// resampling finds no memory.
void applyCrop(QImage& photo, QImage* mask, const CropSettings& settings);

} // namespace pellucor
