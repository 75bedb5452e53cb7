// What every layer kind shares: its making, the view it lies on, and the geometry relative to the
// photo that lets one template fit photos of any size.

#include "layers/TLayer.h"

#include "layers/PhotoView.h"

#include <algorithm>

namespace pellucor {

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

std::vector<float> TLayer::RelativeValues() const {
    return {auto_x, auto_y, auto_w, auto_bl, auto_Tile_Space, auto_shadow};
}

void TLayer::SetRelativeValues(const std::vector<float>& values) {
    if (values.size() < 6) return;
    auto_x = values[0];
    auto_y = values[1];
    auto_w = values[2];
    auto_bl = values[3];
    auto_Tile_Space = values[4];
    auto_shadow = values[5];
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

void TLayer::ResizeRaster(int w, int h) {
    if (Layer) Layer->SetBitmapSize(w, h);
    LayerW = w;
    LayerH = h;
}

void TLayer::PlaceAtRandom(QRandomGenerator& random) {
    if (!Layer || !ImageView) return;
    const int vw = ImageView->ClientSize.width(), vh = ImageView->ClientSize.height();
    auto uniform = [&random](int n) { return n > 0 ? static_cast<int>(random.bounded(n)) : 0; };
    double x = uniform(vw - vw / 3) + vw / 8;
    double y = uniform(vh - vh / 3) + vh / 8;
    // A view point becomes a photo point by taking the offset away, whichever its sign: a photo
    // smaller than the view sits at a positive offset, and a layer placed without taking it into
    // account could land beside the photo, out of sight. It stays on the photo in any case.
    x -= roundHalfEven(ImageView->OffsetHorz);
    y -= roundHalfEven(ImageView->OffsetVert);
    const double s = ViewScale();
    const QSize photo = ImageView->photoSize();
    Layer->Position = {static_cast<float>(std::clamp(x / s, 0.0, double(photo.width()))),
                       static_cast<float>(std::clamp(y / s, 0.0, double(photo.height())))};
}

} // namespace pellucor
