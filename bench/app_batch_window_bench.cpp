// The batch window's figures on 20 photos of 12 MP (a text watermark, JPEG quality 98 output):
// the longest gap of a 5 ms probe timer on the window's event loop while the photos are rendered,
// written and shown, and the time per photo; beside it the headless batch's runner (what
// pellucor-batch uses) with the same number of workers. Runs offscreen in a temporary folder.
#include "AppBenchmarkMain.h"
#include "BenchPictures.h"
#include "app/batch/TRUN_FORM.h"
#include "batch/DesignSnapshot.h"
#include "batch/OrderedBatch.h"
#include "batch/ParallelBatch.h"
#include "editor/EditorEngine.h"
#include "layers/TTextLayer.h"
#include "platform/ImageCodec.h"
#include "platform/IniFile.h"
#include "shell/PhotoList.h"
#include "shell/Prompts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <malloc.h>
#include <memory>

using namespace pellucor;

namespace {

constexpr int kPhotos = 20;

struct QuietPrompts : Prompts {
    void message(const QString&, Icon) override {}
    bool confirm(const QString&, Icon) override { return true; }
    Answer askOverwrite(const QString&) override { return Answer::YesToAll; }
    void beep() override {}
};

// 20 copies of one 12 MP photo, and an editor holding a text watermark over them.
struct Corpus {
    QTemporaryDir dir;
    QuietPrompts prompts;
    PhotoList photos;
    EditorEngine editor{nullptr};
    std::unique_ptr<DesignSnapshot> design;
    int run = 0;

    Corpus() {
        photos.makeThumbnails = false;
        editor.photoList = &photos;
        editor.photoCount = [this] { return photos.count(); };
        const QString source = dir.filePath("source.jpg");
        EncodeOptions q92;
        q92.jpegQuality = 92;
        encode(bench::photographLike(4000, 3000, 7), false, {}, source, q92);
        QDir().mkpath(dir.filePath("photos"));
        for (int i = 0; i < kPhotos; ++i) {
            const QString path =
                dir.filePath(QStringLiteral("photos/p%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
            QFile::copy(source, path);
            photos.admit(path);
        }
        editor.showpic(photos.at(0).path);
        auto text = std::make_unique<TTextLayer>(QStringList{"(c) Pellucor bench"}, &editor.view(),
                                                 TRototaBack{}, TFontSizeBack{});
        text->ttfc.Size = 120;
        text->Shadow = 4;
        text->SetSize();
        text->AutoCalcSize();
        editor.design().layers.push_back(std::move(text));
        design = std::make_unique<DesignSnapshot>(editor, dir.filePath("Temp"));
    }
    QString freshOutput() { return dir.filePath(QStringLiteral("out%1").arg(run++)); }
};

Corpus& corpus() {
    static Corpus c;
    return c;
}

// The headless batch's runner over the same photos, design and workers.
void BM_HeadlessRun(benchmark::State& state) {
    Corpus& c = corpus();
    for (auto _ : state) {
        struct Silent : BatchObserver {
        } observer;
        ParallelBatch batch(c.photos, c.prompts, observer);
        ParallelBatchJob job;
        job.inputs.outputFolder = c.freshOutput();
        job.inputs.formatIndex = 1;
        job.inputs.preview = false;
        job.workers = int(state.range(0));
        job.loadDesign = [&c](EditorEngine& editor) { return c.design->loadInto(editor); };
        QElapsedTimer clock;
        clock.start();
        const BatchTally tally = batch.run(job);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (tally.written != kPhotos) state.SkipWithError("not every photo was written");
    }
    state.counters["s_per_photo"] =
        benchmark::Counter(double(kPhotos) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The window's runner without the window: what the window itself costs is the difference.
void BM_OrderedRun(benchmark::State& state) {
    Corpus& c = corpus();
    for (auto _ : state) {
        OrderedBatch batch(c.photos, c.prompts);
        OrderedBatchJob job;
        job.inputs.outputFolder = c.freshOutput();
        job.inputs.formatIndex = 1;
        job.workers = int(state.range(0));
        if (state.range(1)) job.previewSize = QSize(320, 240);
        job.loadDesign = [&c](EditorEngine& editor) { return c.design->loadInto(editor); };
        QElapsedTimer clock;
        clock.start();
        batch.run(job);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (batch.completed() != kPhotos) state.SkipWithError("not every photo was written");
    }
    state.counters["s_per_photo"] =
        benchmark::Counter(double(kPhotos) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OrderedRun)
    ->Args({2, 0})
    ->Args({2, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

BENCHMARK(BM_HeadlessRun)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_BatchWindowRun(benchmark::State& state) {
    Corpus& c = corpus();
    const Folders folders{c.dir.filePath("program/"), c.dir.filePath("data/")};
    QDir().mkpath(folders.dataFolder);
    TRUN_FORM window(c.editor, c.photos, folders, c.prompts);
    window.setWorkers(int(state.range(0)));
    window.show();
    QApplication::processEvents();
    qint64 longest = 0, tail = 0;
    for (auto _ : state) {
        IniFile(folders.dataFolder + "Setup.ini").writeString("Setup", "OutputDir", c.freshOutput());
        window.hide();
        window.show(); // reads the folder box again
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        QTimer probe;
        probe.setInterval(5);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        qint64 lastCommit = 0;
        QObject::connect(&window, &TRUN_FORM::photoCommitted, &probe, [&](int photo) {
            if (photo == kPhotos - 1) {
                probe.stop();
                lastCommit = clock.elapsed();
            }
        });
        probe.start();
        window.RunbuttonClick();
        // After the last photo: the completion message and the editor's sample photo reloaded.
        tail = std::max(tail, clock.elapsed() - lastCommit);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["longest_stall_ms"] = double(longest);
    state.counters["after_last_photo_ms"] = double(tail);
    state.counters["s_per_photo"] =
        benchmark::Counter(double(kPhotos) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BatchWindowRun)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    return runAppBenchmarks(argc, argv, [] {
        // As both programs' mains do: photo-sized blocks stay in the heap instead of being mapped
        // and unmapped per photo.
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    });
}
