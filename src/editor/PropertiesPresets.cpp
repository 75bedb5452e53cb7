/*
 * Supplies the fixed colours and choice texts offered for text, outlines, shadows, gradients and
 * spacing. The tables and lists are function-local statics, built on the first call and returned
 * by const reference, so callers share one copy. textColourSwatchesOf() is the exception: it
 * builds a new vector whose entries pair a name with a row index of textColourSwatches(), so the
 * order of that table matters to the panels.
 */
#include "editor/PropertiesPresets.h"

namespace pellucor {

// textColourSwatchesOf() refers to these rows by index, and the last one, index 14, is its dialog
// entry with no preset colour. Adding a row means changing the size 15, the loop bound there and
// kDialog together.
const std::array<ColourSwatch, 15>& textColourSwatches() {
    static const std::array<ColourSwatch, 15> table{{
        {"color_a", opaque(123, 194, 255), false},
        {"color_b", opaque(108, 150, 255), false},
        {"color_c", opaque(201, 71, 255), false},
        {"color_d", opaque(255, 52, 148), false},
        {"color_e", opaque(232, 0, 0), false},
        {"color_f", opaque(255, 126, 0), false},
        {"color_g", opaque(255, 192, 0), false},
        {"color_h", opaque(234, 255, 0), false},
        {"color_i", opaque(116, 183, 0), false},
        {"color_j", opaque(255, 255, 255), false},
        {"color_k", opaque(179, 179, 179), false},
        {"color_l", opaque(128, 128, 128), false},
        {"color_m", opaque(60, 60, 60), false},
        {"color_n", opaque(0, 0, 0), false},
        {"color_o", 0, true},
    }};
    return table;
}

std::vector<PanelSwatch> textColourSwatchesOf(SwatchPanel panel) {
    constexpr int kDialog = 14;
    std::vector<PanelSwatch> out;
    // Names count from 1 but rows from 0, and the dialog entry takes the next number while jumping
    // to the last row. With 8 fixed colours, Hollow_1 to Hollow_8 stand for rows 0 to 7 and
    // Hollow_9 for row 14, so rows 8 to 13 are not offered.
    auto numbered = [&](const char* prefix, int fixedCount) {
        for (int i = 0; i < fixedCount; ++i)
            out.push_back({QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(i + 1), i});
        out.push_back({QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(fixedCount + 1), kDialog});
    };
    switch (panel) {
    case SwatchPanel::Colours:
        // Row 14 is already the dialog entry here, so no extra one is appended.
        for (int i = 0; i < 15; ++i)
            out.push_back({QString::fromLatin1(textColourSwatches()[std::size_t(i)].name), i});
        break;
    case SwatchPanel::Hollow:
        numbered("Hollow", 8);
        break;
    case SwatchPanel::Chalk:
        numbered("Chalk", 6);
        break;
    case SwatchPanel::Depth3D:
        numbered("D3D", 6);
        break;
    case SwatchPanel::Burst:
        numbered("Bomb", 6);
        break;
    }
    return out;
}

// Each row gives two parts a source and a colour. The first twelve fix both; the last two send one
// part to the dialog and leave the other unchanged, and the 0 beside those sources stands for no
// preset colour.
const std::array<OutlineSwatch, 14>& outlineSwatches() {
    using S = OutlineSwatch::Source;
    static const std::array<OutlineSwatch, 14> table{{
        {S::Fixed, opaque(123, 194, 255), S::Fixed, opaque(34, 99, 154)},
        {S::Fixed, opaque(34, 99, 154), S::Fixed, opaque(123, 194, 255)},
        {S::Fixed, opaque(89, 233, 106), S::Fixed, opaque(36, 138, 38)},
        {S::Fixed, opaque(36, 138, 38), S::Fixed, opaque(50, 220, 70)},
        {S::Fixed, opaque(221, 213, 83), S::Fixed, opaque(136, 132, 36)},
        {S::Fixed, opaque(152, 147, 64), S::Fixed, opaque(221, 213, 83)},
        {S::Fixed, opaque(255, 71, 14), S::Fixed, opaque(161, 52, 52)},
        {S::Fixed, opaque(161, 52, 52), S::Fixed, opaque(255, 71, 14)},
        {S::Fixed, opaque(255, 255, 255), S::Fixed, opaque(0, 0, 0)},
        {S::Fixed, opaque(0, 0, 0), S::Fixed, opaque(255, 255, 255)},
        {S::Fixed, opaque(255, 0, 0), S::Fixed, opaque(255, 255, 0)},
        {S::Fixed, opaque(123, 123, 123), S::Fixed, opaque(255, 255, 255)},
        {S::Unchanged, 0, S::Dialog, 0},
        {S::Dialog, 0, S::Unchanged, 0},
    }};
    return table;
}

// The array sizes fix five sets of four: an extra row fails to compile, but a missing one compiles
// and reads as zeros.
const std::array<std::array<TColor32, 4>, 5>& colourSets() {
    static const std::array<std::array<TColor32, 4>, 5> table{{
        {opaque(248, 70, 105), opaque(161, 217, 204), opaque(116, 66, 87), opaque(228, 176, 190)},
        {opaque(0, 175, 232), opaque(255, 215, 176), opaque(255, 152, 165), opaque(255, 96, 171)},
        {opaque(116, 183, 0), opaque(255, 192, 0), opaque(188, 255, 173), opaque(108, 150, 255)},
        {opaque(255, 84, 0), opaque(255, 153, 21), opaque(243, 255, 49), opaque(43, 231, 0)},
        {opaque(232, 87, 240), opaque(192, 74, 233), opaque(239, 99, 199), opaque(164, 66, 248)},
    }};
    return table;
}

const std::array<std::array<TColor32, 2>, 8>& gradientPairs() {
    static const std::array<std::array<TColor32, 2>, 8> table{{
        {opaque(255, 255, 255), opaque(128, 128, 128)},
        {opaque(255, 255, 255), opaque(0, 0, 0)},
        {opaque(252, 252, 0), opaque(252, 125, 0)},
        {opaque(255, 195, 5), opaque(255, 12, 175)},
        {opaque(185, 225, 58), opaque(40, 175, 18)},
        {opaque(33, 240, 255), opaque(0, 130, 255)},
        {opaque(230, 8, 255), opaque(255, 0, 150)},
        {opaque(250, 170, 80), opaque(255, 8, 0)},
    }};
    return table;
}

// These colours are built with tColor where the other colour tables use opaque. The last row has
// no preset colour, just its flag set.
const std::array<ShadowSwatch, 7>& shadowSwatches() {
    static const std::array<ShadowSwatch, 7> table{{
        {tColor(0, 0, 0), false},
        {tColor(255, 255, 255), false},
        {tColor(108, 150, 255), false},
        {tColor(116, 183, 0), false},
        {tColor(235, 255, 0), false},
        {tColor(232, 0, 0), false},
        {0, true},
    }};
    return table;
}

const QStringList& fontSizeChoices() {
    static const QStringList list{"2",  "4",  "8",  "9",  "10", "11", "12", "14",  "16",  "18", "20",
                                  "22", "24", "28", "36", "48", "72", "96", "128", "160", "200"};
    return list;
}

const QStringList& spacingChoices() {
    static const QStringList list = [] {
        QStringList l;
        // Both ends are included: -50, -40 and so on up to 50 makes 11 entries, with 0 the sixth.
        for (int v = -50; v <= 50; v += 10)
            l << QString::number(v);
        return l;
    }();
    return list;
}

// The steps are uneven, with 40 left out on both sides, so a value can't be worked out from its
// position.
const QStringList& stretchChoices() {
    static const QStringList list{"-50", "-30", "-20", "-10", "0", "10", "20", "30", "50"};
    return list;
}

const QStringList& textShadowChoices() {
    static const QStringList list{"0", "1", "2", "3", "5", "8", "10", "15", "20", "30"};
    return list;
}

const QStringList& gradientDirections() {
    static const QStringList list{"Horizontal", "Vertical"};
    return list;
}

const QStringList& chalkAngles() {
    static const QStringList list{"0", "45", "90", "135"};
    return list;
}

const QStringList& depthDirections() {
    static const QStringList list{"Top",        "Bottom",      "Left",       "Right",
                                  "Upper left", "Upper right", "Lower left", "Lower right"};
    return list;
}

const QStringList& burstShapes() {
    static const QStringList list{"Sharp edges", "Rounded edges", "Rectangle"};
    return list;
}

} // namespace pellucor
