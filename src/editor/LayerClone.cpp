#include "editor/LayerClone.h"

#include "layers/TImageLayer.h"
#include "layers/TTextLayer.h"

namespace pellucor {
namespace {

// What every kind shares, the view layer's picture and placement included. Selection, drag
// state and handle shapes are not copied: the copy builds its own.
void copyLayerFields(const TLayer& from, TLayer& to) {
    to.Src = from.Src;
    to.isSleep = from.isSleep;
    to.isTile = from.isTile;
    to.Tile_Space = from.Tile_Space;
    to.SpaceL = from.SpaceL;
    to.SpaceT = from.SpaceT;
    to.LayerW = from.LayerW;
    to.LayerH = from.LayerH;
    to.LineColor = from.LineColor;
    to.BoxColor = from.BoxColor;
    to.Alpha = from.Alpha;
    to.Shadow = from.Shadow;
    to.Shadow_alpha = from.Shadow_alpha;
    to.OLD_W = from.OLD_W;
    to.OLD_H = from.OLD_H;
    to.BlendModeID = from.BlendModeID;
    to.z = from.z;
    to.ray = from.ray;
    to.auto_x = from.auto_x;
    to.auto_y = from.auto_y;
    to.auto_w = from.auto_w;
    to.auto_bl = from.auto_bl;
    to.auto_Tile_Space = from.auto_Tile_Space;
    to.auto_shadow = from.auto_shadow;
    if (from.Layer && to.Layer) {
        TRotLayer& a = *from.Layer;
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
}

std::unique_ptr<TTextLayer> cloneText(const TTextLayer& t) {
    auto c = std::make_unique<TTextLayer>(t.texts_bak, t.ImageView, t.fun, t.fun1, t.list_name, t.list_size,
                                          t.list_reso, t.list_date, t.PicFileID);
    copyLayerFields(t, *c);
    c->texts = t.texts;
    c->ttfc = t.ttfc;
    c->LineHeight = t.LineHeight;
    c->LineSpace = t.LineSpace;
    c->Spaceing = t.Spaceing;
    c->CharWidth = t.CharWidth;
    c->TextCount = t.TextCount;
    c->MaxLine = t.MaxLine;
    c->isSP = t.isSP;
    c->isBold = t.isBold;
    c->isUnderLine = t.isUnderLine;
    c->isOut = t.isOut;
    c->isItalic = t.isItalic;
    c->isCenter = t.isCenter;
    c->isLeft = t.isLeft;
    c->isRight = t.isRight;
    c->Color = t.Color;
    c->Color_line = t.Color_line;
    c->scolor = t.scolor;
    c->Width = t.Width;
    c->Height = t.Height;
    c->ScaleX = t.ScaleX;
    c->ScaleY = t.ScaleY;
    c->Fontname = t.Fontname;
    c->Effect_ID = t.Effect_ID;
    c->Line_Width = t.Line_Width;
    c->TextureID = t.TextureID;
    c->TextureFile = t.TextureFile;
    c->TextureStroke = t.TextureStroke;
    c->Colors = t.Colors;
    c->rect1 = t.rect1;
    c->isBomb = t.isBomb;
    c->isBombRound = t.isBombRound;
    c->BombCount = t.BombCount;
    c->Direction = t.Direction;
    c->Gradient1 = t.Gradient1;
    c->Gradient2 = t.Gradient2;
    c->chalk_angle = t.chalk_angle;
    c->D3D_Depth = t.D3D_Depth;
    c->D3D_Direction = t.D3D_Direction;
    c->Bomb_Type = t.Bomb_Type;
    c->Bomb_Size = t.Bomb_Size;
    c->Bomb_Color1 = t.Bomb_Color1;
    c->Bomb_Color2 = t.Bomb_Color2;
    c->auto_size = t.auto_size;
    c->auto_LineSpace = t.auto_LineSpace;
    c->auto_line_width = t.auto_line_width;
    c->auto_D3D_Depth = t.auto_D3D_Depth;
    c->auto_Bomb_Size = t.auto_Bomb_Size;
    return c;
}

std::unique_ptr<TImageLayer> cloneImage(const TImageLayer& m) {
    auto c = std::make_unique<TImageLayer>(QString(), m.ImageView, m.fun);
    copyLayerFields(m, *c);
    c->filename = m.filename;
    c->color = m.color;
    c->flip_v = m.flip_v;
    c->flip_h = m.flip_h;
    c->TILEOFF = m.TILEOFF;
    c->Src_bak = m.Src_bak;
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
