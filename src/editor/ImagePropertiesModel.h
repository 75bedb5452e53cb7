#pragma once

// What the image properties window does to the editor's current image layer, without the window:
// opacity, rotation, tiling and its gap, drop shadow (distance, colour, opacity), mirroring and
// blend mode, each framed by an undo snapshot before and after; the delete command.

#include "editor/PropertyKnobs.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace pellucor {

class EditingController;
class TImageLayer;

struct ImagePropertiesView {
    QString opacityLabel;     // "Opacity ( n ) :" of the layer's opacity
    QString rotateLabel;      // "Rotate ( n ) :"
    QString tileCaption;      // "Tile ( n ) :"
    QString shadowLabel;      // "Shadow ( n ) :"
    QString shadowAlphaLabel; // "Opacity ( n ) :" of the shadow's transparency
    bool tile = false;
    bool flipH = false;
    bool flipV = false;
    int blendMode = 0;
    int shadowSwatch = -1;       // the preset holding the layer's shadow colour, -1 none
    std::array<int, 10> knobs{}; // left edges by Knob (only this window's knobs are set)
};

class ImagePropertiesModel {
public:
    explicit ImagePropertiesModel(EditingController& controller);

    TImageLayer* layer() const;
    static ImagePropertiesView view(const TImageLayer& layer);

    void beginFill() { ++m_filling; }
    void endFill() { m_filling = m_filling > 0 ? m_filling - 1 : 0; }
    bool filling() const { return m_filling > 0; }

    static QString shadowLabel(int distance);

    void knobPressed();
    void knobReleased();
    bool knobMoved(Knob knob, int l);
    bool setTiling(bool on);
    // color_a … color_g; the last takes the dialog's colour (0x00BBGGRR), nullopt when dismissed.
    bool pickShadowColour(int swatch, std::optional<std::uint32_t> dialogColour = {});
    int pressedShadowColour() const { return m_shadowColour; }
    bool mirrorLeftRight();
    bool mirrorTopBottom();
    bool setBlendMode(int id);
    // The delete button: the layer leaves the design, one snapshot after.
    void deleteLayer();

private:
    template <class Write> bool change(Write write, bool relative);
    void snapshot();

    EditingController& m_controller;
    int m_filling = 0;
    int m_shadowColour = -1;
};

} // namespace pellucor
