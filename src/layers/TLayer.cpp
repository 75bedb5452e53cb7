#include "layers/TLayer.h"

#include "layers/PhotoView.h"
#include "shell/Prompts.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace pellucor {
namespace {

constexpr TColor32 kBoxBlue = 0xFF0000FFu;
constexpr TColor32 kHandleAzure = 0xFF0080FFu;

TArrayOfFixedPoint rectContour(double x1, double y1, double x2, double y2) {
    return {fixedPoint(x1, y1), fixedPoint(x2, y1), fixedPoint(x2, y2), fixedPoint(x1, y2)};
}

QPainterPath closedPath(const TArrayOfFixedPoint& contour) {
    QPainterPath path;
    path.addPolygon(toPolygonF(contour));
    path.closeSubpath();
    return path;
}

} // namespace

TLayer::TLayer(PhotoView* view) : ImageView(view) {
    // Create: the box contour list and the handle list start empty; Src is an empty raster.
    Polygon.clear();
    PolygonBOX.clear();
    Src = QImage();
}

TLayer::~TLayer() = default;

void TLayer::CreateViewLayer() {
    Layer = std::make_unique<TRotLayer>(ImageView);
    Layer->Scaled = true;
    Layer->MouseEvents = true;
    Layer->Father = this;
    Layer->OnMouseDown = [this](TRotLayer* sender, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        LayerMouseDown(sender, b, m, x, y);
    };
    Layer->OnMouseUp = [this](TRotLayer* sender, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        LayerMouseUp(sender, b, m, x, y);
    };
    Layer->OnMouseMove = [this](TRotLayer* sender, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        LayerMouseMove(sender, b, m, x, y);
    };
    if (ImageView) ImageView->InteractionMarker = 0;
}

QSize TLayer::PhotoSize() const {
    return ImageView ? ImageView->photoSize() : QSize();
}
double TLayer::ViewScale() const {
    return ImageView && ImageView->Scale > 0 ? ImageView->Scale : 1.0;
}
double TLayer::ViewOffsetH() const {
    return ImageView ? ImageView->OffsetHorz : 0.0;
}
double TLayer::ViewOffsetV() const {
    return ImageView ? ImageView->OffsetVert : 0.0;
}
int TLayer::InteractionMarker() const {
    return ImageView ? ImageView->InteractionMarker : 0;
}

void TLayer::SetCursor(LayerCursor cursor) {
    if (Layer) Layer->Cursor = cursor;
}

void TLayer::AutoCalcSize() {
    const QSize photo = PhotoSize();
    if (!Layer || photo.isEmpty()) return;
    const float W = static_cast<float>(photo.width());
    const float H = static_cast<float>(photo.height());
    auto_x = Layer->Position.X / W;
    auto_y = Layer->Position.Y / H;
    const int rw = Layer->Bitmap.width(), rh = Layer->Bitmap.height();
    auto_w = static_cast<float>(rw) / W;
    if (rh > 0) auto_bl = static_cast<float>(rw) / static_cast<float>(rh);
    auto_Tile_Space = static_cast<float>(Tile_Space) / W;
    auto_shadow = static_cast<float>(Shadow) / W;
}

QSize TLayer::ApplyRelativePlacement(QSize photo) {
    const double W = photo.width(), H = photo.height();
    const int w = roundHalfEvenClamped(W * auto_w);
    const int h = auto_bl > 0 ? roundHalfEvenClamped(w / static_cast<double>(auto_bl)) : 0;
    if (Layer) Layer->Position = {static_cast<float>(W * auto_x), static_cast<float>(H * auto_y)};
    Tile_Space = std::min(roundHalfEvenClamped(W * auto_Tile_Space), 300);
    Shadow = roundHalfEvenClamped(W * auto_shadow);
    return {w, h};
}

QPointF TLayer::PointerPoint(int x, int y) const {
    const double s = ViewScale();
    return {roundHalfEven(x / s) - ViewOffsetH() / s, roundHalfEven(y / s) - ViewOffsetV() / s};
}

QPoint TLayer::LocalPoint(int x, int y) const {
    const double s = ViewScale();
    const double px = Layer ? Layer->Position.X : 0.0, py = Layer ? Layer->Position.Y : 0.0;
    const int lx = roundHalfEven(roundHalfEven(x / s - (px - LayerW / 2.0)) - ViewOffsetH() / s);
    const int ly = roundHalfEven(roundHalfEven(y / s - (py - LayerH / 2.0)) - ViewOffsetV() / s);
    return {lx, ly};
}

bool TLayer::IsInRect(int x, int y) const {
    const QPoint l = LocalPoint(x, y);
    return pointInPolygon(_pts, l.x(), l.y());
}

double TLayer::PointerAngle(QPointF p) const {
    constexpr double pi = 3.1415926;
    const double px = Layer ? Layer->Position.X : 0.0, py = Layer ? Layer->Position.Y : 0.0;
    double dx = p.x() - px, dy = p.y() - py;
    if (dx == 0) dx = p.y() >= py ? 0.0001 : -0.0001;
    if (dy == 0) dy = p.x() >= px ? 0.0001 : -0.0001;
    const double t = std::atan(std::abs(dx / dy)) * 180.0 / pi;
    if (dx > 0 && dy > 0) return t;
    if (dx > 0 && dy < 0) return 180.0 - t;
    if (dx < 0 && dy < 0) return 180.0 + t;
    return 360.0 - t;
}

void TLayer::RotateHandles() {
    const double angle = Layer ? Layer->Angle : 0.0;
    const double cx = LayerW / 2.0, cy = LayerH / 2.0;
    _pts = rotatePoints(ptsbak, cx, cy, angle);
    pts = PolygonBOX.empty() ? TArrayOfFixedPoint{} : rotatePoints(PolygonBOX[0], cx, cy, angle);
    TArrayOfFixedPoint* targets[8] = {&pts1, &pts2, &pts3, &pts4, &pts_c1, &pts_c2, &pts_c3, &pts_c4};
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
    const double k10 = 10 / s, k8 = 8 / s, k26 = 26 / s;

    const TArrayOfFixedPoint box{fixedPoint(1, 0), fixedPoint(W - 2, 0), fixedPoint(W - 2, H - 1),
                                 fixedPoint(1, H - 1)};
    ptsbak = box;
    PolygonBOX = {box};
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
    if (is_Select && !isTile && (!MouseDown || isTextKind())) DrawSelectBox();
    if (MouseDown) AutoCalcSize();
}

void TLayer::DrawSelectBox() {
    if (!Layer || Layer->Bitmap.isNull() || PolygonBOX.empty()) return;
    const double s = ViewScale();
    const QPainterPath boxPath = closedPath(PolygonBOX[0]);
    QPainterPathStroker stroker;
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
    RotateHandles();
    if (fun) fun(roundHalfEven(ang));
}

void TLayer::LayerMouseDown(TRotLayer* sender, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    if (!sender || isTile) return;
    MouseDown = true;
    const double s = ViewScale();
    OLD_X = roundHalfEven(x / s);
    OLD_Y = roundHalfEven(y / s);
    if (InteractionMarker() == -1) return;
    mouse_ang = PointerAngle(PointerPoint(x, y));
    is_Select = true;
}

void TLayer::LayerMouseUp(TRotLayer* sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    if (!sender || InteractionMarker() == -1 || isTile) return;
    MouseDown = false;
    if (SelectLineId >= 0) Draw();
    if (isTextKind() && fun1) fun1(TextFontSize());
}

bool TLayer::NearEdge(const TFixedPoint& a, const TFixedPoint& b, QPoint local, double t) const {
    const double ax = fromFixed(a.X), ay = fromFixed(a.Y), bx = fromFixed(b.X), by = fromFixed(b.Y);
    const double lx = local.x(), ly = local.y();
    if (!(lx > std::min(ax, bx) - t && lx < std::max(ax, bx) + t && ly > std::min(ay, by) - t &&
          ly < std::max(ay, by) + t))
        return false;
    const double ex = bx - ax, ey = by - ay;
    const double length = std::hypot(ex, ey);
    const double distance =
        length > 0 ? std::abs(ex * (ly - ay) - ey * (lx - ax)) / length : std::hypot(lx - ax, ly - ay);
    return distance <= t;
}

int TLayer::HitHandle(QPoint local) const {
    const TArrayOfFixedPoint* squares[4] = {&pts1, &pts2, &pts3, &pts4};
    for (int i = 0; i < 4; ++i) {
        if (pointInPolygon(*squares[i], local.x(), local.y())) return kHandleTopLeft + i;
    }
    if (pts.size() == 4) {
        const double t = 8 / ViewScale();
        for (int i = 0; i < 4; ++i) {
            if (NearEdge(pts[static_cast<size_t>(i)], pts[static_cast<size_t>((i + 1) % 4)], local, t))
                return kHandleTopEdge + i;
        }
    }
    const TArrayOfFixedPoint* dots[4] = {&pts_c1, &pts_c2, &pts_c3, &pts_c4};
    for (int i = 0; i < 4; ++i) {
        if (pointInPolygon(*dots[i], local.x(), local.y())) return kHandleTopDot + i;
    }
    return kHandleBody;
}

LayerCursor TLayer::handleCursor(int id) {
    static constexpr LayerCursor cursors[12] = {
        LayerCursor::SizeVer,   LayerCursor::SizeHor,   LayerCursor::SizeVer,   LayerCursor::SizeHor,
        LayerCursor::SizeFDiag, LayerCursor::SizeBDiag, LayerCursor::SizeFDiag, LayerCursor::SizeBDiag,
        LayerCursor::Rotate46,  LayerCursor::Rotate50,  LayerCursor::Rotate48,  LayerCursor::Rotate44,
    };
    return id >= 0 && id < 12 ? cursors[id] : LayerCursor::Hand;
}

LayerCursor TLayer::cursorAt(int x, int y) const {
    if (InteractionMarker() == -1) return LayerCursor::Hand;
    if (isTile) return LayerCursor::Arrow;
    if (MouseDown) return Layer ? Layer->Cursor : LayerCursor::Hand; // a drag keeps its cursor
    return handleCursor(is_Select ? HitHandle(LocalPoint(x, y)) : kHandleBody);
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
        Rotate(static_cast<float>(roundHalfEven(angle + a - mouse_ang)));
        mouse_ang = a;
        return;
    }
    if (SelectLineId >= kHandleTopEdge && SelectLineId <= kHandleBottomLeft) {
        if (!ResizeStep(SelectLineId, X, Y)) return;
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

void TLayer::ResizeRaster(int w, int h) {
    if (Layer) Layer->SetBitmapSize(w, h);
    LayerW = w;
    LayerH = h;
}

void TLayer::ChangeFontSize(int delta) {
    SetTextFontSize(std::max(8, TextFontSize() + delta));
}

bool TLayer::EdgeStep(bool vertical, int newSize, int delta, int textDelta) {
    if (newSize < 16) return false;
    if (isTextKind()) {
        ChangeFontSize(textDelta);
        return true;
    }
    // The centre moves by half the change so that the opposite edge stays in place.
    const double theta = (Layer ? Layer->Angle : 0.0) * std::numbers::pi / 180.0;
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
        const double r = static_cast<double>(LayerW) / LayerH;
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
        const double r = static_cast<double>(LayerW) / LayerH;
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

std::int64_t tileCanvasSide(QSize photoSize) {
    const double W = photoSize.width(), H = photoSize.height();
    return static_cast<std::int64_t>(std::nearbyint(std::sqrt(W * W + H * H)));
}

bool TLayer::BuildTileCanvas(const QImage& tile, QSize photoSize, QSize tileSize) {
    const double W = photoSize.width(), H = photoSize.height();
    const std::int64_t D = tileCanvasSide(photoSize);
    if (D * D > kMaxTileCanvasPixels) {
        if (ImageView && ImageView->prompts)
            ImageView->prompts->message(QStringLiteral("Error!"), Prompts::Icon::Information);
        isTile = false;
        return false;
    }
    const int d = static_cast<int>(D);
    ResizeRaster(d, d);
    ReBuildPoint();
    if (!Layer) return true;
    Layer->BitmapCenter = {d / 2.0f, d / 2.0f};
    Layer->Position = {static_cast<float>(W / 2), static_cast<float>(H / 2)};

    const QImage source =
        tile.format() == QImage::Format_ARGB32 ? tile : tile.convertToFormat(QImage::Format_ARGB32);
    const int tw = tileSize.isValid() ? tileSize.width() : source.width();
    const int th = tileSize.isValid() ? tileSize.height() : source.height();
    if (tw <= 0 || th <= 0 || d <= 0 || source.isNull()) return true;
    int gx = Tile_Space, gy = Tile_Space;
    // In 64 bits: a gap from a damaged fraction can be as negative as an int goes.
    if (gx < 0 && -2 * std::int64_t{gx} > tw) gx = -(tw / 2);
    if (gy < 0 && -2 * std::int64_t{gy} > th) gy = -(th / 2);
    const int stepX = std::max(1, tw + gx), stepY = std::max(1, th + gy);
    QImage& canvas = Layer->Bitmap;
    for (int y = 0; y < d; y += stepY) {
        const int rows = std::min({th, d - y, source.height()});
        for (int x = 0; x < d; x += stepX) {
            const int cols = std::min({tw, d - x, source.width()});
            for (int r = 0; r < rows; ++r) {
                std::memcpy(canvas.scanLine(y + r) + static_cast<size_t>(x) * 4, source.constScanLine(r),
                            static_cast<size_t>(cols) * 4);
            }
        }
    }
    return true;
}

void TLayer::PlaceAtRandom(QRandomGenerator& random) {
    if (!Layer || !ImageView) return;
    const int vw = ImageView->ClientSize.width(), vh = ImageView->ClientSize.height();
    auto uniform = [&random](int n) { return n > 0 ? static_cast<int>(random.bounded(n)) : 0; };
    double x = uniform(vw - vw / 3) + vw / 8;
    double y = uniform(vh - vh / 3) + vh / 8;
    if (ImageView->OffsetHorz < 0) x += roundHalfEven(-ImageView->OffsetHorz);
    if (ImageView->OffsetVert < 0) y += roundHalfEven(-ImageView->OffsetVert);
    const double s = ViewScale();
    Layer->Position = {static_cast<float>(x / s), static_cast<float>(y / s)};
}

} // namespace pellucor
