#pragma once

// The local effect brush without its window. The picture is the photo with an effect laid over
// it (blur, grey) or, for the mosaic, the photo itself; painting reveals in a soft round stamp
// what lies under (the sharp or coloured photo) or lays the pixelation on.
//
// Memory: what is painted is one 8-bit alpha mask, not a picture. Where painting copies colours
// from the photo (blur, colour) they are the photo's own, which never changes while the window is
// open, so the mask is enough. The mosaic's colours depend on the cell size at the moment of the
// stamp; an 8-bit map keeps that cell size per pixel, and the colour is the photo's pixel the
// pixelation of that cell size picks. The two undo copies are of the same masks. With the photo
// shared with the editor, a 24 MP photo costs the brush 7 bytes a pixel (blur, colour: the effect
// picture, the mask, two undo masks) or 6 (mosaic).

#include "adjustments/BrushStamp.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

namespace pellucor {

enum class BrushMode { Blur = 1, Mosaic = 2, Colour = 3 };

class LocalBrush {
public:
    // settings: the program run's brush settings; must outlive the brush.
    explicit LocalBrush(BrushSettings& settings);

    // Opening on photo (shared, never changed): nothing painted, both undo copies empty, the
    // toggle 0, the stamp made. The blur and colour modes show the photo until setEffect.
    void open(BrushMode mode, const QImage& photo);
    BrushMode mode() const { return m_mode; }
    const QImage& photo() const { return m_photo; }
    QSize size() const { return m_photo.size(); }

    // The effect picture of the blur (Gaussian, standard deviation power) and colour (grey) modes,
    // made from the photo; null for the mosaic, which needs none. Pure: a window may make it on
    // another thread.
    static QImage buildEffect(BrushMode mode, const QImage& photo, int power);
    // Lays an effect made by buildEffect; one of another size is ignored.
    void setEffect(QImage effect);
    bool hasEffect() const { return !m_effect.isNull(); }

    // Size, hardness or tool changed: the stamp is made again.
    void updateStamp();
    const QImage& stamp() const { return m_stamp; }

    // A point in picture pixels held to 0 .. width and 0 .. height.
    QPoint clamp(QPoint p) const;
    // The left button: a press stamps once; a move stamps along the line from the last point, one
    // stamp per pixel step along the longer axis, the new point left for the next move; a release
    // after painting keeps the paint in an undo copy. Each answers the picture pixels it changed.
    QRect press(QPoint p);
    QRect moveTo(QPoint p);
    void release();
    bool painting() const { return m_painting; }
    // One stamp centred at p: the square of Size × Size from (x − Size div 2, y − Size div 2),
    // clipped; alpha becomes the larger of it and the stamp (brush) or the smaller (eraser).
    QRect stampAt(QPoint p);
    // Toggles between the last two strokes (button and Ctrl+Z).
    void undo();
    // Nothing painted; both undo copies empty; toggle 0. The caller builds the effect again.
    void reset();
    int toggle() const { return m_toggle; }
    // Painted alpha (Format_Grayscale8); the mosaic's cell size per pixel.
    const QImage& paintAlpha() const { return m_alpha; }
    const QImage& paintCells() const { return m_cells; }

    // One pixel of the picture seen (and applied): the base with the paint over it, normally.
    QRgb pixelAt(int x, int y) const;
    // The picture seen, whole. takeComposite gives the same using the effect's own memory, after
    // which only open() may follow.
    QImage composite() const;
    QImage takeComposite();
    // The picture at scale into target (made at canvasRect's size): target pixel (i, j) shows
    // the picture pixel under canvas pixel (canvasRect.x + i, canvasRect.y + j), nearest; pixels
    // off the picture are transparent.
    void renderView(QImage& target, const QRect& canvasRect, double scale) const;

    // The mosaic's source column (row) of pixel x (of a side of n pixels) for a cell of `cell`:
    // nearest-neighbour down to n div cell pixels and back.
    static int mosaicSource(int x, int n, int cell);

    // Zoom rules: in sets z + 25 (25 from 24 or less), out z − 25 but not below 10; fit the
    // width, or the height when the picture would be taller than the view (per cent, truncated).
    static int zoomIn(int z);
    static int zoomOut(int z);
    static int fitZoom(QSize view, QSize picture);

    // Where Apply writes the brushed photo: the photo's name and extension in tempFolder, or,
    // when that file exists, name "_(new_" n ")" extension with the smallest free n ≥ 1.
    static QString scratchName(const QString& tempFolder, const QString& photoPath);

private:
    struct PaintCopy {
        QImage alpha, cells;
    };
    void blankPaint();
    // Picture row y at the given columns (−1: off the picture, transparent), or at 0 .. count − 1
    // when columns is null, into out.
    void compositeRow(int y, const int* columns, int count, quint32* out) const;

    BrushSettings& m_settings;
    BrushMode m_mode = BrushMode::Blur;
    QImage m_photo;  // Format_ARGB32
    QImage m_effect; // blur or grey; null for the mosaic
    QImage m_alpha;  // Grayscale8
    QImage m_cells;  // Grayscale8 for the mosaic, null otherwise
    QImage m_stamp;
    PaintCopy m_undo[2];
    int m_toggle = 0;
    bool m_painting = false;
    QPoint m_last;
};

} // namespace pellucor
