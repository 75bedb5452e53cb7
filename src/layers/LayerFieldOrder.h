#pragma once

// The stored values of each layer kind, listed once, in the order a record of a template file or
// an undo snapshot holds them. One walk serves the writer and the reader: L is the layer (const
// when writing) and the visitor v answers
//
//   v.int32(x)  v.uint32(x)  v.flag(x)  v.float32(x)  v.float64(x)    one value, read or written
//
// and the steps where reading is not the mirror image of writing:
//
//   v.face(font)         the face name: a face this machine lacks leaves the font's face as it is
//   v.texture(text)      a text layer's own texture picture (walked only when TextureID is -1)
//   v.rasterSize(image)  after LayerW, LayerH: the view layer is centred on a raster of that size
//   v.tileSize(image)    after OLD_W, OLD_H: the size the tiles take
//   v.picture(layer)     the picture blob of an image layer (Src_bak) or of the frame (Src)
//   v.opacity(alpha)     the view layer's opacity, written as uint32, read as at most opaque
//
// A text record starts with the lines; they are what a text layer is made from, so readers take
// them before the layer exists and the walk begins after them.

#include "layers/TFrameLayer.h"
#include "layers/TImageLayer.h"
#include "layers/TTextLayer.h"

namespace pellucor {

template <class L, class V> void visitPlacement(L& layer, V& v) {
    v.float32(layer.Layer->Position.X);
    v.float32(layer.Layer->Position.Y);
}

template <class L, class V> void visitFractions(L& layer, V& v) {
    v.float32(layer.auto_x);
    v.float32(layer.auto_y);
    v.float32(layer.auto_w);
    v.float32(layer.auto_bl);
    v.float32(layer.auto_Tile_Space);
    v.float32(layer.auto_shadow);
}

template <class L, class V> void visitTextFields(L& t, V& v) {
    v.face(t.ttfc);
    v.int32(t.ttfc.Size);
    v.int32(t.LineHeight);
    v.int32(t.LineSpace);
    v.int32(t.Spaceing);
    v.int32(t.CharWidth);
    v.int32(t.TextCount);
    v.int32(t.MaxLine);
    v.flag(t.isSP);
    v.flag(t.ttfc.Bold);
    v.flag(t.ttfc.UnderLine);
    v.flag(t.ttfc.StrikeOut);
    v.flag(t.ttfc.Italic);
    v.flag(t.isCenter);
    v.flag(t.isLeft);
    v.flag(t.isRight);
    v.uint32(t.Color);
    v.uint32(t.Color_line);
    v.uint32(t.scolor);
    v.int32(t.Width);
    v.int32(t.Height);
    v.float64(t.ScaleX);
    v.float64(t.ScaleY);
    v.int32(t.Effect_ID);
    v.int32(t.Line_Width);
    v.int32(t.TextureID);
    if (t.TextureID == -1) v.texture(t);
    v.flag(t.TextureStroke);
    for (auto& colour : t.Colors)
        v.uint32(colour);
    v.int32(t.rect1.left);
    v.int32(t.rect1.top);
    v.int32(t.rect1.right);
    v.int32(t.rect1.bottom);
    v.flag(t.isBomb);
    v.flag(t.isBombRound);
    v.int32(t.BombCount);
    v.int32(t.Direction);
    v.uint32(t.Gradient1);
    v.uint32(t.Gradient2);
    v.int32(t.chalk_angle);
    v.int32(t.D3D_Depth);
    v.int32(t.D3D_Direction);
    v.int32(t.Bomb_Type);
    v.int32(t.Bomb_Size);
    v.uint32(t.Bomb_Color1);
    v.uint32(t.Bomb_Color2);
    v.flag(t.isTile);
    v.int32(t.Tile_Space);
    v.int32(t.SpaceL);
    v.int32(t.SpaceT);
    v.int32(t.LayerW);
    v.int32(t.LayerH);
    v.uint32(t.LineColor);
    v.uint32(t.BoxColor);
    v.int32(t.Alpha);
    v.int32(t.Shadow);
    visitPlacement(t, v);
    v.float32(t.Layer->Angle);
    v.opacity(t.Layer->MasterAlpha);
    v.int32(t.BlendModeID);
    visitFractions(t, v);
    v.float32(t.auto_size);
    v.float32(t.auto_LineSpace);
    v.float32(t.auto_line_width);
    v.float32(t.auto_D3D_Depth);
    v.float32(t.auto_Bomb_Size);
}

template <class L, class V> void visitImageFields(L& m, V& v) {
    v.uint32(m.color);
    v.flag(m.flip_v);
    v.flag(m.flip_h);
    v.flag(m.isTile);
    v.int32(m.Tile_Space);
    v.int32(m.LayerW);
    v.int32(m.LayerH);
    v.rasterSize(m);
    v.uint32(m.LineColor);
    v.uint32(m.BoxColor);
    v.int32(m.Alpha);
    v.int32(m.Shadow);
    v.int32(m.Shadow_alpha);
    v.flag(m.TILEOFF);
    v.int32(m.OLD_W);
    v.int32(m.OLD_H);
    v.tileSize(m);
    v.float32(m.Layer->Angle);
    v.picture(m);
    visitPlacement(m, v);
    v.opacity(m.Layer->MasterAlpha);
    v.int32(m.BlendModeID);
    visitFractions(m, v);
}

template <class L, class V> void visitFrameFields(L& f, V& v) {
    v.picture(f);
    v.uint32(f.color);
    v.flag(f.flip_v);
    v.flag(f.flip_h);
    visitFractions(f, v);
}

} // namespace pellucor
