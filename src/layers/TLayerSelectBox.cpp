// The selection box and its eight handles: built unturned for the raster size, turned with the
// layer, and drawn into the layer raster so that the box turns with it.

#include "layers/TLayer.h"

#include "layers/PhotoView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace pellucor {

namespace {

// Lays out the selection box and handles in unturned raster pixels, keeps turned copies for hit
// testing, and paints the unturned shapes into the raster, which the view layer turns as a whole.
// ReBuildPoint must run after the raster size changes, while a new angle needs only RotateHandles.
// The painted box becomes part of the raster's pixels, so removing it takes a fresh Draw.
constexpr TColor32 kBoxBlue = 0xFF0000FFu;
constexpr TColor32 kHandleAzure = 0xFF0080FFu;

TArrayOfFixedPoint rectContour(double x1, double y1, double x2, double y2) {
    return {fixedPoint(x1, y1), fixedPoint(x2, y1), fixedPoint(x2, y2), fixedPoint(x1, y2)};
}

QPainterPath closedPath(const TArrayOfFixedPoint& contour) {
    QPainterPath path;
    path.addPolygon(toPolygonF(contour));
    // addPolygon leaves the contour open; closing it gives the stroker a proper join at the last
    // corner.
    path.closeSubpath();
    return path;
}

} // namespace

void TLayer::RotateHandles() {
    const double angle = Layer ? Layer->Angle : 0.0;
    const double cx = LayerW / 2.0, cy = LayerH / 2.0;
    _pts = rotatePoints(ptsbak, cx, cy, angle);
    pts = PolygonBOX.empty() ? TArrayOfFixedPoint{} : rotatePoints(PolygonBOX[0], cx, cy, angle);
    TArrayOfFixedPoint* targets[8] = {&pts1, &pts2, &pts3, &pts4, &pts_c1, &pts_c2, &pts_c3, &pts_c4};
    // Polygon[0] is an empty placeholder, so target i takes entry i + 1. A missing entry clears
    // its target, leaving no stale handle to hit.
    for (size_t i = 0; i < 8; ++i)
        *targets[i] =
            i + 1 < Polygon.size() ? rotatePoints(Polygon[i + 1], cx, cy, angle) : TArrayOfFixedPoint{};
}

void TLayer::ReBuildPoint() {
    if (Layer) {
        const int w = Layer->Bitmap.width(), h = Layer->Bitmap.height();
        Layer->BitmapCenter = {w / 2.0f, h / 2.0f};
        LayerW = w;
        LayerH = h;
    }
    // Handles are 10 screen pixels when zoomed out and 10 photo pixels when zoomed in beyond 1.
    const double s = std::min(ViewScale(), 1.0);
    const double W = LayerW, H = LayerH;
    // At scale 0.5 these are 20, 16 and 52 photo pixels; at scale 2 they stay 10, 8 and 26.
    const double k10 = 10 / s, k8 = 8 / s, k26 = 26 / s;

    const TArrayOfFixedPoint box{fixedPoint(1, 0), fixedPoint(W - 2, 0), fixedPoint(W - 2, H - 1),
                                 fixedPoint(1, H - 1)};
    ptsbak = box;
    PolygonBOX = {box};
    // The order, four corners clockwise from the top left and then the top, bottom, left and right
    // dots, must match the targets in RotateHandles.
    Polygon = {
        {},
        rectContour(1, 1, k10, k10),
        rectContour(W - k10, 1, W - 2, k10),
        rectContour(W - k10, H - k10, W - 2, H - 2),
        rectContour(1, H - k10, k10, H - 2),
        flattenedEllipse(W / 2 - k8, k10, W / 2 + k8, k26),
        flattenedEllipse(W / 2 - k8, H - k26, W / 2 + k8, H - k10),
        flattenedEllipse(k10, H / 2 - k8, k26, H / 2 + k8),
        flattenedEllipse(W - k26, H / 2 - k8, W - k10, H / 2 + k8),
    };
    RotateHandles();
    // While the button is held only text layers get the box; other kinds go without it until the
    // release.
    if (is_Select && !isTile && (!MouseDown || isTextKind())) DrawSelectBox();
    if (MouseDown) AutoCalcSize();
}

void TLayer::DrawSelectBox() {
    if (!Layer || Layer->Bitmap.isNull() || PolygonBOX.empty()) return;
    const double s = ViewScale();
    const QPainterPath boxPath = closedPath(PolygonBOX[0]);
    QPainterPathStroker stroker;
    // The band is 6 view pixels wide at any scale, unlike the handles, which stop shrinking beyond
    // scale 1.
    stroker.setWidth(2 * 3 / s);
    stroker.setJoinStyle(Qt::MiterJoin);
    const QPainterPath band = stroker.createStroke(boxPath);
    Outline.clear();
    for (const QPolygonF& polygon : band.toFillPolygons())
        Outline.push_back(fromPolygonF(polygon));

    QPainter painter(&Layer->Bitmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor blue = QColor::fromRgba(kBoxBlue);
    const QColor azure = QColor::fromRgba(kHandleAzure);
    QPainterPath outlinePath;
    // Winding fill keeps overlapping pieces of the band solid, where the default odd-even rule
    // would leave holes.
    outlinePath.setFillRule(Qt::WindingFill);
    for (const TArrayOfFixedPoint& contour : Outline)
        outlinePath.addPolygon(toPolygonF(contour));
    painter.fillPath(outlinePath, blue);
    painter.strokePath(boxPath, QPen(blue, 1));
    painter.setPen(QPen(azure, 1));
    painter.setBrush(azure);
    for (const TArrayOfFixedPoint& contour : Polygon) {
        if (!contour.empty()) painter.drawPolygon(toPolygonF(contour));
    }
    painter.end();
    Layer->Changed();
}

void TLayer::Rotate(float ang) {
    if (Layer) {
        Layer->Angle = ang;
        Layer->Changed();
    }
    // Only the hit shapes need turning; the raster is not drawn again, since its box turns with
    // the layer.
    RotateHandles();
    if (fun) fun(roundHalfEven(ang));
}

} // namespace pellucor
