// Blend modes and image layers: each combine function over a 12 MP photo (ns per covered pixel),
// the Draw of a 600 × 300 logo with a shadow, and a tiled logo over a 24 MP photo end to end
// (Draw plus the output at scale 1).

#include "layers/BlendModes.h"
#include "layers/PhotoView.h"
#include "layers/TImageLayer.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QRandomGenerator>

#include <vector>

using namespace pellucor;

namespace {

// A logo-like picture: opaque body with soft edges and some colour variation.
QImage logo(int w, int h) {
    QImage raster(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto* px = reinterpret_cast<quint32*>(raster.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int edge = std::min({x, y, w - 1 - x, h - 1 - y});
            const quint32 alpha = edge >= 8 ? 255u : quint32(edge * 32);
            px[x] = alpha << 24 | quint32((x * 255 / w) << 16 | (y * 255 / h) << 8 | 0x60);
        }
    }
    return raster;
}

QImage photograph(int w, int h) {
    QImage photo(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto* px = reinterpret_cast<quint32*>(photo.scanLine(y));
        for (int x = 0; x < w; ++x)
            px[x] = 0xFF000000u | quint32((x * 255 / w) << 16 | (y * 255 / h) << 8 | 90);
    }
    return photo;
}

// 12 MP of layer samples (varied colour, mostly opaque) over 12 MP of photo, row by row as the
// compositor hands them over.
void BM_Combine(benchmark::State& state) {
    const int id = int(state.range(0));
    constexpr int w = 4000, h = 3000;
    std::vector<quint32> layer(size_t(w) * h), photo(size_t(w) * h);
    QRandomGenerator random(7);
    for (size_t i = 0; i < layer.size(); ++i) {
        layer[i] = (random.generate() & 0x00FFFFFFu) | (i % 7 == 0 ? 0x80000000u : 0xFF000000u);
        photo[i] = random.generate() | 0xFF000000u;
    }
    const CombineSpanFn combine = blendCombine(id);
    for (auto _ : state) {
        for (int y = 0; y < h; ++y)
            combine(layer.data() + size_t(y) * w, photo.data() + size_t(y) * w, w, 200);
        benchmark::DoNotOptimize(photo.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(blendModes()[size_t(id)].name);
    state.counters["ns/px"] = benchmark::Counter(
        double(w) * h, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Combine)->DenseRange(0, 26)->Unit(benchmark::kMillisecond);

void BM_DrawLogoWithShadow(benchmark::State& state) {
    PhotoView view;
    view.setPhoto(photograph(4000, 3000));
    TImageLayer layer({}, &view, {});
    layer.Src_bak = logo(600, 300);
    layer.Layer->SetBitmapSize(600, 300);
    layer.ReBuildPoint();
    layer.Shadow = 10;
    layer.Shadow_alpha = 100;
    for (auto _ : state) {
        layer.Draw();
        benchmark::DoNotOptimize(layer.Layer->Bitmap.constBits());
    }
}
BENCHMARK(BM_DrawLogoWithShadow)->Unit(benchmark::kMillisecond);

// A 600 × 300 logo tiled with gaps of 60 and turned 30° over 6000 × 4000, blend mode arg.
void BM_TiledLogo24MP(benchmark::State& state) {
    PhotoView view;
    view.setPhoto(photograph(6000, 4000));
    TImageLayer layer({}, &view, {});
    layer.Src_bak = logo(600, 300);
    layer.OLD_W = 600;
    layer.OLD_H = 300;
    layer.Tile_Space = 60;
    layer.isTile = true;
    layer.BlendModeID = int(state.range(0));
    layer.Layer->Angle = 30;
    layer.Layer->MasterAlpha = 153;
    QImage out;
    for (auto _ : state) {
        layer.Draw();
        view.renderOutput(out);
        benchmark::DoNotOptimize(out.constBits());
    }
    state.SetLabel(blendModes()[size_t(state.range(0))].name);
}
BENCHMARK(BM_TiledLogo24MP)->Arg(0)->Arg(1)->Arg(24)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
