#include "batch/BatchRun.h"
#include "batch/FileManager.h"
#include "editor/EditorEngine.h"
#include "platform/ImageCodec.h"
#include "platform/IniFile.h"
#include "shell/PhotoList.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::ScriptedPrompts;
using pellucor::test::TempDir;
using Answer = Prompts::Answer;

namespace {

struct RecordingFileManager : FileManager {
    QStringList shown;
    void showItem(const QString& path) override { shown << path; }
    void openFolder(const QString& path) override { shown << path; }
};

// Photos in <tmp>/photos, an output folder <tmp>/out, and the engine pieces a run needs.
struct BatchFixture {
    TempDir dir;
    ScriptedPrompts prompts;
    EditorEngine editor{&prompts};
    PhotoList photos;
    BatchRun run{editor, photos, prompts};
    BatchInputs inputs;
    RecordingFileManager files;

    BatchFixture() {
        editor.photoCount = [this] { return photos.count(); };
        inputs.outputFolder = dir.filePath("out");
        run.settingsPath = dir.filePath("Setup.ini");
        run.fileManager = &files;
    }
    ~BatchFixture() { photos.waitForThumbnails(); }

    QString addPhoto(const QString& name, QColor colour = QColor(200, 40, 40)) {
        QImage image(64, 48, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = dir.filePath("photos/" + name);
        QDir().mkpath(dir.filePath("photos"));
        encode(image, false, {}, path.endsWith(".JPEG") ? dir.filePath("photos/tmp.jpg") : path);
        if (path.endsWith(".JPEG")) QFile::rename(dir.filePath("photos/tmp.jpg"), path);
        EXPECT_TRUE(photos.admit(path)) << path.toStdString();
        return path;
    }
    QStringList outputs() const {
        QStringList names = QDir(dir.filePath("out")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        return names;
    }
    void go(const BatchRenameTable& rename = {}) { run.RunbuttonClick(inputs, rename); }
};

} // namespace

TEST(BatchRun, AnEmptyListDoesNothing) {
    BatchFixture f;
    f.go();
    EXPECT_TRUE(f.prompts.messages.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(f.dir.filePath("Setup.ini")));
    EXPECT_FALSE(QFileInfo::exists(f.dir.filePath("out")));
}

TEST(BatchRun, FolderErrorsStopBeforeAnyPhoto) {
    BatchFixture f;
    f.addPhoto("a.png");
    f.inputs.outputFolder.clear();
    f.go();
    EXPECT_EQ(f.prompts.messages, QStringList{"Please select output folder!"});
    // A folder that cannot be created: its parent is a file.
    f.prompts.messages.clear();
    f.dir.write("blocker", "file");
    f.inputs.outputFolder = f.dir.filePath("blocker/out");
    f.go();
    EXPECT_EQ(f.prompts.messages, QStringList{"Error! current path is disabled!"});
    EXPECT_EQ(f.run.completed(), 0);
    // Settings are still written after such a run.
    EXPECT_EQ(IniFile(f.dir.filePath("Setup.ini")).readString("Setup", "OutputDir", ""),
              f.inputs.outputFolder);
}

TEST(BatchRun, WritesEveryPhotoReportsAndStoresTheSettings) {
    BatchFixture f;
    f.addPhoto("holiday.JPEG");
    f.addPhoto("b.png");
    f.inputs.formatIndex = 1;
    f.go();
    EXPECT_EQ(f.outputs(), (QStringList{"b.jpg", "holiday.jpg"}));
    EXPECT_EQ(f.run.completed(), 2);
    EXPECT_EQ(
        f.prompts.messages,
        QStringList{"2 task(s) has been completed, please click the button below to open output folder."});
    EXPECT_EQ(probe(f.dir.filePath("out/b.jpg")).format, ImageFormat::Jpeg);
    IniFile ini(f.dir.filePath("Setup.ini"));
    EXPECT_EQ(ini.readString("Setup", "OutputDir", ""), f.inputs.outputFolder);
    EXPECT_EQ(ini.readInteger("Setup", "OutputFormat", -1), 1);
    EXPECT_EQ(f.photos.selection(), QList<int>{0});
    EXPECT_TRUE(f.files.shown.isEmpty());
}

TEST(BatchRun, KeepOriginalFormatKeepsTheExtensionLettersAndOpensTheFolderWhenAsked) {
    BatchFixture f;
    f.addPhoto("holiday.JPEG");
    f.inputs.formatIndex = 0;
    f.inputs.openFolder = true;
    f.go();
    EXPECT_EQ(f.outputs(), QStringList{"holiday.JPEG"});
    EXPECT_TRUE(f.prompts.messages.isEmpty()) << "no completion message when the folder opens";
    EXPECT_EQ(f.files.shown, QStringList{f.dir.filePath("out/holiday.JPEG")});
}

TEST(BatchRun, OverwriteQuestionIntoThePhotosOwnFolder) {
    BatchFixture f;
    const QString a = f.addPhoto("a.png", Qt::red);
    f.addPhoto("b.png");
    f.addPhoto("c.png");
    f.inputs.formatIndex = 0;
    f.inputs.outputFolder = f.dir.filePath("photos");
    f.prompts.overwriteAnswers = {Answer::YesToAll};
    f.go();
    EXPECT_EQ(f.prompts.questions, QStringList{"a.png\nalready exist,overwrite currently file?"})
        << "Yes to All stops asking";
    EXPECT_EQ(f.run.completed(), 3);
    EXPECT_EQ(decode(a).image.size(), QSize(64, 48));
}

TEST(BatchRun, NoSkipsOnePhotoAndCancelEndsTheRun) {
    {
        BatchFixture f;
        f.addPhoto("a.png");
        f.addPhoto("b.png");
        f.addPhoto("c.png");
        f.inputs.formatIndex = 7;
        QDir().mkpath(f.dir.filePath("out"));
        for (const char* n : {"a.png", "b.png", "c.png"})
            f.dir.write(QStringLiteral("out/") + n, "old");
        f.prompts.overwriteAnswers = {Answer::Yes, Answer::No, Answer::Yes};
        f.go();
        EXPECT_EQ(f.run.completed(), 2);
        EXPECT_EQ(pellucor::test::readAll(f.dir.filePath("out/b.png")), "old") << "No leaves it alone";
        EXPECT_EQ(f.prompts.messages.last().left(2), "2 ");
    }
    {
        BatchFixture f;
        f.addPhoto("a.png");
        f.addPhoto("b.png");
        f.addPhoto("c.png");
        f.inputs.formatIndex = 0;
        f.inputs.outputFolder = f.dir.filePath("photos");
        f.prompts.overwriteAnswers = {Answer::Yes, Answer::Cancel};
        f.go();
        EXPECT_EQ(f.run.completed(), 1);
        EXPECT_EQ(f.prompts.questions.size(), 2);
        EXPECT_EQ(f.prompts.messages.last().left(2), "1 ");
    }
}

TEST(BatchRun, RenamedOutputsTakeTheFormatsExtensionAndNeverLeaveTheFolder) {
    BatchFixture f;
    f.addPhoto("a.jpg");
    f.addPhoto("b.jpg");
    f.addPhoto("c.jpg");
    f.inputs.formatIndex = 7;
    BatchRenameTable rename;
    rename.active = true;
    rename.rows = {
        {"  Old Name", "  New Name"}, {"a.jpg", "Output001.jpg"}, {"b.jpg", "../escape.jpg"}, {"c.jpg", ""}};
    f.go(rename);
    EXPECT_EQ(f.outputs(), (QStringList{".._escape.png", "Output001.png", "c.png"}));
    EXPECT_FALSE(QFileInfo::exists(f.dir.filePath("escape.png")));
    EXPECT_EQ(f.run.completed(), 3);
}

TEST(BatchRun, OutputNames) {
    const struct {
        const char *photo, *renamed, *ext, *expected;
    } cases[] = {
        {"holiday.JPEG", "", "jpg", "holiday.jpg"},
        {"holiday.JPEG", "", "JPEG", "holiday.JPEG"},
        {"a.b.c.png", "", "tif", "a.b.c.tif"},
        {"a.png", "NoDot", "png", "NoDot.png"},
        {"a.png", "sub/dir\\x.jpg", "png", "sub_dir_x.png"},
        {"a.png", "..", "png", "a.png"},
        {"a.png", "tab\there.jpg", "png", "tab_here.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BatchRun::outputFileName(c.photo, c.renamed, c.ext), c.expected)
            << c.photo << " " << c.renamed;
}

TEST(BatchRun, AStopDuringThePhotoWritesItButDoesNotCountIt) {
    BatchFixture f;
    for (const char* n : {"p1.png", "p2.png", "p3.png", "p4.png", "p5.png"})
        f.addPhoto(n);
    f.inputs.formatIndex = 7;
    f.run.processEvents = [&] {
        if (f.run.running() && f.run.photoIndex() == 2)
            f.run.RunbuttonClick(f.inputs, {}); // a second click on Run: a stop request
    };
    f.go();
    EXPECT_EQ(f.outputs(), (QStringList{"p1.png", "p2.png", "p3.png"}));
    EXPECT_EQ(f.run.completed(), 2);
    EXPECT_EQ(f.prompts.messages.last().left(2), "2 ");
}

TEST(BatchRun, FailedPhotosAreSkippedAndTheOthersWritten) {
    BatchFixture f;
    f.addPhoto("a.png");
    const QString broken = f.addPhoto("b.png");
    f.addPhoto("c.png");
    // The header read fine when it was added; its pixels are gone now.
    QFile::resize(broken, 60);
    f.inputs.formatIndex = 7;
    f.go();
    EXPECT_EQ(f.outputs(), (QStringList{"a.png", "c.png"})) << "the previous photo is never saved as b";
    EXPECT_EQ(f.run.completed(), 2);
}

TEST(BatchRun, AnUnwritableOutputFolderSkipsEveryPhoto) {
    BatchFixture f;
    f.addPhoto("a.png");
    f.addPhoto("b.png");
    QDir().mkpath(f.dir.filePath("out"));
    f.inputs.formatIndex = 7;
    pellucor::test::UnwritableFolder locked(f.dir.filePath("out"));
    if (!locked.active()) GTEST_SKIP() << "cannot make a folder unwritable here";
    f.go();
    EXPECT_EQ(f.run.completed(), 0);
    EXPECT_TRUE(f.prompts.messages.isEmpty()) << "no completion message for zero photos";
}
