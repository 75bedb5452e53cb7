#pragma once

// TImageLayer: a picture (logo, clip-art) on the photo. It keeps the picture as loaded (Src_bak),
// derives the working picture Src from it on every Draw (copy or hard drop shadow, then mirroring,
// so nothing accumulates), stretches that over its raster or over one tile of the tiling canvas,
// and combines with the photo by its blend mode.

#include "layers/TLayer.h"

#include <QImage>
#include <QString>

namespace pellucor {

// Shadow colour, 0x00BBGGRR.
using TColor = std::uint32_t;

// The stored values an image layer adds to TLayer's.
struct TImageLayerValues {
    QString filename; // the picture file the layer was made from (empty without one)
    TColor color = 0; // shadow colour
    bool flip_v = false;
    bool flip_h = false;
    bool TILEOFF = false; // the raster holds a tiling canvas, to be restored when tiling goes off
    QImage Src_bak;       // ARGB32, the picture as loaded; never empty (at least 10 × 10)
};

class TImageLayer : public TLayer, public TImageLayerValues {
public:
    // Create: the picture at its natural size at a random point of the view, opaque, blend mode 0.
    // _File may be empty (the caller then fills Src_bak and the raster). A file that cannot be
    // decoded leaves the 10 × 10 transparent picture; LoadError() then says why.
    TImageLayer(const QString& _File, PhotoView* _Layer, TRototaBack _fun);
    ~TImageLayer() override;

    void Draw() override;
    void ReSize() override;
    QString FileName() const override { return filename; }

    // Rebuilds Src from Src_bak with a hard drop shadow dis pixels right and down; nothing when
    // dis < 1. color: 0x00BBGGRR; _alpha is taken off the shadow's alpha.
    void SetShadow(std::int32_t dis, TColor color, std::int32_t _alpha);

    // The part of the tile the last tiled Draw resampled (empty when untiled): bounded by the
    // tiling canvas, whatever tile size the layer stores.
    QSize TilePart() const { return m_tilePart; }

    bool LoadFailed() const { return !m_loadError.isEmpty(); }
    const QString& LoadError() const { return m_loadError; }

private:
    QString m_loadError;
    QSize m_tilePart;
};

// Quick resampling of an ARGB32 picture to w × h: each axis that shrinks averages the source
// pixels falling into a target pixel (by covered area), each axis that grows interpolates
// bilinearly. Colours are weighted by alpha so transparent pixels lend no colour to the edges.
QImage quickResample(const QImage& source, int w, int h);
// The top-left part (at most part) of the same w × h resampling, computed without the rest.
QImage quickResample(const QImage& source, int w, int h, QSize part);

// Mirrors in place: top to bottom (vertical) and/or left to right (horizontal).
void mirrorInPlace(QImage& picture, bool vertical, bool horizontal);

} // namespace pellucor
