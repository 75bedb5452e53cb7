#pragma once

// The program's one look: the colours every window shares (the dark night blue of the
// properties windows, light text, the lens-ring teal as the selection), the pairs of text and
// background colours the windows draw, and the contrast rule they keep.

#include <QRgb>

#include <span>

namespace pellucor {

// Relative luminance of an opaque sRGB colour (0 black … 1 white), WCAG 2.
double relativeLuminance(QRgb colour);
// Contrast ratio of two opaque colours, the lighter over the darker: (L1 + 0.05) / (L2 + 0.05),
// from 1 (the same) to 21 (black and white). Alpha is ignored.
double contrastRatio(QRgb a, QRgb b);

namespace look {

// Text must stand out from its background by at least this ratio (WCAG 2 AA, normal text).
constexpr double kMinimumTextContrast = 4.5;

constexpr QRgb kWindow = 0xFF1C2330;        // dialogs and tool windows
constexpr QRgb kWindowText = 0xFFDFE6EE;    // labels, check boxes, group titles
constexpr QRgb kBase = 0xFF111823;          // edit boxes, lists, tables
constexpr QRgb kAlternateBase = 0xFF18202C; // every other row
constexpr QRgb kText = 0xFFF2F5F8;          // what is typed or listed
constexpr QRgb kButton = 0xFF2C3544;        // push buttons, combo boxes
constexpr QRgb kButtonText = 0xFFE8EDF2;
constexpr QRgb kHighlight = 0xFF1F6F7D; // selection
constexpr QRgb kHighlightedText = 0xFFFFFFFF;
constexpr QRgb kPlaceholderText = 0xFF9AA5B1;
constexpr QRgb kToolTipBase = 0xFF2C3544;
constexpr QRgb kToolTipText = 0xFFF2F5F8;
constexpr QRgb kLink = 0xFF6CC7E0;
constexpr QRgb kHeading = 0xFF8FD3E6;      // section headings inside a window
constexpr QRgb kNote = 0xFFB9C4D0;         // quieter help text
constexpr QRgb kDisabledText = 0xFF7D8794; // greyed out (no contrast rule for disabled controls)
constexpr QRgb kBorder = 0xFF4A5566;
// The main window's own background (red 106, green 111, blue 123) and the text drawn on it.
constexpr QRgb kMainWindow = 0xFF6A6F7B;
constexpr QRgb kMainWindowText = 0xFFFFFFFF;

struct TextPair {
    const char* what;
    QRgb text;
    QRgb background;
};

// Every text colour the program draws on each background it draws it on.
std::span<const TextPair> textPairs();

} // namespace look
} // namespace pellucor
