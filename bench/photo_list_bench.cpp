// Admission and thumbnail costs of the photo list on 12 MP JPEGs.
#include "platform/ImageCodec.h"
#include "shell/PhotoList.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <exiv2/exiv2.hpp>

#include <unistd.h>

namespace {

// A photographic-looking 4000 × 3000 picture: gradients, shapes and noise.
QImage photo12mp() {
    QImage image(4000, 3000, QImage::Format_ARGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 3000);
    sky.setColorAt(0, QColor(40, 90, 170));
    sky.setColorAt(1, QColor(230, 200, 150));
    p.fillRect(image.rect(), sky);
    QRandomGenerator rng(7);
    for (int i = 0; i < 300; ++i) {
        p.setBrush(QColor(rng.bounded(256), rng.bounded(256), rng.bounded(256), 160));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(rng.bounded(4000), rng.bounded(3000)), rng.bounded(20, 300), rng.bounded(20, 300));
    }
    p.end();
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] ^= rng.generate() & 0x070707;
    }
    return image;
}

struct Fixture {
    QTemporaryDir dir;
    QString plain;    // no EXIF
    QString withExif; // EXIF with a 160 × 120 thumbnail
    QStringList links;

    Fixture() {
        const QImage image = photo12mp();
        plain = dir.filePath("plain.jpg");
        pellucor::encode(image, false, {}, plain);
        withExif = dir.filePath("exif.jpg");
        QFile::copy(plain, withExif);
        const QString thumb = dir.filePath("thumb.jpg");
        image.scaled(160, 120).save(thumb, "JPEG");
        auto meta = Exiv2::ImageFactory::open(QFile::encodeName(withExif).toStdString());
        meta->readMetadata();
        Exiv2::ExifData& data = meta->exifData();
        data["Exif.Image.Make"] = "Maker";
        data["Exif.Image.Model"] = "Model";
        data["Exif.Image.DateTime"] = "2015:03:12 10:11:12";
        data["Exif.Photo.FNumber"] = "28/10";
        Exiv2::ExifThumb(data).setJpegThumbnail(QFile::encodeName(thumb).toStdString());
        meta->writeMetadata();
        // A thousand names for the same file: admission cost without 3 GB of disk.
        QDir().mkpath(dir.filePath("many"));
        for (int i = 0; i < 1000; ++i) {
            const QString link = dir.filePath(QStringLiteral("many/p%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
            if (::link(QFile::encodeName(withExif).constData(), QFile::encodeName(link).constData()) == 0)
                links << link;
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Time per iteration / 1000 = time per photo.
void BM_Admit1000JpegsWithExif(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        pellucor::PhotoList list;
        for (const QString& path : f.links)
            list.admit(path);
        state.PauseTiming();
        list.waitForThumbnails();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Admit1000JpegsWithExif)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ThumbnailFromExifThumbnail(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(pellucor::PhotoList::composeThumbnail(pellucor::PhotoList::thumbnailSource(f.withExif)));
}
BENCHMARK(BM_ThumbnailFromExifThumbnail)->Unit(benchmark::kMillisecond);

void BM_ThumbnailFromReducedDecode(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(pellucor::PhotoList::composeThumbnail(pellucor::PhotoList::thumbnailSource(f.plain)));
}
BENCHMARK(BM_ThumbnailFromReducedDecode)->Unit(benchmark::kMillisecond);

void BM_FullDecodeForScale(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(pellucor::decode(f.plain));
}
BENCHMARK(BM_FullDecodeForScale)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
