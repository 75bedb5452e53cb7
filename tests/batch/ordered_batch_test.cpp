#include "batch/BatchRun.h"
#include "batch/DesignSnapshot.h"
#include "batch/OrderedBatch.h"
#include "editor/EditorEngine.h"
#include "layers/TTextLayer.h"
#include "platform/ImageCodec.h"
#include "shell/PhotoList.h"
#include "support/Pictures.h"
#include "support/RecordingBatchObserver.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <ctime>

#include <utime.h>

using namespace pellucor;
using pellucor::test::ScriptedPrompts;
using pellucor::test::TempDir;
using Answer = Prompts::Answer;

namespace {

// Five photos of different sizes and colours, a design with a text layer naming each photo and a
// crop (which templates leave out), and both runners over them.
struct Fixture {
    TempDir dir;
    ScriptedPrompts prompts;
    EditorEngine editor{&prompts};
    PhotoList photos;
    pellucor::test::RecordingBatchObserver observer;

    Fixture() {
        photos.makeThumbnails = false;
        editor.photoList = &photos;
        editor.photoCount = [this] { return photos.count(); };
        QDir().mkpath(dir.filePath("photos"));
        for (int i = 0; i < 5; ++i) {
            QImage picture = test::numbered(160 + 8 * i, 120 - 4 * i);
            const QString path = test::writePicture(
                dir, QString("photos/p%1.%2").arg(i).arg(i % 2 ? "png" : "jpg"), picture, false);
            EXPECT_TRUE(photos.admit(path));
        }
        editor.showpic(photos.at(0).path);
        auto text = std::make_unique<TTextLayer>(QStringList{"</%Name%/>"}, &editor.view(), TRototaBack{},
                                                 TFontSizeBack{});
        text->ttfc.Size = 18;
        text->SetSize();
        text->AutoCalcSize();
        editor.design().layers.push_back(std::move(text));
        editor.crop.left = 0.1;
        editor.crop.bottom = 0.9;
        // As the editor has it after a template: the text layer bound to the list's placeholders.
        DesignSnapshot(editor, dir.filePath("Temp")).loadInto(editor);
        prompts.questions.clear(); // the question before the design is replaced
    }
    ~Fixture() { photos.waitForThumbnails(); }

    QStringList outputs(const QString& folder) const {
        return QDir(dir.filePath(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // The window's run over workers into folder.
    OrderedBatch& ordered(const QString& folder, int format, int workers) {
        snapshot = std::make_unique<DesignSnapshot>(editor, dir.filePath("Temp"));
        job.inputs.outputFolder = dir.filePath(folder);
        job.inputs.formatIndex = format;
        job.workers = workers;
        job.loadDesign = [this](EditorEngine& e) { return snapshot->loadInto(e); };
        batch.observer = &observer;
        return batch;
    }
    std::unique_ptr<DesignSnapshot> snapshot;
    OrderedBatchJob job;
    OrderedBatch batch{photos, prompts};
};

} // namespace

TEST(OrderedBatch, WritesTheBytesOfASingleRunInEveryFormat) {
    for (int format : {1, 3, 7}) {
        SCOPED_TRACE(format);
        Fixture f;
        BatchRun single(f.editor, f.photos, f.prompts);
        BatchInputs inputs;
        inputs.outputFolder = f.dir.filePath("single");
        inputs.formatIndex = format;
        single.run(inputs, {});
        f.ordered("ordered", format, 3).run(f.job);
        const QStringList names = f.outputs("single");
        ASSERT_EQ(names.size(), 5);
        EXPECT_EQ(f.outputs("ordered"), names); // no scratch file left behind
        for (const QString& name : names)
            EXPECT_EQ(test::readAll(f.dir.filePath("ordered/" + name)),
                      test::readAll(f.dir.filePath("single/" + name)))
                << name.toStdString();
        EXPECT_EQ(f.batch.completed(), 5);
        EXPECT_EQ(f.prompts.messages.last(), BatchRun::completionMessage(5));
    }
}

TEST(OrderedBatch, AScratchFileWhoseWriterIsGoneIsRemovedAndOthersKept) {
    Fixture f;
    QDir().mkpath(f.dir.filePath("out"));
    // Left by a run that crashed an hour ago: nobody holds its lock.
    const QString dead = ".pellucor-0123456789abcdef.part";
    f.dir.write("out/" + dead, "left over");
    struct utimbuf old {};
    old.actime = old.modtime = time(nullptr) - 3600;
    ASSERT_EQ(utime(QFile::encodeName(f.dir.filePath("out/" + dead)).constData(), &old), 0);
    // Names this program does not make, the earlier form with a process id among them.
    const QStringList kept = {".pellucor-1-3.png", ".pellucor-notes.png", "pellucor-0123456789abcdef.part"};
    for (const QString& name : kept)
        f.dir.write("out/" + name, "left over");
    f.ordered("out", 7, 2).run(f.job);
    const QStringList left = f.outputs("out");
    EXPECT_FALSE(left.contains(dead));
    for (const QString& name : kept)
        EXPECT_TRUE(left.contains(name)) << name.toStdString();
    EXPECT_EQ(left.size(), kept.size() + 5);
}

TEST(OrderedBatch, AStopDuringAPhotoWritesItUncountedAndNothingAfter) {
    Fixture f;
    OrderedBatch& batch = f.ordered("out", 7, 2);
    // Progress reaches 3 of 5 as photo 3 (index 2) is being committed.
    struct StopAtThree : pellucor::test::RecordingBatchObserver {
        OrderedBatch* batch = nullptr;
        void progress(int value, int maximum) override {
            RecordingBatchObserver::progress(value, maximum);
            if (value == 3) batch->requestStop();
        }
    } observer;
    observer.batch = &batch;
    batch.observer = &observer;
    batch.run(f.job);
    EXPECT_EQ(f.outputs("out"), (QStringList{"p0.png", "p1.png", "p2.png"}));
    EXPECT_EQ(batch.completed(), 2);
    EXPECT_EQ(f.prompts.messages, QStringList{BatchRun::completionMessage(2)});
}

TEST(OrderedBatch, OverwriteAnswersComeInListOrder) {
    struct Case {
        std::deque<Answer> answers;
        QStringList replaced; // outputs that got new bytes
        int questions;
        int completed;
    };
    const std::vector<Case> cases = {
        {{Answer::YesToAll}, {"p0.png", "p1.png", "p2.png", "p3.png", "p4.png"}, 1, 5},
        {{Answer::Yes, Answer::No, Answer::Yes, Answer::No, Answer::No}, {"p0.png", "p2.png"}, 5, 2},
        {{Answer::Yes, Answer::Cancel}, {"p0.png"}, 2, 1},
    };
    for (const Case& c : cases) {
        Fixture f;
        QDir().mkpath(f.dir.filePath("out"));
        for (int i = 0; i < 5; ++i)
            f.dir.write(QString("out/p%1.png").arg(i), "old");
        f.prompts.overwriteAnswers = c.answers;
        f.ordered("out", 7, 2).run(f.job);
        QStringList replaced;
        for (const QString& name : f.outputs("out"))
            if (test::readAll(f.dir.filePath("out/" + name)) != "old") replaced << name;
        EXPECT_EQ(replaced, c.replaced);
        EXPECT_EQ(f.outputs("out").size(), 5); // nothing rendered ahead stays behind
        EXPECT_EQ(f.prompts.questions.size(), c.questions);
        EXPECT_EQ(f.prompts.questions.value(1),
                  c.questions > 1 ? BatchRun::overwriteQuestion("p1.png") : QString());
        EXPECT_EQ(f.batch.completed(), c.completed);
    }
}

TEST(OrderedBatch, APhotoThatFailsIsSkippedAndTheRestWritten) {
    Fixture f;
    QFile::resize(f.photos.at(1).path, 40); // truncated after admission
    f.ordered("out", 1, 2).run(f.job);
    EXPECT_EQ(f.outputs("out"), (QStringList{"p0.jpg", "p2.jpg", "p3.jpg", "p4.jpg"}));
    EXPECT_EQ(f.observer.results.at(1).outcome, BatchPhotoOutcome::Failed);
    EXPECT_FALSE(f.observer.results.at(1).reason.isEmpty());
    EXPECT_EQ(f.batch.completed(), 4);
    EXPECT_EQ(f.batch.lastCommittedPhoto(), 4);
}

// With "Keep the photo's own compression" ticked, the completion message says why photos were
// encoded again, once per reason: the crop keeps the first JPEG photo's compression (its corner
// on the 16-pixel grid) but not the others'.
TEST(OrderedBatch, TheCompletionMessageSaysWhyPhotosCouldNotKeepTheirCompression) {
    Fixture f;
    OrderedBatch& batch = f.ordered("out", 1, 2);
    f.job.inputs.options.keepJpegCompression = true;
    batch.run(f.job);
    EXPECT_EQ(batch.completed(), 5);
    EXPECT_EQ(
        f.prompts.messages,
        QStringList{BatchRun::completionMessage(5) +
                    "\n\nKeep the photo's own compression: 2 photos re-encoded: the design crops them off "
                    "the photo's 16 x 16 pixel blocks\n"
                    "Keep the photo's own compression: 2 photos re-encoded: they are not JPEG files"});
    const ImageInfo cut = probe(f.dir.filePath("out/p0.jpg"));
    EXPECT_EQ(QSize(cut.width, cut.height), QSize(144, 108));
    // Without the crop the JPEG photos keep theirs; the PNG photos are said.
    f.prompts.messages.clear();
    f.editor.crop = CropSettings{};
    f.ordered("kept", 1, 2).run(f.job);
    EXPECT_EQ(
        f.prompts.messages,
        QStringList{BatchRun::completionMessage(5) +
                    "\n\nKeep the photo's own compression: 2 photos re-encoded: they are not JPEG files"});
}
