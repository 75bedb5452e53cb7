// Admission and thumbnail costs of the photo list on 12 MP JPEGs.
#include "BenchPictures.h"
#include "platform/ImageCodec.h"
#include "shell/PhotoList.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <exiv2/exiv2.hpp>

#include <unistd.h>

namespace {

// One generated 4000 × 3000 picture stored as two JPEGs, one without metadata and one with EXIF
// and an embedded thumbnail, plus many hard links to the second. The thumbnail benchmarks compare
// the two files, the admission benchmark walks the links.
struct Fixture {
    QTemporaryDir dir;
    QString plain;    // no EXIF
    QString withExif; // EXIF with a 160 × 120 thumbnail
    QStringList links;

    Fixture() {
        const QImage image = pellucor::bench::photographLike(4000, 3000, 7);
        plain = dir.filePath("plain.jpg");
        pellucor::encode(image, false, {}, plain);
        withExif = dir.filePath("exif.jpg");
        // A byte copy, not a second encode, so both files hold the same compressed picture and
        // differ only in the metadata added below.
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
        // Written before the links are made, so that each link names the finished file.
        meta->writeMetadata();
        // A thousand names for the same file: admission cost without 3 GB of disk.
        QDir().mkpath(dir.filePath("many"));
        for (int i = 0; i < 1000; ++i) {
            const QString link = dir.filePath(QStringLiteral("many/p%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
            // link() returns 0 on success; a name that could not be made is left out of the list.
            if (::link(QFile::encodeName(withExif).constData(), QFile::encodeName(link).constData()) == 0)
                links << link;
        }
    }
};

// Built on the first call and then shared, so encoding the pictures happens once, ahead of a timed
// loop.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Time per iteration / 1000 = time per photo.
void BM_Admit1000JpegsWithExif(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // A fresh list each round, so no photo is already in it. It is destroyed after timing
        // resumes, so its teardown is counted.
        pellucor::PhotoList list;
        for (const QString& path : f.links)
            list.admit(path);
        // The wait for outstanding thumbnails is kept off the clock; only the admit calls are
        // meant to count.
        state.PauseTiming();
        list.waitForThumbnails();
        state.ResumeTiming();
    }
}
// The count is fixed because the library would otherwise choose it from the measured time, which
// leaves out the paused waits.
BENCHMARK(BM_Admit1000JpegsWithExif)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ThumbnailFromExifThumbnail(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            pellucor::PhotoList::composeThumbnail(pellucor::PhotoList::thumbnailSource(f.withExif)));
}
BENCHMARK(BM_ThumbnailFromExifThumbnail)->Unit(benchmark::kMillisecond);

void BM_ThumbnailFromReducedDecode(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            pellucor::PhotoList::composeThumbnail(pellucor::PhotoList::thumbnailSource(f.plain)));
}
BENCHMARK(BM_ThumbnailFromReducedDecode)->Unit(benchmark::kMillisecond);

void BM_FullDecodeForScale(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(pellucor::decode(f.plain));
}
BENCHMARK(BM_FullDecodeForScale)->Unit(benchmark::kMillisecond);

} // namespace

#include "GuiBenchmarkMain.h"
