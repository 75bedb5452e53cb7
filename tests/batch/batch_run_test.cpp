/*
 * Drives whole batch runs over small generated pictures in a temporary folder and checks what
 * reaches the disk, the prompts, the settings file and the observer. BatchFixture joins an editor,
 * a photo list and a BatchRun; a test adds photos, sets the inputs, scripts the answers and calls
 * go(), then looks at the results. The observer's onEvents hook lets a test act in the middle of a
 * run, for instance to stop it. The rules for output names are also tested without a run, through
 * outputFileName and planOutputNames.
 */
#include "batch/BatchRun.h"
#include "batch/FileManager.h"
#include "editor/EditorEngine.h"
#include "platform/ImageCodec.h"
#include "platform/IniFile.h"
#include "shell/EventPump.h"
#include "shell/PhotoList.h"
#include "support/RecordingBatchObserver.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::ScriptedPrompts;
using pellucor::test::TempDir;
using Answer = Prompts::Answer;

namespace {

// Opens nothing on the desktop. The three calls share one list, so a test sees which paths were
// asked for but not by which call, and the callback given to showItemProperties is never called.
struct RecordingFileManager : FileManager {
    QStringList shown;
    void showItem(const QString& path) override { shown << path; }
    void openFolder(const QString& path) override { shown << path; }
    void showItemProperties(const QString& path, std::function<void()>) override { shown << path; }
};

// Photos in <tmp>/photos, an output folder <tmp>/out, and the engine pieces a run needs.
struct BatchFixture {
    TempDir dir;
    ScriptedPrompts prompts;
    // The order of the members matters: the editor is given the address of prompts, and run is
    // built from editor, photos and prompts, so those have to be declared first.
    EditorEngine editor{&prompts};
    PhotoList photos;
    BatchRun run{editor, photos, prompts};
    BatchInputs inputs;
    RecordingFileManager files;
    pellucor::test::RecordingBatchObserver observer;

    BatchFixture() {
        // The lambda keeps this, and run and the editor are given addresses of members, so a
        // fixture has to stay where it was constructed.
        editor.photoCount = [this] { return photos.count(); };
        run.observer = &observer;
        inputs.outputFolder = dir.filePath("out");
        // Keeps the settings that a run writes inside the temporary folder.
        run.settingsPath = dir.filePath("Setup.ini");
        run.fileManager = &files;
    }
    // The wait comes before the members go, so thumbnail work has ended while the list and the
    // photo files still exist.
    ~BatchFixture() { photos.waitForThumbnails(); }

    QString addPhoto(const QString& name, QColor colour = QColor(200, 40, 40)) {
        QImage image(64, 48, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = dir.filePath("photos/" + name);
        QDir().mkpath(dir.filePath("photos"));
        // A .JPEG photo is encoded under a .jpg name and then renamed, so that the unusual
        // spelling ends up on a real JPEG file. This has to be finished before admit, which is
        // given the final path.
        encode(image, false, {}, path.endsWith(".JPEG") ? dir.filePath("photos/tmp.jpg") : path);
        if (path.endsWith(".JPEG")) QFile::rename(dir.filePath("photos/tmp.jpg"), path);
        EXPECT_TRUE(photos.admit(path)) << path.toStdString();
        return path;
    }
    QStringList outputs() const {
        // Hidden files are listed too, so a leftover whose name starts with a point would show up
        // in the comparisons. The names come back sorted, not in the order of the run.
        QStringList names = QDir(dir.filePath("out")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        return names;
    }
    // Without an argument the run gets an empty table and the photos keep their own base names.
    void go(const BatchRenameTable& rename = {}) { run.run(inputs, rename); }
};

} // namespace

TEST(BatchRun, AnEmptyListDoesNothing) {
    BatchFixture f;
    f.go();
    EXPECT_TRUE(f.prompts.messages.isEmpty());
    // With no photos the run ends before it writes settings or creates the output folder.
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
    // The default of -1 tells a missing key from a stored format of 0.
    EXPECT_EQ(ini.readInteger("Setup", "OutputFormat", -1), 1);
    // The run leaves the first photo selected, although the second was the last one handled.
    EXPECT_EQ(f.photos.selection(), QList<int>{0});
    EXPECT_TRUE(f.files.shown.isEmpty());
}

TEST(BatchRun, KeepOriginalFormatKeepsTheExtensionLettersAndOpensTheFolderWhenAsked) {
    BatchFixture f;
    f.addPhoto("holiday.JPEG");
    // Index 0 keeps each photo's own format; in the other tests 1 writes .jpg and 7 writes .png.
    f.inputs.formatIndex = 0;
    f.inputs.openFolder = true;
    f.go();
    EXPECT_EQ(f.outputs(), QStringList{"holiday.JPEG"});
    EXPECT_TRUE(f.prompts.messages.isEmpty()) << "no completion message when the folder opens";
    // The path handed to the file manager is that of the written photo, not of its folder.
    EXPECT_EQ(f.files.shown, QStringList{f.dir.filePath("out/holiday.JPEG")});
}

TEST(BatchRun, OverwriteQuestionIntoThePhotosOwnFolder) {
    BatchFixture f;
    const QString a = f.addPhoto("a.png", Qt::red);
    f.addPhoto("b.png");
    f.addPhoto("c.png");
    f.inputs.formatIndex = 0;
    // With the photos' own folder as the target and the format kept, each output has the name of
    // its own source, so the question comes up at the first photo.
    f.inputs.outputFolder = f.dir.filePath("photos");
    f.prompts.overwriteAnswers = {Answer::YesToAll};
    f.go();
    EXPECT_EQ(f.prompts.questions, QStringList{"a.png\nalready exist,overwrite currently file?"})
        << "Yes to All stops asking";
    EXPECT_EQ(f.run.completed(), 3);
    // This photo was replaced by its own output. That it still decodes at full size shows that a
    // complete picture took its place.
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
        // The text "old" is no picture, so a file that still holds it was not written by the run.
        for (const char* n : {"a.png", "b.png", "c.png"})
            f.dir.write(QStringLiteral("out/") + n, "old");
        // One answer for each photo in list order: a and c are replaced and b is left, which makes
        // two completed.
        f.prompts.overwriteAnswers = {Answer::Yes, Answer::No, Answer::Yes};
        f.go();
        EXPECT_EQ(f.run.completed(), 2);
        EXPECT_EQ(pellucor::test::readAll(f.dir.filePath("out/b.png")), "old") << "No leaves it alone";
        // Compares only the count at the start of the message; the blank after it keeps a number
        // such as 20 from passing as 2.
        EXPECT_EQ(f.prompts.messages.last().left(2), "2 ");
    }
    {
        BatchFixture f;
        f.addPhoto("a.png");
        f.addPhoto("b.png");
        f.addPhoto("c.png");
        f.inputs.formatIndex = 0;
        f.inputs.outputFolder = f.dir.filePath("photos");
        // Yes writes a, and Cancel at b ends the run, so c is never asked about. That gives two
        // questions but one completed photo, which is still reported.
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
    // Row 0 is the heading, so the photo at index i has its names in row i + 1.
    rename.rows = {
        {"  Old Name", "  New Name"}, {"a.jpg", "Output001.jpg"}, {"b.jpg", "../escape.jpg"}, {"c.jpg", ""}};
    f.go(rename);
    // In ../escape.jpg the two points and the slash each become an underscore, which keeps the
    // file in the folder. The empty name for c.jpg falls back to the photo's own, and all three
    // take the .png of the chosen format.
    EXPECT_EQ(f.outputs(), (QStringList{"Output001.png", "___escape.png", "c.png"}));
    EXPECT_FALSE(QFileInfo::exists(f.dir.filePath("escape.png")));
    EXPECT_EQ(f.run.completed(), 3);
}

TEST(BatchRun, OutputNames) {
    // An empty renamed means that there is no new name, and ext is given without its point. Only
    // the last extension is exchanged, so a.b.c.png becomes a.b.c.tif, and a name without one gets
    // it added. Slashes, backslashes and control characters such as the tab in the last case turn
    // into underscores, while a bare ".." leaves nothing to use and falls back to the photo's
    // name.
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
    f.observer.onEvents = [&] {
        // photoIndex counts from 0, so 2 is p3. The request arrives while p3 is in work: its file
        // is still written, but it is missing from the count of 2, and p4 and p5 are never
        // started.
        if (f.run.running() && f.run.photoIndex() == 2) f.run.requestStop(); // a second click on Run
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
    // Some accounts, root for one, can write regardless of permissions; the test would then prove
    // nothing, so it is skipped.
    if (!locked.active()) GTEST_SKIP() << "cannot make a folder unwritable here";
    f.go();
    EXPECT_EQ(f.run.completed(), 0);
    EXPECT_TRUE(f.prompts.messages.isEmpty()) << "no completion message for zero photos";
}

TEST(BatchRun, EachOutcomeCarriesTheReasonOfItsFailure) {
    BatchFixture f;
    f.addPhoto("a.png");
    // A JPEG whose header is whole but whose scan data stops early.
    const QString cut = f.dir.filePath("photos/cut.jpg");
    {
        // Noise compresses badly, which makes the scan data by far the largest part of the file.
        // Cutting the file in half therefore hits the scan and leaves the header whole.
        QImage noise(256, 256, QImage::Format_RGB32);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                noise.setPixel(x, y, qRgb((x * 37 + y * 11) & 255, (x * y) & 255, (x ^ y) & 255));
        encode(noise, false, {}, cut);
        EXPECT_TRUE(f.photos.admit(cut));
        // Shortened only after it was admitted, so that the run meets the damage and not the list.
        QFile::resize(cut, QFileInfo(cut).size() / 2);
    }
    f.inputs.formatIndex = 7;
    f.go();
    // Stops the test before the results are indexed; a failed photo gets an entry just as a
    // written one does.
    ASSERT_EQ(f.observer.results.size(), 2u);
    EXPECT_EQ(f.observer.results[0].outcome, BatchPhotoOutcome::Written);
    const BatchPhotoResult& r = f.observer.results[1];
    EXPECT_EQ(r.outcome, BatchPhotoOutcome::Failed);
    EXPECT_TRUE(r.reason.contains("cut.jpg")) << r.reason.toStdString();
    // The decoder's own words, not a generic "cannot be decoded".
    EXPECT_TRUE(r.reason.contains("truncated", Qt::CaseInsensitive) ||
                r.reason.contains("premature end", Qt::CaseInsensitive))
        << r.reason.toStdString();
    // The result of a failure still names the path that the photo would have had, though no file
    // is there.
    EXPECT_EQ(r.outputPath, f.dir.filePath("out/cut.png"));
    EXPECT_FALSE(QFileInfo::exists(r.outputPath));
}

TEST(BatchRun, ProcessOneDecidesEachPhotosFateAlone) {
    BatchFixture f;
    f.addPhoto("a.png");
    f.addPhoto("b.png");
    f.inputs.formatIndex = 7;
    QDir().mkpath(f.dir.filePath("out"));
    f.dir.write("out/b.png", "old");
    // Only b.png exists in the output folder, so a.png is written without a question and Cancel
    // answers the one for b.
    f.prompts.overwriteAnswers = {Answer::Cancel};
    f.go();
    ASSERT_EQ(f.observer.results.size(), 2u);
    EXPECT_EQ(f.observer.results[1].outcome, BatchPhotoOutcome::Skipped);
    // The outcome alone says only that the photo was skipped; endsRun says that the run stops with
    // it.
    EXPECT_TRUE(f.observer.results[1].endsRun);
    EXPECT_EQ(f.observer.results[1].reason, "cancelled at the overwrite question");
}

TEST(BatchRun, ASecondRunClickDuringThePumpedEventsStartsNoSecondRun) {
    BatchFixture f;
    for (const char* n : {"p1.png", "p2.png", "p3.png"})
        f.addPhoto(n);
    f.inputs.formatIndex = 7;
    int clicks = 0;
    // At the second photo the hook queues a call to run() once, and pumpAll then delivers it while
    // the first run is still on the stack. That call has to return without starting anything, or
    // photos would be handled twice.
    f.observer.onEvents = [&] {
        // The events a window would let run after each photo, one of them a second click.
        if (f.run.photoIndex() == 1 && clicks++ == 0) QTimer::singleShot(0, [&] { f.run.run(f.inputs, {}); });
        EventPump::pumpAll();
    };
    f.go();
    // Makes sure that the second click was really queued; otherwise the counts below would pass
    // without testing it.
    EXPECT_GE(clicks, 1);
    EXPECT_EQ(f.observer.results.size(), 3u);
    EXPECT_EQ(f.run.completed(), 3);
    EXPECT_EQ(f.prompts.messages.size(), 1) << "one completion message, from one run";
    // The guard has to be released when the run ends, or later work would still find the program
    // busy.
    EXPECT_FALSE(BusyGuard::anyHeld());
}

TEST(BatchRun, OutputsOfOneRunNeverReplaceEachOther) {
    const QStringList photos{"same.jpg", "same.png", "Same.gif", "same_2.bmp", "other.tif", "same.tif"};
    // Format 1 turns all the wishes into .jpg. Same.gif wants Same.jpg, which differs from
    // same.jpg only in case and so counts as taken; with _2 and _3 gone it gets _4, and same.tif
    // gets _5.
    const auto plan = BatchRun::planOutputNames(photos, {}, 1);
    QStringList names, collided;
    for (const auto& p : plan) {
        // name is what will be written and wanted is the wish before the collision was resolved,
        // so collided lists the wishes that could not be met.
        names << p.name;
        if (p.collided()) collided << p.wanted;
    }
    // same_2.jpg is the fourth photo's own wish, so the second same.jpg takes _3.
    EXPECT_EQ(names,
              (QStringList{"same.jpg", "same_3.jpg", "Same_4.jpg", "same_2.jpg", "other.jpg", "same_5.jpg"}));
    EXPECT_EQ(collided, (QStringList{"same.jpg", "Same.jpg", "same.jpg"}));
    // Keeping each photo's format, only the letter case collides.
    const auto kept = BatchRun::planOutputNames({"a.PNG", "a.png", "a.jpg"}, {}, kKeepOriginalFormat);
    // On a file system that ignores case, a.PNG and a.png would be one file, so the second gets a
    // number. a.jpg has another extension and keeps its name.
    EXPECT_EQ(kept[1].name, "a_2.png");
    EXPECT_EQ(kept[2].name, "a.jpg");

    BatchFixture f;
    for (const char* n : {"same.jpg", "same.png", "same.bmp"})
        f.addPhoto(n);
    f.inputs.formatIndex = 1;
    // Should a question come up after all, this answer lets the run finish, and the check on
    // questions below reports it.
    f.prompts.overwriteAnswers = {Answer::YesToAll};
    f.go();
    EXPECT_EQ(f.outputs(), (QStringList{"same.jpg", "same_2.jpg", "same_3.jpg"}));
    EXPECT_TRUE(f.prompts.questions.isEmpty()) << "nothing existed before the run";
    EXPECT_EQ(f.run.completed(), 3);
}

TEST(BatchRun, LinksInTheOutputFolderAreReplacedNeverFollowed) {
    BatchFixture f;
    f.addPhoto("a.png");
    f.addPhoto("b.png");
    f.inputs.formatIndex = 7;
    QDir().mkpath(f.dir.filePath("out"));
    f.dir.write("outside.png", "precious");
    // One link leads to an existing file outside the output folder, the other to a file that does
    // not exist. Writing through them would change the first target and create the second.
    ASSERT_TRUE(QFile::link(f.dir.filePath("outside.png"), f.dir.filePath("out/a.png")));
    ASSERT_TRUE(QFile::link(f.dir.filePath("ghost.png"), f.dir.filePath("out/b.png"))); // points nowhere

    f.prompts.overwriteAnswers = {Answer::No, Answer::No};
    f.go();
    EXPECT_EQ(f.prompts.questions.size(), 2) << "a dangling link exists too";
    EXPECT_FALSE(QFileInfo::exists(f.dir.filePath("ghost.png")));

    // Both links are still in place, since each was refused in the first run; this time they may
    // be replaced.
    f.prompts.overwriteAnswers = {Answer::YesToAll};
    f.go();
    EXPECT_EQ(pellucor::test::readAll(f.dir.filePath("outside.png")), "precious");
    EXPECT_FALSE(QFileInfo::exists(f.dir.filePath("ghost.png")));
    for (const char* n : {"out/a.png", "out/b.png"}) {
        const QFileInfo written(f.dir.filePath(n));
        // probe reads through a link, so it could not tell a picture written in place of the link
        // from one written to its target. The link check has to be made separately.
        EXPECT_FALSE(written.isSymLink()) << n;
        EXPECT_EQ(probe(written.filePath()).format, ImageFormat::Png) << n;
    }
}
