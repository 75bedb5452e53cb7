// Outputs are put in place without ever writing through a link, and only scratch files whose
// writers are gone are cleaned up: a shared output folder with an attacker or a second machine in
// it loses nothing outside it and nothing of another live run.

#include "batch/BatchRun.h"
#include "batch/ParallelBatch.h"
#include "editor/EditorEngine.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "shell/PhotoList.h"
#include "support/Pictures.h"
#include "support/RecordingBatchObserver.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace pellucor;
using pellucor::test::TempDir;
using Answer = Prompts::Answer;

namespace {

QStringList hiddenEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void makeOld(const QString& path) {
    struct utimbuf times {};
    times.actime = times.modtime = time(nullptr) - 3600;
    ASSERT_EQ(utime(QFile::encodeName(path).constData(), &times), 0);
}

} // namespace

TEST(AtomicFile, NeverWritesThroughALinkAndLeavesNothingBehind) {
    TempDir dir;
    QDir().mkpath(dir.filePath("out"));
    dir.write("outside.txt", "precious");
    ASSERT_TRUE(QFile::link(dir.filePath("outside.txt"), dir.filePath("out/a.txt")));
    {
        AtomicFile file(dir.filePath("out/a.txt"));
        // The scratch file is hidden, not a link, and nobody else's name.
        const QStringList during = hiddenEntries(dir.filePath("out"));
        ASSERT_EQ(during.size(), 2);
        EXPECT_TRUE(during[0].startsWith(".pellucor-") && during[0].endsWith(".part"))
            << during[0].toStdString();
        file.put(QByteArray("new bytes"));
        file.commit();
    }
    EXPECT_EQ(test::readAll(dir.filePath("outside.txt")), "precious");
    EXPECT_FALSE(QFileInfo(dir.filePath("out/a.txt")).isSymLink());
    EXPECT_EQ(test::readAll(dir.filePath("out/a.txt")), "new bytes");
    EXPECT_EQ(hiddenEntries(dir.filePath("out")), QStringList{"a.txt"});

    // Not committed: the target stays, the scratch file goes.
    {
        AtomicFile dropped(dir.filePath("out/a.txt"));
        dropped.put(QByteArray("half"));
    }
    EXPECT_EQ(test::readAll(dir.filePath("out/a.txt")), "new bytes");
    EXPECT_EQ(hiddenEntries(dir.filePath("out")), QStringList{"a.txt"});

    // Put in place only while the name is free: a link planted there stays and so does its target.
    ASSERT_TRUE(QFile::link(dir.filePath("outside.txt"), dir.filePath("out/b.txt")));
    AtomicFile careful(dir.filePath("out/b.txt"));
    careful.put(QByteArray("careful"));
    EXPECT_FALSE(careful.commitIfAbsent());
    EXPECT_TRUE(QFileInfo(dir.filePath("out/b.txt")).isSymLink());
    QFile::remove(dir.filePath("out/b.txt"));
    EXPECT_TRUE(careful.commitIfAbsent());
    EXPECT_EQ(test::readAll(dir.filePath("out/b.txt")), "careful");
    EXPECT_EQ(test::readAll(dir.filePath("outside.txt")), "precious");
}

TEST(AtomicFile, CleanUpTakesOnlyAbandonedScratchFilesOfItsOwnNaming) {
    TempDir dir;
    QDir().mkpath(dir.filePath("out"));
    const QString folder = dir.filePath("out");
    // A live writer of another run (its lock held), one just created, one whose writer died.
    AtomicFile live(folder + "/live.jpg");
    live.put(QByteArray("being written"));
    const QString liveScratch = hiddenEntries(folder).value(0);
    makeOld(folder + "/" + liveScratch);
    const QString dead = ".pellucor-abcdefghij012345.part";
    const QString young = ".pellucor-zzzzzzzzzzzzzzzz.part";
    dir.write("out/" + dead, "left by a crash");
    makeOld(folder + "/" + dead);
    dir.write("out/" + young, "its writer is about to lock it");
    // Names this program does not make: a person's file and the earlier form with a process id.
    const QStringList others = {".pellucor-999999-1.txt", ".pellucor-1-3.png",
                                "pellucor-abcdefghij012345.part", ".pellucor-ABCDEFGHIJ012345.part"};
    for (const QString& name : others) {
        dir.write("out/" + name, "mine");
        makeOld(folder + "/" + name);
    }

    EXPECT_EQ(AtomicFile::removeAbandoned(folder), 1);
    const QStringList left = hiddenEntries(folder);
    EXPECT_FALSE(left.contains(dead));
    EXPECT_TRUE(left.contains(liveScratch)) << "another run's live file is kept";
    EXPECT_TRUE(left.contains(young));
    for (const QString& name : others)
        EXPECT_TRUE(left.contains(name)) << name.toStdString();
    live.commit();
    EXPECT_EQ(test::readAll(folder + "/live.jpg"), "being written");
}

TEST(OutputCommit, LinksPlantedDuringARunNeverReachOutsideTheFolder) {
    TempDir dir;
    QDir().mkpath(dir.filePath("in"));
    QDir().mkpath(dir.filePath("out"));
    PhotoList photos;
    photos.makeThumbnails = false;
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(photos.admit(test::writePicture(dir, QString("in/p%1.png").arg(i),
                                                    test::filled(40 + i, 30, 0xFF204080u), false)));
    dir.write("victim.txt", "precious");
    const QString victim = dir.filePath("victim.txt");
    const QString out = dir.filePath("out") + "/";

    // An attacker keeps planting links at every output name and at scratch-like names.
    std::atomic<bool> done{false};
    std::thread attacker([&] {
        const QByteArray target = QFile::encodeName(victim);
        for (int round = 0; !done.load() && round < 200000; ++round) {
            const QByteArray name = QFile::encodeName(out + QString("p%1.png").arg(round % 12));
            ::unlink(name.constData());
            ::symlink(target.constData(), name.constData());
            const QByteArray scratch = QFile::encodeName(out + QString(".pellucor-%1.part").arg(round % 7));
            ::symlink(target.constData(), scratch.constData());
        }
    });
    test::ScriptedPrompts prompts;
    prompts.overwriteAnswers = {Answer::YesToAll};
    test::RecordingBatchObserver observer;
    ParallelBatch batch(photos, prompts, observer);
    ParallelBatchJob job;
    job.inputs.outputFolder = out;
    job.inputs.formatIndex = 7;
    job.workers = 2;
    job.loadDesign = [](EditorEngine&) { return true; };
    const BatchTally tally = batch.run(job);
    done.store(true);
    attacker.join();

    EXPECT_EQ(test::readAll(victim), "precious");
    EXPECT_EQ(QFileInfo(victim).size(), 8);
    EXPECT_EQ(tally.written + tally.failed + tally.skipped, 12);
}
