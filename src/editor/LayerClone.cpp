/*
 * Builds a second layer in three steps: construct it on the original's view with the same
 * callbacks, assign the stored-value groups, then copy the view layer's picture and placement.
 * cloneLayer() picks the text or image route by the original's dynamic type and rebuilds the
 * points last, once the placement is in.
 */
#include "editor/LayerClone.h"

#include "layers/TImageLayer.h"
#include "layers/TTextLayer.h"

namespace pellucor {
namespace {

// A copy of the stored-value groups Parts of from into to.
template <class... Parts, class L> void copyParts(L& to, const L& from) {
    ((static_cast<Parts&>(to) = static_cast<const Parts&>(from)), ...);
}

// The view layer's picture and placement. Selection, drag state and handle shapes are not
// copied: the copy builds its own.
void copyViewLayer(const TLayer& from, TLayer& to) {
    // If either side lacks a view layer, the copy's placement stays as its constructor left it.
    if (!from.Layer || !to.Layer) return;
    const TRotLayer& a = *from.Layer;
    TRotLayer& b = *to.Layer;
    b.Bitmap = a.Bitmap;
    b.Position = a.Position;
    b.BitmapCenter = a.BitmapCenter;
    b.Angle = a.Angle;
    b.Scaled = a.Scaled;
    b.MasterAlpha = a.MasterAlpha;
    b.Combine = a.Combine;
    b.Changed();
}

std::unique_ptr<TTextLayer> cloneText(const TTextLayer& t) {
    auto c = std::make_unique<TTextLayer>(t.texts_bak, t.ImageView, t.fun, t.fun1, t.list_name, t.list_size,
                                          t.list_reso, t.list_date, t.PicFileID);
    // Only the bases listed here are assigned, so a new value group has to be added to reach the
    // clone.
    copyParts<TLayerSize, TLayerLook, TLayerFractions, TextLines, TextLayout, TextStyle, TextEffectSettings,
              TextFractions>(*c, t);
    copyViewLayer(t, *c);
    return c;
}

std::unique_ptr<TImageLayer> cloneImage(const TImageLayer& m) {
    auto c = std::make_unique<TImageLayer>(QString(), m.ImageView, m.fun);
    copyParts<TLayerSize, TLayerLook, TLayerFractions, TImageLayerValues>(*c, m);
    copyViewLayer(m, *c);
    return c;
}

} // namespace

std::unique_ptr<TLayer> cloneLayer(const TLayer& original) {
    std::unique_ptr<TLayer> copy;
    if (const auto* text = dynamic_cast<const TTextLayer*>(&original))
        copy = cloneText(*text);
    else if (const auto* image = dynamic_cast<const TImageLayer*>(&original))
        copy = cloneImage(*image);
    if (copy) copy->ReBuildPoint();
    return copy;
}

} // namespace pellucor
