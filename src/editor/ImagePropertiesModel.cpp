/*
 * Reads a TImageLayer into a view for the properties window and applies the window's edits to the
 * controller's current layer. view() turns the layer's values into captions and knob positions;
 * knobMoved() does the reverse, from a knob position to a value. Button edits go through change(),
 * which brackets the write with two snapshots, while a knob drag gets its snapshots from
 * knobPressed() and knobReleased(). While filling() is true the edits are refused.
 */
#include "editor/ImagePropertiesModel.h"

#include "editor/EditingController.h"
#include "editor/PropertiesPresets.h"
#include "editor/TextPropertiesModel.h"
#include "layers/TImageLayer.h"

#include <cmath>

namespace pellucor {

ImagePropertiesModel::ImagePropertiesModel(EditingController& controller) : m_controller(controller) {}

// Null when nothing is current or the current layer is of another kind, so each edit tests it
// first.
TImageLayer* ImagePropertiesModel::layer() const {
    return dynamic_cast<TImageLayer*>(m_controller.currentLayer());
}

QString ImagePropertiesModel::shadowLabel(int distance) {
    return QStringLiteral("Shadow ( %1 ) :").arg(distance);
}

ImagePropertiesView ImagePropertiesModel::view(const TImageLayer& l) {
    ImagePropertiesView v;
    const int angle = TextPropertiesModel::normaliseAngle(l.Layer ? int(std::lround(l.Layer->Angle)) : 0);
    v.opacityLabel = TextPropertiesModel::opacityLabel(l.Alpha);
    v.rotateLabel = TextPropertiesModel::rotateLabel(angle);
    v.tileCaption = TextPropertiesModel::tileCaption(l.Tile_Space);
    v.shadowLabel = shadowLabel(l.Shadow);
    v.shadowAlphaLabel = TextPropertiesModel::opacityLabel(l.Shadow_alpha);
    v.tile = l.isTile;
    v.flipH = l.flip_h;
    v.flipV = l.flip_v;
    v.blendMode = l.BlendModeID;
    const auto& swatches = shadowSwatches();
    // Swatches that take their colour from the dialog are skipped, so a colour matching no preset
    // leaves shadowSwatch at -1.
    for (std::size_t i = 0; i < swatches.size(); ++i)
        if (!swatches[i].fromDialog && swatches[i].color == l.color) {
            v.shadowSwatch = int(i);
            break;
        }
    auto at = [&v](Knob k, int value) { v.knobs[std::size_t(k)] = knobPosition(k, value); };
    at(Knob::Opacity, l.Alpha);
    at(Knob::Angle, angle);
    at(Knob::TileGap, l.Tile_Space);
    at(Knob::ShadowDistance, l.Shadow);
    at(Knob::ShadowOpacity, l.Shadow_alpha);
    return v;
}

void ImagePropertiesModel::snapshot() {
    m_controller.undo().UndoSave();
}

template <class Write> bool ImagePropertiesModel::change(Write write, bool relative) {
    TImageLayer* l = layer();
    // Refusing comes before the first snapshot, so a rejected edit leaves the undo history alone.
    if (!l || filling()) return false;
    snapshot();
    write(*l);
    if (relative) l->AutoCalcSize();
    l->Draw();
    snapshot();
    return true;
}

void ImagePropertiesModel::knobPressed() {
    if (layer() && !filling()) snapshot();
}

void ImagePropertiesModel::knobReleased() {
    if (layer() && !filling()) snapshot();
}

// Takes no snapshot itself, so the moves between a press and its release add nothing to the undo
// history. False means nothing was changed.
bool ImagePropertiesModel::knobMoved(Knob knob, int left) {
    TImageLayer* l = layer();
    if (!l || filling()) return false;
    const int v = knobValue(knob, left);
    switch (knob) {
    case Knob::Opacity:
        l->Alpha = v;
        // The view layer applies the opacity through MasterAlpha, so Changed() is enough and
        // Draw() is not called.
        if (l->Layer) {
            l->Layer->MasterAlpha = v;
            l->Layer->Changed();
        }
        return true;
    case Knob::Angle:
        l->Rotate(float(v));
        return true;
    case Knob::TileGap:
        if (!l->isTile) return false;
        l->Tile_Space = v;
        l->AutoCalcSize();
        l->ReTile();
        return true;
    case Knob::ShadowDistance:
        l->Shadow = v;
        l->AutoCalcSize();
        l->Draw();
        return true;
    case Knob::ShadowOpacity:
        l->Shadow_alpha = v;
        l->Draw();
        return true;
    default:
        return false; // the text window's
    }
}

bool ImagePropertiesModel::setTiling(bool on) {
    return change([on](TImageLayer& l) { l.isTile = on; }, false);
}

bool ImagePropertiesModel::pickShadowColour(int swatch, std::optional<std::uint32_t> dialogColour) {
    const auto& swatches = shadowSwatches();
    if (swatch < 0 || swatch >= int(swatches.size())) return false;
    const ShadowSwatch& s = swatches[std::size_t(swatch)];
    if (s.fromDialog && !dialogColour) return false;
    // Only the three colour bytes are kept: 0xFF112233 from the dialog is stored as 0x00112233.
    const std::uint32_t colour = s.fromDialog ? (*dialogColour & 0x00FFFFFFu) : s.color;
    // The pressed swatch is remembered only once the layer has taken the colour.
    if (!change([colour](TImageLayer& l) { l.color = colour; }, false)) return false;
    m_shadowColour = swatch;
    return true;
}

bool ImagePropertiesModel::mirrorLeftRight() {
    return change([](TImageLayer& l) { l.flip_h = !l.flip_h; }, false);
}

bool ImagePropertiesModel::mirrorTopBottom() {
    return change([](TImageLayer& l) { l.flip_v = !l.flip_v; }, false);
}

bool ImagePropertiesModel::setBlendMode(int id) {
    return change([id](TImageLayer& l) { l.BlendModeID = id; }, false);
}

void ImagePropertiesModel::deleteLayer() {
    if (!layer() || filling()) return;
    m_controller.deleteImageLayer();
    m_controller.closePropertiesWindows();
}

} // namespace pellucor
