// Time of every photo effect on a 12 MP photographic-looking picture, single-threaded.
//   effects_bench                              Google Benchmark run (add --benchmark_filter=…)
//   effects_bench --contact-sheet out.png [film.jpg]
//                                              writes every effect on a 320 × 240 picture, with the
//                                              given aged-film texture or one drawn here
//
// The picture is made here: sky gradient, sun, hills, a lake, coloured shapes, fine noise.

#include "adjustments/EffectCatalogue.h"

#include <benchmark/benchmark.h>

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdint>
#include <cstring>
#include <random>

namespace {

using namespace pellucor;

// Times the photo effects on a picture drawn in code or, given a command-line switch, draws them
// all into one labelled sheet. testPicture supplies the input at three sizes: the 12 MP photo, the
// sheet's cells and the panel thumbnail. Effects change the image they are given, so each gets its
// own copy and the source stays as drawn. Noise and texture come from generators with fixed seeds,
// which keeps the input equal from run to run. main chooses the mode before the benchmark library
// sees the arguments.
QImage testPicture(int w, int h) {
    QImage image(w, h, QImage::Format_RGB888);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The scene is laid out in 400 x 300 units and stretched to the requested size: 4000 x 3000
    // scales by 10 both ways, 74 x 55 by 0.185 and about 0.183.
    painter.scale(w / 400.0, h / 300.0);
    QLinearGradient sky(0, 0, 0, 170);
    sky.setColorAt(0, QColor(40, 90, 170));
    sky.setColorAt(1, QColor(250, 190, 140));
    painter.fillRect(QRectF(0, 0, 400, 300), sky);
    QRadialGradient sun(300, 80, 40);
    sun.setColorAt(0, QColor(255, 250, 220));
    sun.setColorAt(0.4, QColor(255, 230, 150));
    // The outer stop has alpha 0, so the square filled around the sun blends into the sky without
    // a visible edge.
    sun.setColorAt(1, QColor(255, 200, 140, 0));
    painter.fillRect(QRectF(240, 20, 120, 120), sun);
    QPainterPath hills;
    hills.moveTo(0, 180);
    hills.cubicTo(80, 120, 140, 200, 220, 150);
    hills.cubicTo(290, 110, 340, 170, 400, 140);
    hills.lineTo(400, 300);
    hills.lineTo(0, 300);
    QLinearGradient green(0, 120, 0, 300);
    green.setColorAt(0, QColor(70, 120, 50));
    green.setColorAt(1, QColor(20, 50, 20));
    painter.fillPath(hills, green);
    QLinearGradient lake(0, 220, 0, 300);
    lake.setColorAt(0, QColor(60, 110, 160));
    lake.setColorAt(1, QColor(10, 30, 70));
    painter.setBrush(lake);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(30, 225, 230, 60));
    painter.setBrush(QColor(200, 40, 40));
    painter.drawRect(QRectF(300, 190, 50, 40));
    painter.setBrush(QColor(240, 240, 235));
    painter.drawPolygon(QPolygonF({QPointF(295, 192), QPointF(325, 165), QPointF(355, 192)}));
    painter.setBrush(QColor(230, 200, 40));
    painter.drawEllipse(QRectF(120, 250, 20, 20));
    painter.setPen(QPen(QColor(30, 20, 10), 3));
    painter.drawLine(QPointF(60, 200), QPointF(60, 150));
    painter.setBrush(QColor(40, 90, 30));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(42, 120, 36, 45));
    // Painting must be finished before the loop below writes to the pixel rows directly.
    painter.end();
    // Sensor-like noise.
    std::mt19937 random(12345);
    std::normal_distribution<float> noise(0.f, 4.f);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = image.scanLine(y);
        // Covers only the colour bytes. RGB888 rows are padded to a multiple of 4, so a width of
        // 74 has 222 bytes of colour in a row of 224. Each channel gets its own noise, and the
        // clamp keeps 254 + 5 at 255 where a plain cast would wrap to 3.
        for (int i = 0; i < w * 3; ++i)
            p[i] = static_cast<std::uint8_t>(std::clamp(p[i] + static_cast<int>(noise(random)), 0, 255));
    }
    return image;
}

// Film texture made for these runs: light field, dust, scratches, dark rounded border.
QImage benchTexture() {
    QImage texture(512, 384, QImage::Format_RGB888);
    texture.fill(QColor(245, 240, 230));
    QPainter painter(&texture);
    painter.setRenderHint(QPainter::Antialiasing);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> u(0, 1);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 300; ++i) {
        painter.setBrush(QColor(120, 110, 100));
        painter.drawEllipse(QPointF(u(random) * 512, u(random) * 384), u(random) * 1.5, u(random) * 1.5);
    }
    for (int i = 0; i < 6; ++i) {
        painter.setPen(QPen(QColor(190, 185, 175), 1));
        const double x = u(random) * 512;
        // The lower end is shifted by -3 to 3 pixels, so the scratches lean slightly.
        painter.drawLine(QPointF(x, 0), QPointF(x + u(random) * 6 - 3, 384));
    }
    QPainterPath frame;
    frame.addRect(0, 0, 512, 384);
    QPainterPath inner;
    inner.addRoundedRect(12, 12, 488, 360, 24, 24);
    // Subtracting the rounded rectangle leaves a border 12 pixels wide that thickens at the
    // corners.
    painter.fillPath(frame.subtracted(inner), Qt::black);
    painter.end();
    return texture;
}

const QImage& photo12mp() {
    // Drawn on the first call only. BM_Effect makes that call while its timing is paused, so the
    // drawing is not measured.
    static const QImage image = testPicture(4000, 3000);
    return image;
}

void BM_Effect(benchmark::State& state) {
    const int id = static_cast<int>(state.range(0));
    const int strength = static_cast<int>(state.range(1));
    EffectOptions options;
    options.agedFilmTexture = benchTexture();
    for (auto _ : state) {
        state.PauseTiming();
        // copy() duplicates the pixels at once. A plain assignment would share them until the
        // effect's first write, which would move the copying into the timed part.
        QImage work = photo12mp().copy();
        state.ResumeTiming();
        benchmark::DoNotOptimize(applyPhotoEffect(id, work, true, strength, options));
    }
    state.SetLabel(findEffect(id)->name);
}

void effectArguments(benchmark::internal::Benchmark* b) {
    const auto strengths = catalogueInitialStrengths();
    // The strengths are indexed by effect id, so the catalogue's table needs an entry for each id
    // below kEffectCount.
    for (int id = 0; id < kEffectCount; ++id)
        b->Args({id, strengths[id]});
    b->Args({12, 100}); // blur at its largest deviation
}

// The fixed count of three bounds the run time, as each effect works through 12 MP per iteration.
BENCHMARK(BM_Effect)->Apply(effectArguments)->Unit(benchmark::kMillisecond)->Iterations(3);

// The effect panel's thumbnails: all 31 effects on a 74 × 55 picture with the thumbnail parameters.
void BM_AllThumbnails(benchmark::State& state) {
    const QImage thumbnail = testPicture(74, 55);
    EffectOptions options;
    options.agedFilmTexture = benchTexture();
    for (auto _ : state)
        for (int id = 0; id < kEffectCount; ++id) {
            // This copy is timed along with the effect, but at 224 x 55 = 12320 bytes it is small.
            QImage work = thumbnail.copy();
            benchmark::DoNotOptimize(applyPhotoEffect(id, work, false, 0, options));
        }
}

BENCHMARK(BM_AllThumbnails)->Unit(benchmark::kMillisecond);

// Returns a process exit code: 0 when the sheet was saved, 1 when saving failed.
int writeContactSheet(const char* path, const char* texturePath) {
    const int w = 320, h = 240, label = 20, columns = 4;
    const QImage source = testPicture(w, h);
    const int cells = kEffectCount + 1;
    // Rounds up so that a partly filled last row still gets space: 31 effects and the original
    // make 32 cells, and 35 / 4 gives 8 rows.
    const int rows = (cells + columns - 1) / columns;
    QImage sheet(columns * w, rows * (h + label), QImage::Format_RGB888);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setFont(QFont("Arial", 12));
    const auto strengths = catalogueInitialStrengths();
    EffectOptions options;
    options.agedFilmTexture = texturePath ? QImage(QString::fromLocal8Bit(texturePath)) : benchTexture();
    for (int cell = 0; cell < cells; ++cell) {
        QImage work = source.copy();
        QString name = "original";
        // Cell 0 keeps the untouched source for comparison, which is why the effect ids are one
        // behind the cell numbers.
        if (cell > 0) {
            const int id = cell - 1;
            // One call does both jobs: it changes work in place and returns the name for the
            // label, so it has to come before the drawing below.
            name = QString::number(id) + " " + applyPhotoEffect(id, work, true, strengths[id], options);
        }
        const int x = (cell % columns) * w;
        // A row is the picture plus its label strip. Cell 5, for example, lands at x = 320, y =
        // 260.
        const int y = (cell / columns) * (h + label);
        painter.drawImage(x, y, work);
        painter.drawText(QRect(x, y + h, w, label), Qt::AlignCenter, name);
    }
    painter.end();
    return sheet.save(QString::fromLocal8Bit(path)) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // Must be set before the application object is built, because Qt picks its platform plugin
    // there. Offscreen lets the program run without a display, while the application object is
    // still needed for the sheet's text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Tested ahead of Initialize, so the switch does not reach the benchmark library. Any other
    // argument count falls through to a normal benchmark run.
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--contact-sheet") == 0)
        return writeContactSheet(argv[2], argc == 4 ? argv[3] : nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
