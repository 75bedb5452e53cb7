// Saving and loading a template whose image layer carries a 2000 × 2000 logo. Saving the same
// design again finds its pictures compressed already; a changed logo pays for zlib once.

#include "editor/EditorEngine.h"
#include "editor/TemplateFile.h"
#include "editor/TemplateLoad.h"
#include "layers/TImageLayer.h"
#include "layers/TTextLayer.h"
#include "platform/ImageCodec.h"

#include "BenchPictures.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

using namespace pellucor;

namespace {

// An editor with a photo, a logo layer and a text layer, and the template saved from them. The
// benchmarks share this one editor and file.
struct Fixture {
    QTemporaryDir dir;
    EditorEngine editor{nullptr};
    QString templatePath;

    Fixture() {
        const QString photo = dir.filePath("photo.png");
        encode(bench::photographLike(1200, 800, 7), false, EncodingParams{}, photo);
        editor.showpic(photo);
        QImage logo = bench::photographLike(2000, 2000, 11);
        // A logo has transparent surroundings; give a quarter of it alpha 0.
        for (int y = 0; y < 1000; ++y) {
            auto* row = reinterpret_cast<quint32*>(logo.scanLine(y));
            // Clears the top byte, the alpha, and keeps the colour: 0xFF336699 becomes 0x00336699.
            // The cast to quint32 needs four bytes per pixel.
            for (int x = 0; x < 1000; ++x)
                row[x] &= 0x00FFFFFFu;
        }
        const QString logoPath = dir.filePath("logo.png");
        encode(logo, true, EncodingParams{}, logoPath);
        // The logo must stay the first layer: BM_SaveTemplateChangedLogo casts layers.front() to
        // TImageLayer without a check.
        editor.design().layers.push_back(
            std::make_unique<TImageLayer>(logoPath, &editor.view(), TRototaBack{}));
        editor.design().layers.push_back(std::make_unique<TTextLayer>(
            QStringList{"© Pellucor"}, &editor.view(), TRototaBack{}, TFontSizeBack{}));
        templatePath = dir.filePath("logo.tem");
        // Saved once here, so BM_LoadTemplate has a file even when run alone, and BM_SaveTemplate
        // times repeated saves only.
        saveTemplate(editor.design(), templatePath);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_SaveTemplate(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        saveTemplate(f.editor.design(), f.templatePath);
    // Read from the disk after the loop, so the size is that of the last save and costs no
    // measured time.
    state.counters["bytes"] = double(QFile(f.templatePath).size());
}
BENCHMARK(BM_SaveTemplate)->Unit(benchmark::kMillisecond);

void BM_SaveTemplateChangedLogo(benchmark::State& state) {
    Fixture& f = fixture();
    auto& logo = static_cast<TImageLayer&>(*f.editor.design().layers.front());
    for (auto _ : state) {
        // No pixel changes, so each round saves the same picture content.
        logo.Src_bak.bits(); // a write access: the picture counts as changed
        saveTemplate(f.editor.design(), f.templatePath);
    }
}
BENCHMARK(BM_SaveTemplateChangedLogo)->Unit(benchmark::kMillisecond);

// Loads through the editor that the saving benchmarks use; being registered last, it runs after
// them by default.
void BM_LoadTemplate(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(loadTemplate(f.editor, f.templatePath));
}
BENCHMARK(BM_LoadTemplate)->Unit(benchmark::kMillisecond);

} // namespace

#include "GuiBenchmarkMain.h"
