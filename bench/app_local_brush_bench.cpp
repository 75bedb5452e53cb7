// The local effect brush window on a 24 MP photo at brush size 300: the time from one pointer move
// to the repainted window (only the changed rectangle is painted), and the window's peak memory
// over the editor that holds the photo, as a multiple of the decoded photo.

#include "AppBenchmarkMain.h"
#include "BenchPictures.h"

#include "app/adjustments/BrushView.h"
#include "app/adjustments/TForm_Effect.h"
#include "editor/EditorEngine.h"
#include "platform/ImageCodec.h"
#include "shell/PhotoList.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QWindow>

#include <memory>

using namespace pellucor;

namespace {

struct Setup {
    QTemporaryDir dir;
    QString photo;
    std::unique_ptr<EditorEngine> engine;
    PhotoList photos;
    Setup() {
        photo = dir.filePath(QStringLiteral("photo24.jpg"));
        encode(bench::photographLike(6000, 4000, 31), false, {}, photo);
        engine = std::make_unique<EditorEngine>(nullptr);
        engine->photoCount = [this] { return photos.count(); };
        photos.admit(photo);
        photos.waitForThumbnails();
        engine->showpic(photo);
    }
    QString data() const { return dir.path() + QStringLiteral("/data/"); }
};

Setup& setup() {
    static Setup s;
    return s;
}

void mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void showExposed(QWidget& w) {
    w.show();
    for (int i = 0; i < 50 && !(w.windowHandle() && w.windowHandle()->isExposed()); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::processEvents();
}

void waitForEffect(const TForm_Effect& w) {
    while (w.effectPending())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Arg: the mode (1 blur, 2 mosaic, 3 colour). Zoom 100 %, the brush 300 pixels wide, the pointer
// moving 8 pixels a step: each frame stamps along 8 pixels and repaints their rectangle.
void BM_BrushMoveToRepaint(benchmark::State& state) {
    Setup& s = setup();
    TForm_Effect::settings() = BrushSettings{};
    TForm_Effect::settings().size = 300;
    TForm_Effect w(*s.engine, s.photos, s.data(), s.data(), {});
    w.openTool(static_cast<BrushMode>(state.range(0)), 0);
    w.resize(1280, 860);
    showExposed(w);
    waitForEffect(w);
    w.zoomTo(100);
    QApplication::processEvents();
    BrushView* view = w.view();
    QPointF at(200, 300);
    mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton);
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        at += QPointF(step++ % 100 < 50 ? 8 : -8, 0);
        QElapsedTimer t;
        t.start();
        mouse(view, QEvent::MouseMove, at, Qt::LeftButton);
        QApplication::processEvents(); // the update request: only the changed rectangle paints
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
    mouse(view, QEvent::MouseButtonRelease, at, Qt::NoButton);
}
BENCHMARK(BM_BrushMoveToRepaint)->Arg(1)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Opening, the effect, a stroke, undo and Apply: the process's peak resident memory above what it
// held with the editor on the photo, per decoded photo (6000 × 4000 × 4 bytes).
void BM_BrushWindowPeakMemory(benchmark::State& state) {
    Setup& s = setup();
    const double photoKb = 6000.0 * 4000 * 4 / 1024;
    for (auto _ : state) {
        QThreadPool::globalInstance()->waitForDone();
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly)) clear.write("5"); // restart the peak count
        clear.close();
        const long before = statusKb("VmRSS:");
        {
            TForm_Effect::settings() = BrushSettings{};
            TForm_Effect::settings().size = 300;
            TForm_Effect w(*s.engine, s.photos, s.data(), s.data(), {});
            w.openTool(static_cast<BrushMode>(state.range(0)), 0);
            w.resize(1280, 860);
            showExposed(w);
            waitForEffect(w);
            BrushView* view = w.view();
            for (int stroke = 0; stroke < 3; ++stroke) {
                mouse(view, QEvent::MouseButtonPress, QPointF(100, 100 + 150 * stroke), Qt::LeftButton);
                for (int k = 1; k <= 40; ++k)
                    mouse(view, QEvent::MouseMove, QPointF(100 + 20 * k, 100 + 150 * stroke), Qt::LeftButton);
                mouse(view, QEvent::MouseButtonRelease, QPointF(900, 100 + 150 * stroke), Qt::NoButton);
                QApplication::processEvents();
            }
            w.UndoClick();
            w.ApplyClick();
            state.counters["peak_over_photo"] = double(statusKb("VmHWM:") - before) / photoKb;
            // Back to the original photo for the next round.
            s.photos.replacePath(0, s.photo);
            s.engine->showpic(s.photo);
            QDir(s.data() + QStringLiteral("Temp")).removeRecursively();
        }
    }
}
BENCHMARK(BM_BrushWindowPeakMemory)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runAppBenchmarks(argc, argv);
}
