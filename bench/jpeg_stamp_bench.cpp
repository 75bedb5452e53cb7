// Keeping a JPEG photo's own compression against encoding it again, at 12 and 24 MP (4000 x 3000,
// 6000 x 4000, quality 92, 4:2:0) with a logo in one corner and a text in the other:
//   floor        libjpeg decode + encode at quality 92 in memory (what djpeg | cjpeg does, without
//                the processes and the pipe)
//   coefficients libjpeg's coefficient read + write with every marker (what jpegtran -copy all does)
//   stamp        the stamping alone, given the marked picture (the piece the save step adds)
//   normal/keep  the whole photo through the editor as a batch worker takes it: decode, lay the
//                layers, save at the window's defaults (JPEG quality 98); or with "keep the photo's
//                own compression", where only the MCUs under the marks are decoded
// and the same stamping and save with the text tiled over the whole photo (every block touched).
// Counters: output bytes against the source's, the share of MCUs encoded again.
#include "BenchPictures.h"
#include "batch/KeepJpegCompression.h"
#include "batch/SaveInFormat.h"
#include "editor/EditorEngine.h"
#include "layers/TImageLayer.h"
#include "layers/TTextLayer.h"
#include "platform/AtomicFile.h"
#include "platform/ImageCodec.h"
#include "platform/JpegStamp.h"
#include "shell/Prompts.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include <jpeglib.h>

using namespace pellucor;

namespace {

struct QuietPrompts : Prompts {
    void message(const QString&, Icon) override {}
    bool confirm(const QString&, Icon) override { return true; }
    Answer askOverwrite(const QString&) override { return Answer::YesToAll; }
    void beep() override {}
};

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// The source photo of a size, written once.
QString sourcePhoto(int w, int h) {
    static std::map<int, QString> made;
    auto& path = made[w];
    if (!path.isEmpty()) return path;
    path = folder().filePath(QStringLiteral("photo%1.jpg").arg(w));
    EncodeOptions options;
    options.jpegQuality = 92;
    encode(bench::photographLike(w, h, 5), false, {}, path, options);
    QImage logo(400, 200, QImage::Format_ARGB32);
    logo.fill(qRgba(250, 250, 250, 200));
    QPainter p(&logo);
    p.setBrush(QColor(200, 30, 40));
    p.drawEllipse(20, 20, 160, 160);
    p.end();
    logo.save(folder().filePath("logo.png"));
    return path;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void floor(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    const QByteArray source = readAll(sourcePhoto(w, h));
    for (auto _ : state) {
        jpeg_decompress_struct d;
        jpeg_error_mgr de;
        d.err = jpeg_std_error(&de);
        jpeg_create_decompress(&d);
        jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(source.constData()),
                     static_cast<unsigned long>(source.size()));
        jpeg_read_header(&d, TRUE);
        jpeg_start_decompress(&d);
        std::vector<unsigned char> pixels(size_t(d.output_width) * d.output_height * 3);
        while (d.output_scanline < d.output_height) {
            JSAMPROW row = pixels.data() + size_t(d.output_scanline) * d.output_width * 3;
            jpeg_read_scanlines(&d, &row, 1);
        }
        jpeg_compress_struct c;
        jpeg_error_mgr ce;
        c.err = jpeg_std_error(&ce);
        jpeg_create_compress(&c);
        unsigned char* out = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&c, &out, &size);
        c.image_width = d.output_width;
        c.image_height = d.output_height;
        c.input_components = 3;
        c.in_color_space = JCS_RGB;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, 92, TRUE);
        jpeg_start_compress(&c, TRUE);
        while (c.next_scanline < c.image_height) {
            JSAMPROW row = pixels.data() + size_t(c.next_scanline) * c.image_width * 3;
            jpeg_write_scanlines(&c, &row, 1);
        }
        jpeg_finish_compress(&c);
        jpeg_destroy_compress(&c);
        jpeg_finish_decompress(&d);
        jpeg_destroy_decompress(&d);
        std::free(out);
    }
}

void coefficients(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    const QByteArray source = readAll(sourcePhoto(w, h));
    unsigned long written = 0;
    for (auto _ : state) {
        jpeg_decompress_struct d;
        jpeg_error_mgr de;
        d.err = jpeg_std_error(&de);
        jpeg_create_decompress(&d);
        jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(source.constData()),
                     static_cast<unsigned long>(source.size()));
        for (int m = 0; m < 16; ++m)
            jpeg_save_markers(&d, JPEG_APP0 + m, 0xFFFF);
        jpeg_save_markers(&d, JPEG_COM, 0xFFFF);
        jpeg_read_header(&d, TRUE);
        jvirt_barray_ptr* arrays = jpeg_read_coefficients(&d);
        jpeg_compress_struct c;
        jpeg_error_mgr ce;
        c.err = jpeg_std_error(&ce);
        jpeg_create_compress(&c);
        unsigned char* out = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&c, &out, &size);
        jpeg_copy_critical_parameters(&d, &c);
        jpeg_write_coefficients(&c, arrays);
        for (jpeg_saved_marker_ptr m = d.marker_list; m; m = m->next)
            jpeg_write_marker(&c, m->marker, m->data, m->data_length);
        jpeg_finish_compress(&c);
        jpeg_destroy_compress(&c);
        jpeg_finish_decompress(&d);
        jpeg_destroy_decompress(&d);
        written = size;
        std::free(out);
    }
    state.counters["size_vs_source"] = double(written) / double(source.size());
}

// A corner logo and a text as drawn marks, with the cells they touch; tiled: every cell.
struct Marked {
    codec::jpeg::StampInput input;
};

Marked markedPhoto(int w, int h, bool tiled) {
    Marked m;
    m.input.source = readAll(sourcePhoto(w, h));
    m.input.marked = decode(sourcePhoto(w, h)).image;
    m.input.touched = codec::jpeg::TouchedCells(QSize(w, h));
    QPainter p(&m.input.marked);
    p.setPen(Qt::white);
    QFont font("Arial");
    font.setPixelSize(h / 25);
    p.setFont(font);
    const QRect logo(w - 40 - w / 10, h - 40 - w / 20, w / 10, w / 20);
    const QRect text(40, h - 40 - h / 20, w / 3, h / 20);
    p.fillRect(logo, QColor(200, 30, 40, 180));
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("© Pellucor photography"));
    if (tiled)
        for (int y = 0; y < h; y += h / 12)
            p.drawText(QRect(0, y, w, h / 12), Qt::AlignCenter,
                       QStringLiteral("© Pellucor photography   © Pellucor photography   © Pellucor"));
    p.end();
    for (const QRect& r : {logo, text})
        for (int y = r.top(); y <= r.bottom(); y += 4)
            for (int x = r.left(); x <= r.right(); x += 4)
                m.input.touched.markPixel(x, y);
    if (tiled)
        for (int y = 0; y < h; y += 8)
            for (int x = 0; x < w; x += 8)
                m.input.touched.markPixel(x, y);
    return m;
}

void stamp(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    const Marked m = markedPhoto(w, h, state.range(2) != 0);
    codec::jpeg::StampResult r;
    for (auto _ : state) {
        r = codec::jpeg::stampJpeg(m.input);
        benchmark::DoNotOptimize(r.bytes.data());
    }
    if (!r.refusal.isEmpty()) state.SkipWithError(r.refusal.toStdString().c_str());
    state.counters["size_vs_source"] = double(r.bytes.size()) / double(m.input.source.size());
    state.counters["mcus_encoded_share"] = double(r.touchedMcus) / double(std::max(1, r.mcus));
    state.counters["new_tables"] = r.route == codec::jpeg::StampRoute::NewHuffmanTables ? 1 : 0;
}

// The whole photo through the editor as a batch worker does it.
void throughEditor(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    const bool keep = state.range(2) != 0, tiled = state.range(3) != 0;
    const QString photo = sourcePhoto(w, h);
    QuietPrompts prompts;
    EditorEngine editor(&prompts);
    editor.rendersOutputInPlace = true;
    editor.showpic(photo, RenderPurpose::Output);
    auto text = std::make_unique<TTextLayer>(QStringList{"© Pellucor photography"}, &editor.view(),
                                             TRototaBack{}, TFontSizeBack{});
    text->ttfc.Size = 48;
    text->SetSize();
    text->AutoCalcSize();
    text->auto_x = 0.03f;
    text->auto_y = 0.92f;
    text->isTile = tiled;
    editor.design().layers.push_back(std::move(text));
    auto logo = std::make_unique<TImageLayer>(folder().filePath("logo.png"), &editor.view(), TRototaBack{});
    logo->auto_x = 0.85f;
    logo->auto_y = 0.88f;
    editor.design().layers.push_back(std::move(logo));
    OutputOptions options;
    options.keepJpegCompression = keep;
    KeepJpegFallbacks fallbacks;
    SaveHooks hooks;
    hooks.keepJpegFallbacks = &fallbacks;
    const QString output = folder().filePath(QStringLiteral("out%1.jpg").arg(w));
    editor.beginOutputRun();
    for (auto _ : state) {
        if (keep) {
            // As a batch worker does it: the photo decoded only under the marks.
            AtomicFile file(output);
            const KeepJpegOutcome kept = renderKeepingJpeg(editor, photo, file, options, hooks);
            if (kept.written) {
                file.commit();
                continue;
            }
            // As the worker does: the ordinary way, said once.
            fallbacks.add(kept.reason);
        }
        editor.showpic(photo, RenderPurpose::Output);
        editor.SavePicRead(photo, output, false, false);
        OutputOptions ordinary = options;
        ordinary.keepJpegCompression = false;
        saveInFormat(editor, photo, output, 1, ordinary, hooks);
    }
    editor.endOutputRun();
    state.counters["fell_back"] = fallbacks.count() > 0 ? 1 : 0;
    state.counters["size_vs_source"] = double(QFileInfo(output).size()) / double(QFileInfo(photo).size());
}

} // namespace

BENCHMARK(floor)->Args({4000, 3000})->Args({6000, 4000})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(coefficients)->Args({4000, 3000})->Args({6000, 4000})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(stamp)
    ->ArgNames({"w", "h", "tiled"})
    ->Args({4000, 3000, 0})
    ->Args({6000, 4000, 0})
    ->Args({4000, 3000, 1})
    ->Args({6000, 4000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(throughEditor)
    ->ArgNames({"w", "h", "keep", "tiled"})
    ->Args({4000, 3000, 0, 0})
    ->Args({4000, 3000, 1, 0})
    ->Args({6000, 4000, 0, 0})
    ->Args({6000, 4000, 1, 0})
    ->Args({4000, 3000, 0, 1})
    ->Args({4000, 3000, 1, 1})
    ->Args({6000, 4000, 0, 1})
    ->Args({6000, 4000, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
