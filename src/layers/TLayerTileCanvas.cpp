// The tiling canvas: a square as large as the photo's diagonal, covered with copies of the tile,
// so that it still covers the photo however the layer is turned.

#include "layers/TLayer.h"

#include "layers/PhotoView.h"
#include "shell/Prompts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pellucor {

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

} // namespace pellucor
