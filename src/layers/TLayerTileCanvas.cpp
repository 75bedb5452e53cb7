// The tiling canvas: a square as large as the photo's diagonal, covered with copies of the tile,
// so that it still covers the photo however the layer is turned.

#include "layers/TLayer.h"

#include "layers/BlendModes.h"
#include "layers/PhotoView.h"
#include "shell/Prompts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pellucor {

namespace {

// Lays copies of source at steps of (stepX, stepY) from the top-left corner over canvas, each
// copy at most tw × th of it, later copies over earlier ones where they overlap, and leaves every
// other pixel transparent. One pass over the canvas, row by row: each of its bytes is written
// once, so a canvas of 25 MP is laid in the time of one fill.
void layTiles(QImage& canvas, const QImage& source, int tw, int th, int stepX, int stepY) {
    const int d = canvas.width(), rowsOfTile = std::min(th, source.height());
    const int cols = std::min(tw, source.width());
    for (int y = 0; y < canvas.height(); ++y) {
        uchar* out = canvas.scanLine(y);
        // The copy laid last over this row is the one that starts at the last step above it.
        const int r = y % stepY;
        if (r >= rowsOfTile) {
            std::memset(out, 0, size_t(d) * 4);
            continue;
        }
        const uchar* in = source.constScanLine(r);
        for (int x = 0; x < d; x += stepX) {
            const int n = std::min(cols, d - x);
            std::memcpy(out + size_t(x) * 4, in, size_t(n) * 4);
            const int gapEnd = std::min(d, x + stepX);
            if (x + n < gapEnd) std::memset(out + size_t(x + n) * 4, 0, size_t(gapEnd - x - n) * 4);
        }
    }
}

} // namespace

std::int64_t tileCanvasSide(QSize photoSize) {
    const double W = photoSize.width(), H = photoSize.height();
    return static_cast<std::int64_t>(std::nearbyint(std::sqrt(W * W + H * H)));
}

bool TLayer::BuildTileCanvas(const QImage& tile, QSize photoSize, QSize tileSize) {
    const double W = photoSize.width(), H = photoSize.height();
    const std::int64_t D = tileCanvasSide(photoSize);
    m_canvasTile = QImage();
    if (D * D > kMaxTileCanvasPixels) {
        if (ImageView && ImageView->prompts)
            ImageView->prompts->message(QStringLiteral("Error!"), Prompts::Icon::Information);
        isTile = false;
        return false;
    }
    const int d = static_cast<int>(D);
    // A canvas of the same size is laid over again in place: every pixel is written below, and a
    // fresh raster of this size would cost as much again in clearing and page faults.
    const bool reuse =
        Layer && Layer->Bitmap.size() == QSize(d, d) && Layer->Bitmap.format() == QImage::Format_ARGB32;
    if (reuse) {
        LayerW = d;
        LayerH = d;
    } else
        ResizeRaster(d, d);
    ReBuildPoint();
    if (!Layer) return true;
    Layer->BitmapCenter = {d / 2.0f, d / 2.0f};
    Layer->Position = {static_cast<float>(W / 2), static_cast<float>(H / 2)};

    const QImage source =
        tile.format() == QImage::Format_ARGB32 ? tile : tile.convertToFormat(QImage::Format_ARGB32);
    const int tw = tileSize.isValid() ? tileSize.width() : source.width();
    const int th = tileSize.isValid() ? tileSize.height() : source.height();
    QImage& canvas = Layer->Bitmap;
    if (tw <= 0 || th <= 0 || d <= 0 || source.isNull() || canvas.isNull()) {
        if (reuse) canvas.fill(0);
        return true;
    }
    int gx = Tile_Space, gy = Tile_Space;
    // In 64 bits: a gap from a damaged fraction can be as negative as an int goes.
    if (gx < 0 && -2 * std::int64_t{gx} > tw) gx = -(tw / 2);
    if (gy < 0 && -2 * std::int64_t{gy} > th) gy = -(th / 2);
    layTiles(canvas, source, tw, th, std::max(1, tw + gx), std::max(1, th + gy));
    m_canvasTile = source;
    m_canvasTileSize = tileSize;
    m_canvasPhoto = photoSize;
    return true;
}

void TLayer::ReTile() {
    if (!isTile || !Layer || MouseDown || m_canvasTile.isNull() || m_canvasPhoto != PhotoSize()) {
        Draw();
        return;
    }
    const QImage tile = m_canvasTile;
    if (!BuildTileCanvas(tile, m_canvasPhoto, m_canvasTileSize)) {
        Draw();
        return;
    }
    InstallBlendMode(*this);
}

} // namespace pellucor
