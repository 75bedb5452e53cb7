#pragma once

// A view layer: one raster painted onto the photo view, centred on Position and turned about
// BitmapCenter by Angle, combined with the photo by the layer's combine function.

#include "layers/Combine.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <Qt>

#include <functional>

namespace pellucor {

class PhotoView;
class TLayer;

struct TFloatPoint {
    float X = 0;
    float Y = 0;
};

// Cursors a layer asks for while the pointer is over it; the window maps them to real cursors.
// The four rotation cursors keep the numbers the editor registers them under.
enum class LayerCursor {
    Arrow = 0,
    Hand = 1,
    SizeVer = 2,
    SizeHor = 3,
    SizeFDiag = 4, // NW-SE
    SizeBDiag = 5, // NE-SW
    Rotate44 = 44,
    Rotate46 = 46,
    Rotate48 = 48,
    Rotate50 = 50,
};

// Largest layer raster: the largest photo the codecs open.
inline constexpr qint64 kMaxRasterPixels = 400'000'000;

class TRotLayer {
public:
    // x, y are view-client pixels.
    using MouseHandler = std::function<void(TRotLayer* sender, Qt::MouseButton button,
                                            Qt::KeyboardModifiers shift, int x, int y)>;

    // Joins the top of view's stack (view may be null for a layer that is never shown).
    explicit TRotLayer(PhotoView* view);
    ~TRotLayer();
    TRotLayer(const TRotLayer&) = delete;
    TRotLayer& operator=(const TRotLayer&) = delete;

    QImage Bitmap;            // Format_ARGB32, straight alpha; null when 0 × 0
    TFloatPoint Position;     // photo pixels where BitmapCenter is drawn
    TFloatPoint BitmapCenter; // raster pixels, kept at the raster's centre
    float Angle = 0;          // degrees; positive turns counter-clockwise on screen
    bool Scaled = true;       // the view's zoom and scroll apply (every layer of this program)
    TLayer* Father = nullptr; // the owning layer, not owned
    int MasterAlpha = 255;    // the layer's opacity 0..255
    CombineSpanFn Combine = combineNormal;
    bool MouseEvents = true;
    LayerCursor Cursor = LayerCursor::Arrow;
    MouseHandler OnMouseDown;
    MouseHandler OnMouseUp;
    MouseHandler OnMouseMove;

    PhotoView* view() const { return m_view; }

    // A fresh raster of w × h, every pixel 0 (transparent black); 0 × 0 (or a size beyond
    // kMaxRasterPixels) gives a null raster.
    void SetBitmapSize(int w, int h);
    // Tells the view that the raster or the placement changed.
    void Changed();

    // Photo point of a raster point, and back (continuous coordinates: pixel k spans [k, k + 1)).
    QPointF rasterToPhoto(QPointF raster) const;
    QPointF photoToRaster(QPointF photo) const;
    // Bounding box of the turned raster in photo pixels.
    QRectF photoBounds() const;
    // Whether a photo point lies on the turned raster.
    bool containsPhotoPoint(QPointF photo) const;

    // Bitmap reduced by factor (a power of two, at least 2) for views zoomed out below 1 / factor:
    // each pixel the alpha-weighted mean of a factor × factor block, pixels beyond the raster
    // counting as transparent. Kept until Bitmap changes.
    const QImage& reducedBitmap(int factor) const;

private:
    friend class PhotoView;
    // The photo pixels this layer covered when the view was last told of it.
    QRect coveredPixels() const;

    PhotoView* m_view = nullptr;
    QRect m_shownBounds;
    mutable QImage m_reduced;
    mutable qint64 m_reducedKey = 0;
    mutable int m_reducedFactor = 0;
};

} // namespace pellucor
