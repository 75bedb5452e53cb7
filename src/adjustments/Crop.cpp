#include "adjustments/Crop.h"

#include "adjustments/BoxResample.h"
#include "platform/Error.h"
#include "platform/ImageCodec.h"

#include <algorithm>
#include <cmath>

namespace pellucor {
namespace {

int roundEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// Crop edges in pixels end this far out: beyond any photo side (a photo has at most kMaxPixels
// pixels), yet the width and height between two of them and the corners QRect derives from
// them still fit an int.
constexpr double kFarEdge = 1 << 29;

// A stored fraction of a side as a pixel edge, saturated before the cast: fractions that are
// huge (or no number) come from damaged snapshots and cut nothing more than the photo's edge.
int edge(double side, double fraction) {
    const double v = side * fraction;
    if (!(v == v)) return 0;
    return roundEven(std::clamp(v, -kFarEdge, kFarEdge));
}

// A field of digits and dots as a whole number; fallback when it is not a number.
int fieldNumber(const QString& text, int fallback) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > 1e9) return fallback;
    return roundEven(value);
}

} // namespace

QRect cropRectangle(QSize size, const CropSettings& s) {
    const double W = size.width(), H = size.height();
    const int x = edge(W, s.left), y = edge(H, s.top);
    return QRect(x, y, edge(W, s.right) - x, edge(H, s.bottom) - y);
}

QSize fixedCropSize(QSize cut, const CropSettings& s) {
    return {fieldNumber(s.fixedWidth, cut.width()), fieldNumber(s.fixedHeight, cut.height())};
}

void applyCrop(QImage& photo, QImage* mask, const CropSettings& settings) {
    if (settings.isNeutral() || photo.isNull()) return;
    // The mask is cut by the same fractions of its own size, so it stays aligned with the photo.
    auto cutOf = [&](const QImage& picture) {
        const QRect cut = cropRectangle(picture.size(), settings).intersected(picture.rect());
        if (cut.isEmpty())
            throw Error(QStringLiteral("The crop leaves nothing of the %1 x %2 photo")
                            .arg(picture.width())
                            .arg(picture.height()));
        QImage out = picture.copy(cut);
        if (settings.fixCroppingSize) {
            const QSize fixed = fixedCropSize(cut.size(), settings);
            if (qint64(fixed.width()) * fixed.height() > kMaxPixels)
                throw Error(
                    QStringLiteral("The fixed crop size %1 x %2 is larger than the largest photo (%3 pixels)")
                        .arg(fixed.width())
                        .arg(fixed.height())
                        .arg(kMaxPixels));
            if (fixed != cut.size()) out = boxResample(out, fixed);
        }
        return out;
    };
    QImage croppedMask = mask && !mask->isNull() ? cutOf(*mask) : QImage();
    photo = cutOf(photo);
    if (mask && !mask->isNull()) *mask = std::move(croppedMask);
}

} // namespace pellucor
