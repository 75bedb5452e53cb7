// What painting layers costs on a 24 MP photo: the output at scale 1, and one frame of the
// editor's 1600 × 1000 window at zoom 0.1 and 1 (what a drag repaints per mouse move).

#include "layers/Compositor.h"
#include "layers/PhotoView.h"
#include "layers/TRotLayer.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <cmath>
#include <memory>

using namespace pellucor;

namespace {

constexpr int kPhotoW = 6000, kPhotoH = 4000;

QImage photograph() {
    QImage photo(kPhotoW, kPhotoH, QImage::Format_ARGB32);
    for (int y = 0; y < kPhotoH; ++y) {
        auto* px = reinterpret_cast<quint32*>(photo.scanLine(y));
        for (int x = 0; x < kPhotoW; ++x)
            px[x] =
                0xFF000000u | static_cast<quint32>((x * 255 / kPhotoW) << 16 | (y * 255 / kPhotoH) << 8 | 90);
    }
    return photo;
}

// A logo-like raster: opaque body with soft, partly transparent edges.
QImage logo(int w, int h) {
    QImage raster(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto* px = reinterpret_cast<quint32*>(raster.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int edge = std::min({x, y, w - 1 - x, h - 1 - y});
            const quint32 alpha = edge >= 8 ? 255u : static_cast<quint32>(edge * 32);
            px[x] = alpha << 24 | 0x00F0E0D0u;
        }
    }
    return raster;
}

struct Scene {
    PhotoView view;
    std::unique_ptr<TRotLayer> turned;
    std::unique_ptr<TRotLayer> tiled;

    explicit Scene(bool withTurned, bool withTiled) {
        view.setPhoto(photograph());
        if (withTurned) {
            turned = std::make_unique<TRotLayer>(&view);
            turned->Bitmap = logo(1000, 300);
            turned->BitmapCenter = {500, 150};
            turned->Position = {2400.5f, 1700.25f};
            turned->Angle = 30;
            turned->MasterAlpha = 153;
        }
        if (withTiled) {
            // The tiling canvas: a square of the photo diagonal, centred, tiles 200 × 60 with gaps.
            const int d = static_cast<int>(
                std::lround(std::sqrt(double(kPhotoW) * kPhotoW + double(kPhotoH) * kPhotoH)));
            tiled = std::make_unique<TRotLayer>(&view);
            tiled->SetBitmapSize(d, d);
            const QImage tile = logo(200, 60);
            for (int y = 0; y < d; y += 60 + 40) {
                for (int x = 0; x < d; x += 200 + 40) {
                    for (int r = 0; r < 60 && y + r < d; ++r) {
                        const int n = std::min(200, d - x);
                        std::memcpy(tiled->Bitmap.scanLine(y + r) + x * 4, tile.constScanLine(r),
                                    static_cast<size_t>(n) * 4);
                    }
                }
            }
            tiled->BitmapCenter = {d / 2.0f, d / 2.0f};
            tiled->Position = {kPhotoW / 2.0f, kPhotoH / 2.0f};
            tiled->Angle = 20;
            tiled->MasterAlpha = 100;
        }
    }
};

void BM_Scale1_TurnedLayer(benchmark::State& state) {
    Scene scene(true, false);
    QImage target = scene.view.photo().copy();
    for (auto _ : state) {
        compositeLayer(target, target.rect(), {0, 0}, 1.0, *scene.turned);
        benchmark::DoNotOptimize(target.constBits());
    }
}

void BM_Scale1_TiledLayer(benchmark::State& state) {
    Scene scene(false, true);
    QImage target = scene.view.photo().copy();
    for (auto _ : state) {
        compositeLayer(target, target.rect(), {0, 0}, 1.0, *scene.tiled);
        benchmark::DoNotOptimize(target.constBits());
    }
}

// The whole output: photo copy plus the turned layer.
void BM_Scale1_RenderOutput(benchmark::State& state) {
    Scene scene(true, false);
    for (auto _ : state) {
        QImage out = scene.view.renderOutput();
        benchmark::DoNotOptimize(out.constBits());
    }
}

// The same into the picture of the previous photo, as the batch does photo after photo.
void BM_Scale1_RenderOutputReused(benchmark::State& state) {
    Scene scene(true, false);
    QImage out;
    scene.view.renderOutput(out);
    for (auto _ : state) {
        scene.view.renderOutput(out);
        benchmark::DoNotOptimize(out.constBits());
    }
}

// One editor frame: the 1600 × 1000 window, at zoom state.range(0) / 100, centred on the photo.
void zoomedFrame(benchmark::State& state, bool withTiled) {
    Scene scene(true, withTiled);
    const double zoom = state.range(0) / 100.0;
    scene.view.Scale = zoom;
    const QSize window(1600, 1000);
    const QRect canvas(static_cast<int>(kPhotoW * zoom / 2) - window.width() / 2,
                       static_cast<int>(kPhotoH * zoom / 2) - window.height() / 2, window.width(),
                       window.height());
    QImage target;
    scene.view.renderZoomed(target, canvas); // builds the reduced rasters once, as the first frame does
    for (auto _ : state) {
        scene.view.renderZoomed(target, canvas);
        benchmark::DoNotOptimize(target.constBits());
    }
}

// A drag frame: the top layer moves between frames; the photo and the layers below it stay.
void BM_Window_DragOverTiledLayer(benchmark::State& state) {
    Scene scene(false, true);
    scene.turned = std::make_unique<TRotLayer>(&scene.view); // on top, as a selected layer is
    scene.turned->Bitmap = logo(1000, 300);
    scene.turned->BitmapCenter = {500, 150};
    scene.turned->Position = {2400.5f, 1700.25f};
    scene.turned->Angle = 30;
    const double zoom = state.range(0) / 100.0;
    scene.view.Scale = zoom;
    const QRect canvas(static_cast<int>(kPhotoW * zoom / 2) - 800, static_cast<int>(kPhotoH * zoom / 2) - 500,
                       1600, 1000);
    QImage target;
    scene.view.renderZoomed(target, canvas);
    int step = 0;
    for (auto _ : state) {
        scene.turned->Position.X = 2400.5f + static_cast<float>(++step % 50);
        scene.view.renderZoomed(target, canvas);
        benchmark::DoNotOptimize(target.constBits());
    }
}

void BM_Window_TurnedLayer(benchmark::State& state) {
    zoomedFrame(state, false);
}
void BM_Window_TurnedAndTiledLayers(benchmark::State& state) {
    zoomedFrame(state, true);
}

} // namespace

BENCHMARK(BM_Scale1_TurnedLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scale1_TiledLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scale1_RenderOutput)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scale1_RenderOutputReused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Window_TurnedLayer)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Window_TurnedAndTiledLayers)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Window_DragOverTiledLayer)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
