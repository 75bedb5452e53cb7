// The desktop program's window figures: start-up to the first shown window and to the welcome
// window, painting the photo list at 10 and at 10,000 photos, the longest event-loop stall while
// 1,000 photos of 12 MP are added and their thumbnails made, and memory per listed photo.
// Runs offscreen in a temporary HOME, XDG_CONFIG_HOME and Documents folder.
#include "AppBenchmarkMain.h"
#include "BenchPictures.h"
#include "app/AppStartup.h"
#include "app/periphery/UpdateRunner.h"
#include "app/shell/PhotoAdding.h"
#include "app/shell/PhotoListView.h"
#include "app/shell/TLoadingForm.h"
#include "app/shell/TSplashForm.h"
#include "app/shell/TWaterMark.h"
#include "platform/ImageCodec.h"
#include "shell/PhotoList.h"
#include "shell/SplashFade.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace pellucor;

namespace {

void spinUntil(const std::function<bool()>& done, int limitMs = 60000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
}

bool exposed(QWidget* w) {
    return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
}

long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// From the start-up object's creation to the first window on screen (the splash, or the loading
// window without a splash picture); the splash's fade is not part of it.
void BM_StartupToFirstWindow(benchmark::State& state) {
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto app = std::make_unique<AppStartup>();
        app->start();
        spinUntil([&] { return exposed(app->splash()) || exposed(app->loading()); });
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        app->splash()->fadeTimer().stop();
        app->splash()->hide();
        app->loading()->hide();
        QApplication::restoreOverrideCursor();
        app.reset();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_StartupToFirstWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// From the start-up object's creation to the welcome window, less the fixed waits of the
// sequence: the splash's fade in and out, the 100 ms pause, the loading window's 1 s close timer
// and the 200 ms start timer. What remains is the program's own work (the library included).
void BM_StartupToWelcome(benchmark::State& state) {
    const double fixedMs = 18 * SplashFade::kIntervalMs + SplashFade::kPauseBeforeOutMs +
                           26 * SplashFade::kIntervalMs + 1000 + 200;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto app = std::make_unique<AppStartup>();
        bool shown = false;
        QObject::connect(app.get(), &AppStartup::welcomeShown, [&] { shown = true; });
        app->create();
        app->updateRunner()->setServer(QString()); // the daily check reaches no host
        app->start();
        spinUntil([&] { return shown; });
        const double ms = double(t.nsecsElapsed()) / 1e6;
        state.SetIterationTime(std::max(0.0, ms - fixedMs) / 1e3);
        state.counters["with_waits_ms"] = ms;
        app.reset();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_StartupToWelcome)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// One paint of the list area at 978 × 664 with n photos (thumbnails made): only the visible
// rows are drawn, so the time does not grow with the list.
void BM_ListPaint(benchmark::State& state) {
    AppStartup app;
    app.create();
    QImage thumb = PhotoList::composeThumbnail(bench::photographLike(400, 300, 3).scaled(140, 105));
    for (int i = 0; i < state.range(0); ++i) {
        Photo p;
        p.path = QStringLiteral("/bench/photo%1.jpg").arg(i);
        p.name = QStringLiteral("photo%1.jpg").arg(i);
        p.thumbnail = thumb.copy(); // one picture per photo, as the list holds them
        p.id = quint64(i + 1);
        app.photoList().appendAdmitted(p);
    }
    app.mainWindow()->resize(978, 664);
    app.adding()->showListState();
    PhotoListView* view = app.listView();
    QImage target(view->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&target);
        view->render(&p);
        p.end();
        benchmark::DoNotOptimize(target.bits());
    }
}
BENCHMARK(BM_ListPaint)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

struct Corpus {
    QTemporaryDir dir;
    QStringList files;
    explicit Corpus(int count) {
        const QString master = dir.filePath("master.jpg");
        encode(bench::photographLike(4000, 3000, 11), false, {}, master);
        // Hard links: a thousand photos without a thousand copies on disk; each is read anew.
        for (int i = 0; i < count; ++i) {
            const QString f = dir.filePath(QStringLiteral("photo_%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
            if (::link(QFile::encodeName(master).constData(), QFile::encodeName(f).constData()) != 0)
                QFile::copy(master, f);
            files << f;
        }
    }
};

// The longest gap between the ticks of a 5 ms probe timer while n photos of 12 MP are dropped
// on the main window and their thumbnails are made; and the memory per listed photo.
void BM_AddPhotosStall(benchmark::State& state) {
    const int n = int(state.range(0));
    Corpus corpus(n);
    for (auto _ : state) {
        AppStartup app;
        app.create();
        app.mainWindow()->show();
        spinUntil([&] { return exposed(app.mainWindow()); });
        const long before = residentKb();
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0, longest = 0;
        QTimer probe;
        probe.setInterval(5);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        probe.start();
        QElapsedTimer t;
        t.start();
        app.adding()->addDropped(corpus.files);
        spinUntil(
            [&] {
                for (int i = 0; i < app.photoList().count(); ++i)
                    if (app.photoList().at(i).thumbnail.isNull()) return false;
                return true;
            },
            600000);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        probe.stop();
        state.counters["longest_stall_ms"] = double(longest);
        state.counters["kb_per_photo"] = double(residentKb() - before) / n;
        state.counters["photos"] = app.photoList().count();
    }
}
BENCHMARK(BM_AddPhotosStall)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return runAppBenchmarks(argc, argv, [] { AppStartup::setUpApplication(); });
}
