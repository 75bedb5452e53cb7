// A whole batch through the engine: 20 photos of 12 MP with a PNG logo at 20 % of the width,
// 60 % opacity, turned 15°, written as JPEG quality 98.
// Reports time per photo, the peak resident memory and how much the resident memory grew
// between the 5th and the last photo (it must not grow from photo to photo).
#include "BenchPictures.h"
#include "batch/BatchRun.h"
#include "editor/EditorEngine.h"
#include "layers/TImageLayer.h"
#include "platform/ImageCodec.h"
#include "shell/PhotoList.h"
#include "shell/Prompts.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

// Copies one generated photo twenty times into a temporary folder, gives an editor engine a logo
// layer and runs the batch over the copies. Everything up to the loop is setup, so only the batch
// runs are timed, with a steady clock read around each one. The prompts answer yes to each
// question, so no run waits for a user, even though the second iteration targets the same output
// folder as the first. Memory is read from an observer callback during the run, and the counters
// are computed from those readings afterwards.
struct QuietPrompts : pellucor::Prompts {
    void message(const QString&, Icon) override {}
    bool confirm(const QString&, Icon) override { return true; }
    Answer askOverwrite(const QString&) override { return Answer::YesToAll; }
    void beep() override {}
};

// The key must include the colon, because the text after it goes straight to stol, which skips the
// leading blanks and stops at the unit: "VmRSS:  51200 kB" gives 51200. A missing key or an
// unreadable file gives 0.
long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
    return 0;
}

void BM_BatchOf20Jpegs(benchmark::State& state) {
    QTemporaryDir dir;
    const QString source = dir.filePath("source.jpg");
    pellucor::EncodeOptions q92;
    q92.jpegQuality = 92;
    pellucor::encode(pellucor::bench::photographLike(4000, 3000, 11), false, {}, source, q92);
    QDir().mkpath(dir.filePath("photos"));
    QuietPrompts prompts;
    pellucor::EditorEngine editor(&prompts);
    pellucor::PhotoList photos;
    for (int i = 0; i < 20; ++i) {
        // Two digits padded with zeros (p00 to p19) keep name order equal to number order.
        const QString path = dir.filePath(QStringLiteral("photos/p%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        QFile::copy(source, path);
        photos.admit(path);
    }
    // Waiting here keeps thumbnail work out of the timed loop and the memory readings.
    photos.waitForThumbnails();
    editor.photoCount = [&] { return photos.count(); };
    // The logo: a soft-edged badge with its own alpha.
    QImage logo(800, 400, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it is cleared before the badge is drawn.
    logo.fill(Qt::transparent);
    {
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(255, 255, 255, 220));
        p.setPen(QPen(QColor(20, 20, 20, 255), 12));
        p.drawRoundedRect(QRectF(20, 20, 760, 360), 60, 60);
    }
    const QString logoPath = dir.filePath("logo.png");
    pellucor::encode(logo, true, {}, logoPath);
    editor.showpic(photos.at(0).path);
    auto layer = std::make_unique<pellucor::TImageLayer>(logoPath, &editor.view(), pellucor::TRototaBack{});
    layer->Alpha = 153;
    layer->Rotate(15);
    layer->AutoCalcSize();
    // Assigned after AutoCalcSize, so the 20 % stands whatever that call computed.
    layer->auto_w = 0.2f;
    editor.design().layers.push_back(std::move(layer));
    pellucor::BatchRun run(editor, photos, prompts);
    pellucor::BatchInputs inputs;
    inputs.outputFolder = dir.filePath("out");
    inputs.formatIndex = 1;
    long rssAfterFifth = 0, rssAtEnd = 0;
    struct RssProbe : pellucor::BatchObserver {
        std::function<void()> step;
        void letEventsRun() override { step(); }
    } probe;
    probe.step = [&] {
        // The index counts from 0, so 4 is the fifth photo. Each callback overwrites its reading,
        // so what remains is the last one taken, and both values come from the final iteration.
        if (run.photoIndex() == 4) rssAfterFifth = statusKb("VmRSS:");
        rssAtEnd = statusKb("VmRSS:");
    };
    run.observer = &probe;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        run.run(inputs, {});
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Two iterations of 20 photos divide the summed time by 40.
    state.counters["ms_per_photo"] = seconds * 1000.0 / (20.0 * double(state.iterations()));
    // VmHWM is the peak of the whole process since it started, so the setup above counts towards
    // it too.
    state.counters["peak_rss_MB"] = double(statusKb("VmHWM:")) / 1024.0;
    state.counters["rss_growth_MB"] = double(rssAtEnd - rssAfterFifth) / 1024.0;
}
BENCHMARK(BM_BatchOf20Jpegs)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

} // namespace

#include "GuiBenchmarkMain.h"
