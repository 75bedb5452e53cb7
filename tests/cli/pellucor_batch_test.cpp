// pellucor-batch as a user runs it: the real program in a process of its own, with a home folder
// of its own, on photos and templates the tests make.

#include "cli/BatchArguments.h"

#include "batch/FtpSettings.h"
#include "batch/OutputFormats.h"
#include "editor/EditorEngine.h"
#include "editor/TemplateFile.h"
#include "layers/TFrameLayer.h"
#include "layers/TImageLayer.h"
#include "layers/TTextLayer.h"
#include "platform/ImageCodec.h"
#include "platform/SecretStore.h"
#include "support/LocalServers.h"
#include "support/Pictures.h"
#include "support/RawGif.h"
#include "support/TempDir.h"
#include "support/TemplateBomb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <utility>

#include <zlib.h>

using namespace pellucor;
using pellucor::test::filled;
using pellucor::test::TempDir;
using pellucor::test::writePicture;

namespace {

// What a finished run left behind, with both streams decoded by the local 8-bit codec. They stay
// apart because the tests look for the summary in out and for the reasons in err.
struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

// A small photo with a gradient, so outputs differ from photo to photo.
QImage photo(int w, int h, int seed) {
    // ARGB32 keeps each pixel as one 32-bit word with alpha in the top byte, which is what allows
    // the scan line to be filled through a quint32 pointer.
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto* px = reinterpret_cast<quint32*>(image.scanLine(y));
        // Red grows with x and is shifted by the seed, wrapping at 256; green grows with y; blue
        // stays at 90. At w = 320, x = 160 and seed 1, red is 160 * 255 / 320 = 127, plus 40, so
        // 167. At x = 319 and seed 6 it is 254 + 240 = 494, which the mask turns into 238.
        for (int x = 0; x < w; ++x)
            px[x] = 0xFF000000u | quint32((x * 255 / w + seed * 40) & 0xFF) << 16 |
                    quint32(y * 255 / h) << 8 | 90;
    }
    return image;
}

// GoogleTest builds a new fixture for each test, so the folders below are not shared between
// tests. SetUp makes home and photos but leaves output as a mere path, so a test can check that a
// refused run made no folder there.
struct PellucorBatch : ::testing::Test {
    TempDir dir;
    QString home;
    QString photos;
    QString output;
    int ftpTimeoutSeconds = 0; // 0: the program's own

    void SetUp() override {
        home = dir.filePath("home");
        photos = dir.filePath("photos");
        output = dir.filePath("out");
        QDir().mkpath(home);
        QDir().mkpath(photos);
    }

    // Begins with the host's environment, so search paths stay usable, then moves the home,
    // configuration and documents folders into the temporary folder. Settings that a test writes
    // under home are therefore the ones the child reads. The offscreen platform lets Qt start
    // without a display.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_DOCUMENTS_DIR", home + "/Documents");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        if (ftpTimeoutSeconds > 0) env.insert("PELLUCOR_FTP_TIMEOUT", QString::number(ftpTimeoutSeconds));
        return env;
    }

    // The caller owns the process and must keep it alive while the child runs. A failed ASSERT
    // returns from this function alone, so the caller still goes on to its own wait.
    void start(QProcess& process, const QStringList& arguments) const {
        process.setProcessEnvironment(environment());
        process.start(PELLUCOR_BATCH_EXE, arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    // Runs the program to its end and collects everything it left. The wait is checked with EXPECT
    // because ASSERT macros can only be used in functions that return void. Tests that must act
    // while the child is running call start() themselves.
    Result run(const QStringList& arguments) const {
        QProcess process;
        start(process, arguments);
        process.closeWriteChannel(); // no terminal: stdin at its end
        EXPECT_TRUE(process.waitForFinished(120000));
        // QProcess buffers both pipes while it waits, so reading one stream after the other here
        // loses nothing.
        return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    // The number is padded to two digits, giving p00.jpg, p01.jpg and so on, so that name order
    // equals number order up to 100 photos. The number is also the seed, so the photos of one test
    // differ in content as well as in name.
    void makePhotos(int n, int w = 320, int h = 240) {
        for (int i = 0; i < n; ++i)
            writePicture(dir, QString("photos/p%1.jpg").arg(i, 2, 10, QChar('0')), photo(w, h, i), false);
    }

    // A template with a text layer naming the photo, a logo, a frame and a rename rule; with
    // everything, also a photo effect and a resize rule.
    QString makeTemplate(const QString& name = "t.tem", bool everything = false) {
        // A template is made by filling the design of a real editor and saving it. The layers are
        // given the address of this editor's view, so the editor has to live until saveTemplate
        // has run. A second call in the same test writes sample.png and logo.png again with the
        // same content, and only the template needs a name of its own.
        EditorEngine editor(nullptr);
        editor.showpic(writePicture(dir, "sample.png", filled(400, 300, 0xFF808080u), false));
        auto text = std::make_unique<TTextLayer>(QStringList{"</%Name%/>"}, &editor.view(), TRototaBack{},
                                                 TFontSizeBack{});
        // Size and shadow are set before SetSize and AutoCalcSize, so that the measuring calls
        // find the final values.
        text->ttfc.Size = 20;
        text->Shadow = 2;
        text->SetSize();
        text->AutoCalcSize();
        editor.design().layers.push_back(std::move(text));
        QImage logo = filled(60, 30, 0xC0FF2000u);
        editor.design().layers.push_back(std::make_unique<TImageLayer>(
            writePicture(dir, "logo.png", logo, true), &editor.view(), TRototaBack{}));
        editor.design().frame = std::make_unique<TFrameLayer>("Load", &editor.view());
        editor.design().frame->Src = filled(40, 30, 0x80FFFFFFu);
        // Called after Src has its picture, since there would be nothing to resize before that.
        editor.design().frame->ReSize();
        // With this rule the outputs are called Out with something after it instead of keeping the
        // photo's name. Tests that check counted names depend on it; tests that need the photo's
        // own name use plainTemplate.
        editor.design().rename.settings.active = true;
        editor.design().rename.settings.startWithCustomized = true;
        editor.design().rename.settings.customizedName = "Out";
        if (everything) {
            editor.design().effectId = 12; // Blur
            // Width and height get different percentages, so that a description mixing the two up
            // would show.
            editor.design().resize = ResizeRule{true, ResizeUnit::Percentage, "50", "40", false};
        }
        const QString path = dir.filePath(name);
        saveTemplate(editor.design(), path);
        return path;
    }

    // A template with only a text layer: outputs keep the photos' names.
    QString plainTemplate() {
        // Made in the same way as in makeTemplate, but without a rename rule, so photos with equal
        // base names compete for the same output name. The path is fixed: another call replaces
        // the file.
        EditorEngine editor(nullptr);
        editor.showpic(writePicture(dir, "plain.png", filled(400, 300, 0xFF808080u), false));
        auto text = std::make_unique<TTextLayer>(QStringList{"plain"}, &editor.view(), TRototaBack{},
                                                 TFontSizeBack{});
        text->SetSize();
        text->AutoCalcSize();
        editor.design().layers.push_back(std::move(text));
        const QString path = dir.filePath("plain.tem");
        saveTemplate(editor.design(), path);
        return path;
    }

    // Lists the folder that output names at the moment of the call, so a test that reassigns
    // output looks in the new place. A missing folder gives an empty list. Hidden files are left
    // out, which keeps .pellucor.shard-plan from being counted as a picture.
    QStringList outputs() const { return QDir(output).entryList(QDir::Files, QDir::Name); }

    // Takes a name as outputs() returns it, relative to the output folder. A file that cannot be
    // opened is recorded as a failure, and the hash is then that of no bytes.
    QByteArray digest(const QString& file) const {
        QFile f(QDir(output).filePath(file));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
};

TEST_F(PellucorBatch, ArgumentErrorsExitWithTwoAndSayWhy) {
    // Template and photo are real, so where a case names them the argument under test is the one
    // thing wrong with the command line.
    const QString tem = makeTemplate();
    makePhotos(1);
    struct Case {
        QStringList arguments;
        QString said;
    } cases[] = {
        {{}, "--template is required"},
        {{"--template", tem}, "no photo or folder"},
        {{"--template"}, "--template needs a value"},
        {{"--template", tem, "--format", "webp", photos}, "unknown format \"webp\""},
        {{"--template", tem, "--quality", "0", photos}, "--quality takes a whole number from 1 to 100"},
        {{"--template", tem, "--quality", "high", photos}, "--quality takes"},
        {{"--template", tem, "--jobs", "0", photos}, "--jobs takes"},
        {{"--template", tem, "--overwrite", "maybe", photos}, "--overwrite takes ask, all or skip"},
        {{"--template", tem, "--colour", photos}, "unknown option --colour"},
        {{"--describe", tem, photos}, "--describe takes no inputs"},
    };
    // Besides the status, each case must give its own reason and the usage text, both on standard
    // error.
    for (const Case& c : cases) {
        const Result r = run(c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("Usage:")) << r.err.toStdString();
    }
    EXPECT_FALSE(QDir(output).exists());

    // Help that was asked for goes to standard output with status 0, while the same usage text
    // after a mistake goes to standard error with status 2.
    const Result help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage:"));
    const Result version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "pellucor-batch 8.3\n");
}

// The launcher answers questions about itself alone; everything else is the engine's, and a
// program whose engine is missing says so instead of failing silently.
TEST_F(PellucorBatch, TheLauncherAnswersAloneAndNamesAMissingEngine) {
    QDir().mkpath(dir.filePath("bin"));
    const QString lone = dir.filePath("bin/pellucor-batch");
    // Only the launcher is copied. No engine lies beside it in the new folder, which is the
    // situation of a broken installation.
    ASSERT_TRUE(QFile::copy(PELLUCOR_BATCH_EXE, lone));
    ASSERT_TRUE(QFile::setPermissions(lone, QFile::ReadOwner | QFile::ExeOwner));
    // Does the work of run() for the copied launcher, because start() is tied to the program at
    // PELLUCOR_BATCH_EXE.
    auto runLone = [&](const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(lone, arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return Result{process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
                      QString::fromLocal8Bit(process.readAllStandardError())};
    };
    const Result version = runLone({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "pellucor-batch 8.3\n");
    const Result help = runLone({"--help", "--quiet"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out, batchUsage()); // the launcher's own copy is the engine's text
    // Builds the list of formats the usage text must show from the table the program works with,
    // with an empty extension written as keep. A table of "", "jpg" and "png" would give
    // keep|jpg|png. A format added to the table but not to the usage text fails here.
    QStringList words;
    for (const OutputFormatEntry& entry : kOutputFormats)
        words << QString::fromLatin1(*entry.extension ? entry.extension : "keep");
    EXPECT_TRUE(help.out.contains("[--format " + words.join('|') + "]")) << help.out.toStdString();

    makePhotos(1);
    // The template does not exist either, and that alone would also give status 2. The texts
    // checked below tell the missing engine from the missing template.
    const Result job = runLone({"--template", dir.filePath("none.tem"), "--output", output, photos});
    EXPECT_EQ(job.exitCode, 2);
    EXPECT_TRUE(job.err.contains("cannot load its engine")) << job.err.toStdString();
    EXPECT_TRUE(job.err.contains("pellucor-batch-engine.so")) << job.err.toStdString();
    EXPECT_FALSE(QDir(output).exists());

    // Later arguments are judged by the engine's parser, as before.
    EXPECT_EQ(run({"--quiet", "--version"}).out, "pellucor-batch 8.3\n");
    // The bad value stands before --version and wins: the run ends with the usage error and does
    // not print the version.
    const Result bad = run({"--quality", "x", "--version"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("--quality takes a whole number")) << bad.err.toStdString();
}

// ImageMagick, LibRaw and libcurl are opened by the photos and settings that need them: a JPEG
// run loads none of them, a TGA photo loads ImageMagick (as the loader itself reports).
TEST_F(PellucorBatch, LibrariesFewRunsNeedAreLoadedOnlyByTheRunsThatNeedThem) {
    const QString tem = plainTemplate();
    writePicture(dir, "photos/a.jpg", filled(64, 48, 0xFF336699u), false);
    writePicture(dir, "photos/b.tga", filled(64, 48, 0xFF336699u), false);
    // Runs one photo with the dynamic loader's own trace switched on and returns the names of the
    // files it opened, joined by spaces. The trace arrives on standard error, one event per line;
    // from "file=libjpeg.so.8 [0]" the loop keeps libjpeg.so.8, skipping the five characters of
    // the key and stopping at the next space.
    auto loaded = [&](const QString& input) {
        QProcess process;
        QProcessEnvironment env = environment();
        env.insert("LD_DEBUG", "files");
        process.setProcessEnvironment(env);
        process.start(PELLUCOR_BATCH_EXE, {"--template", tem, "--output", output, "--overwrite", "all",
                                           "--format", "png", input});
        EXPECT_TRUE(process.waitForFinished(60000));
        // The text after << is evaluated only when the check fails. On success standard error is
        // therefore still unread, and the loop below gets the whole trace.
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        QStringList files;
        for (const QByteArray& line : process.readAllStandardError().split('\n'))
            if (line.contains("file="))
                files << QString::fromLocal8Bit(line.mid(line.indexOf("file=") + 5).split(' ').first());
        return files.join(' ');
    };
    const QString jpeg = loaded(dir.filePath("photos/a.jpg"));
    EXPECT_TRUE(jpeg.contains("libjpeg")) << jpeg.toStdString(); // the listing is read right
    // The names are looked for as parts of the joined listing, so neither a folder in front nor a
    // version number behind them matters. The last two are the program's own modules.
    for (const char* lib : {"libMagickCore", "libraw", "libcurl", "pellucor-magick", "pellucor-curl"})
        EXPECT_FALSE(jpeg.contains(lib)) << lib;
    const QString tga = loaded(dir.filePath("photos/b.tga"));
    EXPECT_TRUE(tga.contains("libMagickCore")) << tga.toStdString();
    EXPECT_FALSE(tga.contains("libcurl"));
}

TEST_F(PellucorBatch, DescribePrintsTheTemplatesInformationLines) {
    // Both descriptions are compared whole, so a changed word, count or line break fails. The
    // second template differs by its effect and its resize rule, and those are the lines that
    // differ in the expected text.
    const Result some = run({"--describe", makeTemplate()});
    EXPECT_EQ(some.exitCode, 0) << some.err.toStdString();
    EXPECT_EQ(some.out, "The template includes items as below\n\nText watermark 1\nImage watermark 1\n"
                        "Effect Deactivated.\nPhoto frame: Yes.\nResize: Deactivated.\nRename: Activated.\n");
    const Result all = run({"--describe", makeTemplate("all.tem", true)});
    EXPECT_EQ(all.exitCode, 0) << all.err.toStdString();
    EXPECT_EQ(all.out,
              "The template includes items as below\n\nText watermark 1\nImage watermark 1\n"
              "Effect Blur\nPhoto frame: Yes.\nReizize with Percentage Mode:\n"
              "Image is resized to 50% of original width/40% of original width.\nRename: Activated.\n");
    EXPECT_EQ(run({"--describe", dir.filePath("missing.tem")}).exitCode, 2);
}

TEST_F(PellucorBatch, WritesEveryPhotoUnderItsRenamedNameAndSkipsWhatItCannotRead) {
    makePhotos(3);
    // The extension gets this file past the choice by name, so it is its content that has to be
    // refused.
    QFile junk(dir.filePath("photos/notes.jpg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a photo");
    junk.close();
    const Result r =
        run({"--template", makeTemplate(), "--output", output, "--format", "png", "--jobs", "1", photos});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString(); // the unreadable file counts as skipped
    EXPECT_TRUE(r.err.contains("notes.jpg")) << r.err.toStdString();
    // Equality after trimming also shows that the summary is all the program prints on standard
    // output; what happened to the single photos belongs on standard error.
    EXPECT_EQ(r.out.trimmed(), "3 written, 1 skipped, 0 failed. Output folder: " + output)
        << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("click")) << "the terminal has no button";
    const QStringList files = outputs();
    ASSERT_EQ(files.size(), 3);
    // The photos are JPEG files, so the .png ending comes from --format. The size must be that of
    // the photos because this template has no resize rule.
    for (const QString& file : files) {
        EXPECT_TRUE(file.startsWith("Out") && file.endsWith(".png")) << file.toStdString();
        const DecodedImage decoded = decode(QDir(output).filePath(file));
        EXPECT_EQ(decoded.image.size(), QSize(320, 240));
    }
}

TEST_F(PellucorBatch, EachSkippedCandidateIsReportedWithItsReason) {
    makePhotos(1);
    QImage ppm(8, 8, QImage::Format_RGB32);
    ppm.fill(Qt::gray);
    ASSERT_TRUE(ppm.save(dir.filePath("photos/grey.ppm"), "PPM")); // a fine picture, not admitted by name
    QFile junk(dir.filePath("photos/notes.jpg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a photo");
    junk.close();
    const Result r =
        run({"--template", makeTemplate(), "--output", output, "--format", "png", "--jobs", "1", photos});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    // The two files are turned away at different stages: grey.ppm by its extension although its
    // content is sound, notes.jpg by its content although its extension is admitted. The open
    // bracket at the end of the second text shows that a detail follows, whose wording is left
    // open.
    EXPECT_TRUE(r.err.contains(dir.filePath("photos/grey.ppm") + ": the extension \".ppm\" is not admitted"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(dir.filePath("photos/notes.jpg") + ": the header cannot be read ("))
        << r.err.toStdString();
    // The general phrase must not appear where a precise reason is known.
    EXPECT_FALSE(r.err.contains("not a photo that can be read")) << r.err.toStdString();
}

TEST_F(PellucorBatch, TwoWorkersWriteTheSameBytesAsOne) {
    makePhotos(6);
    const QString tem = makeTemplate();
    ASSERT_EQ(run({"--template", tem, "--output", output, "--jobs", "1", photos}).exitCode, 0);
    const QStringList files = outputs();
    ASSERT_EQ(files.size(), 6);
    std::vector<QByteArray> one;
    for (const QString& f : files)
        one.push_back(digest(f));
    // Without this the second run would find six files of the same names and skip them, and the
    // digests below would compare the first run with itself.
    QDir(output).removeRecursively();
    const Result two = run({"--template", tem, "--output", output, "--jobs", "2", photos});
    ASSERT_EQ(two.exitCode, 0) << two.err.toStdString();
    // The names have to agree before the digests are compared, because the loop pairs the two runs
    // by their place in the list.
    ASSERT_EQ(outputs(), files);
    for (std::size_t i = 0; i < one.size(); ++i)
        EXPECT_EQ(digest(files[qsizetype(i)]), one[i]) << files[qsizetype(i)].toStdString();
}

TEST_F(PellucorBatch, ExistingFilesAreSkippedWithoutATerminalAndReplacedWithAll) {
    makePhotos(2);
    const QString tem = makeTemplate();
    ASSERT_EQ(run({"--template", tem, "--output", output, photos}).exitCode, 0);
    // Kept by choice: the summary counts them, and the re-run of a completed job is no failure.
    for (const QStringList& mode : {QStringList{}, QStringList{"--overwrite", "skip"}}) {
        // An empty mode leaves --overwrite at its default. As run() closes standard input there is
        // nobody to ask, and the files are kept just as with skip. That both outputs are found
        // again also shows that the rename rule gives the same names on a second run.
        const Result again =
            run(QStringList{"--template", tem, "--output", output} + mode + QStringList{photos});
        EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
        EXPECT_TRUE(again.out.startsWith("0 written, 2 skipped, 0 failed.")) << again.out.toStdString();
        EXPECT_TRUE(again.err.contains("exists already")) << again.err.toStdString();
    }
    // A photo that cannot be read still makes the status 1 beside kept outputs.
    dir.write("photos/broken.jpg", "not a photo");
    EXPECT_EQ(run({"--template", tem, "--output", output, "--overwrite", "skip", photos}).exitCode, 1);
    // If the broken file stayed, the last run would end with status 1 for that reason alone, and
    // the check of --overwrite all would mean nothing.
    QFile::remove(dir.filePath("photos/broken.jpg"));
    EXPECT_EQ(run({"--template", tem, "--output", output, "--overwrite", "all", photos}).exitCode, 0);
}

TEST_F(PellucorBatch, AnUnwritableOutputFolderFailsEveryPhotoWithTheReason) {
    makePhotos(2);
    QDir().mkpath(output);
    pellucor::test::UnwritableFolder lock(output);
    // The run below proves something only if the folder really refuses new files, so the test
    // stops here when the lock did not take effect.
    ASSERT_TRUE(lock.active());
    const Result r = run({"--template", makeTemplate(), "--output", output, photos});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.startsWith("0 written, 0 skipped, 2 failed.")) << r.out.toStdString();
    // One line per photo is expected on standard error. The "2 failed." of the summary cannot be
    // counted with them: it is on the other stream and has no colon.
    EXPECT_EQ(r.err.count("failed: "), 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(output)) << r.err.toStdString();
}

TEST_F(PellucorBatch, ATemplateCutAnywhereExitsWithTwoAndAMessage) {
    makePhotos(1);
    QFile f(makeTemplate());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    // The lengths reach from an empty file, through cuts close to the start and one in the middle,
    // to a file that lacks a single byte. The last one shows that the loader notices even a
    // missing final byte.
    for (qsizetype n :
         {qsizetype(0), qsizetype(3), qsizetype(50), qsizetype(200), whole.size() / 2, whole.size() - 1}) {
        QFile cut(dir.filePath("cut.tem"));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(whole.left(n));
        cut.close();
        const Result r = run({"--template", dir.filePath("cut.tem"), "--output", output, photos});
        EXPECT_EQ(r.exitCode, 2) << n;
        EXPECT_TRUE(r.err.contains("Failed to load template! The file is truncated or corrupted"))
            << r.err.toStdString();
    }
    // The copy shares its bytes with whole until the next line writes to it, so whole stays as it
    // was. A wrong first byte must give another message than a short file: even the cut after
    // three bytes is reported as truncated, not as a wrong magic.
    QByteArray foreign = whole;
    foreign[0] = 'X';
    QFile bad(dir.filePath("foreign.tem"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(foreign);
    bad.close();
    const Result r = run({"--template", dir.filePath("foreign.tem"), photos});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("not a template (wrong magic or banner)")) << r.err.toStdString();
    EXPECT_EQ(run({"--template", dir.filePath("missing.tem"), photos}).exitCode, 2);
}

TEST_F(PellucorBatch, CtrlCFinishesThePhotoInProgressAndStops) {
    // Forty large photos and a single worker keep the run busy long enough for the signal to
    // arrive before the end.
    makePhotos(40, 1600, 1200);
    QProcess process;
    start(process, {"--template", makeTemplate(), "--output", output, "--jobs", "1", photos});
    process.closeWriteChannel();
    // Wait for the first output, then interrupt.
    for (int i = 0; i < 600 && outputs().isEmpty(); ++i)
        QThread::msleep(50);
    // The loop waits 600 times 50 ms, thirty seconds at most. If no output has appeared by then
    // the signal would not meet a photo in progress, so the test ends here.
    ASSERT_FALSE(outputs().isEmpty());
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(60000));
    // A process ended by the signal's default action would be reported as a crash. A normal exit
    // shows that the program handled SIGINT itself and left in its own time.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    // The summary begins with the number written, so its first word is the count: "5 written, ..."
    // gives 5. Text that is not a number gives 0 and fails the next check.
    const int written = out.section(' ', 0, 0).toInt();
    EXPECT_GE(written, 1);
    EXPECT_LT(written, 40);
    const QStringList files = outputs();
    // The summary and the folder must agree, so an interrupted photo may neither be counted
    // without a file nor leave a file that is not counted.
    EXPECT_EQ(files.size(), written) << out.toStdString();
    for (const QString& file : files) // every file that is there is whole
        EXPECT_EQ(decode(QDir(output).filePath(file)).image.size(), QSize(1600, 1200)) << file.toStdString();
}

TEST_F(PellucorBatch, UploadSendsEveryWrittenFileToTheAccountOfTheSettings) {
    makePhotos(3);
    const QString tem = makeTemplate();
    // No settings file exists yet, so the run must end before any photo is written. Had it left
    // outputs behind, the second run below would find them and skip them instead of writing and
    // uploading three.
    const Result none = run({"--template", tem, "--output", output, "--upload", photos});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_TRUE(none.err.contains("no FTP account")) << none.err.toStdString();

    const QString remote = dir.filePath("remote");
    QDir().mkpath(remote);
    pellucor::test::LocalFtpServer server(remote, "photographer", "s3cret");
    ASSERT_TRUE(server.started()) << server.diagnostics().toStdString();
    const QString data = home + "/Documents/Tindral/Pellucor/";
    ASSERT_TRUE(QDir().mkpath(data));
    // The settings and the key file are written by the test itself, at places that match the
    // documents and configuration folders in environment(). The child therefore finds the account
    // and can read its stored password.
    writeFtpAccount(data + "Setup.ini", {"127.0.0.1", server.portText(), "photographer", "s3cret", ""},
                    SecretStore(home + "/.config/pellucor/key"));
    const Result r = run({"--template", tem, "--output", output, "--upload", photos});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Both lists are sorted by name, so equality means that each written file arrived under its
    // own name and nothing else did.
    EXPECT_EQ(QDir(remote).entryList(QDir::Files, QDir::Name), outputs());
    EXPECT_EQ(outputs().size(), 3);
}

TEST_F(PellucorBatch, AnFtpServerThatCannotBeReachedIsNamedWithTheReason) {
    makePhotos(1);
    const QString tem = makeTemplate();
    const QString data = home + "/Documents/Tindral/Pellucor/";
    ASSERT_TRUE(QDir().mkpath(data));
    pellucor::test::SilentTcpListener silent; // accepts, never greets
    ASSERT_NE(silent.port(), 0);
    // The silent server accepts the connection and then sends nothing, so only a timeout ends that
    // attempt. One second keeps the test short; environment() passes the value on at each start.
    ftpTimeoutSeconds = 1;
    // Two ways to fail: nothing listens on the closed port, so the connection is refused, while
    // the silent one connects but gives no greeting. The user must get the same kind of message
    // for both, with the address and port.
    for (const quint16 port : {pellucor::test::closedPort(), silent.port()}) {
        writeFtpAccount(data + "Setup.ini",
                        {"127.0.0.1", QString::number(port), "photographer", "s3cret", ""},
                        SecretStore(home + "/.config/pellucor/key"));
        const Result r = run({"--template", tem, "--output", output, "--upload", "--jobs", "1", photos});
        EXPECT_EQ(r.exitCode, 1) << port;
        EXPECT_TRUE(r.err.contains("FTP service connection failed.")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("cannot connect to 127.0.0.1:" + QString::number(port)))
            << r.err.toStdString();
        // The password is part of the account in use and must not turn up in the messages.
        EXPECT_FALSE(r.err.contains("s3cret"));
    }
}

// A PNG of w × h black pixels, a few hundred kilobytes that inflate to gigabytes.
QString writeBombPng(const QString& path, quint32 w, quint32 h) {
    QByteArray raw;
    // Appends one PNG chunk to raw: length, type, data and checksum. The length counts the data
    // alone, while the CRC covers the type and the data; both are stored big-endian.
    auto chunk = [&raw](const char* type, const QByteArray& data) {
        const QByteArray body = QByteArray(type, 4) + data;
        QByteArray length(4, 0);
        qToBigEndian(quint32(data.size()), length.data());
        QByteArray crc(4, 0);
        qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))),
                     crc.data());
        raw += length + body + crc;
    };
    raw = QByteArray("\x89PNG\r\n\x1a\n", 8);
    // The header holds width and height in four bytes each, then bit depth and colour type. The
    // last three bytes stay zero, which selects the standard compression and filter methods and no
    // interlacing.
    QByteArray ihdr(13, 0);
    qToBigEndian(w, ihdr.data());
    qToBigEndian(h, ihdr.data() + 4);
    ihdr[8] = 8; // bit depth
    ihdr[9] = 2; // RGB
    chunk("IHDR", ihdr);
    z_stream z{};
    deflateInit(&z, 9);
    // A row is one filter byte and three bytes per pixel, all zero: black without a filter. At a
    // width of 20000 that makes 60001 bytes, so 20000 rows inflate to about 1.2 GB, while this
    // single row is all that is ever held in memory here.
    const QByteArray row(int(1 + w * 3), 0);
    QByteArray out(1 << 20, 0);
    QByteArray idat;
    // Runs h + 1 times: the first h passes feed the same row again, and the extra one gives no
    // input but asks zlib to finish the stream. Without that pass the end of the compressed data
    // would be missing.
    for (quint32 y = 0; y <= h; ++y) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        z.avail_in = y < h ? uInt(row.size()) : 0;
        const int flush = y < h ? Z_NO_FLUSH : Z_FINISH;
        // A completely filled buffer may mean that zlib holds more output, so deflate is called
        // again until it leaves some room. Only the filled part, the buffer size less avail_out,
        // is appended.
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            idat.append(out.constData(), out.size() - int(z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    chunk("IDAT", idat);
    chunk("IEND", {});
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(raw);
    return path;
}

} // namespace

TEST_F(PellucorBatch, OutputsThatWouldCollideGetDistinctNamesWhateverTheWorkers) {
    for (const char* ext : {"jpg", "png", "bmp", "tif", "gif"})
        writePicture(dir, QString("photos/same.%1").arg(ext), photo(64, 48, ext[0]), false);
    const QString tem = plainTemplate();
    QStringList seen[2];
    // The number of workers also selects the slot, 1 to seen[0] and 2 to seen[1]. The folder is
    // emptied before each pass so that suffixes come from collisions within the run and not from
    // files of the pass before.
    for (const int jobs : {1, 2}) {
        QDir(output).removeRecursively();
        const Result r =
            run({"--template", tem, "--output", output, "--jobs", QString::number(jobs), photos});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith("5 written, 0 skipped, 0 failed.")) << r.out.toStdString();
        // Five photos share the base name "same". One of them gets its name without a collision,
        // which leaves four to warn about.
        EXPECT_EQ(r.err.count("warning: "), 4) << r.err.toStdString();
        seen[jobs - 1] = outputs();
    }
    EXPECT_EQ(seen[0].size(), 5);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_TRUE(seen[0].contains("same_5.jpg"));
}

TEST_F(PellucorBatch, APhotoBeyondTheMemoryBudgetIsRefusedBeforeItIsDecoded) {
    makePhotos(1);
    writeBombPng(dir.filePath("photos/bomb.png"), 20000, 20000);
    // The file itself is small, so a refusal cannot rest on its size on disk; it has to come from
    // the dimensions in its header.
    ASSERT_LT(QFileInfo(dir.filePath("photos/bomb.png")).size(), 2 * 1024 * 1024);
    // Under an address-space limit that a decode of 1.6 GB of pixels could never fit in.
    QStringList arguments{"--as=3000000000",
                          PELLUCOR_BATCH_EXE,
                          "--template",
                          makeTemplate(),
                          "--output",
                          output,
                          "--memory-limit",
                          "1G",
                          "--jobs",
                          "1",
                          photos};
    QProcess process;
    process.setProcessEnvironment(environment());
    // prlimit sets the limit on itself and then becomes the program named after its own option, so
    // the exit code read below is that of pellucor-batch.
    process.start("prlimit", arguments);
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(
        err.contains("bomb.png: needs 6.0 GB, more than the memory budget of 1.0 GB; see --memory-limit"))
        << err.toStdString();
    EXPECT_EQ(outputs().size(), 1) << "the other photo is written";
}

TEST(BatchArguments, MemoryLimits) {
    // The units are powers of two: 1.5g is 1.5 * 2^30 = 3 * 2^29 bytes. Case does not matter, GB
    // means the same as G, and a bare number is taken as bytes. 10M is well formed yet refused,
    // while 100000000 is accepted, so there is a lower bound between the two.
    const struct {
        const char* text;
        qint64 bytes; // 0: refused
    } cases[] = {{"4G", 4ll << 30},
                 {"800M", 800ll << 20},
                 {"1.5g", 3ll << 29},
                 {"2GB", 2ll << 30},
                 {"100000000", 100000000},
                 {"10M", 0},
                 {"lots", 0},
                 {"-4G", 0}};
    for (const auto& c : cases) {
        // Only the parser is called here, in the test's own process, so neither the template nor
        // the folder has to exist.
        const QStringList args{"--template", "t.tem", "--memory-limit", c.text, "photos"};
        if (c.bytes == 0) {
            EXPECT_THROW(parseBatchArguments(args), UsageError) << c.text;
        } else {
            EXPECT_EQ(parseBatchArguments(args).memoryLimit, c.bytes) << c.text;
        }
    }
}

TEST_F(PellucorBatch, AFullDiskAndAFolderThatCannotBeMadeSayWhy) {
    makePhotos(2, 640, 480);
    const QString tem = makeTemplate();
    dir.write("blocker", "a file where a folder should be");
    // A file stands where a parent folder is needed, so creating the output folder fails with the
    // system's "Not a directory".
    const Result blocked = run({"--template", tem, "--output", dir.filePath("blocker/out"), photos});
    EXPECT_EQ(blocked.exitCode, 1);
    EXPECT_TRUE(blocked.err.contains("cannot be created: Not a directory")) << blocked.err.toStdString();

    // A tiny file system of its own, in a mount namespace of its own: the host never sees it. What
    // the run leaves there is copied out to `seen`.
    const QString seen = dir.filePath("seen");
    // Runs the program with output as a new file system of the given size, and returns the exit
    // code and standard error. Both folders are made afresh each time, because the mount needs an
    // existing folder and seen must hold the files of this run alone.
    auto runOnTinyDisk = [&](const QString& size, const QStringList& more) {
        QDir(output).removeRecursively();
        QDir(seen).removeRecursively();
        QDir().mkpath(output);
        QDir().mkpath(seen);
        QProcess process;
        process.setProcessEnvironment(environment());
        // With sh -c the first argument after the script becomes $0, here the output folder, and
        // the rest become "$@", here the program and its arguments. The exit code is saved in rc
        // before cp runs, since cp would replace it. The copying has to happen inside the script
        // because the mount goes away with its namespace.
        const QString script = "mount -t tmpfs -o size=" + size +
                               " tmpfs \"$0\" && { \"$@\"; rc=$?; cp -a \"$0\"/. \"" + seen +
                               "\"; exit $rc; }";
        process.start("unshare", QStringList{"-m", "sh", "-c", script, output, PELLUCOR_BATCH_EXE,
                                             "--template", tem, "--output", output, "--jobs", "1"} +
                                     more + QStringList{photos});
        EXPECT_TRUE(process.waitForStarted());
        EXPECT_TRUE(process.waitForFinished(120000));
        return std::make_pair(process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError()));
    };
    const auto [full, err] = runOnTinyDisk("16k", {});
    // Making a mount namespace needs rights that not every machine grants. The tools put their own
    // name before their messages, and that tells such a refusal from a failure of the program.
    if (err.contains("unshare:") || err.contains("mount:"))
        GTEST_SKIP() << "no mount namespace here: " << err.toStdString();
    EXPECT_EQ(full, 1) << err.toStdString();
    EXPECT_TRUE(err.contains("No space left on device")) << err.toStdString();
    EXPECT_FALSE(err.contains("Unknown error")) << err.toStdString();

    // BMP rows and TIFF strips go to the file as they are made: room for one file of 900 KB but
    // not two, so the second fills the disk part way through. It fails with the reason, leaving the
    // first whole and no piece of itself behind.
    for (const char* format : {"bmp", "tif"}) {
        SCOPED_TRACE(format);
        const auto [midway, why] = runOnTinyDisk("1400k", {"--format", format});
        EXPECT_EQ(midway, 1) << why.toStdString();
        EXPECT_TRUE(why.contains("cannot write the file (No space left on device)")) << why.toStdString();
        // Hidden and system entries are listed too, so a temporary file left by the failed photo
        // would raise the count above one.
        const QStringList left = QDir(seen).entryList(QDir::Files | QDir::Hidden | QDir::System);
        ASSERT_EQ(left.size(), 1) << left.join(", ").toStdString();
        // Three bytes per pixel make 640 * 3 * 480 = 921600 bytes. The disk holds 1400 * 1024 =
        // 1433600, so after the first file about 512000 bytes are left, a little more than half of
        // what the second needs.
        EXPECT_GE(QFileInfo(seen + "/" + left[0]).size(), 640 * 3 * 480);
        EXPECT_EQ(decode(seen + "/" + left[0]).image.size(), QSize(640, 480));
    }
}

TEST_F(PellucorBatch, ThreeSharesWriteTogetherExactlyWhatOneRunWrites) {
    // Seven photos cannot be split evenly into three, so the shares differ in size.
    makePhotos(7);
    const QString tem = makeTemplate(); // a rename rule: names are counted over the whole list
    const Result whole = run({"--template", tem, "--output", output, "--jobs", "1", photos});
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    std::map<QString, QByteArray> expected;
    for (const QString& file : outputs())
        expected[file] = digest(file);
    ASSERT_EQ(expected.size(), 7u);

    // The run above is the reference; its files must go, or the shares would find the names taken
    // and skip them.
    QDir(output).removeRecursively();
    int written = 0;
    for (const char* share : {"1/3", "2/3", "3/3"}) {
        const Result r = run({"--template", tem, "--output", output, "--shard", share, photos});
        EXPECT_EQ(r.exitCode, 0) << share << r.err.toStdString();
        written += r.out.section(' ', 0, 0).toInt();
    }
    EXPECT_EQ(written, 7) << "each photo written by exactly one share";
    std::map<QString, QByteArray> together;
    for (const QString& file : outputs())
        together[file] = digest(file);
    // Names and contents must both match. A share that counted only its own photos would begin its
    // numbers anew and give names that other shares use as well.
    EXPECT_EQ(together, expected);

    // Rejected are a share number below 1 or above the count, a missing slash, text that is not a
    // number, and a count of zero.
    for (const char* bad : {"0/3", "4/3", "3", "a/b", "1/0"})
        EXPECT_THROW(parseBatchArguments({"--template", "t.tem", "--shard", bad, "p"}), UsageError) << bad;
}

TEST_F(PellucorBatch, GifsBrowsersShowAreWrittenWithAWarningForWhatWasBroken) {
    using pellucor::test::RawGif;
    // A frame reaching past the screen, with transparency.
    QImage picture = filled(30, 20, 0xFF0000FFu);
    for (int y = 0; y < 20; ++y)
        picture.setPixel(0, y, 0);
    // The screen is 24 × 16, and the 30 × 20 picture placed at (4, 4) reaches to (34, 24), so it
    // passes the right and the bottom edge.
    RawGif past(24, 16);
    past.control(0, 0, 1);
    past.frame({4, 4}, picture);
    dir.write("photos/past.gif", past.finish());
    // Two frames and junk where the trailer belongs.
    RawGif cut(24, 16);
    cut.control(10, 1);
    cut.frame({0, 0}, filled(24, 16, 0xFFFF0000u));
    cut.control(10, 1);
    cut.frame({0, 0}, filled(24, 16, 0xFF00FF00u));
    cut.append("junk");
    dir.write("photos/cut.gif", cut.bytes());

    // A JPEG takes the first frame only, which is whole: the break after it costs nothing there.
    for (const auto& [format, warned] : {std::pair{"jpg", false}, std::pair{"gif", true}}) {
        SCOPED_TRACE(format);
        // Each pass begins with an empty folder. The gif pass has to be the last one, because the
        // frame count after the loop reads the cut.gif it leaves.
        QDir(output).removeRecursively();
        const Result r = run({"--template", plainTemplate(), "--output", output, "--format", format, photos});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith("2 written, 0 skipped, 0 failed.")) << r.out.toStdString();
        EXPECT_EQ(outputs(), QStringList({QString("cut.") + format, QString("past.") + format}));
        // The two conditions together must equal the expectation: the jpg pass may not warn about
        // cut.gif, and the gif pass must.
        EXPECT_EQ(r.err.contains("warning: ") && r.err.contains("cut.gif"), warned) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("past.gif")) << "nothing of it is broken";
    }
    // Both frames of the file without a trailer are in the animation written.
    EXPECT_EQ(decodeGifFrames(QDir(output).filePath("cut.gif")).frames.size(), 2u);
}

TEST_F(PellucorBatch, SharesOverAFolderThatIsAlsoTheOutputWriteWhatOneRunWritesOrRefuse) {
    makePhotos(6);
    const QString tem = makeTemplate(); // renamed outputs land beside the photos as new files
    const Result whole =
        run({"--template", tem, "--output", output, "--jobs", "1", "--overwrite", "all", photos});
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    std::map<QString, QByteArray> expected;
    for (const QString& file : outputs())
        expected[file] = digest(file);
    ASSERT_EQ(expected.size(), 6u);

    // Remembers the photos by name before outputs are written among them, so the two can be told
    // apart later.
    const QStringList before = QDir(photos).entryList(QDir::Files, QDir::Name);
    // From here on outputs() and digest() work on the photo folder itself. The second and third
    // share find the earlier shares' outputs among their inputs and must not take them as photos.
    output = photos;
    int written = 0;
    for (const char* share : {"1/3", "2/3", "3/3"}) {
        const Result r = run({"--template", tem, "--output", output, "--shard", share, photos});
        EXPECT_EQ(r.exitCode, 0) << share << r.err.toStdString();
        written += r.out.section(' ', 0, 0).toInt();
    }
    EXPECT_EQ(written, 6) << "no output of an earlier share is taken as a photo";
    std::map<QString, QByteArray> together;
    // Leaves out the photos that were there before, so only what the shares wrote is compared with
    // the single run.
    for (const QString& file : outputs())
        if (!before.contains(file)) together[file] = digest(file);
    EXPECT_EQ(together, expected);
    EXPECT_TRUE(QFileInfo::exists(photos + "/.pellucor.shard-plan"));

    // A share that sees another list (a photo came after the first share started) refuses.
    writePicture(dir, "photos/p99.jpg", photo(320, 240, 9), false);
    const Result late = run({"--template", tem, "--output", output, "--shard", "2/3", photos});
    EXPECT_EQ(late.exitCode, 2);
    // The counts show what each side sees: six photos in the plan and seven now with p99.jpg. The
    // six outputs already lying in the folder are not counted, or the first number would be 13.
    EXPECT_TRUE(
        late.err.contains("--shard: this share sees other photos than the share that wrote the plan " +
                          photos + "/.pellucor.shard-plan (7 photos here, 6 there"))
        << late.err.toStdString();
    EXPECT_TRUE(late.out.isEmpty()) << "nothing was done";

    // A plan file of one's own choice, shared by the shares wherever they write.
    const QString planFile = dir.filePath("plan.txt");
    // A new output folder and a plan file of its own make these two shares independent of the plan
    // above, so the added photo no longer matters.
    output = dir.filePath("elsewhere");
    for (const char* share : {"1/2", "2/2"})
        EXPECT_EQ(
            run({"--template", tem, "--output", output, "--shard", share, "--shard-plan", planFile, photos})
                .exitCode,
            0)
            << share;
    EXPECT_TRUE(QFileInfo::exists(planFile));
    EXPECT_FALSE(QFileInfo::exists(output + "/.pellucor.shard-plan"));
    // A plan file makes sense only together with --shard, so naming one alone is a usage error.
    EXPECT_THROW(parseBatchArguments({"--template", "t.tem", "--shard-plan", "f", "p"}), UsageError);
}

TEST_F(PellucorBatch, FolderPhotosAreTakenInByteOrderOfTheirNames) {
    // Created out of order, each its own width; the rename counter follows the listing.
    const char* created[] = {"b.jpg", "C.jpg", "a.jpg", "_.jpg", "\xc3\xa9.jpg", "D.jpg"};
    for (int i = 0; i < 6; ++i)
        writePicture(dir, QString("photos/") + QString::fromUtf8(created[i]), photo(40 + 8 * i, 24, i),
                     false);
    ASSERT_EQ(run({"--template", makeTemplate(), "--output", output, "--jobs", "1", photos}).exitCode, 0);
    const QStringList files = outputs();
    ASSERT_EQ(files.size(), 6);
    // The outputs sorted by their counters, against the photos in byte order: C D _ a b é.
    QStringList byCounter = files;
    // Shorter names come first and only equal lengths are compared as text. That puts Out2 before
    // Out10, which plain text order would reverse.
    std::sort(byCounter.begin(), byCounter.end(), [](const QString& x, const QString& y) {
        return x.size() != y.size() ? x.size() < y.size() : x < y;
    });
    // The width tells which photo an output came from, as 40 + 8 * i gives b 40, C 48, a 56, _ 64,
    // é 72 and D 80. Byte order puts capitals before the underscore, then small letters, then é,
    // whose first byte is 0xC3. An order that ignores case would put a and b first.
    const int widths[] = {48, 80, 64, 56, 40, 72};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(decode(QDir(output).filePath(byCounter[i])).image.width(), widths[i])
            << byCounter[i].toStdString();
}

TEST_F(PellucorBatch, ATextTooLargeToDrawFailsThePhotoWithTheReason) {
    // Found by fuzzing: its text fractions ask for glyphs far past any that can be drawn on a photo
    // of more than 50 pixels (on a 1600-pixel photo the font engine grew to gigabytes and crashed).
    makePhotos(1);
    const QString tem =
        QStringLiteral(PELLUCOR_SOURCE_DIR) + "/fuzz/corpus/template/text_size_beyond_glyph_engine.tem";
    ASSERT_TRUE(QFileInfo::exists(tem));
    const Result r = run({"--template", tem, "--output", output, "--jobs", "1", photos});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    // Takes what follows this photo's own "failed: " text up to the end of the line, so the reason
    // is tied to the photo. If that text is missing the result is empty and the next check fails.
    const QString line = r.err.section("failed: " + photos + "/p00.jpg: ", 1).section('\n', 0, 0);
    EXPECT_TRUE(line.contains("the text is too large to draw: ")) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("0 written, 0 skipped, 1 failed.")) << r.out.toStdString();
    EXPECT_TRUE(outputs().isEmpty());
}

TEST_F(PellucorBatch, ATemplateBombIsRefusedFromItsHeadersInBoundedMemory) {
    makePhotos(1);
    // 10000 × 10000 pixels from about 400 KB of template.
    const QString bomb = pellucor::test::bombTemplate(dir, "bomb.tem", 10000, 10000);
    ASSERT_FALSE(bomb.isEmpty());
    // Under an address-space limit of 3 GB the default budget is half of it; the pictures would
    // need 1.9 GB. Neither the run nor --describe inflates them.
    auto limited = [&](const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start("prlimit", QStringList{"--as=3221225472", PELLUCOR_BATCH_EXE} + arguments);
        EXPECT_TRUE(process.waitForStarted());
        EXPECT_TRUE(process.waitForFinished(60000));
        return Result{process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
                      QString::fromLocal8Bit(process.readAllStandardError())};
    };
    const Result r = limited({"--template", bomb, "--output", output, photos});
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(bomb +
                               ": Failed to load template! Its pictures need 1.9 GB, more than the memory "
                               "budget of 1.5 GB; see --memory-limit."))
        << r.err.toStdString();
    EXPECT_TRUE(outputs().isEmpty());

    // Describing the template must still work: it counts the image watermark without needing the
    // pixels, so the budget that stops a real run does not stop this one.
    const Result described = limited({"--describe", bomb});
    EXPECT_EQ(described.exitCode, 0) << described.err.toStdString();
    EXPECT_TRUE(described.out.contains("Image watermark 1")) << described.out.toStdString();
}

TEST_F(PellucorBatch, KeepJpegCompressionSaysOncePerRunWhyPhotosWereEncodedAgain) {
    makePhotos(3);
    // The plain design keeps each photo's own tables; the one with an effect and a resize cannot.
    auto tables = [](const QString& path) { // the DQT segments before the first scan
        QFile f(path);
        const QByteArray jpeg = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        QByteArray out;
        // Starts after the two bytes of the start marker and goes from segment to segment. The
        // length is stored in two big-endian bytes and counts itself but not the marker, so the
        // next segment lies length + 2 further on: a table segment of length 67 takes 69 bytes.
        // The walk ends at the scan (0xDA), where compressed data without such lengths begins.
        for (qsizetype at = 2;
             at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF && uchar(jpeg[at + 1]) != 0xDA;) {
            const int length = uchar(jpeg[at + 2]) << 8 | uchar(jpeg[at + 3]);
            if (uchar(jpeg[at + 1]) == 0xDB) out += jpeg.mid(at, length + 2);
            at += length + 2;
        }
        return out;
    };
    const QByteArray sourceTables = tables(dir.filePath("photos/p00.jpg"));
    // A file that could not be read would also give an empty result, and comparing empty with
    // empty below would prove nothing.
    ASSERT_FALSE(sourceTables.isEmpty());
    // Each of the two runs gets a subfolder of its own, so the second does not meet the files of
    // the first. The folder above them does not exist yet and has to be made by the program too.
    const Result kept = run({"--template", makeTemplate("k.tem"), "--output", output + "/kept",
                             "--keep-jpeg-compression", "--jobs", "2", photos});
    EXPECT_EQ(kept.exitCode, 0) << kept.err.toStdString();
    EXPECT_FALSE(kept.err.contains("--keep-jpeg-compression")) << kept.err.toStdString();
    const QStringList written = QDir(output + "/kept").entryList(QDir::Files);
    ASSERT_EQ(written.size(), 3);
    // The three photos were written in the same way, so the tables of p00.jpg stand for all of
    // them.
    for (const QString& name : written)
        EXPECT_EQ(tables(output + "/kept/" + name), sourceTables) << name.toStdString();
    const Result changed = run({"--template", makeTemplate("e.tem", true), "--output", output + "/changed",
                                "--keep-jpeg-compression", "--jobs", "2", photos});
    EXPECT_EQ(changed.exitCode, 0) << changed.err.toStdString();
    // Three photos are encoded again by two workers, but the option may be named just once: the
    // reason is gathered for the run and not repeated for each photo.
    EXPECT_EQ(changed.err.count("--keep-jpeg-compression"), 1) << changed.err.toStdString();
    EXPECT_TRUE(changed.err.contains(
        "--keep-jpeg-compression: 3 photos re-encoded: the design applies a photo effect to them"))
        << changed.err.toStdString();
}
