#include "editor/TemplateLibrary.h"

#include <array>

namespace pellucor {
namespace {

// The information view's own names; they differ in places from the effect panel's captions.
constexpr std::array<const char*, 31> kEffectNames = {
    "Inverting",   "Grayscale",   "Pixels",     "B/W",       "WhiteBalance",  "Hand painted",    "Sketch",
    "Mosaic",      "Emboss",      "Aged photo", "Lighting",  "Darken",        "Blur",            "Sharpen",
    "Brightness",  "Contrast",    "Saturation", "Smooth",    "Retro",         "Elegant",         "WarmColours",
    "CalmColours", "Green",       "Defogging",  "EnhanceColor ", "ColorCorrection", "Emphasize", "Beautify",
    "Enhance",     "Stylize",     "Curves",
};

} // namespace

QString templateEffectName(int effectId) {
    if (effectId < 0 || effectId >= int(kEffectNames.size()))
        return {};
    return QString::fromLatin1(kEffectNames[std::size_t(effectId)]);
}

QStringList templateInformationLines(const TemplateSummary& s) {
    QStringList lines;
    lines << QStringLiteral("The template includes items as below") << QString();
    lines << QStringLiteral("Text watermark ") + QString::number(s.textLayers);
    lines << QStringLiteral("Image watermark ") + QString::number(s.imageLayers);
    const QString effect = templateEffectName(s.effectId);
    lines << QStringLiteral("Effect ") + (effect.isEmpty() ? QStringLiteral("Deactivated.") : effect);
    lines << (s.frame ? QStringLiteral("Photo frame: Yes.") : QStringLiteral("Photo frame: No."));
    if (s.resizeActive && s.resizeUnit == 0) {
        lines << QStringLiteral("Resize with Pixel Mode:");
        lines << QStringLiteral("Image is resized to Width ") + s.resizeWidth + QStringLiteral(" pixel/Hight ") +
                     s.resizeHeight + QStringLiteral(" pixel.");
    } else if (s.resizeActive && s.resizeUnit == 1) {
        lines << QStringLiteral("Reizize with Percentage Mode:");
        lines << QStringLiteral("Image is resized to ") + s.resizeWidth + QStringLiteral("% of original width/") +
                     s.resizeHeight + QStringLiteral("% of original width.");
    } else {
        lines << QStringLiteral("Resize: Deactivated.");
    }
    lines << (s.renameActive ? QStringLiteral("Rename: Activated.") : QStringLiteral("Rename: Deactivated."));
    return lines;
}

QStringList templateInformationLines(const QString& path) {
    const std::optional<TemplateSummary> summary = readTemplateSummary(path);
    return summary ? templateInformationLines(*summary) : QStringList();
}

} // namespace pellucor
