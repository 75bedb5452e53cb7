#pragma once

// The resize rule of a template: every output photo brought to a fixed size in pixels or to a
// percentage of its own size. The rendering computes the output size with integer division in
// "Percentage" and box-resamples the unresized photo to it.

#include <QImage>
#include <QSize>
#include <QString>

namespace pellucor {

enum class ResizeUnit { Pixels = 0, Percentage = 1 };

class ResizeRule {
public:
    bool active = false;
    ResizeUnit unit = ResizeUnit::Pixels;
    QString newWidth = QStringLiteral("-1"); // "-1" until the resize panel first fills it
    QString newHeight = QStringLiteral("-1");
    bool constrainProportions = true; // "Constrain Proportions"

    // W × H for an unresized photo w0 × h0. "Pixels": the typed numbers, w0 or h0 where a field
    // is not a number. "Percentage": (number, else 100) × w0 div 100, likewise for the height.
    QSize OutputSize(QSize unresized) const;

    // When the rule is active and the output size differs, box-resamples photo to it, and mask
    // too when given and not null. Answers whether it resampled. Throws pellucor::Error for an
    // empty or oversized target.
    bool Apply(QImage& photo, QImage* mask) const;

    // "800 px * 600 px".
    static QString SizeText(QSize size);
};

} // namespace pellucor
