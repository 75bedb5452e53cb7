/*
 * Measures how well text stands out from its background by the WCAG formula and lists the colour
 * pairs to measure. A ratio is built from two luminances, each a weighted sum of channels whose
 * sRGB encoding has been undone first.
 */
#include "shell/ProgramLook.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pellucor {

namespace {

double linear(int channel) {
    const double c = channel / 255.0;
    // Dark channels use the straight part of the sRGB curve: 10 gives about 0.003, while 11
    // already takes the power branch.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(QRgb colour) {
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

double contrastRatio(QRgb a, QRgb b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Sorting the two makes argument order irrelevant, and the 0.05 keeps black from dividing by
    // zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace look {

std::span<const TextPair> textPairs() {
    static constexpr std::array<TextPair, 13> pairs{{
        {"label on a window", kWindowText, kWindow},
        {"heading on a window", kHeading, kWindow},
        {"note on a window", kNote, kWindow},
        {"link on a window", kLink, kWindow},
        {"typed text in a box", kText, kBase},
        {"typed text on an alternate row", kText, kAlternateBase},
        {"placeholder in a box", kPlaceholderText, kBase},
        {"label on a box", kWindowText, kBase},
        {"caption of a button", kButtonText, kButton},
        {"selected text", kHighlightedText, kHighlight},
        {"tool tip", kToolTipText, kToolTipBase},
        {"label on the main window", kMainWindowText, kMainWindow},
        {"window text on a button", kWindowText, kButton},
    }};
    // The array is static, so the returned span stays valid for the whole run.
    return pairs;
}

} // namespace look
} // namespace pellucor
