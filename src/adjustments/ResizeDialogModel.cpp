/*
 * Edits the size fields of a ResizeRule in place and works out the size that Apply should produce.
 * Typed text is stored as it is, and with proportions constrained the other field is derived from
 * the shown photo or, in percentages, copied. Changing the unit or ticking the constraint discards
 * the typed numbers and refills both fields from the photo sizes. Because edits reach the rule at
 * once, show() must run before them so that cancel() has a state to put back.
 */
#include "adjustments/ResizeDialogModel.h"

#include <cmath>

namespace pellucor {

namespace {

// Numbers of the size fields; false when the text is not a number.
bool number(const QString& text, double& value) {
    // On failure value is left untouched, so callers load it with their fallback before the call.
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (ok) value = double(v);
    return ok;
}

QString whole(double v) {
    // In the default rounding mode, nearbyint takes a half to the even neighbour: 2.5 becomes "2"
    // and 3.5 becomes "4".
    return QString::number(static_cast<qlonglong>(std::nearbyint(v)));
}

} // namespace

QStringList resizeModeNote(ResizeUnit unit) {
    if (unit == ResizeUnit::Pixels)
        return {"Note:",
                "Pixel Mode is designed to make all photos to be the ",
                "same fixed size, which is more proper to resize photos ",
                "in the same resolution. That means, no matter what ",
                "shape your photos are, vertical or horizontal, they will ",
                "be output as your Pixel sets. This may cause photo ",
                "stretches and distortions when the photos are in ",
                "different shapes. ",
                "Recommend you to use Percentage Mode for photos ",
                "in different shapes."};
    return {"Note:",
            "Percentage Mode is used for zooming-in and ",
            "zooming-out photos in a batch mode. It's perfect to ",
            "resize different shape and resolution photos. It can ",
            "help you to change photos proportionally. But if you ",
            "need to resize photos to a fixed size, go for the Pixel ",
            "Mode."};
}

ResizeDialogModel::ResizeDialogModel(ResizeRule& rule, QSize unresized, QSize shown)
    : m_rule(rule), m_unresized(unresized), m_shown(shown) {}

void ResizeDialogModel::setPhotoSizes(QSize unresized, QSize shown) {
    m_unresized = unresized;
    m_shown = shown;
}

bool ResizeDialogModel::fillUnsetFields(ResizeRule& rule, QSize unresized) {
    const QString unset = QStringLiteral("-1");
    bool filled = false;
    // The fields are tested separately, so a number already set in one survives while the other is
    // filled.
    if (rule.newWidth == unset) {
        rule.newWidth = QString::number(unresized.width());
        filled = true;
    }
    if (rule.newHeight == unset) {
        rule.newHeight = QString::number(unresized.height());
        filled = true;
    }
    return filled;
}

void ResizeDialogModel::show() {
    m_snapshot = {m_rule.newWidth, m_rule.newHeight, m_rule.unit, m_rule.constrainProportions, m_preset};
}

void ResizeDialogModel::cancel() {
    // The fields are written directly instead of through the setters, because setUnit() or
    // setConstrainProportions() would refill them from the photo and lose the remembered texts.
    m_rule.newWidth = m_snapshot.width;
    m_rule.newHeight = m_snapshot.height;
    m_rule.unit = m_snapshot.unit;
    m_rule.constrainProportions = m_snapshot.constrain;
    m_preset = m_snapshot.preset;
}

bool ResizeDialogModel::acceptsKey(QChar key, bool backspace) {
    return backspace || (key >= u'0' && key <= u'9');
}

void ResizeDialogModel::setWidthText(const QString& text) {
    m_rule.newWidth = text;
    if (m_filling || !m_rule.constrainProportions) return;
    if (m_rule.unit == ResizeUnit::Percentage) {
        m_rule.newHeight = text;
        return;
    }
    // r in single precision, as the proportion has always been kept.
    const float r = float(m_shown.width()) / float(m_shown.height());
    // Text that is no number leaves w at the shown width, so the height falls back to the shown
    // height. With an 800 x 600 photo, typing 400 gives 400 / 1.333 = 300.
    double w = m_shown.width();
    number(text, w);
    m_rule.newHeight = whole(double(float(w) / r));
}

void ResizeDialogModel::setHeightText(const QString& text) {
    m_rule.newHeight = text;
    if (m_filling || !m_rule.constrainProportions) return;
    if (m_rule.unit == ResizeUnit::Percentage) {
        m_rule.newWidth = text;
        return;
    }
    const float r = float(m_shown.width()) / float(m_shown.height());
    // The mirror case of the width: for a shown photo of 800 x 600, a height of 300 gives 300 *
    // 1.333 = 400.
    double h = m_shown.height();
    number(text, h);
    m_rule.newWidth = whole(double(float(h) * r));
}

void ResizeDialogModel::refill() {
    m_filling = true;
    if (m_rule.unit == ResizeUnit::Pixels) {
        m_rule.newWidth = QString::number(m_shown.width());
        m_rule.newHeight = QString::number(m_shown.height());
    } else {
        // Converting to double first keeps the fraction until the final rounding: 333 shown of
        // 1000 unresized is 33.3, written as "33".
        m_rule.newWidth = whole(double(m_shown.width()) / m_unresized.width() * 100);
        m_rule.newHeight = whole(double(m_shown.height()) / m_unresized.height() * 100);
    }
    m_filling = false;
}

void ResizeDialogModel::setConstrainProportions(bool on) {
    m_rule.constrainProportions = on;
    if (on) refill();
}

void ResizeDialogModel::setUnit(ResizeUnit unit) {
    // The unit is set first because refill() reads it to choose between pixels and percentages.
    m_rule.unit = unit;
    refill();
}

void ResizeDialogModel::choosePreset(int index) {
    if (index < 0 || index >= int(kResizePresets.size())) return;
    // The choice is remembered even for "Custom", which then returns with unit and fields as they
    // were.
    m_preset = index;
    if (kResizePresets[size_t(index)].width == 0) return; // "Custom"
    m_filling = true;
    // The unit is assigned directly, since setUnit() would first fill in the shown photo's size.
    // The constraint flag keeps its value although the preset may have another shape.
    m_rule.unit = ResizeUnit::Pixels;
    m_rule.newWidth = QString::number(kResizePresets[size_t(index)].width);
    m_rule.newHeight = QString::number(kResizePresets[size_t(index)].height);
    m_filling = false;
}

// Percentages are taken of the unresized photo, not the shown one, so applying 50 twice does not
// halve the photo twice. An unreadable field counts as the shown side in pixels, or as 100
// percent. Halves round to even here, so 1003 at 50 percent is 501.5 and gives 502, while the
// integer division in ResizeRule::OutputSize gives 501.
QSize ResizeDialogModel::applyTarget() const {
    if (m_rule.unit == ResizeUnit::Pixels) {
        double w = m_shown.width(), h = m_shown.height();
        number(m_rule.newWidth, w);
        number(m_rule.newHeight, h);
        return {int(w), int(h)};
    }
    double p = 100, q = 100;
    number(m_rule.newWidth, p);
    number(m_rule.newHeight, q);
    return {int(std::nearbyint(m_unresized.width() * p / 100)),
            int(std::nearbyint(m_unresized.height() * q / 100))};
}

} // namespace pellucor
