// The editor window's figures on a 24 MP photo: the frame time while a logo and a text with an
// outline are dragged, at Fit and at 100 %, including the paint into the window's backing store;
// the time to show a new sample photo against the time to decode it; and the first opening of a
// frame category. Runs offscreen in a temporary HOME, XDG_CONFIG_HOME and Documents folder.
#include "AppBenchmarkMain.h"
#include "BenchPictures.h"
#include "app/editor/EditorPhotoView.h"
#include "editor/EditingController.h"
#include "editor/EditorEngine.h"
#include "editor/FramePanel.h"
#include "layers/TImageLayer.h"
#include "layers/TTextLayer.h"
#include "platform/ImageCodec.h"
#include "shell/Folders.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

using namespace pellucor;

namespace {

struct Scene {
    QTemporaryDir dir;
    QString photo;
    QString logo;
    EditorEngine editor{nullptr};
    std::unique_ptr<EditingController> controller;
    std::unique_ptr<EditorPhotoView> view;
    TImageLayer* image = nullptr;
    TTextLayer* text = nullptr;

    Scene() {
        photo = dir.filePath(QStringLiteral("photo24mp.jpg"));
        encodeJpeg(bench::photographLike(6000, 4000, 7), 90, photo);
        QImage mark(600, 300, QImage::Format_ARGB32);
        mark.fill(qRgba(255, 255, 255, 160));
        logo = dir.filePath(QStringLiteral("logo.png"));
        mark.save(logo);
        controller = std::make_unique<EditingController>(editor);
        view = std::make_unique<EditorPhotoView>(*controller);
        view->resize(860, 560);
        view->show();
        // Painting happens only once the window is on screen.
        QElapsedTimer wait;
        wait.start();
        while ((!view->windowHandle() || !view->windowHandle()->isExposed()) && wait.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        editor.showpic(photo);
        image = controller->addImageLayer(logo);
        text = controller->addTextLayer();
        text->Effect_ID = 1; // the outline style
        text->SetSize();
        text->Draw();
    }

    static void encodeJpeg(const QImage& img, int quality, const QString& path) {
        EncodingParams params;
        params.jpegQuality = quality;
        encode(img, false, params, path);
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

// One frame of a drag: the top layer moves 3 photo pixels, the view paints its client area.
void BM_DragFrame(benchmark::State& state) {
    Scene& s = scene();
    const bool fit = state.range(0) == 0;
    const bool dragText = state.range(1) == 1;
    if (fit)
        s.controller->zoomFit();
    else
        s.controller->zoom100();
    TLayer* layer = dragText ? static_cast<TLayer*>(s.text) : s.image;
    s.editor.view().BringToFront(layer->Layer.get());
    s.view->repaint();
    if (s.view->lastFrame().isNull()) {
        state.SkipWithError("the view did not paint");
        return;
    }
    double worst = 0;
    int step = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        layer->Layer->Position.X += (step++ / 40) % 2 == 0 ? 3.f : -3.f;
        layer->Layer->Changed();
        s.view->repaint();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(BM_DragFrame)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"at100", "text"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120);

// Showing another 24 MP sample photo (decode, pipeline, layers re-laid, fit) against decoding it.
void BM_ShowSamplePhoto(benchmark::State& state) {
    Scene& s = scene();
    double decodeSeconds = 1e9;
    for (int i = 0; i < 2; ++i) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(decode(s.photo));
        decodeSeconds = std::min(decodeSeconds, t.nsecsElapsed() / 1e9);
    }
    double best = 1e9;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        s.editor.showpic(s.photo);
        s.view->repaint();
        const double seconds = t.nsecsElapsed() / 1e9;
        best = std::min(best, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["decode_ms"] = decodeSeconds * 1000;
    state.counters["ratio_to_decode"] = best / decodeSeconds;
}
BENCHMARK(BM_ShowSamplePhoto)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

// The first opening of a frame category of the build's frame library: its thumbnails listed,
// probed and decoded on the interface thread (the frame panel's one stall), with the progress bar
// repainted for each file as the editor does.
void BM_FirstFrameCategory(benchmark::State& state) {
    EditorEngine editor{nullptr};
    EditingController controller(editor);
    const QString program = programFolderFor(QCoreApplication::applicationDirPath());
    QProgressBar bar;
    bar.resize(228, 14);
    bar.show();
    int thumbnails = 0;
    for (auto _ : state) {
        FramePanel panel(editor, controller.undo(), program);
        struct Bar final : FramePanelObserver {
            explicit Bar(QProgressBar& bar) : bar(bar) {}
            void progress(int index, int maximum, bool visible) override {
                bar.setMaximum(maximum);
                bar.setValue(index);
                if (visible) bar.repaint();
            }
            QProgressBar& bar;
        } shown(bar);
        const ObserverRegistration registration = panel.addObserver(shown);
        QElapsedTimer t;
        t.start();
        panel.switchCategory(int(state.range(0)));
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        thumbnails = panel.count();
    }
    state.counters["thumbnails"] = thumbnails;
}
BENCHMARK(BM_FirstFrameCategory)
    ->DenseRange(0, FramePanel::kCategories - 1)
    ->ArgNames({"category"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    return runAppBenchmarks(argc, argv);
}
