/*
 * Moves and resizes a crop rectangle over a photo, in whole picture pixels. hitTest() finds the
 * grip under a point, beginDrag() records that grip with the starting box and point, and each
 * dragTo() works out the box afresh from this record. Body drags go through heldOnPhoto(), the
 * other grips through sizeTo(). Because nothing accumulates between calls, rounding does not drift
 * and a box stopped at a limit follows the pointer back.
 */
#include "adjustments/CropBox.h"

#include <algorithm>
#include <cmath>

namespace pellucor {
namespace {

int roundEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// A corner grip answers true for one horizontal and one vertical test, so sizeTo() moves two
// edges; Body and None match no test.
bool movesLeft(CropGrip g) {
    return g == CropGrip::Left || g == CropGrip::TopLeft || g == CropGrip::BottomLeft;
}
bool movesRight(CropGrip g) {
    return g == CropGrip::Right || g == CropGrip::TopRight || g == CropGrip::BottomRight;
}
bool movesTop(CropGrip g) {
    return g == CropGrip::Top || g == CropGrip::TopLeft || g == CropGrip::TopRight;
}
bool movesBottom(CropGrip g) {
    return g == CropGrip::Bottom || g == CropGrip::BottomLeft || g == CropGrip::BottomRight;
}

} // namespace

// At least 1 x 1, because sizeTo() divides by the starting height and needs opposite edges apart.
// The position is not limited to the photo.
void CropBox::setRect(const QRect& r) {
    m_rect = QRect(r.topLeft(), QSize(std::max(1, r.width()), std::max(1, r.height())));
}

// Edges are x + width and y + height, one more than QRect's right() and bottom(), so grips sit on
// the outer pixel borders.
QPointF CropBox::gripCentre(CropGrip grip) const {
    const double l = m_rect.x(), t = m_rect.y();
    const double r = l + m_rect.width(), b = t + m_rect.height();
    const double cx = (l + r) / 2, cy = (t + b) / 2;
    switch (grip) {
    case CropGrip::Left:
        return {l, cy};
    case CropGrip::TopLeft:
        return {l, t};
    case CropGrip::Top:
        return {cx, t};
    case CropGrip::TopRight:
        return {r, t};
    case CropGrip::Right:
        return {r, cy};
    case CropGrip::BottomRight:
        return {r, b};
    case CropGrip::Bottom:
        return {cx, b};
    case CropGrip::BottomLeft:
        return {l, b};
    default:
        return {cx, cy};
    }
}

// Dividing by the zoom keeps a grip's reach constant on screen. The first grip within reach wins,
// not the nearest.
CropGrip CropBox::hitTest(QPointF p, double zoom) const {
    const double reach = kGripRadius / (zoom > 0 ? zoom : 1);
    // Corners first: on a small box they overlap the sides' grips.
    static constexpr CropGrip order[] = {CropGrip::TopLeft,    CropGrip::TopRight, CropGrip::BottomRight,
                                         CropGrip::BottomLeft, CropGrip::Left,     CropGrip::Top,
                                         CropGrip::Right,      CropGrip::Bottom};
    for (CropGrip g : order) {
        const QPointF c = gripCentre(g);
        if (std::hypot(p.x() - c.x(), p.y() - c.y()) <= reach) return g;
    }
    const double l = m_rect.x(), t = m_rect.y();
    if (p.x() >= l && p.y() >= t && p.x() < l + m_rect.width() && p.y() < t + m_rect.height())
        return CropGrip::Body;
    return CropGrip::None;
}

void CropBox::beginDrag(CropGrip grip, QPointF p, bool lockRatio) {
    m_grip = grip;
    m_start = m_rect;
    m_startPoint = p;
    m_lock = lockRatio;
}

void CropBox::dragTo(QPointF p) {
    if (m_grip == CropGrip::None) return;
    if (m_grip == CropGrip::Body) {
        m_rect = heldOnPhoto(
            m_start.translated(roundEven(p.x() - m_startPoint.x()), roundEven(p.y() - m_startPoint.y())));
        return;
    }
    sizeTo(p);
}

void CropBox::moveBy(int dx, int dy) {
    m_rect = heldOnPhoto(m_rect.translated(dx, dy));
}

// Shifts without resizing. A box larger than the photo must cover it instead: width 120 on a photo
// of 100 allows x from -20 to 0. The min and max keep the clamp's bounds in order for both cases.
QRect CropBox::heldOnPhoto(QRect r) const {
    const int W = m_photo.width(), H = m_photo.height();
    const int x = std::clamp(r.x(), std::min(0, W - r.width()), std::max(0, W - r.width()));
    const int y = std::clamp(r.y(), std::min(0, H - r.height()), std::max(0, H - r.height()));
    return QRect(x, y, r.width(), r.height());
}

void CropBox::sizeTo(QPointF p) {
    const int W = m_photo.width(), H = m_photo.height();
    const int l0 = m_start.x(), t0 = m_start.y();
    const int r0 = l0 + m_start.width(), b0 = t0 + m_start.height();
    const int dx = roundEven(p.x() - m_startPoint.x()), dy = roundEven(p.y() - m_startPoint.y());
    const CropGrip g = m_grip;
    // A moving edge stays on the photo (or where it was, when it began beyond) and one pixel
    // from the edge opposite.
    int l = l0, r = r0, t = t0, b = b0;
    if (movesLeft(g)) l = std::clamp(l0 + dx, std::min(0, l0), r0 - 1);
    if (movesRight(g)) r = std::clamp(r0 + dx, l0 + 1, std::max(W, r0));
    if (movesTop(g)) t = std::clamp(t0 + dy, std::min(0, t0), b0 - 1);
    if (movesBottom(g)) b = std::clamp(b0 + dy, t0 + 1, std::max(H, b0));
    int w = r - l, h = b - t;

    if (m_lock) {
        const double ratio = double(m_start.width()) / m_start.height();
        const bool horizontal = movesLeft(g) || movesRight(g);
        const bool vertical = movesTop(g) || movesBottom(g);
        // At a corner the side with the larger relative change leads, compared by
        // cross-multiplying. From 200 x 100 to 220 x 130, 20 * 100 is less than 30 * 200, so the
        // height leads and the width becomes 260.
        bool byWidth = horizontal;
        if (horizontal && vertical)
            byWidth = std::abs(w - m_start.width()) * double(m_start.height()) >=
                      std::abs(h - m_start.height()) * double(m_start.width());
        if (byWidth)
            h = std::max(1, roundEven(w / ratio));
        else
            w = std::max(1, roundEven(h * ratio));
        // Room on the photo from the anchored edges (a side that only follows is centred).
        const int roomW = movesLeft(g)    ? r0 - std::min(0, l0)
                          : movesRight(g) ? std::max(W, r0) - l0
                                          : std::max(W, m_start.width());
        const int roomH = movesTop(g)      ? b0 - std::min(0, t0)
                          : movesBottom(g) ? std::max(H, b0) - t0
                                           : std::max(H, m_start.height());
        if (w > roomW) {
            w = roomW;
            h = std::max(1, roundEven(w / ratio));
        }
        // Checked after the width, since fitting the width may still leave the height too large;
        // this second cut can only narrow the box further.
        if (h > roomH) {
            h = roomH;
            w = std::max(1, roundEven(h * ratio));
        }
        l = movesLeft(g) ? r0 - w : movesRight(g) ? l0 : l0 + (m_start.width() - w) / 2;
        t = movesTop(g) ? b0 - h : movesBottom(g) ? t0 : t0 + (m_start.height() - h) / 2;
        m_rect = QRect(l, t, w, h);
        // A centred side may overhang the photo: 100 x 50 at y = 0 widened to 200 x 100 gets y =
        // -25, moved back to 0. Corner drags skip this, as it could shift their anchored corner.
        if (!horizontal || !vertical) m_rect = heldOnPhoto(m_rect);
        return;
    }
    m_rect = QRect(l, t, w, h);
}

} // namespace pellucor
