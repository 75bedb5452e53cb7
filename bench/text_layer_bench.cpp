// What a text watermark costs for each output photo: the layer re-measured (SetSize) and
// re-rendered (Draw) for a three-line text at size 200 on a 24 MP photo, plain and with a shadow,
// stretched, vertical, and tiled over the photo's diagonal; and a one-line text at size 150 in each
// of the ten text effects.

#include "layers/PhotoView.h"
#include "layers/TTextLayer.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QStringList>

#include <memory>

using namespace pellucor;

namespace {

constexpr int kPhotoW = 6000, kPhotoH = 4000;

struct Scene {
    PhotoView view;
    std::unique_ptr<TTextLayer> layer;
    Scene() {
        QImage photo(kPhotoW, kPhotoH, QImage::Format_ARGB32);
        photo.fill(0xFF506070u);
        view.setPhoto(photo);
        view.ClientSize = QSize(1600, 1000);
        layer = std::make_unique<TTextLayer>(QStringList{QStringLiteral("Pellucor watermark"),
                                                         QStringLiteral("Summer 2024 · Lake shore"),
                                                         QStringLiteral("All rights reserved")},
                                             &view, TRototaBack{}, TFontSizeBack{});
        layer->Layer->Position = {kPhotoW / 2.0f, kPhotoH / 2.0f};
        layer->SetTextFontSize(200);
    }
};

void BM_TextSetSize(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.layer->SetSize();
        benchmark::DoNotOptimize(scene.layer->Layer->Bitmap.constBits());
    }
    state.counters["raster_px"] = scene.layer->LayerW * scene.layer->LayerH;
}
BENCHMARK(BM_TextSetSize)->Unit(benchmark::kMillisecond);

// Draw runs SetSize itself, so this is the whole per-photo cost of the layer.
void BM_TextDraw(benchmark::State& state) {
    Scene scene;
    const int variant = static_cast<int>(state.range(0));
    if (variant == 1) scene.layer->Shadow = 12;
    if (variant == 2) scene.layer->ScaleX = 1.5;
    if (variant == 3) scene.layer->isSP = true;
    for (auto _ : state) {
        scene.layer->Draw();
        benchmark::DoNotOptimize(scene.layer->Layer->Bitmap.constBits());
    }
    static const char* names[] = {"plain", "shadow", "stretch 1.5", "vertical"};
    state.SetLabel(names[variant]);
    state.counters["raster_px"] = scene.layer->LayerW * scene.layer->LayerH;
}
BENCHMARK(BM_TextDraw)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Tiled: the tile is drawn, then copied over a D × D canvas (D = 7211 for 6000 × 4000).
void BM_TextDrawTiled(benchmark::State& state) {
    Scene scene;
    scene.layer->SetTextFontSize(60);
    scene.layer->Tile_Space = 40;
    scene.layer->isTile = true;
    for (auto _ : state) {
        scene.layer->Draw();
        benchmark::DoNotOptimize(scene.layer->Layer->Bitmap.constBits());
    }
}
BENCHMARK(BM_TextDrawTiled)->Unit(benchmark::kMillisecond);

// One line at size 150 in effect 0 (plain) to 9 (burst), with the settings' defaults (texture 1,
// 3D depth 10, burst of spikes 20 apart).
void BM_TextEffectDraw(benchmark::State& state) {
    Scene scene;
    TTextLayer& layer = *scene.layer;
    layer.texts_bak = QStringList{QStringLiteral("Pellucor watermark")};
    layer.SetTextFontSize(150);
    layer.Effect_ID = static_cast<int>(state.range(0));
    for (auto _ : state) {
        layer.Draw();
        benchmark::DoNotOptimize(layer.Layer->Bitmap.constBits());
    }
    static const char* names[] = {"plain",    "outline", "glow",  "texture", "multicolour",
                                  "gradient", "hollow",  "chalk", "3D",      "burst"};
    state.SetLabel(names[state.range(0)]);
    state.counters["raster_px"] = layer.LayerW * layer.LayerH;
}
BENCHMARK(BM_TextEffectDraw)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

} // namespace

#include "GuiBenchmarkMain.h"
