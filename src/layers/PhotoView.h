#pragma once

// The photo view without a window: the shown photo, its zoom and scroll offsets, and the stack of
// view layers painted over it. It converts pointer coordinates, hands press, move and release to
// the layer under the pointer, and paints itself into a QImage at scale 1 (output) or at its zoom
// for the part a window shows.

#include "layers/TRotLayer.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <Qt>

#include <functional>
#include <utility>
#include <vector>

namespace pellucor {

class Prompts;

class PhotoView {
public:
    PhotoView() = default;
    ~PhotoView();
    PhotoView(const PhotoView&) = delete;
    PhotoView& operator=(const PhotoView&) = delete;

    // The picture under the layers (Format_ARGB32).
    const QImage& photo() const { return m_photo; }
    void setPhoto(QImage photo);
    QSize photoSize() const { return m_photo.size(); }

    // Zoom (1.0 = photo pixels 1:1) and the client position of the photo's top-left corner.
    double Scale = 1.0;
    double OffsetHorz = 0;
    double OffsetVert = 0;
    // Client size of the window that shows the view.
    QSize ClientSize{0, 0};

    // The editor's interaction marker: -1 after a press that hit no layer, 0 otherwise.
    int InteractionMarker = 0;

    // Where layers put their messages ("Error!" of the tiling canvas). Not owned; may be null.
    Prompts* prompts = nullptr;

    // Called after every change that needs a repaint (not while an update is open), with the part
    // that changed in photo pixels (the whole photo when the change is not confined to a part).
    std::function<void(const QRect& photoRect)> onChanged;
    void BeginUpdate();
    void EndUpdate();
    void Changed();
    void Changed(const QRect& photoRect);

    // A layer's raster could not be allocated (out of memory); the renderings check and clear it.
    void noteAllocationFailure(QSize size) { m_allocationFailure = size; }
    QSize takeAllocationFailure() { return std::exchange(m_allocationFailure, QSize()); }
    // A layer refused to draw itself (its text too large to draw), with the reason; the renderings
    // check and clear it like an allocation failure. The first reason is kept.
    void noteLayerRefusal(const QString& reason) {
        if (m_layerRefusal.isEmpty()) m_layerRefusal = reason;
    }
    QString takeLayerRefusal() { return std::exchange(m_layerRefusal, QString()); }

    // Bottom to top.
    const std::vector<TRotLayer*>& layers() const { return m_layers; }
    void BringToFront(TRotLayer* layer);
    void SendToBack(TRotLayer* layer);

    // Client pixels to photo pixels and back (continuous coordinates, no rounding).
    QPointF clientToPhoto(QPointF client) const;
    QPointF photoToClient(QPointF photo) const;
    // The top layer whose turned raster covers the client point and that takes pointer events.
    TRotLayer* layerAt(int x, int y) const;
    // The cursor the pointer at a client point would show: the layer handles' cursor of the layer
    // under it, else the arrow. Changes nothing (the window asks before the move reaches a layer).
    LayerCursor cursorAt(int x, int y) const;

    // Pointer events from the window, in client pixels. A press goes to the layer under the
    // pointer, which then receives every move until the release; moves without a press go to the
    // layer under the pointer. The observers run after the layer's handler with the layer that
    // got the event (or null).
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    using PointerObserver = std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                               int y, TRotLayer* layer)>;
    PointerObserver onMouseDown;
    PointerObserver onMouseMove;
    PointerObserver onMouseUp;

    // The photo with every layer at scale 1: the output picture (same size and alpha as the photo).
    QImage renderOutput() const;
    // The same into out, reusing its memory when it already has the photo's size and is not shared
    // (a fresh picture of 24 MP costs more in page faults than the whole compositing).
    void renderOutput(QImage& out) const;
    // The zoomed view: target pixel (i, j) shows canvas pixel (canvasRect.x + i, canvasRect.y + j),
    // where the canvas is the photo at Scale with its origin at (0, 0). Pixels off the photo are
    // transparent. The target is (re)made at canvasRect's size.
    void renderZoomed(QImage& target, const QRect& canvasRect) const;
    // What the window shows: its ClientSize at the current zoom and offsets.
    void renderClient(QImage& target) const;
    // The same for a screen of devicePixelRatio: ClientSize × ratio device pixels at Scale × ratio,
    // so the photo stays sharp; the target carries the ratio.
    void renderClient(QImage& target, double devicePixelRatio) const;

private:
    friend class TRotLayer;
    void attach(TRotLayer* layer);
    void detach(TRotLayer* layer);

    // What the zoomed picture of the photo and every layer but the top one depends on. While the
    // top layer is dragged (a selected layer is always brought to the top) only it is painted
    // again over a kept copy of the rest.
    struct LayerState {
        const TRotLayer* layer;
        qint64 bitmapKey;
        float px, py, cx, cy, angle;
        int masterAlpha;
        CombineSpanFn combine;
        bool operator==(const LayerState&) const = default;
    };
    struct BackgroundKey {
        QRect canvas;
        double scale = 0;
        qint64 photoKey = 0;
        std::vector<LayerState> layers;
        bool operator==(const BackgroundKey&) const = default;
    };
    BackgroundKey backgroundKey(const QRect& canvasRect, double scale) const;
    void renderZoomedAt(QImage& target, const QRect& canvasRect, double scale) const;

    QImage m_photo;
    std::vector<TRotLayer*> m_layers;
    TRotLayer* m_captured = nullptr;
    mutable QImage m_background;
    mutable BackgroundKey m_backgroundKey;
    mutable QRect m_backgroundShown;
    QSize m_allocationFailure;
    QString m_layerRefusal;
    int m_updateCount = 0;
    QRect m_dirty; // changed while an update was open
    bool m_changedWhileUpdating = false;
};

} // namespace pellucor
