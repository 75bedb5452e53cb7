#include "editor/OutputCoverage.h"

#include "layers/Compositor.h"
#include "layers/PhotoView.h"
#include "platform/Error.h"

#include <algorithm>

namespace pellucor {
namespace {

// Accumulates in the alpha byte what the layers cover of each pixel, a layer over the layers
// before it as alpha compositing does ("over").
void combineCoverage(const quint32* src, quint32* dst, int count, int masterAlpha) {
    for (int i = 0; i < count; ++i) {
        const quint32 c = ((src[i] >> 24) * static_cast<quint32>(masterAlpha) + 127) / 255;
        if (c == 0) continue;
        const quint32 d = dst[i] >> 24;
        dst[i] = (c + d - (c * d + 127) / 255) << 24;
    }
}

} // namespace

// The output's alpha becomes the union of the photo's alpha and what the layers cover, so a
// watermark laid on a transparent part of the photo is not cut away with it. There the layers
// were blended with the colours hidden under the transparent pixels; those are taken out again:
// over a photo pixel P of alpha a, layers rendered as O with coverage c show P + (O - P) / u,
// where u = a + c - a c is the union (on opaque pixels u = 1 and O stays as it is).
void uniteWithLayerCoverage(QImage& output, const QImage& photo, const PhotoView& view) {
    QImage coverage(output.size(), QImage::Format_ARGB32);
    if (coverage.isNull()) throw Error(QStringLiteral("Not enough memory for the output's alpha"));
    coverage.fill(0);
    for (TRotLayer* layer : view.layers()) {
        if (!layer->Combine) continue; // a layer that draws nothing covers nothing
        struct Restore {
            TRotLayer* layer;
            CombineSpanFn own;
            ~Restore() { layer->Combine = own; }
        } restore{layer, layer->Combine};
        layer->Combine = combineCoverage;
        compositeLayer(coverage, coverage.rect(), QPointF(0, 0), 1.0, *layer);
    }
    for (int y = 0; y < output.height(); ++y) {
        auto* out = reinterpret_cast<quint32*>(output.scanLine(y));
        const auto* under = reinterpret_cast<const quint32*>(photo.constScanLine(y));
        const auto* covered = reinterpret_cast<const quint32*>(coverage.constScanLine(y));
        for (int x = 0, w = output.width(); x < w; ++x) {
            const int c = static_cast<int>(covered[x] >> 24), a = static_cast<int>(out[x] >> 24);
            if (c == 0 || a == 255) continue;
            const int u = c + a - (c * a + 127) / 255;
            auto channel = [&](int shift) {
                const int p = static_cast<int>(under[x] >> shift & 0xFF),
                          o = static_cast<int>(out[x] >> shift & 0xFF);
                const int d = (o - p) * 255;
                return static_cast<quint32>(std::clamp(p + (d >= 0 ? d + u / 2 : d - u / 2) / u, 0, 255));
            };
            out[x] = static_cast<quint32>(u) << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
        }
    }
}

} // namespace pellucor
