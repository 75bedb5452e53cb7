#pragma once

// The fixed choices of the text and image properties windows: colour swatches, outline pairs,
// colour sets, gradients, shadow colours and the texts of their drop-down lists. One table each,
// read by the window models and the windows alike.

#include "layers/TLayer.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace pellucor {

// Opaque TColor32 from red, green, blue.
constexpr TColor32 opaque(int r, int g, int b) {
    return 0xFF000000u | (TColor32(r) << 16) | (TColor32(g) << 8) | TColor32(b);
}

// A swatch that sets one colour: a fixed one, or the colour dialog's choice.
struct ColourSwatch {
    const char* name;
    TColor32 colour; // unused when fromDialog
    bool fromDialog;
};

// The text colour swatches color_a … color_o (color_o asks the colour dialog).
const std::array<ColourSwatch, 15>& textColourSwatches();

// The effect panels of the text window that carry text colour swatches, and which of the fifteen
// each shows, in order (the dialog swatch last). Panels are numbered as Effect_1 … Effect_9.
enum class SwatchPanel { Colours = 1, Hollow = 6, Chalk = 7, Depth3D = 8, Burst = 9 };
// The swatch names a panel gives them ("color_a" on the colours panel, "Hollow_1" on hollow, …).
struct PanelSwatch {
    QString name;
    int swatch; // index into textColourSwatches()
};
std::vector<PanelSwatch> textColourSwatchesOf(SwatchPanel panel);

// Outline pairs Color_s_1 … Color_s_14: an absent colour is left unchanged; a dialog colour
// comes from the colour dialog.
struct OutlineSwatch {
    enum class Source { Fixed, Unchanged, Dialog };
    Source textSource;
    TColor32 text;
    Source lineSource;
    TColor32 line;
};
const std::array<OutlineSwatch, 14>& outlineSwatches();

// Colour sets colors_1 … colors_5; colors_6 draws four random colours instead.
inline constexpr int kRandomColourSet = 5; // index of colors_6
const std::array<std::array<TColor32, 4>, 5>& colourSets();

// Gradients Gradient_1 … Gradient_8: (Gradient1, Gradient2).
const std::array<std::array<TColor32, 2>, 8>& gradientPairs();

// The image window's shadow colours color_a … color_g as TColor (0x00BBGGRR); color_g asks the
// colour dialog.
struct ShadowSwatch {
    std::uint32_t color;
    bool fromDialog;
};
const std::array<ShadowSwatch, 7>& shadowSwatches();

// Drop-down texts.
const QStringList& fontSizeChoices();    // "2" … "200"
const QStringList& spacingChoices();     // "-50" … "50" in steps of 10
const QStringList& stretchChoices();     // "-50", "-30", … "50"
const QStringList& textShadowChoices();  // "0", "1", … "30"
const QStringList& gradientDirections(); // "Horizontal", "Vertical"
const QStringList& chalkAngles();        // "0", "45", "90", "135"
const QStringList& depthDirections();    // "Top" … "Lower right"
const QStringList& burstShapes();        // "Sharp edges", "Rounded edges", "Rectangle"

// Texture buttons Texture_1 … Texture_16: the ones shown (Texture_8 is not), and the one that
// loads a picture file instead of a built-in texture.
inline constexpr int kTextureButtons = 16;
inline constexpr int kLoadTextureButton = 14;
inline constexpr int kHiddenTextureButton = 8;

// TColor (0x00BBGGRR) to and from red, green, blue.
constexpr std::uint32_t tColor(int r, int g, int b) {
    return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
}

} // namespace pellucor
