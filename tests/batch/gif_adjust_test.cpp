#include "batch/BatchRun.h"
#include "batch/GifAdjust.h"
#include "batch/SaveInFormat.h"
#include "editor/EditorEngine.h"
#include "layers/Combine.h"
#include "platform/GifCodec.h"
#include "platform/ImageCodec.h"
#include "shell/PhotoList.h"

#include "layers/StandInLayers.h"
#include "platform/codec_fixtures.h"
#include "support/GifScreens.h"
#include "support/Pictures.h"
#include "support/RawGif.h"
#include "support/RecordingBatchObserver.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <utility>
#include <vector>

using namespace pellucor;
using pellucor::test::filled;
using pellucor::test::RawGif;
using pellucor::test::readAll;
using pellucor::test::ScriptedPrompts;
using pellucor::test::SolidLayer;
using pellucor::test::TempDir;

namespace {

constexpr QRgb kBlue = 0xFF0000FFu, kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kYellow = 0xFFFFFF00u,
               kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;

// The frames of a test animation: frame k is one colour all over the screen.
QRgb frameColour(int k) {
    return qRgb(20 + 20 * k, 200 - 15 * k, 60 + 10 * (k % 3));
}

struct Fixture {
    TempDir dir;
    ScriptedPrompts prompts;
    EditorEngine editor{&prompts};

    // What the batch does before saving: the photo shown with the design and rendered once.
    void show(const QString& path) {
        ASSERT_TRUE(editor.showpic(path));
        ASSERT_TRUE(editor.SavePicRead(path, QString(), false, false));
    }
    SolidLayer& addWatermark(int w, int h, QRgb colour, QPointF centre) {
        auto layer = std::make_unique<SolidLayer>(&editor.view(), w, h, colour, centre);
        SolidLayer& ref = *layer;
        editor.design().layers.push_back(std::move(layer));
        return ref;
    }
};

// A pixel of the screen as a viewer shows it after the frame.
QRgb at(const QImage& screen, int x, int y) {
    return screen.pixel(x, y);
}

// The opaque red watermark laid over a photo colour by the normal combine at full opacity.
QRgb watermarkOver(QRgb photo) {
    const quint32 red = kRed;
    quint32 out = photo;
    combineNormal(&red, &out, 1, 255);
    return out;
}

} // namespace

TEST(GifAdjust, TenFramesKeepTheirDelaysLoopForeverAndCarryTheWatermark) {
    Fixture f;
    GifAnimation source;
    source.canvas = QSize(48, 32);
    source.loopCount = -1; // the source does not loop; the output does
    for (int k = 0; k < 10; ++k) {
        GifFrame frame;
        frame.image = filled(48, 32, frameColour(k));
        frame.delayCs = 3 + k * 7;
        frame.disposal = 1 + k % 2;
        source.frames.push_back(frame);
    }
    const QString path = f.dir.filePath("anim.gif");
    encodeGifAnimation(source, path);
    f.show(path);
    f.addWatermark(10, 6, kRed, {24, 16});

    OutputOptions options;
    options.newdpicheck = true; // has no effect on GIF outputs
    options.new_dpi = 300;
    options.GIF_TC = true; // the single-picture options do not reach animations
    options.GIF_C = frameColour(0);
    for (int index : {2, kKeepOriginalFormat}) {
        SCOPED_TRACE(index);
        const QString out = f.dir.filePath("out.gif");
        QFile::remove(out);
        ASSERT_NO_THROW(saveInFormat(f.editor, path, out, index, options));
        const GifAnimation back = decodeGifFrames(out);
        EXPECT_EQ(back.canvas, QSize(48, 32));
        EXPECT_EQ(back.loopCount, 0);
        ASSERT_EQ(back.frames.size(), 10u);
        const std::vector<QImage> screens = test::gifScreens(back);
        for (int k = 0; k < 10; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(back.frames[size_t(k)].delayCs, 3 + k * 7);
            const QImage& frame = screens[size_t(k)];
            EXPECT_EQ(at(frame, 24, 16), watermarkOver(frameColour(k)));
            EXPECT_EQ(at(frame, 19, 13), watermarkOver(frameColour(k)));
            EXPECT_EQ(at(frame, 2, 2), frameColour(k));
            EXPECT_EQ(at(frame, 30, 16), frameColour(k));
        }
        // The header's pixel aspect byte stays 0: nothing of the DPI reaches a GIF.
        EXPECT_EQ(readAll(out).at(12), 0);
    }
}

TEST(GifAdjust, FramesAreComposedAsAViewerShowsThem) {
    Fixture f;
    RawGif gif(30, 20);
    gif.control(10, 1);
    gif.frame({0, 0}, filled(30, 20, kBlue));
    gif.control(20, 2); // its area turns white again before the next frame
    gif.frame({0, 0}, filled(10, 10, kRed));
    gif.frame({20, 10}, filled(10, 10, kGreen)); // no control extension: delay 1
    gif.control(50, 0);
    gif.frame({5, 5}, QImage(0, 0, QImage::Format_ARGB32)); // no pixels: skipped
    QImage halfClear = filled(10, 10, kYellow);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 5; ++x)
            halfClear.setPixel(x, y, 0);
    gif.control(5, 3, 1); // transparent index 1 (after yellow); its area is put back afterwards
    ASSERT_EQ(gif.frame({10, 0}, halfClear), 1);
    gif.control(7, 0);
    gif.frame({28, 18}, filled(4, 4, kBlack)); // half outside the screen
    const QString path = f.dir.write("composed.gif", gif.finish());
    ASSERT_EQ(probe(path).frameCount, 6);
    f.show(path);
    // A mark outside the frame that is cleared afterwards (disposal 2): the frames cannot keep their
    // own rectangles, and every frame is rendered whole. Pixels (0..1, 17..18), probed nowhere.
    f.addWatermark(2, 2, kBlack, {1, 18});

    const QString out = f.dir.filePath("out.gif");
    ASSERT_NO_THROW(saveInFormat(f.editor, path, out, 2, OutputOptions{}));
    const GifAnimation back = decodeGifFrames(out);
    EXPECT_EQ(back.loopCount, 0);
    ASSERT_EQ(back.frames.size(), 5u);
    const std::vector<QImage> screens = test::gifScreens(back);
    const int delays[] = {10, 20, 1, 5, 7};
    struct Probe {
        int frame, x, y;
        QRgb colour;
    };
    const std::vector<Probe> probes =
        {
            {0, 5, 5, kBlue},    {0, 29, 19, kBlue},  {1, 5, 5, kRed},
            {1, 15, 5, kBlue},                      // the new table does not recolour the screen
            {2, 5, 5, kWhite},   {2, 15, 5, kBlue}, // disposal 2 clears its own area only
            {2, 25, 15, kGreen}, {3, 12, 5, kBlue},   {3, 17, 5, kYellow},
            {3, 5, 5, kWhite},   {3, 25, 15, kGreen}, {4, 17, 5, kBlue},
            {4, 12, 5, kBlue}, // disposal 3 put the area back
            {4, 29, 19, kBlack}, {4, 27, 19, kGreen}, {4, 25, 15, kGreen},
        };
    for (size_t k = 0; k < back.frames.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(back.frames[k].delayCs, delays[k]);
        // Every screen is the whole rendered picture, opaque.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                ASSERT_EQ(qAlpha(at(screens[k], x, y)), 255) << x << "," << y;
    }
    for (const Probe& p : probes)
        EXPECT_EQ(at(screens[size_t(p.frame)], p.x, p.y), p.colour) << p.frame << " " << p.x << "," << p.y;
}

TEST(GifAdjust, ReportsProgressPerFrameAndRestoresTheBar) {
    Fixture f;
    GifAnimation source;
    source.canvas = QSize(8, 8);
    for (int k = 0; k < 3; ++k) {
        GifFrame frame;
        frame.image = filled(8, 8, frameColour(k));
        frame.hasControl = true;
        source.frames.push_back(frame);
    }
    source.frames[1].image = QImage(); // skipped, yet counted on the bar
    std::vector<std::pair<int, int>> shown;
    int events = 0;
    GifAdjustProgress progress{[&](int v, int m) { shown.emplace_back(v, m); }, [&] { ++events; }, 4, 9};
    gif_adjust(f.editor, source, f.dir.filePath("p.gif"), progress);
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}, {4, 9}}));
    EXPECT_EQ(events, 3);
    EXPECT_EQ(decodeGifFrames(f.dir.filePath("p.gif")).frames.size(), 2u);

    // A write that fails leaves the earlier file, and the bar is restored all the same.
    const QString folder = f.dir.filePath("locked");
    QDir().mkpath(folder);
    const QByteArray earlier = "an earlier file";
    f.dir.write("locked/p.gif", earlier);
    shown.clear();
    {
        pellucor::test::UnwritableFolder guard(folder);
        if (!guard.active()) GTEST_SKIP() << "cannot make a folder unwritable here";
        EXPECT_THROW(gif_adjust(f.editor, source, folder + "/p.gif", progress), Error);
    }
    EXPECT_EQ(readAll(folder + "/p.gif"), earlier);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), std::make_pair(4, 9));
}

TEST(GifAdjust, RefusesAnimationsBeyondThePixelCapBeforeRendering) {
    Fixture f;
    GifAnimation source;
    source.canvas = QSize(20000, 20000); // 400 million pixels per frame, two frames
    for (int k = 0; k < 2; ++k) {
        GifFrame frame;
        frame.image = filled(1, 1, kRed);
        source.frames.push_back(frame);
    }
    int shown = 0;
    GifAdjustProgress progress{[&](int, int) { ++shown; }, {}, 0, 0};
    EXPECT_THROW(gif_adjust(f.editor, source, f.dir.filePath("big.gif"), progress), Error);
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(QFile::exists(f.dir.filePath("big.gif")));
}

TEST(GifAdjust, BatchRunWritesAnAnimatedPhotoFrameByFrame) {
    TempDir dir;
    ScriptedPrompts prompts;
    EditorEngine editor{&prompts};
    PhotoList photos;
    BatchRun run{editor, photos, prompts};
    editor.photoCount = [&] { return photos.count(); };
    GifAnimation source;
    source.canvas = QSize(16, 12);
    for (int k = 0; k < 4; ++k) {
        GifFrame frame;
        frame.image = filled(16, 12, frameColour(k));
        frame.delayCs = 10 + k;
        source.frames.push_back(frame);
    }
    QDir().mkpath(dir.filePath("photos"));
    const QString path = dir.filePath("photos/Anim.GIF");
    encodeGifAnimation(source, path);
    ASSERT_TRUE(photos.admit(path));
    pellucor::test::RecordingBatchObserver observer;
    run.observer = &observer;
    const auto& bar = observer.bar;
    BatchInputs inputs;
    inputs.outputFolder = dir.filePath("out");
    inputs.formatIndex = kKeepOriginalFormat;
    run.run(inputs, {});
    photos.waitForThumbnails();

    EXPECT_EQ(run.completed(), 1);
    const GifAnimation back = decodeGifFrames(dir.filePath("out/Anim.GIF"));
    ASSERT_EQ(back.frames.size(), 4u);
    EXPECT_EQ(back.frames[3].delayCs, 13);
    EXPECT_EQ(at(test::gifScreens(back)[3], 1, 1), frameColour(3));
    // The run's bar, the frames, the run's bar again, and the reset at the end.
    const std::vector<std::pair<int, int>> expected = {{0, 1}, {1, 1}, {1, 4}, {2, 4},
                                                       {3, 4}, {4, 4}, {1, 1}, {0, 1}};
    EXPECT_EQ(bar, expected);
}

TEST(GifAdjust, FramesKeepTheirTablesAndPixelsOutsideTheMarks) {
    Fixture f;
    // Frames of their own tables (RawGif lists colours in an order of its own per frame), partial
    // frames with transparency, and every disposal a frame can keep its rectangle with.
    RawGif gif(40, 30);
    QImage stripes(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            stripes.setPixel(x, y, (x / 4) % 2 ? kBlue : kGreen);
    gif.control(10, 1);
    gif.frame({0, 0}, stripes);
    QImage holed = filled(12, 12, kYellow);
    for (int y = 3; y < 9; ++y)
        for (int x = 3; x < 9; ++x)
            holed.setPixel(x, y, 0);
    gif.control(20, 1, 1);
    ASSERT_EQ(gif.frame({14, 10}, holed), 1); // over the mark, with a hole in it
    gif.control(30, 3);
    gif.frame({30, 22}, filled(8, 6, kBlack)); // put back afterwards
    gif.control(40, 2);
    gif.frame({0, 0}, filled(40, 30, kYellow)); // cleared afterwards, holds the mark
    gif.control(50, 0);
    gif.frame({2, 2}, filled(6, 6, kBlue));
    const QString path = f.dir.write("anim.gif", gif.finish());
    const GifAnimation source = decodeGifFrames(path);
    f.show(path);
    f.addWatermark(10, 6, kRed, {20, 15}); // columns 15..24, rows 12..17
    const QRect mark(15, 12, 10, 6);

    const QString out = f.dir.filePath("out.gif");
    ASSERT_NO_THROW(saveInFormat(f.editor, path, out, 2, OutputOptions{}));
    const GifAnimation back = decodeGifFrames(out);
    ASSERT_EQ(back.frames.size(), source.frames.size());
    EXPECT_EQ(back.loopCount, 0);
    const std::vector<QImage> before = test::gifScreens(source), after = test::gifScreens(back);
    for (size_t k = 0; k < back.frames.size(); ++k) {
        SCOPED_TRACE(k);
        const GifFrame& in = source.frames[k];
        const GifFrame& made = back.frames[k];
        EXPECT_EQ(made.delayCs, in.delayCs);
        EXPECT_EQ(made.disposal, in.disposal);
        // Every entry of the frame's own table that its pixels use is where it was.
        for (int y = 0; y < in.image.height(); ++y)
            for (int x = 0; x < in.image.width(); ++x) {
                const QRgb c = in.image.pixel(x, y);
                if (qAlpha(c) == 0) continue;
                const int entry = int(in.palette.indexOf(c));
                ASSERT_GE(entry, 0);
                ASSERT_LT(entry, made.palette.size());
                ASSERT_EQ(made.palette[entry], c) << "entry " << entry;
            }
        // The frame's rectangle, widened by the mark's pixels where it must draw them, no more.
        EXPECT_TRUE(QRect(made.position, made.image.size()).contains(QRect(in.position, in.image.size())));
        EXPECT_TRUE(
            (QRect(in.position, in.image.size()) | mark).contains(QRect(made.position, made.image.size())));
        // Outside the mark a viewer shows exactly the source, transparency included; inside, the
        // mark (its edge pixels are a blend).
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                if (mark.adjusted(-1, -1, 1, 1).contains(x, y) && !mark.adjusted(1, 1, -1, -1).contains(x, y))
                    continue;
                const QRgb under = before[k].pixel(x, y);
                const QRgb want =
                    !mark.contains(x, y) ? under : watermarkOver(qAlpha(under) ? under : kWhite);
                ASSERT_EQ(after[k].pixel(x, y), want) << x << "," << y;
            }
    }
    // The first frame carries the mark; the second draws its rectangle only (the mark shows already).
    EXPECT_EQ(QRect(back.frames[1].position, back.frames[1].image.size()), QRect(14, 10, 12, 12));
}

TEST(GifAdjust, AnAnimationWithAMarkStaysAboutTheSizeOfItsSource) {
    // 30 whole frames of a photo-like scene with a ball moving over it, each reduced to 256 colours
    // with error diffusion by another quantiser (Qt's) and written with that table, as animations
    // from other programs come; then, for the figure, the same with one more frame that forces
    // every frame to be rendered anew (a 1 x 1 frame cleared afterwards, away from the mark).
    const QImage scene = pellucor::test::photoLike(160, 120);
    auto sourceOf = [&](bool forceRendering, const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        codec::gif::AnimationWriter writer(&file, scene.size(), 0);
        for (int k = 0; k < 30; ++k) {
            QImage frame = scene.copy();
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 12; ++x)
                    if ((x - 6) * (x - 6) + (y - 6) * (y - 6) < 30)
                        frame.setPixel(10 + 4 * k + x, 50 + y, kYellow);
            const QImage indexed = frame.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
            codec::IndexedImage image;
            image.width = indexed.width();
            image.height = indexed.height();
            image.palette = indexed.colorTable();
            for (int y = 0; y < image.height; ++y)
                image.indices.insert(image.indices.end(), indexed.constScanLine(y),
                                     indexed.constScanLine(y) + image.width);
            writer.addIndexed(image, QPoint(0, 0), 8, 1);
        }
        if (forceRendering) {
            codec::IndexedImage dot;
            dot.width = dot.height = 1;
            dot.indices = {0};
            dot.palette = {kBlack, kWhite};
            writer.addIndexed(dot, QPoint(0, 0), 8, 2);
        }
        writer.finish();
    };
    double ratio[2] = {0, 0};
    for (const bool forceRendering : {false, true}) {
        Fixture f;
        const QString path = f.dir.filePath("ball.gif");
        sourceOf(forceRendering, path);
        f.show(path);
        f.addWatermark(40, 12, kRed, {130, 110});
        const QString out = f.dir.filePath("out.gif");
        ASSERT_NO_THROW(saveInFormat(f.editor, path, out, 2, OutputOptions{}));
        EXPECT_EQ(decodeGifFrames(out).frames.size(), forceRendering ? 31u : 30u);
        ratio[forceRendering] = double(QFileInfo(out).size()) / double(QFileInfo(path).size());
    }
    std::printf("output / source: frames kept %.3f, rendered anew %.3f\n", ratio[0], ratio[1]);
    EXPECT_LE(ratio[0], 1.15);
}
