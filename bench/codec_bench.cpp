// Probe and decode of 12-megapixel photos (4000 x 3000): header probe, full decode, the reduced
// DCT-scale decode a 140 x 105 thumbnail takes, the EXIF-thumbnail path, and the encoders.
// The pictures are generated at start (smooth gradients, soft shapes and sensor-like noise, so
// the JPEG codes at about the size of a real photo) and written to /tmp.
#include "platform/ImageCodec.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include <exiv2/exiv2.hpp>
#include <turbojpeg.h>

using namespace pellucor;

namespace {

// Times probing, decoding and encoding of generated 12 MP pictures, with direct libjpeg-turbo
// calls as a reference. The first call of source() draws the picture and writes the three files
// named here; later calls return the same image. The benchmarks call it before their loops, so the
// files exist by then and making them is not timed. File sizes go into some of the labels, because
// the times depend on them.
const QString kJpeg = QStringLiteral("/tmp/pellucor_codec_bench_12mp.jpg");
const QString kJpegExif = QStringLiteral("/tmp/pellucor_codec_bench_12mp_exif.jpg");
const QString kPng = QStringLiteral("/tmp/pellucor_codec_bench_12mp.png");

// The generator starts from a fixed state, so each run codes the same pixels and the file sizes
// stay comparable.
QImage photo() {
    QImage image(4000, 3000, QImage::Format_ARGB32);
    uint32_t state = 12345;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A linear congruential step that relies on uint32_t wrapping at 2^32. One step per
            // pixel feeds the noise.
            state = state * 1664525u + 1013904223u;
            // Uses the top byte because the low bits of such a generator repeat after short
            // periods. The result lies between -6 and 6 and is added to all three channels alike,
            // so the noise changes brightness more than hue.
            const int noise = int((state >> 24) % 13) - 6;
            const double fx = x / 4000.0, fy = y / 3000.0;
            const int r = int(110 + 90 * std::sin(fx * 5.1 + fy * 1.7)) + noise;
            const int g = int(120 + 80 * std::cos(fx * 3.3 - fy * 4.2)) + noise;
            const int b = int(100 + 70 * std::sin(fy * 6.0 + fx * 0.8)) + noise;
            // Red spans 20 to 200 before noise and so 14 to 206 after it; the clamp matters only
            // if the amplitudes are raised, as qRgb keeps just the low 8 bits.
            row[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 60; ++i) {
        state = state * 1664525u + 1013904223u;
        // Saturation takes the top four bits: 0 to 15 times 8 gives 120 to 240, within the 255
        // limit. The alpha of 140 lets overlapping ellipses show through one another.
        const QColor colour = QColor::fromHsv(int(state % 360), 120 + int(state >> 28) * 8, 200, 140);
        painter.setBrush(colour);
        painter.setPen(QPen(colour.darker(), 6));
        // The radii grow from 80 x 60 for the first ellipse to 375 x 296 for the sixtieth, giving
        // edges at many scales.
        painter.drawEllipse(QPointF(double(state % 4000), double((state >> 12) % 3000)), 80 + i * 5,
                            60 + i * 4);
    }
    return image;
}

// Codes a small JPEG, stores it as the thumbnail of a fresh EXIF set and serialises that set to
// raw bytes for the encoder. 160 x 120 has the same 4:3 shape as the photo, so scaling does not
// distort it.
QByteArray exifWithThumbnail(const QImage& picture) {
    const QByteArray thumb = encodeToBytes(picture.scaled(160, 120), false, {}, ImageFormat::Jpeg);
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "Bench";
    Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumb.constData()),
                                            long(thumb.size()));
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    // This constructor copies the bytes, which is needed because the blob ends with the function.
    return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
}

const QImage& source() {
    // A function-local static is initialised once, so the drawing and the three encodes happen on
    // the first call only.
    static const QImage image = [] {
        const QImage p = photo();
        EncodeOptions q92;
        q92.jpegQuality = 92;
        encode(p, false, {}, kJpeg, q92);
        EncodingParams withExif;
        withExif.exif = exifWithThumbnail(p);
        // The same picture and quality as the plain JPEG; only the EXIF block differs.
        encode(p, false, withExif, kJpegExif, q92);
        encode(p, false, {}, kPng);
        return p;
    }();
    return image;
}

void BM_ProbeJpeg(benchmark::State& state) {
    source();
    for (auto _ : state)
        benchmark::DoNotOptimize(probe(kJpegExif));
    // Probing reads kJpegExif, so the label gives that file's size and not the plain JPEG's.
    state.SetLabel(QStringLiteral("%1 bytes").arg(QFile(kJpegExif).size()).toStdString());
}

void BM_ProbePng(benchmark::State& state) {
    source();
    for (auto _ : state)
        benchmark::DoNotOptimize(probe(kPng));
}

void BM_DecodeJpegFull(benchmark::State& state) {
    source();
    for (auto _ : state)
        benchmark::DoNotOptimize(decode(kJpeg));
    state.SetLabel(QStringLiteral("%1 bytes").arg(QFile(kJpeg).size()).toStdString());
}

void BM_DecodeJpegThumbnailHint(benchmark::State& state) {
    source();
    for (auto _ : state)
        benchmark::DoNotOptimize(decode(kJpeg, QSize(140, 105)));
}

void BM_DecodeExifThumbnail(benchmark::State& state) {
    source();
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeExifThumbnail(kJpegExif));
}

// The floor: libjpeg-turbo's own API decoding the same bytes from memory into a reused buffer,
// at full size and at 1/8 (what djpeg -scale 1/8 does, without the process start).
void turboJpegDecode(benchmark::State& state, int scaleNum, bool freshImage = false) {
    source();
    QFile file(kJpeg);
    file.open(QIODevice::ReadOnly);
    // The file is read once before the loop, so disk access stays out of the floor.
    const QByteArray jpeg = file.readAll();
    tjhandle handle = tjInitDecompress();
    // Rounds up, as libjpeg-turbo does for scaled sizes: a scaleNum of 1 gives 4007 / 8 = 500 by
    // 3007 / 8 = 375, and 8 gives the full 4000 x 3000.
    const int w = (4000 * scaleNum + 7) / 8, h = (3000 * scaleNum + 7) / 8;
    std::vector<unsigned char> out(size_t(w) * size_t(h) * 4);
    for (auto _ : state) {
        QImage image;
        unsigned char* target = out.data();
        if (freshImage) {
            // Allocated and released inside the loop on purpose, so that its cost is part of the
            // measured time.
            image = QImage(w, h, QImage::Format_ARGB32);
            target = image.bits();
        }
        // Pitch 0 means tightly packed rows. That fits both targets, since a 32-bit QImage row has
        // no padding. BGRA is the byte order of Format_ARGB32 on a little-endian machine. The
        // faster, less exact DCT and upsampling are used only for reduced sizes.
        const int rc = tjDecompress2(handle, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                                     static_cast<unsigned long>(jpeg.size()), target, w, 0, h, TJPF_BGRA,
                                     scaleNum < 8 ? TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE : 0);
        benchmark::DoNotOptimize(rc);
        benchmark::DoNotOptimize(out.data());
    }
    tjDestroy(handle);
}

void BM_FloorTurboJpegFull(benchmark::State& state) {
    turboJpegDecode(state, 8);
}
// The same into a new picture each time, as a decode must: the fresh pages cost page faults.
void BM_FloorTurboJpegFullNewImage(benchmark::State& state) {
    turboJpegDecode(state, 8, true);
}
void BM_FloorTurboJpegEighth(benchmark::State& state) {
    turboJpegDecode(state, 1);
}

void BM_DecodePngFull(benchmark::State& state) {
    source();
    for (auto _ : state)
        benchmark::DoNotOptimize(decode(kPng));
    state.SetLabel(QStringLiteral("%1 bytes").arg(QFile(kPng).size()).toStdString());
}

void BM_EncodeJpegQ98Chroma444(benchmark::State& state) {
    const QImage& image = source();
    EncodeOptions options;
    options.jpegQuality = 98;
    options.jpegChroma444 = true;
    // Encoding goes to memory, so no file writing is included.
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeToBytes(image, false, {}, ImageFormat::Jpeg, options));
}

void BM_EncodePng(benchmark::State& state) {
    const QImage& image = source();
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeToBytes(image, false, {}, ImageFormat::Png));
}

} // namespace

BENCHMARK(BM_ProbeJpeg)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProbePng)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeJpegFull)->Unit(benchmark::kMillisecond);
// The floors are registered beside the decodes they are compared with, which puts them next to
// each other in the report.
BENCHMARK(BM_FloorTurboJpegFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorTurboJpegFullNewImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpegThumbnailHint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorTurboJpegEighth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeExifThumbnail)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePngFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeJpegQ98Chroma444)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
