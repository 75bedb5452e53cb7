/*
 * Carries the stored values that need more than a plain read or write: font face, texture,
 * pictures, sizes and opacity. FieldWriter and FieldReader must take the same items from the
 * stream in the same order, since one item too few or too many shifts everything after it. The
 * reader also checks sizes and pictures before a layer relies on them.
 */
#include "editor/RecordFields.h"

#include "layers/TFrameLayer.h"
#include "layers/TImageLayer.h"
#include "layers/TTextLayer.h"
#include "platform/Error.h"
#include "platform/ImageCodec.h"

#include <QFile>

#include <algorithm>

namespace pellucor {
namespace {

const QString kLoadMarker = QStringLiteral("Load");
// A texture picture file is embedded whole; beyond this it is not a texture anyone picked.
constexpr qint64 kMaxTextureFileBytes = 512LL * 1024 * 1024;

QByteArray textureBytes(const TTextLayer& layer) {
    // A loaded template's texture is held in Src and has no file to read, so it is encoded again.
    // An empty name, an oversized file or one that will not open gives an empty array, which is
    // stored as no texture.
    if (layer.TextureFile == kLoadMarker) return layer.Src.isNull() ? QByteArray() : encodeBmp32(layer.Src);
    QFile file(layer.TextureFile);
    if (layer.TextureFile.isEmpty() || file.size() > kMaxTextureFileBytes || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

void FieldWriter::face(const TextFont& font) {
    m_out.text(font.Name());
}

void FieldWriter::texture(const TTextLayer& t) {
    m_out.text(t.TextureFile);
    m_out.bytes(textureBytes(t));
}

void FieldWriter::picture(const TImageLayer& m) {
    m_out.picture(m.Src_bak);
}

void FieldWriter::picture(const TFrameLayer& f) {
    m_out.picture(f.Src);
}

void FieldReader::face(TextFont& font) {
    font.SetName(m_in.text());
}

void FieldReader::texture(TTextLayer& t) {
    // The stored name is read only to move the stream on to the bytes.
    m_in.text();
    t.TextureFile.clear();
    const QByteArray bytes = m_in.bytes();
    if (bytes.isEmpty()) return;
    DecodedImage texture = decodeData(bytes, QStringLiteral("template texture"));
    t.Src = texture.image.convertToFormat(QImage::Format_ARGB32);
    t.TextureFile = kLoadMarker;
}

void FieldReader::rasterSize(TImageLayer& m) {
    if (m.LayerW < 0 || m.LayerH < 0) throw Error(QStringLiteral("template: bad layer size"));
    m.Layer->SetBitmapSize(0, 0);
    m.Layer->BitmapCenter = {m.LayerW / 2.0f, m.LayerH / 2.0f};
}

void FieldReader::tileSize(TImageLayer& m) {
    // Multiplied in 64 bits: 70000 × 70000 is 4,900,000,000, more than a 32-bit product can hold.
    if (m.OLD_W < 0 || m.OLD_H < 0 || qint64(m.OLD_W) * m.OLD_H > kMaxTileCanvasPixels)
        throw Error(QStringLiteral("template: bad layer size"));
}

void FieldReader::picture(TImageLayer& m) {
    m.Src_bak = m_in.picture().convertToFormat(QImage::Format_ARGB32);
    if (m.Src_bak.isNull()) throw Error(QStringLiteral("template: empty layer picture"));
    m.Src = m.Src_bak.copy();
}

void FieldReader::picture(TFrameLayer& f) {
    f.Src = m_in.picture().convertToFormat(QImage::Format_ARGB32);
    if (f.Src.isNull()) throw Error(QStringLiteral("template: empty frame picture"));
    f.LayerW = f.OLD_W = f.Src.width();
    f.LayerH = f.OLD_H = f.Src.height();
}

void FieldReader::opacity(int& alpha) {
    // The limit is applied while the value is still unsigned, so 0xFFFFFFFF becomes 255 and not
    // −1.
    alpha = int(std::min<std::uint32_t>(m_in.uint32(), 255));
}

} // namespace pellucor
