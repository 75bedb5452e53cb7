// Saving a rendered 12 MP picture (4000 x 3000) in every output format with the batch window's
// default options (and TIFF's compressions, the 256- and 16-colour depths), through saveInFormat as a batch
// run does it: encoding, JPEG's EXIF thumbnail, and the write to a temporary file renamed into place; PNG
// also at the compression levels 1, 6 and 9, encoded in memory. Then a
// 30-frame animated GIF (640 x 480) with a logo on every frame, end to end: probe, frames decoded, each
// composed, rendered by the editor, reduced to 256 colours and written.
#include "BenchPictures.h"
#include "batch/SaveInFormat.h"
#include "editor/EditorEngine.h"
#include "layers/TImageLayer.h"
#include "platform/ImageCodec.h"
#include "shell/Prompts.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <iterator>
#include <memory>
#include <vector>

#include <zlib.h>

using namespace pellucor;

namespace {

struct QuietPrompts : Prompts {
    void message(const QString&, Icon) override {}
    bool confirm(const QString&, Icon) override { return true; }
    Answer askOverwrite(const QString&) override { return Answer::YesToAll; }
    void beep() override {}
};

struct FormatCase {
    const char* name;
    int index;
    const char* ext;
    void (*set)(OutputOptions&);
};

const FormatCase kCases[] = {
    {"jpeg_q98", 1, "jpg", [](OutputOptions&) {}},
    {"gif_256", 2, "gif", [](OutputOptions&) {}},
    {"bmp_24", 3, "bmp", [](OutputOptions&) {}},
    {"tga_24", 4, "tga", [](OutputOptions&) {}},
    {"tiff_none", 5, "tif", [](OutputOptions&) {}},
    {"tiff_lzw", 5, "tif", [](OutputOptions& o) { o.tifCompression = OutputOptions::TifCompression::LZW; }},
    {"tiff_zip", 5, "tif", [](OutputOptions& o) { o.tifCompression = OutputOptions::TifCompression::ZIP; }},
    {"tiff_jpeg", 5, "tif", [](OutputOptions& o) { o.tifCompression = OutputOptions::TifCompression::JPEG; }},
    {"tiff_256", 5, "tif", [](OutputOptions& o) { o.tifDepth = OutputOptions::Depth::Color256; }},
    {"tga_256_rle", 4, "tga",
     [](OutputOptions& o) {
         o.tgaDepth = OutputOptions::Depth::Color256;
         o.tga_comession = true;
     }},
    {"bmp_256", 3, "bmp", [](OutputOptions& o) { o.bmpColors = OutputOptions::BmpColors::Color256; }},
    {"bmp_16", 3, "bmp", [](OutputOptions& o) { o.bmpColors = OutputOptions::BmpColors::Color16; }},
    {"gif_16", 2, "gif", [](OutputOptions& o) { o.gifColors = OutputOptions::GifColors::Color16; }},
    {"pcx_256", 6, "pcx", [](OutputOptions&) {}},
    {"png_level9", 7, "png", [](OutputOptions&) {}},
    {"ico_32_256", 8, "ico", [](OutputOptions&) {}},
};

// One editor holding the rendered 12 MP photo, made once for every format.
struct Rendered {
    QTemporaryDir dir;
    QuietPrompts prompts;
    EditorEngine editor{&prompts};
    QString source;
    Rendered() {
        source = dir.filePath("photo.jpg");
        EncodeOptions q92;
        q92.jpegQuality = 92;
        encode(bench::photographLike(4000, 3000, 7), false, {}, source, q92);
        editor.showpic(source);
        editor.SavePicRead(source, QString(), false, false);
    }
};

Rendered& rendered() {
    static Rendered r;
    return r;
}

void BM_SaveInFormat12MP(benchmark::State& state) {
    const FormatCase& c = kCases[state.range(0)];
    Rendered& r = rendered();
    OutputOptions options;
    c.set(options);
    const QString out = r.dir.filePath(QStringLiteral("out.") + c.ext);
    for (auto _ : state)
        saveInFormat(r.editor, r.source, out, c.index, options);
    state.SetLabel(QStringLiteral("%1, %2 KB").arg(c.name).arg(QFile(out).size() / 1024).toStdString());
}
BENCHMARK(BM_SaveInFormat12MP)
    ->DenseRange(0, int(std::size(kCases)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What the fresh EXIF thumbnail adds to a JPEG Q98 encode of the same picture (in memory).
void BM_JpegExifThumbnailCost(benchmark::State& state) {
    const QImage& picture = rendered().editor.outputPicture();
    EncodeOptions options;
    options.jpegQuality = 98;
    options.jpegExifThumbnail = state.range(0) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeToBytes(picture, false, {}, ImageFormat::Jpeg, options));
    state.SetLabel(options.jpegExifThumbnail ? "with thumbnail" : "without");
}
BENCHMARK(BM_JpegExifThumbnailCost)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// PNG of the rendered 12 MP picture at a compression level on a number of threads, in memory:
// filtering, compression and libpng's chunks. The file is the same on any number of threads.
void BM_PngLevel12MP(benchmark::State& state) {
    const QImage& picture = rendered().editor.outputPicture();
    EncodeOptions options;
    options.pngCompressionLevel = int(state.range(0));
    options.pngThreads = int(state.range(1));
    qsizetype size = 0;
    for (auto _ : state)
        size = encodeToBytes(picture, false, {}, ImageFormat::Png, options).size();
    state.SetLabel(QStringLiteral("level %1, %2 thread(s), %3 KB")
                       .arg(state.range(0))
                       .arg(state.range(1))
                       .arg(size / 1024)
                       .toStdString());
}
BENCHMARK(BM_PngLevel12MP)->ArgsProduct({{1, 6, 9}, {1, 2}})->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor under PNG: zlib alone at the given level over the same pixels as 24-bit rows, each
// row filtered by its left neighbour (PNG's "Sub"), without libpng.
void BM_FloorZlib12MP(benchmark::State& state) {
    const QImage& picture = rendered().editor.outputPicture();
    const int w = picture.width(), h = picture.height();
    std::vector<unsigned char> raw(size_t(h) * size_t(1 + 3 * w));
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        unsigned char* out = raw.data() + size_t(y) * size_t(1 + 3 * w);
        *out++ = 1;
        QRgb left = 0;
        for (int x = 0; x < w; ++x) {
            *out++ = static_cast<unsigned char>(qRed(row[x]) - qRed(left));
            *out++ = static_cast<unsigned char>(qGreen(row[x]) - qGreen(left));
            *out++ = static_cast<unsigned char>(qBlue(row[x]) - qBlue(left));
            left = row[x];
        }
    }
    std::vector<unsigned char> packed(compressBound(uLong(raw.size())));
    uLongf size = 0;
    for (auto _ : state) {
        size = uLongf(packed.size());
        compress2(packed.data(), &size, raw.data(), uLong(raw.size()), int(state.range(0)));
    }
    state.SetLabel(QStringLiteral("level %1, %2 KB").arg(state.range(0)).arg(size / 1024).toStdString());
}
BENCHMARK(BM_FloorZlib12MP)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AnimatedGif30Frames(benchmark::State& state) {
    QTemporaryDir dir;
    GifAnimation source;
    source.canvas = QSize(640, 480);
    source.loopCount = 0;
    for (int k = 0; k < 30; ++k) {
        GifFrame frame;
        frame.image = bench::photographLike(640, 480, quint32(100 + k));
        frame.delayCs = 8;
        source.frames.push_back(frame);
    }
    const QString path = dir.filePath("anim.gif");
    encodeGifAnimation(source, path);

    QuietPrompts prompts;
    EditorEngine editor(&prompts);
    QImage logo(200, 100, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    {
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(255, 255, 255, 220));
        p.setPen(QPen(QColor(20, 20, 20), 6));
        p.drawRoundedRect(QRectF(5, 5, 190, 90), 20, 20);
    }
    const QString logoPath = dir.filePath("logo.png");
    encode(logo, true, {}, logoPath);
    editor.showpic(path);
    auto layer = std::make_unique<TImageLayer>(logoPath, &editor.view(), TRototaBack{});
    layer->Alpha = 153;
    layer->Rotate(15);
    layer->AutoCalcSize();
    editor.design().layers.push_back(std::move(layer));

    const QString out = dir.filePath("out.gif");
    double seconds = 0;
    for (auto _ : state) {
        // As the batch does it: the photo shown and rendered, then saved as GIF.
        const auto start = std::chrono::steady_clock::now();
        editor.showpic(path);
        editor.SavePicRead(path, QString(), false, false);
        saveInFormat(editor, path, out, 2, OutputOptions{});
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ms_per_frame"] = seconds * 1000.0 / (30.0 * double(state.iterations()));
    state.SetLabel(QStringLiteral("%1 KB").arg(QFile(out).size() / 1024).toStdString());
    // PELLUCOR_BENCH_KEEP=<prefix>: the first and last output frames as PNG, to look at.
    if (qEnvironmentVariableIsSet("PELLUCOR_BENCH_KEEP")) {
        const GifAnimation back = decodeGifFrames(out);
        const QString prefix = qEnvironmentVariable("PELLUCOR_BENCH_KEEP");
        encode(back.frames.front().image, false, {}, prefix + "_first.png");
        encode(back.frames.back().image, false, {}, prefix + "_last.png");
    }
}
BENCHMARK(BM_AnimatedGif30Frames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

#include "GuiBenchmarkMain.h"
