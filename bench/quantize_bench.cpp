// Palette reduction of a 12 MP photograph-like picture to 256 and 16 colours, without dithering:
// time, and the palette error (mean squared error per R, G, B sample against the true-colour
// picture, counter "mse") of
//   Palette         what the palette writers use (quantizeForPalette: refined median cut)
//   LiqSpeed        libimagequant at speed settings from 1 (slowest and best) to 10
//   MedianCut       our plain median cut of the GIF writer (quantize)
//   Magick          ImageMagick's quantizer, what the palette writers used before
#include "BenchPictures.h"
#include "platform/ColorQuantizer.h"

#include <benchmark/benchmark.h>

#include <Magick++.h>
#include <libimagequant.h>

using namespace pellucor;
using namespace pellucor::codec;

namespace {

const QImage& picture() {
    static const QImage p = bench::photographLike(4000, 3000, 7);
    return p;
}

void report(benchmark::State& state, const IndexedImage& indexed) {
    state.counters["mse"] = paletteError(picture(), indexed);
    state.counters["colours"] = double(indexed.palette.size());
}

void BM_Palette(benchmark::State& state) {
    IndexedImage out;
    for (auto _ : state)
        out = quantizeForPalette(picture(), int(state.range(0)));
    report(state, out);
}
BENCHMARK(BM_Palette)->Arg(256)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void liqRow(liq_color rowOut[], int row, int width, void*) {
    const auto* src = reinterpret_cast<const QRgb*>(picture().constScanLine(row));
    for (int x = 0; x < width; ++x)
        rowOut[x] = liq_color{uchar(qRed(src[x])), uchar(qGreen(src[x])), uchar(qBlue(src[x])), 255};
}

void BM_LiqSpeed(benchmark::State& state) {
    const int w = picture().width(), h = picture().height();
    IndexedImage out;
    out.width = w;
    out.height = h;
    out.indices.resize(size_t(w) * size_t(h));
    for (auto _ : state) {
        liq_attr* attr = liq_attr_create();
        liq_set_max_colors(attr, 256);
        liq_set_speed(attr, int(state.range(0)));
        liq_image* image = liq_image_create_custom(attr, liqRow, nullptr, w, h, 0);
        liq_result* result = nullptr;
        if (liq_image_quantize(image, attr, &result) != LIQ_OK) {
            state.SkipWithError("libimagequant failed");
            break;
        }
        liq_set_dithering_level(result, 0.0f);
        liq_write_remapped_image(result, image, out.indices.data(), out.indices.size());
        const liq_palette* palette = liq_get_palette(result);
        out.palette.clear();
        for (unsigned i = 0; i < palette->count; ++i)
            out.palette.append(qRgb(palette->entries[i].r, palette->entries[i].g, palette->entries[i].b));
        liq_result_destroy(result);
        liq_image_destroy(image);
        liq_attr_destroy(attr);
    }
    report(state, out);
}
BENCHMARK(BM_LiqSpeed)->Arg(1)->Arg(4)->Arg(6)->Arg(8)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MedianCut(benchmark::State& state) {
    IndexedImage out;
    for (auto _ : state)
        out = quantize(picture(), int(state.range(0)), false);
    report(state, out);
}
BENCHMARK(BM_MedianCut)->Arg(256)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Magick(benchmark::State& state) {
    Magick::InitializeMagick(nullptr);
    Magick::ResourceLimits::thread(1);
    const QImage& p = picture();
    const int w = p.width(), h = p.height();
    IndexedImage out;
    for (auto _ : state) {
        Magick::Image image(size_t(w), size_t(h), "BGRA", Magick::CharPixel, p.constBits());
        image.matte(false);
        image.quantizeColors(size_t(state.range(0)));
        image.quantizeDither(false);
        image.quantize();
        state.PauseTiming();
        // The reduced colours back as an indexed picture, to measure with the same yardstick.
        QImage back(w, h, QImage::Format_ARGB32);
        image.write(0, 0, size_t(w), size_t(h), "BGRA", Magick::CharPixel, back.bits());
        out = quantize(back, 256, false); // exact: at most 256 colours
        state.ResumeTiming();
    }
    report(state, out);
}
BENCHMARK(BM_Magick)->Arg(256)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

#include "GuiBenchmarkMain.h"
