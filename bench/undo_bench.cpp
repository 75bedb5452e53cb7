// Undo snapshots run before and after every change (every drag included), so writing one must
// stay well under a frame. A design of five text layers and three logos, as a busy template has.

#include "editor/EditorEngine.h"
#include "editor/Undo.h"
#include "layers/TImageLayer.h"
#include "layers/TTextLayer.h"
#include "platform/ImageCodec.h"

#include "BenchPictures.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

using namespace pellucor;

namespace {

struct Fixture {
    QTemporaryDir dir;
    EditorEngine editor{nullptr};
    Undo undo{editor};
    QByteArray snapshot;

    Fixture() {
        const QString photo = dir.filePath("photo.png");
        encode(bench::photographLike(1200, 800, 7), false, EncodingParams{}, photo);
        editor.view().ClientSize = QSize(1200, 800);
        editor.showpic(photo);
        const QSize logos[] = {{400, 400}, {600, 300}, {800, 800}};
        for (int i = 0; i < 3; ++i) {
            QImage logo = bench::photographLike(logos[i].width(), logos[i].height(), 11 + i);
            // Logos have transparent surroundings: a quarter of each gets alpha 0.
            for (int y = 0; y < logo.height() / 2; ++y) {
                auto* row = reinterpret_cast<quint32*>(logo.scanLine(y));
                for (int x = 0; x < logo.width() / 2; ++x)
                    row[x] &= 0x00FFFFFFu;
            }
            const QString path = dir.filePath(QString("logo%1.png").arg(i));
            encode(logo, true, EncodingParams{}, path);
            editor.design().layers.push_back(
                std::make_unique<TImageLayer>(path, &editor.view(), TRototaBack{}));
        }
        for (int i = 0; i < 5; ++i)
            editor.design().layers.push_back(
                std::make_unique<TTextLayer>(QStringList{QString("© Studio %1").arg(i), "</%Name%/>"},
                                             &editor.view(), TRototaBack{}, TFontSizeBack{}));
        editor.showpic();
        snapshot = undo.MemorySave();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_UndoSnapshot(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.undo.MemorySave());
    state.counters["bytes"] = double(f.snapshot.size());
}
BENCHMARK(BM_UndoSnapshot)->Unit(benchmark::kMillisecond);

// The first snapshot after an undo meets pictures just read back from the last one.
void BM_UndoSnapshotAfterRestore(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.undo.MemoryLoad(f.snapshot);
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.undo.MemorySave());
    }
}
BENCHMARK(BM_UndoSnapshotAfterRestore)->Unit(benchmark::kMillisecond);

void BM_UndoRestore(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        f.undo.MemoryLoad(f.snapshot);
}
BENCHMARK(BM_UndoRestore)->Unit(benchmark::kMillisecond);

} // namespace

#include "GuiBenchmarkMain.h"
