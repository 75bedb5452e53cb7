#pragma once

// The crop tool's box on the working photo, in photo pixels: which grip a pointer is on at the
// view's zoom, and moving or sizing it with the pointer (never below 1 × 1; with the aspect ratio
// of the drag's start when locked).

#include <QPointF>
#include <QRect>
#include <QSize>

namespace pellucor {

enum class CropGrip { None, Body, Left, TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft };

class CropBox {
public:
    // Grips are discs of this radius in view pixels, whatever the zoom.
    static constexpr double kGripRadius = 5;

    CropBox() = default;
    CropBox(QSize photo, QRect box) : m_photo(photo), m_rect(box) {}

    QSize photoSize() const { return m_photo; }
    const QRect& rect() const { return m_rect; }
    void setRect(const QRect& r);

    // The centre of a grip (corners and the middles of the sides), in photo pixels.
    QPointF gripCentre(CropGrip grip) const;
    // What a pointer at photoPoint is on, the view showing zoom view pixels per photo pixel: a
    // grip (within kGripRadius view pixels of its centre), the box's inside, or nothing.
    CropGrip hitTest(QPointF photoPoint, double zoom) const;

    // A drag: begins on a grip or the body, follows the pointer, ends on release. Moving keeps the
    // box on the photo where it fits (else over it); sizing stops at the photo's edges, unless the
    // box was already larger, and keeps the start's aspect ratio when lockRatio.
    void beginDrag(CropGrip grip, QPointF photoPoint, bool lockRatio);
    void dragTo(QPointF photoPoint);
    void endDrag() { m_grip = CropGrip::None; }
    CropGrip dragGrip() const { return m_grip; }
    bool sizing() const { return m_grip != CropGrip::None && m_grip != CropGrip::Body; }

    // Moves the box by whole pixels, held as a move by the pointer is.
    void moveBy(int dx, int dy);

private:
    void sizeTo(QPointF photoPoint);
    QRect heldOnPhoto(QRect r) const;

    QSize m_photo;
    QRect m_rect;
    CropGrip m_grip = CropGrip::None;
    QRect m_start;
    QPointF m_startPoint;
    bool m_lock = false;
};

} // namespace pellucor
