#include "editor/TemplateRecords.h"

#include "layers/TFrameLayer.h"
#include "layers/TImageLayer.h"
#include "layers/TTextLayer.h"
#include "platform/Error.h"
#include "platform/ImageCodec.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace pellucor {
namespace {

const QString kLoadMarker = QStringLiteral("Load");
// A texture picture file is embedded whole; beyond this it is not a texture anyone picked.
constexpr qint64 kMaxTextureFileBytes = 512LL * 1024 * 1024;

void writeFractions(TemplateWriter& out, const TLayer& layer) {
    for (float v :
         {layer.auto_x, layer.auto_y, layer.auto_w, layer.auto_bl, layer.auto_Tile_Space, layer.auto_shadow})
        out.float32(v);
}

void readFractions(TemplateReader& in, TLayer& layer) {
    for (float* v : {&layer.auto_x, &layer.auto_y, &layer.auto_w, &layer.auto_bl, &layer.auto_Tile_Space,
                     &layer.auto_shadow})
        *v = in.float32();
}

void writePlacement(TemplateWriter& out, const TLayer& layer) {
    out.float32(layer.Layer->Position.X);
    out.float32(layer.Layer->Position.Y);
}

void readPlacement(TemplateReader& in, TLayer& layer) {
    const float x = in.float32();
    const float y = in.float32();
    layer.Layer->Position = {x, y};
}

// The view layer's opacity; a damaged file cannot ask for more than opaque.
int readOpacity(TemplateReader& in) {
    return int(std::min<std::uint32_t>(in.uint32(), 255));
}

// Texture bytes of a text layer with its own texture: the picked file as it is, the picture a
// loaded template brought (held in Src) as a BMP, or nothing.
QByteArray textureBytes(const TTextLayer& layer) {
    if (layer.TextureFile == kLoadMarker) return layer.Src.isNull() ? QByteArray() : encodeBmp32(layer.Src);
    QFile file(layer.TextureFile);
    if (layer.TextureFile.isEmpty() || file.size() > kMaxTextureFileBytes || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeTextLayer(TemplateWriter& out, const TTextLayer& t) {
    out.text(joinTextLines(t.texts_bak));
    out.text(t.ttfc.Name());
    out.int32(t.ttfc.Size);
    for (std::int32_t v : {t.LineHeight, t.LineSpace, t.Spaceing, t.CharWidth, t.TextCount, t.MaxLine})
        out.int32(v);
    for (bool v : {t.isSP, t.isBold, t.isUnderLine, t.isOut, t.isItalic, t.isCenter, t.isLeft, t.isRight})
        out.flag(v);
    for (TColor32 v : {t.Color, t.Color_line, t.scolor})
        out.uint32(v);
    out.int32(t.Width);
    out.int32(t.Height);
    out.float64(t.ScaleX);
    out.float64(t.ScaleY);
    out.int32(t.Effect_ID);
    out.int32(t.Line_Width);
    out.int32(t.TextureID);
    if (t.TextureID == -1) {
        out.text(t.TextureFile);
        out.bytes(textureBytes(t));
    }
    out.flag(t.TextureStroke);
    for (TColor32 v : t.Colors)
        out.uint32(v);
    for (std::int32_t v : {t.rect1.left, t.rect1.top, t.rect1.right, t.rect1.bottom})
        out.int32(v);
    out.flag(t.isBomb);
    out.flag(t.isBombRound);
    out.int32(t.BombCount);
    out.int32(t.Direction);
    out.uint32(t.Gradient1);
    out.uint32(t.Gradient2);
    for (std::int32_t v : {t.chalk_angle, t.D3D_Depth, t.D3D_Direction, t.Bomb_Type, t.Bomb_Size})
        out.int32(v);
    out.uint32(t.Bomb_Color1);
    out.uint32(t.Bomb_Color2);
    out.flag(t.isTile);
    for (std::int32_t v : {t.Tile_Space, t.SpaceL, t.SpaceT, t.LayerW, t.LayerH})
        out.int32(v);
    out.uint32(t.LineColor);
    out.uint32(t.BoxColor);
    out.int32(t.Alpha);
    out.int32(t.Shadow);
    writePlacement(out, t);
    out.float32(t.Layer->Angle);
    out.uint32(std::uint32_t(t.Layer->MasterAlpha));
    out.int32(t.BlendModeID);
    writeFractions(out, t);
    for (float v : {t.auto_size, t.auto_LineSpace, t.auto_line_width, t.auto_D3D_Depth, t.auto_Bomb_Size})
        out.float32(v);
}

std::unique_ptr<TTextLayer> readTextLayer(TemplateReader& in, const LayerBinding& b) {
    const QStringList lines = splitTextLines(in.text());
    auto t = std::make_unique<TTextLayer>(lines, b.view, b.rotated, b.fontSized);
    if (b.photos) t->ReadPhotoList(b.photos);
    t->PicFileID = b.photoIndex;
    t->ttfc.SetName(in.text()); // a face this machine lacks keeps the default face
    t->ttfc.Size = in.int32();
    for (std::int32_t* v :
         {&t->LineHeight, &t->LineSpace, &t->Spaceing, &t->CharWidth, &t->TextCount, &t->MaxLine})
        *v = in.int32();
    for (bool* v : {&t->isSP, &t->isBold, &t->isUnderLine, &t->isOut, &t->isItalic, &t->isCenter, &t->isLeft,
                    &t->isRight})
        *v = in.flag();
    t->ttfc.Bold = t->isBold;
    t->ttfc.UnderLine = t->isUnderLine;
    t->ttfc.StrikeOut = t->isOut;
    t->ttfc.Italic = t->isItalic;
    for (TColor32* v : {&t->Color, &t->Color_line, &t->scolor})
        *v = in.uint32();
    t->Width = in.int32();
    t->Height = in.int32();
    t->ScaleX = in.float64();
    t->ScaleY = in.float64();
    t->Effect_ID = in.int32();
    t->Line_Width = in.int32();
    t->TextureID = in.int32();
    if (t->TextureID == -1) {
        in.text(); // the file named there may not exist on this machine: the bytes stand in for it
        t->TextureFile.clear();
        const QByteArray bytes = in.bytes();
        if (!bytes.isEmpty()) {
            DecodedImage texture = decodeData(bytes, QStringLiteral("template texture"));
            t->Src = texture.image.convertToFormat(QImage::Format_ARGB32);
            t->TextureFile = kLoadMarker;
        }
    }
    t->TextureStroke = in.flag();
    for (TColor32& v : t->Colors)
        v = in.uint32();
    for (std::int32_t* v : {&t->rect1.left, &t->rect1.top, &t->rect1.right, &t->rect1.bottom})
        *v = in.int32();
    t->isBomb = in.flag();
    t->isBombRound = in.flag();
    t->BombCount = in.int32();
    t->Direction = in.int32();
    t->Gradient1 = in.uint32();
    t->Gradient2 = in.uint32();
    for (std::int32_t* v : {&t->chalk_angle, &t->D3D_Depth, &t->D3D_Direction, &t->Bomb_Type, &t->Bomb_Size})
        *v = in.int32();
    t->Bomb_Color1 = in.uint32();
    t->Bomb_Color2 = in.uint32();
    t->isTile = in.flag();
    for (std::int32_t* v : {&t->Tile_Space, &t->SpaceL, &t->SpaceT, &t->LayerW, &t->LayerH})
        *v = in.int32();
    t->LineColor = in.uint32();
    t->BoxColor = in.uint32();
    t->Alpha = in.int32();
    t->Shadow = in.int32();
    readPlacement(in, *t);
    t->Layer->Angle = in.float32();
    t->Layer->MasterAlpha = readOpacity(in);
    t->BlendModeID = in.int32();
    readFractions(in, *t);
    for (float* v :
         {&t->auto_size, &t->auto_LineSpace, &t->auto_line_width, &t->auto_D3D_Depth, &t->auto_Bomb_Size})
        *v = in.float32();
    return t;
}

void writeImageLayer(TemplateWriter& out, const TImageLayer& m) {
    out.uint32(m.color);
    out.flag(m.flip_v);
    out.flag(m.flip_h);
    out.flag(m.isTile);
    for (std::int32_t v : {m.Tile_Space, m.LayerW, m.LayerH})
        out.int32(v);
    out.uint32(m.LineColor);
    out.uint32(m.BoxColor);
    for (std::int32_t v : {m.Alpha, m.Shadow, m.Shadow_alpha})
        out.int32(v);
    out.flag(m.TILEOFF);
    out.int32(m.OLD_W);
    out.int32(m.OLD_H);
    out.float32(m.Layer->Angle);
    out.picture(m.Src_bak);
    writePlacement(out, m);
    out.uint32(std::uint32_t(m.Layer->MasterAlpha));
    out.int32(m.BlendModeID);
    writeFractions(out, m);
}

std::unique_ptr<TImageLayer> readImageLayer(TemplateReader& in, const LayerBinding& b) {
    auto m = std::make_unique<TImageLayer>(QString(), b.view, b.rotated);
    m->color = in.uint32();
    m->flip_v = in.flag();
    m->flip_h = in.flag();
    m->isTile = in.flag();
    for (std::int32_t* v : {&m->Tile_Space, &m->LayerW, &m->LayerH})
        *v = in.int32();
    // The raster itself is made when the layer is re-laid on the shown photo; only its centre
    // is needed until then, so a damaged size never turns into an allocation.
    if (m->LayerW < 0 || m->LayerH < 0) throw Error(QStringLiteral("template: bad layer size"));
    m->Layer->SetBitmapSize(0, 0);
    m->Layer->BitmapCenter = {m->LayerW / 2.0f, m->LayerH / 2.0f};
    m->LineColor = in.uint32();
    m->BoxColor = in.uint32();
    for (std::int32_t* v : {&m->Alpha, &m->Shadow, &m->Shadow_alpha})
        *v = in.int32();
    m->TILEOFF = in.flag();
    m->OLD_W = in.int32();
    m->OLD_H = in.int32();
    // The size before tiling becomes the tile; no tile can be larger than the tiling canvas.
    if (m->OLD_W < 0 || m->OLD_H < 0 || qint64(m->OLD_W) * m->OLD_H > kMaxTileCanvasPixels)
        throw Error(QStringLiteral("template: bad layer size"));
    m->Layer->Angle = in.float32();
    m->Src_bak = in.picture().convertToFormat(QImage::Format_ARGB32);
    if (m->Src_bak.isNull()) throw Error(QStringLiteral("template: empty layer picture"));
    m->Src = m->Src_bak.copy();
    readPlacement(in, *m);
    m->Layer->MasterAlpha = readOpacity(in);
    m->BlendModeID = in.int32();
    readFractions(in, *m);
    return m;
}

} // namespace

QString joinTextLines(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QStringList splitTextLines(const QString& text) {
    if (text.isEmpty()) return {};
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (text.endsWith(QStringLiteral("\r\n")))
        lines.removeLast(); // the break after the last line opens no line of its own
    return lines;
}

void writeLayerRecord(TemplateWriter& out, const TLayer& layer) {
    if (const auto* text = dynamic_cast<const TTextLayer*>(&layer)) {
        out.int32(kTextLayerKind);
        writeTextLayer(out, *text);
    } else if (const auto* image = dynamic_cast<const TImageLayer*>(&layer)) {
        out.int32(kImageLayerKind);
        writeImageLayer(out, *image);
    }
}

std::unique_ptr<TLayer> readLayerRecord(TemplateReader& in, const LayerBinding& binding) {
    const std::int32_t kind = in.int32();
    if (kind == kTextLayerKind) return readTextLayer(in, binding);
    if (kind == kImageLayerKind) return readImageLayer(in, binding);
    throw Error(QStringLiteral("template: unknown layer kind %1").arg(kind));
}

void writeFrameRecord(TemplateWriter& out, const TFrameLayer& frame) {
    out.picture(frame.Src);
    out.uint32(frame.color);
    out.flag(frame.flip_v);
    out.flag(frame.flip_h);
    writeFractions(out, frame);
}

std::unique_ptr<TFrameLayer> readFrameRecord(TemplateReader& in, PhotoView* view) {
    auto frame = std::make_unique<TFrameLayer>(kLoadMarker, view);
    frame->Src = in.picture().convertToFormat(QImage::Format_ARGB32);
    if (frame->Src.isNull()) throw Error(QStringLiteral("template: empty frame picture"));
    frame->LayerW = frame->OLD_W = frame->Src.width();
    frame->LayerH = frame->OLD_H = frame->Src.height();
    frame->color = in.uint32();
    frame->flip_v = in.flag();
    frame->flip_h = in.flag();
    readFractions(in, *frame);
    return frame;
}

void writeResizeRecord(TemplateWriter& out, const ResizeRule& resize) {
    out.int32(static_cast<std::int32_t>(resize.unit));
    out.text(resize.newWidth);
    out.text(resize.newHeight);
    out.flag(resize.constrainProportions);
}

void readResizeRecord(TemplateReader& in, ResizeRule& resize) {
    resize.unit = in.int32() == 1 ? ResizeUnit::Percentage : ResizeUnit::Pixels;
    resize.newWidth = in.text();
    resize.newHeight = in.text();
    resize.constrainProportions = in.flag();
}

void writeRenameRecord(TemplateWriter& out, const RenameSettings& r) {
    out.int32(r.paddingPlaces);
    out.int32(r.numberingKind);
    out.text(r.initialValue);
    out.text(r.increment);
    out.flag(r.startWithOriginal);
    out.flag(r.startWithCustomized);
    out.text(r.customizedName);
    out.int32(r.caseChange);
}

RenameSettings readRenameRecord(TemplateReader& in) {
    RenameSettings r;
    r.active = true;
    r.paddingPlaces = std::clamp(in.int32(), 0, kMaxPaddingPlaces);
    r.numberingKind = in.int32() == 1 ? 1 : 0;
    r.initialValue = in.text();
    r.increment = in.text();
    r.startWithOriginal = in.flag();
    r.startWithCustomized = in.flag();
    r.customizedName = in.text();
    r.caseChange = std::clamp(in.int32(), 0, 6);
    return r;
}

} // namespace pellucor
