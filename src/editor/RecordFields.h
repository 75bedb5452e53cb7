#pragma once

// The two visitors of the stored values (layers/LayerFieldOrder.h, DesignFlags): one writes them
// into a template or snapshot stream, the other reads them back into a layer just made, taking
// the steps where reading is more than the mirror image of writing.

#include "editor/TemplateStream.h"

#include <QString>

#include <cstdint>

namespace pellucor {

class TextFont;
class TTextLayer;
class TImageLayer;
class TFrameLayer;

class FieldWriter {
public:
    explicit FieldWriter(TemplateWriter& out) : m_out(out) {}

    void int32(std::int32_t v) { m_out.int32(v); }
    void uint32(std::uint32_t v) { m_out.uint32(v); }
    void flag(bool v) { m_out.flag(v); }
    void float32(float v) { m_out.float32(v); }
    void float64(double v) { m_out.float64(v); }
    void text(const QString& v) { m_out.text(v); }

    void face(const TextFont& font);
    // The picked file's bytes as they are, the picture a loaded template brought (held in Src) as
    // a BMP, or nothing; the count is always written.
    void texture(const TTextLayer& t);
    void rasterSize(const TImageLayer&) {}
    void tileSize(const TImageLayer&) {}
    void picture(const TImageLayer& m);
    void picture(const TFrameLayer& f);
    void opacity(int alpha) { m_out.uint32(std::uint32_t(alpha)); }

protected:
    TemplateWriter& m_out;
};

// Every step throws pellucor::Error on short or damaged data.
class FieldReader {
public:
    explicit FieldReader(TemplateReader& in) : m_in(in) {}

    void int32(std::int32_t& v) { v = m_in.int32(); }
    void uint32(std::uint32_t& v) { v = m_in.uint32(); }
    void flag(bool& v) { v = m_in.flag(); }
    void float32(float& v) { v = m_in.float32(); }
    void float64(double& v) { v = m_in.float64(); }
    void text(QString& v) { v = m_in.text(); }

    // A face this machine lacks keeps the font's face.
    void face(TextFont& font);
    // The file named in the record may not exist here: the bytes stand in for it, decoded into
    // Src with TextureFile "Load"; no bytes leave no texture.
    void texture(TTextLayer& t);
    // The raster is made when the layer is re-laid on the shown photo; only its centre is needed
    // until then, so a damaged size never turns into an allocation.
    void rasterSize(TImageLayer& m);
    // The size before tiling becomes the tile; no tile can be larger than the tiling canvas.
    void tileSize(TImageLayer& m);
    // Src_bak, and the working picture Src as its copy.
    void picture(TImageLayer& m);
    // Src, which also gives the layer's raster size.
    void picture(TFrameLayer& f);
    // A damaged stream cannot ask for more than opaque.
    void opacity(int& alpha);

protected:
    TemplateReader& m_in;
};

} // namespace pellucor
