// The effect panel's figures in the real editor window: the first opening of the panel on a
// 12 MP sample photo (the 31 previews made from its list thumbnail), and an effect on a 24 MP
// photo — the time from the click to the repainted editor, how often the progress panel painted
// meanwhile and the longest gap of a 5 ms probe timer on the event loop (the window stays live
// because the photo is made on a worker). Runs offscreen in a temporary folder.
#include "AppBenchmarkMain.h"
#include "BenchPictures.h"
#include "app/AppStartup.h"
#include "app/editor/EditorPhotoView.h"
#include "app/editor/EffectPanelView.h"
#include "app/editor/TForm2.h"
#include "app/shell/TWaterMark.h"
#include "app/widgets/TQorButton_trun.h"
#include "editor/EditingController.h"
#include "editor/EditorEngine.h"
#include "editor/EffectPanel.h"
#include "platform/ImageCodec.h"
#include "shell/PhotoList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace pellucor;

namespace {

void spinUntil(const std::function<bool()>& done, int limitMs = 120000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
}

// Counts the paints of one widget.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

struct Editor {
    QTemporaryDir dir;
    std::unique_ptr<AppStartup> app;
    QString photo12, photo24;

    Editor() {
        photo12 = dir.filePath(QStringLiteral("photo12mp.jpg"));
        photo24 = dir.filePath(QStringLiteral("photo24mp.jpg"));
        encode(bench::photographLike(4000, 3000, 3), false, {}, photo12);
        encode(bench::photographLike(6000, 4000, 7), false, {}, photo24);
        app = std::make_unique<AppStartup>();
        app->create();
        app->photoList().admit(photo12);
        app->photoList().admit(photo24);
        app->photoList().waitForThumbnails();
        app->photoList().setSelection({0});
        app->openEditor(int(TWaterMark::Panel::Text));
        TForm2* f = app->editorWindow();
        spinUntil([f] { return f->isVisible() && f->windowHandle() && f->windowHandle()->isExposed(); });
    }
    TForm2& form() { return *app->editorWindow(); }
};

Editor& editor() {
    static Editor e;
    return e;
}

// The panel shown with previews to make: the sample photo's thumbnail through 31 effects.
void BM_FirstOpeningOfTheEffectPanel(benchmark::State& state) {
    Editor& e = editor();
    e.app->editor().showpic(e.photo12);
    for (auto _ : state) {
        e.app->editing().showPanel(SidePanel::Text, true);
        QApplication::processEvents();
        e.form().effects().markOutdated();
        QElapsedTimer t;
        t.start();
        e.app->editing().showPanel(SidePanel::Effect, true);
        spinUntil([&e] { return e.form().effects().thumbnailsBuilt(); });
        e.form().effectPanel()->repaint();
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_FirstOpeningOfTheEffectPanel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// One click on an effect button over a 24 MP sample photo, to the repainted photo view.
void BM_EffectOn24MP(benchmark::State& state) {
    Editor& e = editor();
    const int id = int(state.range(0));
    e.app->editor().showpic(e.photo24);
    e.app->editing().showPanel(SidePanel::Effect, true);
    spinUntil([&e] { return e.form().effects().thumbnailsBuilt(); });
    EffectPanel& panel = e.form().effects();
    PaintCounter counter;
    e.form().progressBar()->installEventFilter(&counter);
    double longest = 0, paintsPerSecond = 0;
    for (auto _ : state) {
        if (panel.pressedEffect() == id) { // start from the plain photo
            emit e.form().effectPanel()->button(id)->clicked();
            spinUntil([&panel] { return !panel.busy(); });
        }
        counter.paints = 0;
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0, worst = 0;
        QTimer probe;
        probe.setInterval(5);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            worst = std::max(worst, now - last);
            last = now;
        });
        probe.start();
        emit e.form().effectPanel()->button(id)->clicked();
        spinUntil([&panel] { return !panel.busy(); });
        e.form().photoView()->repaint();
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        probe.stop();
        state.SetIterationTime(seconds);
        longest = std::max(longest, double(std::max(worst, clock.elapsed() - last)));
        paintsPerSecond = counter.paints / seconds;
    }
    e.form().progressBar()->removeEventFilter(&counter);
    state.counters["longest_stall_ms"] = longest;
    state.counters["progress_paints_per_s"] = paintsPerSecond;
}
// 29 "Stylize" reports its progress, 14 "Brightness" does not.
BENCHMARK(BM_EffectOn24MP)->Arg(29)->Arg(14)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return runAppBenchmarks(argc, argv, [] { AppStartup::setUpApplication(); });
}
