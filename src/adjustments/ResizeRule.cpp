/*
 * Computes a template's output size from the text fields and resamples a photo, with its optional
 * mask, to that size. Fields are parsed only when a size is needed, so unreadable text falls back
 * to the photo's own side or to 100 percent.
 */
#include "adjustments/ResizeRule.h"

#include "adjustments/BoxResample.h"

#include <algorithm>
#include <limits>

namespace pellucor {
namespace {

qint64 fieldNumber(const QString& text, qint64 fallback) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : fallback;
}

int clampToInt(qint64 v) {
    return static_cast<int>(
        std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

QSize ResizeRule::OutputSize(QSize unresized) const {
    const qint64 w0 = unresized.width(), h0 = unresized.height();
    if (unit == ResizeUnit::Pixels)
        return {clampToInt(fieldNumber(newWidth, w0)), clampToInt(fieldNumber(newHeight, h0))};
    const qint64 p = fieldNumber(newWidth, 100), q = fieldNumber(newHeight, 100);
    // Percentages above a million would only overflow; no picture could be that large anyway.
    const auto scaled = [](qint64 percent, qint64 side) {
        // The product is formed in 64 bits and the division drops the fraction: 33 percent of 1001
        // is 33033 / 100 = 330.
        return clampToInt(std::clamp<qint64>(percent, -1'000'000, 1'000'000) * side / 100);
    };
    return {scaled(p, w0), scaled(q, h0)};
}

bool ResizeRule::Apply(QImage& photo, QImage* mask) const {
    if (!active || photo.isNull()) return false;
    const QSize target = OutputSize(photo.size());
    if (target == photo.size()) return false;
    QImage resized = boxResample(photo, target);
    // The mask gets the photo's target rather than a size computed from its own, so the two match
    // afterwards. The photo is replaced last, so it is unchanged if either resampling throws.
    if (mask && !mask->isNull()) *mask = boxResample(*mask, target);
    photo = std::move(resized);
    return true;
}

QString ResizeRule::SizeText(QSize size) {
    return QStringLiteral("%1 px * %2 px").arg(size.width()).arg(size.height());
}

} // namespace pellucor
