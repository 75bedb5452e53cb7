// One run keeps its decoded raster and its encoder memory from photo to photo, and a worker's
// editor lays the output onto the photo's own raster; what it writes must not depend on what went
// through that memory before, nor differ from an editor that renders into a separate picture.

#include "batch/BatchRun.h"
#include "editor/EditorEngine.h"
#include "layers/TTextLayer.h"
#include "platform/ImageCodec.h"
#include "shell/PhotoList.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include "platform/codec_fixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::ScriptedPrompts;
using pellucor::test::TempDir;

namespace {

// Runs one batch (one editor, one run: one worker) over photos into folder with a text laid over
// every photo (placed while first is shown); returns the names written. inPlace: the editor lays
// the output onto the photo's own raster, as the parallel runner's workers do.
QStringList runBatch(const QStringList& photos, const QString& first, const QString& folder, int formatIndex,
                     bool inPlace) {
    ScriptedPrompts prompts;
    EditorEngine editor{&prompts};
    editor.rendersOutputInPlace = inPlace;
    PhotoList list;
    list.makeThumbnails = false;
    editor.photoCount = [&list] { return list.count(); };
    for (const QString& photo : photos)
        EXPECT_TRUE(list.admit(photo)) << photo.toStdString();
    EXPECT_TRUE(editor.showpic(first));
    auto text =
        std::make_unique<TTextLayer>(QStringList{"Pellucor"}, &editor.view(), TRototaBack{}, TFontSizeBack{});
    text->ttfc.Size = 14;
    text->SetSize();
    text->AutoCalcSize();
    editor.design().layers.push_back(std::move(text));
    BatchRun run{editor, list, prompts};
    run.showsCompletionMessage = false;
    BatchInputs inputs;
    inputs.outputFolder = folder;
    inputs.formatIndex = formatIndex;
    run.run(inputs, {});
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

TEST(ReusedBuffers, PhotosOfMixedSizesThroughOneRunMatchFreshRuns) {
    TempDir dir;
    QDir().mkpath(dir.filePath("photos"));
    auto photo = [&](const QString& name, int w, int h, uint32_t seed) {
        const QString path = dir.filePath("photos/" + name);
        encode(test::photoLike(w, h, false, seed), false, {}, path);
        return path;
    };
    // Same size after each other (the raster is taken over), another size between them, a turned
    // photo of the same byte count, and a file that breaks off inside its pixels after a photo
    // whose raster it would take.
    const QString wide1 = photo("a_wide.jpg", 160, 120, 1);
    const QString small = photo("b_small.jpg", 48, 40, 2);
    const QString wide2 = photo("c_wide.jpg", 160, 120, 3);
    const QByteArray whole = test::readAll(photo("d_broken.jpg", 160, 120, 4));
    QFile broken(dir.filePath("photos/d_broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(whole.left(whole.size() * 2 / 3));
    broken.close();
    const QString wide3 = photo("e_wide.jpg", 160, 120, 5);
    const QString tall = photo("f_tall.jpg", 120, 160, 6);
    const QStringList photos{wide1, small, wide2, dir.filePath("photos/d_broken.jpg"), wide3, tall};

    const struct {
        int formatIndex;
        const char* ext;
    } formats[] = {{1, "jpg"}, {3, "bmp"}};
    for (const auto& format : formats) {
        SCOPED_TRACE(format.ext);
        ASSERT_EQ(QLatin1String(kOutputFormats[size_t(format.formatIndex)].extension),
                  QLatin1String(format.ext));
        const QString together = dir.filePath(QStringLiteral("together-%1").arg(format.ext));
        const QStringList written = runBatch(photos, wide1, together, format.formatIndex, true);
        EXPECT_EQ(written.size(), 5); // every photo but the broken one
        for (const QString& p : photos) {
            const QString fresh =
                dir.filePath(QStringLiteral("fresh-%1/%2").arg(format.ext, QFileInfo(p).baseName()));
            const QStringList alone = runBatch({p}, wide1, fresh, format.formatIndex, false);
            const QString name = QFileInfo(p).baseName() + u'.' + QLatin1String(format.ext);
            EXPECT_EQ(written.contains(name), alone.contains(name)) << name.toStdString();
            if (!alone.contains(name)) continue;
            EXPECT_EQ(test::readAll(together + u'/' + name), test::readAll(fresh + u'/' + name))
                << name.toStdString();
        }
    }
}
