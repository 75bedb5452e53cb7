#pragma once

// TLayer: what every watermark layer shares. Geometry relative to the photo (so one template fits
// photos of any size), the selection box with its handles, hit testing, the tiling canvas, and
// the pointer handlers that move, resize and rotate a layer in the editor. The kinds (text 0,
// image 1, frame 3) derive from it and fill Draw, AutoCalcSize and ReSize.
// The definitions are split by concern: TLayer.cpp (making, relative geometry), TLayerSelectBox.cpp,
// TLayerHitTest.cpp, TLayerTileCanvas.cpp and TLayerDrag.cpp.

#include "layers/FixedPoint.h"
#include "layers/TRotLayer.h"

#include <QImage>
#include <QPointF>
#include <QRandomGenerator>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pellucor {

class PhotoView;

using TColor32 = std::uint32_t;
// Told the angle in whole degrees after every rotation.
using TRototaBack = std::function<void(int angle)>;
// Told the font size when a drag on a text layer ends.
using TFontSizeBack = std::function<void(int size)>;

// Handle ids (SelectLineId).
enum : std::int32_t {
    kHandleBody = -1,
    kHandleTopEdge = 0,
    kHandleRightEdge = 1,
    kHandleBottomEdge = 2,
    kHandleLeftEdge = 3,
    kHandleTopLeft = 4,
    kHandleTopRight = 5,
    kHandleBottomRight = 6,
    kHandleBottomLeft = 7,
    kHandleTopDot = 8,
    kHandleBottomDot = 9,
    kHandleLeftDot = 10,
    kHandleRightDot = 11,
};

// Largest tiling canvas, in pixels (D × D).
inline constexpr std::int64_t kMaxTileCanvasPixels = 169'000'000;

// Side D of the tiling canvas of a photo: its diagonal, rounded (halves to even).
std::int64_t tileCanvasSide(QSize photoSize);

// The values a layer keeps between sessions and copies into its clone, in three plain groups that
// every kind inherits (so `layer.LayerW` reads as a field of the layer). Widths are those of the
// stored values. The picture, position, angle and opacity the view layer holds are stored too;
// LayerFieldOrder.h lists the order in which a record holds all of them.

// Raster size, margins and tiling.
struct TLayerSize {
    bool isSleep = false; // set false at creation; nothing reads it and it is not stored
    bool isTile = false;
    std::int32_t Tile_Space = 0; // gap between tiles in photo pixels
    std::int32_t SpaceL = 10;    // margins inside the layer raster
    std::int32_t SpaceT = 10;
    std::int32_t LayerW = 0; // current size of the layer raster
    std::int32_t LayerH = 0;
    std::int32_t OLD_W = 0; // the untiled raster size, kept while the layer is tiled
    std::int32_t OLD_H = 0;
};

// What the layer looks like beside its geometry.
struct TLayerLook {
    QImage Src; // ARGB32: the kind's source picture (image, frame, a text layer's own texture)
    TColor32 LineColor = 0xFFFF0000u; // stored; the selection box does not use them
    TColor32 BoxColor = 0xFFFFFFFFu;
    std::int32_t Alpha = 255;      // opacity 0..255; the view layer's master alpha follows it
    std::int32_t Shadow = 0;       // shadow distance in photo pixels (0: none)
    std::int32_t Shadow_alpha = 0; // taken off the shadow's opacity (image layers)
    std::int32_t BlendModeID = 0;  // 0 "Normal"
    std::int32_t z = 1;            // divisor of the emboss kernel
    std::array<std::int32_t, 9> ray{1, 0, 1, 0, 0, 0, 1, 0, -2}; // the 3 × 3 emboss kernel
};

// Position and sizes as fractions of the photo, so that one template fits photos of any size.
struct TLayerFractions {
    float auto_x = 0;          // x / photo width
    float auto_y = 0;          // y / photo height
    float auto_w = 0;          // raster width / photo width
    float auto_bl = 0;         // raster width / raster height
    float auto_Tile_Space = 0; // Tile_Space / photo width
    float auto_shadow = 0;     // Shadow / photo width
};

class TLayer : public TLayerSize, public TLayerLook, public TLayerFractions {
public:
    // Create: the defaults every kind starts from; the kind's constructor makes the view layer.
    explicit TLayer(PhotoView* view);
    // Free: releases the handle shapes, the view layer and Src.
    virtual ~TLayer();
    TLayer(const TLayer&) = delete;
    TLayer& operator=(const TLayer&) = delete;

    // Renders the layer raster from the fields. Base: nothing.
    virtual void Draw() {}
    // Records the relative values from the absolute geometry.
    virtual void AutoCalcSize();
    // Applies the relative values to the photo now in the view and redraws. Base: nothing.
    virtual void ReSize() {}
    // Every relative value of the layer (TLayerFractions, then the kind's own), and putting them
    // back: a batch gives every photo the design as loaded, not the one the photo before re-derived
    // from its rounded sizes.
    virtual std::vector<float> RelativeValues() const;
    virtual void SetRelativeValues(const std::vector<float>& values);

    // The kind's picture file (image and frame layers); empty for kinds without one.
    virtual QString FileName() const { return {}; }
    // Font size of a text layer; resize drags of the text kind go through these two. A text
    // layer sets its font size and re-measures in SetTextFontSize.
    virtual int TextFontSize() const { return 0; }
    virtual void SetTextFontSize(int /*size*/) {}
    bool isTextKind() const { return ID == 0; }

    void DrawSelectBox();
    bool IsInRect(int x, int y) const;
    void Rotate(float ang);
    void ReBuildPoint();

    void LayerMouseDown(TRotLayer* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void LayerMouseUp(TRotLayer* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void LayerMouseMove(TRotLayer* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

    // Pointer angle A(P) of photo point P about Position: degrees in [0, 360) measured from
    // straight down towards the right.
    double PointerAngle(QPointF p) const;
    // Client point to photo point P and to the layer-local point L (relative to the unturned
    // raster's top-left corner as drawn at Position).
    QPointF PointerPoint(int x, int y) const;
    QPoint LocalPoint(int x, int y) const;

    // Builds the tiling canvas (D × D, D the diagonal of photoSize) from tile. When D · D exceeds
    // the limit, shows "Error!", switches tiling off, leaves the raster alone and answers false.
    // tileSize, when given, is the tile's full size, of which tile holds only the top-left part
    // (the canvas never shows more of a tile than D × D).
    bool BuildTileCanvas(const QImage& tile, QSize photoSize, QSize tileSize = QSize());
    // A tile-gap step: lays the tiling canvas again from the tile the last canvas was laid from,
    // which the gap does not change (no text rendered again, no picture resampled), into the same
    // raster. Draws anew when there is no such tile for the photo in the view.
    void ReTile();

    // Places a new layer at a random point of the visible part of the view.
    void PlaceAtRandom(QRandomGenerator& random);

    // The photo under the layers (W × H of the relative values).
    QSize PhotoSize() const;

    // Fields beside the stored values of TLayerSize, TLayerLook and TLayerFractions.
    std::int32_t ID = 0;
    TRototaBack fun;
    TFontSizeBack fun1;
    bool MouseDown = false;
    double mouse_ang = 0;
    // Width over height when the press began: a corner drag keeps it, where a ratio taken anew
    // from each rounded step would drift.
    double dragAspect = 0;
    PhotoView* ImageView = nullptr;
    std::unique_ptr<TRotLayer> Layer;
    TArrayOfArrayOfFixedPoint Polygon;
    TArrayOfArrayOfFixedPoint PolygonBOX;
    TArrayOfArrayOfFixedPoint Outline;
    TArrayOfFixedPoint _pts;
    TArrayOfFixedPoint ptsbak;
    TArrayOfFixedPoint pts;
    TArrayOfFixedPoint pts1, pts2, pts3, pts4;
    TArrayOfFixedPoint pts_c1, pts_c2, pts_c3, pts_c4;
    std::int32_t OLD_X = 0;
    std::int32_t OLD_Y = 0;
    bool is_Select = false;
    std::int32_t SelectLineId = kHandleBody;

    // The cursor the pointer at view-client (x, y), over this layer, would show; changes nothing.
    LayerCursor cursorAt(int x, int y) const;

protected:
    // Makes the view layer on ImageView: empty raster, scaled, pointer events on, Father set,
    // the three handlers attached; sets the view's interaction marker to 0.
    void CreateViewLayer();
    // The image kind's relative placement on a photo of size photo: Position, Tile_Space (capped
    // at 300) and Shadow. Answers the raster size round(W·auto_w) × round(width / auto_bl).
    QSize ApplyRelativePlacement(QSize photo);

private:
    // The tile of the last canvas, its full size and the photo size it was laid for.
    QImage m_canvasTile;
    QSize m_canvasTileSize;
    QSize m_canvasPhoto;

    double ViewScale() const;
    double ViewOffsetH() const;
    double ViewOffsetV() const;
    int InteractionMarker() const;
    void SetCursor(LayerCursor cursor);
    // The cursor of a handle id (kHandleBody and other ids: the hand).
    static LayerCursor handleCursor(int id);
    void RotateHandles();
    int HitHandle(QPoint local) const;
    bool NearEdge(const TFixedPoint& a, const TFixedPoint& b, QPoint local, double tolerance) const;
    // One resize step of handle id; false when the rule refuses it.
    bool ResizeStep(int id, int X, int Y);
    bool EdgeStep(bool vertical, int newSize, int delta, int textDelta);
    bool CornerVertical(int h, int textDelta, int Y);
    bool CornerHorizontal(int w, int textDelta, int X);
    void ResizeRaster(int w, int h);
    void ChangeFontSize(int delta);
};

} // namespace pellucor
