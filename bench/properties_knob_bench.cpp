// From a knob step in a properties window to the editor's repainted view: the layer written and
// redrawn as the window's model does it, then the view's client area (1200 × 800, photo fitted)
// painted again. A text at size 150 on a 12 MP photo with the glow effect (opacity, angle and the
// tile gap while tiled) and with the 3D effect (its depth knob). A knob that keeps up with the
// pointer needs one step per frame: 33 ms at 30 frames per second.

#include "editor/EditingController.h"
#include "editor/EditorEngine.h"
#include "editor/TextPropertiesModel.h"
#include "layers/TTextLayer.h"

#include "BenchPictures.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace pellucor;

namespace {

struct Scene {
    EditorEngine editor{nullptr};
    EditingController controller{editor};
    TextPropertiesModel model{controller};
    QImage client;

    Scene(int effect, bool tiled) {
        editor.view().ClientSize = QSize(1200, 800);
        editor.showpic(bench::photographLike(4000, 3000, 7));
        editor.FitToView();
        TTextLayer* t = controller.addTextLayer();
        t->texts_bak = {QStringLiteral("Pellucor")};
        t->ttfc.Size = 150;
        t->Effect_ID = effect;
        t->isTile = tiled;
        t->SetSize();
        t->Draw();
        t->Layer->Position = {2000, 1500};
        t->AutoCalcSize();
        editor.DeselectAll();
        editor.view().renderClient(client);
    }
};

// Knob steps of 4 pixels back and forth across the middle of the slider.
void knobSteps(benchmark::State& state, int effect, Knob knob, bool tiled) {
    Scene scene(effect, tiled);
    const KnobRange r = knobRange(knob);
    int l = (r.left + r.right) / 2, step = 4;
    scene.model.knobPressed();
    for (auto _ : state) {
        if (l + step > r.right || l + step < r.left) step = -step;
        l += step;
        scene.model.knobMoved(knob, l);
        scene.editor.view().renderClient(scene.client);
        benchmark::DoNotOptimize(scene.client.constBits());
    }
    scene.model.knobReleased();
}

void BM_GlowOpacityKnob(benchmark::State& state) {
    knobSteps(state, 2, Knob::Opacity, false);
}
void BM_GlowAngleKnob(benchmark::State& state) {
    knobSteps(state, 2, Knob::Angle, false);
}
void BM_GlowTileGapKnob(benchmark::State& state) {
    knobSteps(state, 2, Knob::TileGap, true);
}
void BM_3DDepthKnob(benchmark::State& state) {
    knobSteps(state, 8, Knob::Depth3D, false);
}
void BM_3DAngleKnob(benchmark::State& state) {
    knobSteps(state, 8, Knob::Angle, false);
}
BENCHMARK(BM_GlowOpacityKnob)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlowAngleKnob)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlowTileGapKnob)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_3DDepthKnob)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_3DAngleKnob)->Unit(benchmark::kMillisecond);

} // namespace

#include "GuiBenchmarkMain.h"
