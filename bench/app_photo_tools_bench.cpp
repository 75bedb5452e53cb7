// The crop and rotate windows on a 24 MP photo with a rotation set: opening each tool, and one
// frame while the crop box is dragged or the rotate knob turned (the model's step and the
// window's repaint).

#include "AppBenchmarkMain.h"
#include "BenchPictures.h"

#include "app/adjustments/CropView.h"
#include "app/adjustments/TForm_Rotate.h"
#include "app/adjustments/TForm_crop.h"
#include "app/widgets/KnobSlider.h"
#include "editor/EditorEngine.h"
#include "platform/ImageCodec.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWindow>

#include <memory>

using namespace pellucor;

namespace {

// One editor on a 24 MP JPEG (6000 × 4000) turned by 10°, made once.
EditorEngine& editor() {
    static QTemporaryDir dir;
    static std::unique_ptr<EditorEngine> engine = [] {
        const QString path = dir.filePath(QStringLiteral("photo24.jpg"));
        encode(bench::photographLike(6000, 4000, 24), false, {}, path);
        auto e = std::make_unique<EditorEngine>(nullptr);
        e->rotation.angle = 10;
        e->showpic(path);
        return e;
    }();
    return *engine;
}

void mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Shows the window and lets it reach the screen, so repaints paint.
void showExposed(QWidget& w) {
    w.show();
    for (int i = 0; i < 50 && !(w.windowHandle() && w.windowHandle()->isExposed()); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::processEvents();
}

void BM_OpenRotateTool(benchmark::State& state) {
    EditorEngine& e = editor();
    TForm_Rotate w(e, {});
    w.resize(960, 700);
    showExposed(w);
    for (auto _ : state) {
        w.openTool();
        w.repaint();
    }
}
BENCHMARK(BM_OpenRotateTool)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenCropTool(benchmark::State& state) {
    EditorEngine& e = editor();
    TForm_crop w(e, {});
    w.resize(1120, 720);
    showExposed(w);
    for (auto _ : state) {
        w.openTool();
        w.repaint();
    }
}
BENCHMARK(BM_OpenCropTool)->Unit(benchmark::kMillisecond)->Iterations(5);

// One pointer move of a box drag (alternately left and right) and the repaint it asks for.
void BM_CropDragFrame(benchmark::State& state) {
    EditorEngine& e = editor();
    TForm_crop w(e, {});
    w.resize(1120, 720);
    showExposed(w);
    w.openTool();
    CropView* view = w.view();
    w.ResetClick();
    view->repaint();
    const QPointF corner = view->toView(w.tool().box().gripCentre(CropGrip::BottomRight));
    mouse(view, QEvent::MouseButtonPress, corner, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        const double dx = -40 - 30 * (step++ % 2);
        mouse(view, QEvent::MouseMove, corner + QPointF(dx, dx), Qt::LeftButton);
        view->repaint();
    }
    mouse(view, QEvent::MouseButtonRelease, corner, Qt::NoButton);
}
BENCHMARK(BM_CropDragFrame)->Unit(benchmark::kMillisecond);

// One knob step: the angle, the turned preview with its grid, and the window's repaint.
void BM_RotateKnobFrame(benchmark::State& state) {
    EditorEngine& e = editor();
    TForm_Rotate w(e, {});
    w.resize(960, 700);
    showExposed(w);
    w.openTool();
    KnobSlider* knob = w.knob();
    const QPointF grab = knob->knobRect().center();
    mouse(knob, QEvent::MouseButtonPress, grab, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        mouse(knob, QEvent::MouseMove, grab + QPointF(1 + step++ % 20, 0), Qt::LeftButton);
        w.repaint();
    }
    mouse(knob, QEvent::MouseButtonRelease, grab, Qt::NoButton);
}
BENCHMARK(BM_RotateKnobFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runAppBenchmarks(argc, argv);
}
