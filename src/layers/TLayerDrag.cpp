// The pointer handlers: a press selects, a drag moves the body, turns by a dot, or resizes by an
// edge or a corner (a text layer changes its font size instead).

#include "layers/TLayer.h"

#include "layers/PhotoView.h"
#include "layers/TextFont.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pellucor {

// Selects a layer and turns pointer moves into dragging, turning or resizing it. A press only
// stores what later moves are measured against: the pointer in photo pixels, its angle about the
// layer and the aspect ratio. The handle comes from the last move made without a button, so
// SelectLineId is already set when a drag begins. Each accepted step renews its reference values,
// which makes a drag a chain of small differences; the view offset cancels out of OLD_X and OLD_Y
// for that reason.
void TLayer::LayerMouseDown(TRotLayer* sender, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    if (!sender || isTile) return;
    MouseDown = true;
    const double s = ViewScale();
    OLD_X = roundHalfEven(x / s);
    OLD_Y = roundHalfEven(y / s);
    dragAspect = LayerH > 0 ? static_cast<double>(LayerW) / LayerH : 0;
    if (InteractionMarker() == -1) return;
    mouse_ang = PointerAngle(PointerPoint(x, y));
    is_Select = true;
}

void TLayer::LayerMouseUp(TRotLayer* sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    if (!sender || InteractionMarker() == -1 || isTile) return;
    MouseDown = false;
    // MouseDown is already false here, so a ReBuildPoint during this Draw may paint the box, which
    // it withholds from a non-text layer while the button is held.
    if (SelectLineId >= 0) Draw();
    if (isTextKind() && fun1) fun1(TextFontSize());
}

void TLayer::LayerMouseMove(TRotLayer* sender, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    if (!sender) return;
    SetCursor(LayerCursor::Hand);
    if (InteractionMarker() == -1) return;
    if (isTile) {
        SetCursor(LayerCursor::Arrow);
        return;
    }
    if (!MouseDown) {
        // Hovering picks the handle that a following press will drag; an unselected layer can only
        // be moved by its body.
        const int id = is_Select ? HitHandle(LocalPoint(x, y)) : kHandleBody;
        SelectLineId = id;
        SetCursor(handleCursor(id));
        return;
    }
    const double s = ViewScale();
    const int X = roundHalfEven(x / s), Y = roundHalfEven(y / s);
    if (SelectLineId == kHandleBody) {
        if (Layer) {
            Layer->Position.X += static_cast<float>(X - OLD_X);
            Layer->Position.Y += static_cast<float>(Y - OLD_Y);
        }
        OLD_X = X;
        OLD_Y = Y;
        AutoCalcSize();
        if (Layer) Layer->Changed();
        return;
    }
    if (SelectLineId >= kHandleTopDot && SelectLineId <= kHandleRightDot) {
        const double a = PointerAngle(PointerPoint(x, y));
        const double angle = Layer ? Layer->Angle : 0.0;
        // Adds the pointer's turn since the last step: a layer at 30 with the pointer going from
        // 80 to 95 degrees ends at 45. The sum is not wrapped into 0 to 360.
        Rotate(static_cast<float>(roundHalfEven(angle + a - mouse_ang)));
        mouse_ang = a;
        return;
    }
    if (SelectLineId >= kHandleTopEdge && SelectLineId <= kHandleBottomLeft) {
        if (!ResizeStep(SelectLineId, X, Y)) return;
        // With is_Select off, a ReBuildPoint inside Draw paints no box. The call after it fits the
        // handles to the new raster and, as the button is down, also updates the relative values.
        is_Select = false;
        Draw();
        is_Select = true;
        ReBuildPoint();
        if (Layer) Layer->Changed();
        return;
    }
    SelectLineId = kHandleBody;
    SetCursor(LayerCursor::Hand);
}

void TLayer::ChangeFontSize(int delta) {
    // A drag grows the text up to the largest size that can be drawn, and no further.
    SetTextFontSize(
        static_cast<int>(std::clamp<qint64>(qint64(TextFontSize()) + delta, 8, kMaxTextPointSize)));
}

bool TLayer::EdgeStep(bool vertical, int newSize, int delta, int textDelta) {
    // A refusal changes nothing, and the caller then keeps its old reference point, so the next
    // move is measured from the last accepted position.
    if (newSize < 16) return false;
    if (isTextKind()) {
        ChangeFontSize(textDelta);
        return true;
    }
    // The centre moves by half the change so that the opposite edge stays in place.
    const double theta = (Layer ? Layer->Angle : 0.0) * std::numbers::pi / 180.0;
    // The width axis lies a quarter turn from the height axis. At angle 0, dragging the top edge
    // by -10 grows height 100 to 110 and moves the centre by -5, leaving the bottom edge still.
    const double turn = vertical ? theta : theta + std::numbers::pi / 2;
    if (vertical) {
        ResizeRaster(LayerW, newSize);
        OLD_H = newSize;
    } else {
        ResizeRaster(newSize, LayerH);
        OLD_W = newSize;
    }
    if (Layer) {
        Layer->Position.X += static_cast<float>(std::sin(turn) * delta / 2.0);
        Layer->Position.Y += static_cast<float>(std::cos(turn) * delta / 2.0);
    }
    return true;
}

bool TLayer::CornerVertical(int h, int textDelta, int Y) {
    if (h <= 15) return false;
    if (isTextKind()) {
        ChangeFontSize(textDelta);
    } else if (LayerH > 0) {
        // With a 300 × 200 raster at the press the ratio is 1.5, so h = 220 gives width 330. The
        // current size serves only when no ratio was recorded.
        const double r = dragAspect > 0 ? dragAspect : static_cast<double>(LayerW) / LayerH;
        ResizeRaster(roundHalfEven(h * r), h);
        OLD_H = h;
    }
    OLD_Y = Y;
    return true;
}

bool TLayer::CornerHorizontal(int w, int textDelta, int X) {
    if (w <= 15) return false;
    if (isTextKind()) {
        ChangeFontSize(textDelta);
    } else if (LayerH > 0 && LayerW > 0) {
        const double r = dragAspect > 0 ? dragAspect : static_cast<double>(LayerW) / LayerH;
        ResizeRaster(w, roundHalfEven(w / r));
        OLD_W = w;
    }
    OLD_X = X;
    return true;
}

bool TLayer::ResizeStep(int id, int X, int Y) {
    const int dY = Y - OLD_Y, dX = X - OLD_X;
    switch (id) {
    case kHandleTopEdge:
        // Moving up makes dY negative, so subtracting it enlarges the layer; the bottom edge adds
        // it instead.
        if (!EdgeStep(true, LayerH - dY, dY, -dY)) return false;
        OLD_Y = Y;
        return true;
    case kHandleBottomEdge:
        if (!EdgeStep(true, LayerH + dY, dY, dY)) return false;
        OLD_Y = Y;
        return true;
    case kHandleLeftEdge:
        if (!EdgeStep(false, LayerW - dX, dX, -dX)) return false;
        OLD_X = X;
        return true;
    case kHandleRightEdge:
        if (!EdgeStep(false, LayerW + dX, dX, dX)) return false;
        OLD_X = X;
        return true;
    // Corners keep the centre and the aspect ratio: a vertical step, then a horizontal one from
    // the size the vertical step left; each is skipped alone when it would go below 16.
    case kHandleTopLeft:
        // LayerW is read after the vertical step has changed it. From 300 × 200 with dX = -30 and
        // dY = -20, the first call gives 330 × 220 and the second 360 × 240. Text gets half of
        // each movement, as both calls add to one font size. The answer is true even if both calls
        // refuse.
        CornerVertical(LayerH - dY, -(dY / 2), Y);
        CornerHorizontal(LayerW - dX, -(dX / 2), X);
        return true;
    case kHandleTopRight:
        CornerVertical(LayerH - dY, -(dY / 2), Y);
        CornerHorizontal(LayerW + dX, dX / 2, X);
        return true;
    case kHandleBottomRight:
        CornerVertical(LayerH + dY, dY / 2, Y);
        CornerHorizontal(LayerW + dX, dX / 2, X);
        return true;
    case kHandleBottomLeft:
        CornerVertical(LayerH + dY, dY / 2, Y);
        CornerHorizontal(LayerW - dX, -(dX / 2), X);
        return true;
    default:
        return false;
    }
}

} // namespace pellucor
