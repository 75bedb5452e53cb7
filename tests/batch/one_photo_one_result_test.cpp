// A photo's output bytes depend only on the photo, the design, the options and its name: never on
// the order of the list, the number of workers, the share, the photos a worker did before it, or
// which runner (the headless batch's or the window's) wrote it.

#include "batch/BatchRun.h"
#include "batch/DesignSnapshot.h"
#include "batch/MemoryBudget.h"
#include "batch/OrderedBatch.h"
#include "batch/ParallelBatch.h"
#include "editor/EditorEngine.h"
#include "layers/TImageLayer.h"
#include "layers/TTextLayer.h"
#include "shell/PhotoList.h"
#include "support/Pictures.h"
#include "support/RecordingBatchObserver.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace pellucor;
using pellucor::test::ScriptedPrompts;
using pellucor::test::TempDir;

namespace {

// Smooth, photo-like colours: a rounding moved by a pixel shows in the output.
QImage gradient(int w, int h, int seed) {
    // The seed shifts each channel by a different step, and & 255 wraps the sum back into range.
    // With seed 7 the pixel at 0,0 has red 280 & 255 = 24, green 105 and blue 490 & 255 = 234.
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        // Format_ARGB32 stores one 32-bit value per pixel in the layout qRgba returns, so a row
        // can be written as quint32.
        auto* px = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            px[x] = qRgba((x * 255 / w + seed * 40) & 255, (y * 255 / h + seed * 15) & 255,
                          ((x + y) * 128 / (w + h) + seed * 70) & 255, 255);
    }
    return image;
}

QByteArray orientationExif(int orientation) {
    Exiv2::ExifData exif;
    // The type of the assigned value decides the type of the tag: uint16_t makes it the 16-bit
    // short that EXIF prescribes for the orientation.
    exif["Exif.Image.Orientation"] = uint16_t(orientation);
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
}

// Holds the eight input photos and one saved design that the runs of a test share. The design is
// declared last and so destroyed first, while the temporary folder it was saved under still
// exists.
struct Fixture {
    TempDir dir;
    ScriptedPrompts prompts;
    QStringList photoPaths;
    std::unique_ptr<DesignSnapshot> design;

    Fixture() {
        QDir().mkpath(dir.filePath("in"));
        // JPEGs of sizes whose ratios round the layers' sizes differently, one stored sideways.
        const QSize sizes[] = {{317, 211}, {900, 601}, {203, 301}, {500, 500}, {151, 97}};
        // The index also serves as the seed, so no two of these pictures look alike. The order
        // matters further down: photoPaths[1], the 900 x 601 picture, is the one the design is
        // laid out on.
        for (int i = 0; i < 5; ++i)
            photoPaths << test::writePicture(dir, QString("in/p%1.jpg").arg(i),
                                             gradient(sizes[i].width(), sizes[i].height(), i), false);
        EncodingParams sideways;
        // Orientation 6 means a quarter turn: the picture is stored as 233 x 377 and shown as 377
        // x 233.
        sideways.exif = orientationExif(6);
        photoPaths << dir.filePath("in/sideways.jpg");
        encode(gradient(233, 377, 7), false, sideways, photoPaths.last());
        // A PNG with transparency.
        QImage alpha = gradient(271, 163, 3);
        // Clears the left third: 271 / 3 is 90, so columns 0 to 89 become fully transparent.
        for (int y = 0; y < alpha.height(); ++y)
            for (int x = 0; x < alpha.width() / 3; ++x)
                alpha.setPixel(x, y, qRgba(0, 0, 0, 0));
        photoPaths << test::writePicture(dir, "in/alpha.png", alpha, true);
        // An animated GIF of three frames, the middle one smaller than the screen.
        photoPaths << dir.filePath("in/moving.gif");
        {
            GifAnimationWriter gif(photoPaths.last(), QSize(120, 90), 0);
            for (int k = 0; k < 3; ++k) {
                GifFrame frame;
                // The middle frame covers x 30 to 89 and y 20 to 59 of the 120 x 90 screen, so it
                // has to be placed by its position and leaves the rest of the screen to the frame
                // before it.
                frame.image = k == 1 ? gradient(60, 40, 9) : gradient(120, 90, k);
                frame.position = k == 1 ? QPoint(30, 20) : QPoint(0, 0);
                frame.delayCs = 10;
                frame.hasControl = true;
                gif.add(frame);
            }
            gif.finish();
        }

        // The design: a logo and a text, both placed off the photo's grid, saved as a template.
        PhotoList photos;
        photos.makeThumbnails = false;
        EditorEngine editor(&prompts);
        // The editor keeps a plain pointer to the list and a callback that refers to it, so photos
        // is declared before the editor and outlives it.
        editor.photoList = &photos;
        editor.photoCount = [&photos] { return photos.count(); };
        EXPECT_TRUE(photos.admit(photoPaths[1]));
        EXPECT_TRUE(editor.showpic(photoPaths[1]));
        QImage logo = gradient(97, 41, 5);
        // Keeps an ellipse about the point 48,20 and clears the rest. Along the middle row x 14 to
        // 82 stays, as 34 * 34 / 4 = 289 is within 300 and 35 * 35 / 4 = 306 is not; down the
        // middle column y 3 to 37 stays.
        for (int y = 0; y < logo.height(); ++y)
            for (int x = 0; x < logo.width(); ++x)
                if ((x - 48) * (x - 48) / 4 + (y - 20) * (y - 20) > 300)
                    logo.setPixel(x, y, qRgba(0, 0, 0, 0));
        auto image = std::make_unique<TImageLayer>(test::writePicture(dir, "logo.png", logo, true),
                                                   &editor.view(), TRototaBack{});
        // Fractional positions fall between pixels, so a runner that scaled or rounded in another
        // order would show it in the bytes.
        image->Layer->Position = {437.3f, 301.7f};
        image->AutoCalcSize();
        editor.design().layers.push_back(std::move(image));
        auto text = std::make_unique<TTextLayer>(QStringList{"© </%Name%/>"}, &editor.view(), TRototaBack{},
                                                 TFontSizeBack{});
        text->ttfc.Size = 23;
        text->SetSize();
        text->Layer->Position = {173.4f, 97.9f};
        text->AutoCalcSize();
        editor.design().layers.push_back(std::move(text));
        // The editor and its list end with this constructor. The runs get the design only through
        // loadInto, each time into an engine of their own.
        design = std::make_unique<DesignSnapshot>(editor, dir.filePath("Temp"));
        // Drops whatever was asked or said while preparing, so that a test reading the messages
        // sees those of its own runs.
        prompts.questions.clear();
        prompts.messages.clear();
    }

    static void fill(PhotoList& photos, const QStringList& paths) {
        photos.makeThumbnails = false;
        for (const QString& p : paths)
            EXPECT_TRUE(photos.admit(p)) << p.toStdString();
    }

    // The headless batch's runner over paths into folder.
    void headless(const QStringList& paths, const QString& folder, int format, int workers, int shard = 1,
                  int shards = 1) {
        // A new list and a new batch for each call, so runs have only the design and the prompts
        // in common. Shares count from 1, and the default of 1 of 1 is the whole list.
        PhotoList photos;
        fill(photos, paths);
        test::RecordingBatchObserver observer;
        ParallelBatch batch(photos, prompts, observer);
        ParallelBatchJob job;
        job.inputs.outputFolder = dir.filePath(folder);
        job.inputs.formatIndex = format;
        job.workers = workers;
        job.shardIndex = shard;
        job.shardCount = shards;
        job.loadDesign = [this](EditorEngine& e) { return design->loadInto(e); };
        const BatchTally tally = batch.run(job);
        EXPECT_EQ(tally.failed, 0) << folder.toStdString();
    }

    // The batch window's runner.
    void window(const QStringList& paths, const QString& folder, int format, int workers) {
        PhotoList photos;
        fill(photos, paths);
        OrderedBatch batch(photos, prompts);
        OrderedBatchJob job;
        job.inputs.outputFolder = dir.filePath(folder);
        job.inputs.formatIndex = format;
        job.workers = workers;
        // The lambda refers to this fixture, which must therefore outlive the run.
        job.loadDesign = [this](EditorEngine& e) { return design->loadInto(e); };
        batch.run(job);
        EXPECT_TRUE(batch.failures().empty());
    }

    std::map<QString, QByteArray> outputs(const QString& folder) const {
        std::map<QString, QByteArray> files;
        // Hidden files are listed too, so a temporary file left behind by a run makes the number
        // of outputs differ.
        for (const QString& name : QDir(dir.filePath(folder)).entryList(QDir::Files | QDir::Hidden))
            files[name] = test::readAll(dir.filePath(folder + "/" + name));
        return files;
    }
};

} // namespace

TEST(OnePhotoOneResult, EveryRunnerOrderShareAndWorkerCountWritesTheSameBytes) {
    Fixture f;
    for (int format : {kKeepOriginalFormat, 7 /* PNG */}) {
        SCOPED_TRACE(format);
        const QString tag = QString::number(format);
        // One worker in list order gives the reference that the other runs are compared with.
        f.headless(f.photoPaths, "one" + tag, format, 1);
        const auto reference = f.outputs("one" + tag);
        // One output for each photo. This holds for PNG too, where all extensions become the same,
        // because the photos' base names differ.
        ASSERT_EQ(reference.size(), size_t(f.photoPaths.size()));

        f.headless(f.photoPaths, "two" + tag, format, 2);
        QStringList reversed = f.photoPaths;
        std::reverse(reversed.begin(), reversed.end());
        f.headless(reversed, "reversed" + tag, format, 1);
        // The three shares write into one folder, so together they must give the full set: a photo
        // left out by all of them shows as a missing file.
        for (int k = 1; k <= 3; ++k)
            f.headless(f.photoPaths, "shards" + tag, format, 1, k, 3);
        // A run for each photo alone: its worker has done no photo before it, so anything carried
        // over from an earlier photo in the reference run shows as a difference.
        for (const QString& photo : f.photoPaths)
            f.headless({photo}, "alone" + tag, format, 1);
        f.window(f.photoPaths, "window" + tag, format, 2);
        f.window(reversed, "window-reversed" + tag, format, 1);

        for (const char* run : {"two", "reversed", "shards", "alone", "window", "window-reversed"}) {
            SCOPED_TRACE(run);
            const auto written = f.outputs(run + tag);
            // Equal counts, together with every reference name being found below, mean that the
            // two sets of names are the same, with no extra files.
            ASSERT_EQ(written.size(), reference.size());
            for (const auto& [name, bytes] : reference) {
                ASSERT_TRUE(written.count(name)) << name.toStdString();
                // Compared inside EXPECT_TRUE so that a failure prints the photo's name and not
                // the bytes of two whole files.
                EXPECT_TRUE(written.at(name) == bytes) << name.toStdString();
            }
        }
    }
}

// A photo too large for the whole budget is reported as a failure, not waited for, and the run
// goes on with the others.
TEST(OnePhotoOneResult, TheWindowsRunnerRefusesAPhotoOverTheMemoryBudgetWithItsReason) {
    Fixture f;
    PhotoList photos;
    Fixture::fill(photos, f.photoPaths);
    OrderedBatch batch(photos, f.prompts);
    test::RecordingBatchObserver observer;
    batch.observer = &observer;
    OrderedBatchJob job;
    job.inputs.outputFolder = f.dir.filePath("budget");
    job.inputs.formatIndex = 1;
    job.workers = 2;
    // Room for the smaller photos only: the 900 x 601 one needs more.
    job.memoryLimit = photoMemoryNeed(QSize(600, 600)) + 1024 * 1024;
    job.loadDesign = [&f](EditorEngine& e) { return f.design->loadInto(e); };
    batch.run(job);
    // At 16 bytes a pixel the limit is 5760000 + 1048576 = 6808576 bytes. The 900 x 601 photo
    // needs 8654400 and is refused, while the next largest, 500 x 500, needs 4000000 and fits. The
    // count is asserted because the lines below read the first entry.
    ASSERT_EQ(batch.failures().size(), 1u);
    EXPECT_TRUE(batch.failures()[0].photoPath.endsWith("p1.jpg"));
    EXPECT_TRUE(batch.failures()[0].reason.contains("memory budget"))
        << batch.failures()[0].reason.toStdString();
    // The refused photo leaves no file under its output name, while p0, which fits, is written as
    // usual.
    EXPECT_FALSE(QFile::exists(f.dir.filePath("budget/p1.jpg")));
    EXPECT_TRUE(QFile::exists(f.dir.filePath("budget/p0.jpg")));
    // The window names the photo that failed and why.
    EXPECT_TRUE(f.prompts.messages.last().contains("p1.jpg")) << f.prompts.messages.last().toStdString();
}
