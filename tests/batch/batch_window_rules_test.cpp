/*
 * Checks the decisions behind the batch window without opening one: start values read from the
 * settings, which controls are enabled, when a press stops a run, what the open-folder button
 * shows, and how the first photo is previewed. The rules take their paths, flags and times as
 * arguments, so each test feeds plain values and temporary folders and compares the results.
 */
#include "batch/BatchWindowRules.h"
#include "batch/FileManager.h"
#include "platform/ImageCodec.h"
#include "platform/IniFile.h"
#include "support/Pictures.h"
#include "support/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::TempDir;

TEST(BatchWindowRules, StartValuesAndTheBrowseFolderFollowTheSettings) {
    TempDir dir;
    const QString ini = dir.filePath("Setup.ini");
    const QString data = dir.filePath("data/");
    const QString program = dir.filePath("program/");
    BatchWindowStart start = readBatchWindowStart(ini, data);
    EXPECT_EQ(start.outputFolder, data + "OutputPic/");
    EXPECT_EQ(start.formatIndex, 1);
    // The picker starts in the program folder until the default output folder exists.
    EXPECT_EQ(browseStartFolder(ini, data, program), program);
    // Only the folder's existence changes here; no setting has been written yet, so the default
    // folder now wins over the program folder.
    QDir().mkpath(data + "OutputPic");
    EXPECT_EQ(browseStartFolder(ini, data, program), data + "OutputPic/");
    IniFile(ini).writeString("Setup", "OutputDir", "/photos/out");
    IniFile(ini).writeString("Setup", "OutputFormat", "7");
    start = readBatchWindowStart(ini, data);
    EXPECT_EQ(start.outputFolder, "/photos/out");
    EXPECT_EQ(start.formatIndex, 7);
    // The stored folder is returned although the test never creates it, unlike the default folder
    // above.
    EXPECT_EQ(browseStartFolder(ini, data, program), "/photos/out");
    // 7 was accepted above, but 12 is not a usable format index, so the start value falls back to
    // 1 instead of passing the stored number on.
    IniFile(ini).writeString("Setup", "OutputFormat", "12");
    EXPECT_EQ(readBatchWindowStart(ini, data).formatIndex, 1);
}

TEST(BatchWindowRules, ARunDisablesTheOutputChoicesButNotTheLiveOnes) {
    const BatchControls idle = batchControls(false, false);
    EXPECT_TRUE(idle.formatList && idle.folderBox && idle.browse && idle.openFolder && idle.newDpiCheck &&
                idle.optionGroups);
    EXPECT_FALSE(idle.dpiBox);
    const BatchControls running = batchControls(true, true);
    EXPECT_FALSE(running.formatList || running.folderBox || running.browse || running.openFolder ||
                 running.newDpiCheck || running.optionGroups);
    EXPECT_TRUE(running.dpiBox); // the DPI box stays as "New DPI" says
    // Of the three combinations tried, the dialog opens only for false and true; either a first
    // argument of true or a second of false keeps it shut.
    EXPECT_TRUE(swatchOpensColourDialog(false, true));
    EXPECT_FALSE(swatchOpensColourDialog(true, true));
    EXPECT_FALSE(swatchOpensColourDialog(false, false));
}

TEST(BatchWindowRules, OnlyAPressPastTheDoubleClickIntervalStopsARun) {
    struct Case {
        qint64 since;
        int interval;
        bool stops;
    };
    // The limit itself counts as past: 399 of 400 ms does not stop the run, 400 does. A negative
    // time, as after a clock set back, stops it too, and with an interval of 0 a press after 10 ms
    // already stops.
    for (const Case& c : {Case{0, 400, false}, Case{399, 400, false}, Case{400, 400, true},
                          Case{5000, 400, true}, Case{-1, 400, true}, Case{10, 0, true}})
        EXPECT_EQ(runPressStops(c.since, c.interval), c.stops) << c.since << " ms of " << c.interval;
}

TEST(BatchWindowRules, OpenFolderShowsTheLastOutputOrTheFolder) {
    // Records the requests in place of opening desktop windows, so the test can tell showing a
    // file from opening a folder.
    struct Files : FileManager {
        QStringList items, folders;
        void showItem(const QString& p) override { items << p; }
        void openFolder(const QString& p) override { folders << p; }
        void showItemProperties(const QString&, std::function<void()>) override {}
    } files;
    TempDir dir;
    const QString last = dir.write("out/a.jpg", "x");
    openOutputFolder(files, last, dir.filePath("Setup.ini"), dir.filePath("data/"), dir.filePath("program/"));
    // The last output is gone, and neither a settings file nor a default output folder exists, so
    // the choice falls through to the program folder.
    openOutputFolder(files, dir.filePath("out/gone.jpg"), dir.filePath("Setup.ini"), dir.filePath("data/"),
                     dir.filePath("program/"));
    EXPECT_EQ(files.items, QStringList{last});
    EXPECT_EQ(files.folders, QStringList{dir.filePath("program/")});
}

TEST(BatchWindowRules, ThePreviewOfAGifIsItsFirstFrameAndFitsTheBox) {
    TempDir dir;
    // The picture is scaled by the smaller of 200/800 and 200/400, which is 0.25, so 800 x 400
    // becomes 200 x 100 and keeps its proportions.
    const QString png = test::writePicture(dir, "big.png", test::filled(800, 400, 0xFF204080u), false);
    const QImage shown = firstPhotoPreview(png, QSize(200, 200));
    EXPECT_EQ(shown.size(), QSize(200, 100));
    EXPECT_EQ(shown.pixel(100, 50), 0xFF204080u);
    EXPECT_TRUE(firstPhotoPreview(dir.write("broken.jpg", "nope"), QSize(200, 200)).isNull());

    GifAnimation animation;
    animation.canvas = QSize(40, 30);
    animation.loopCount = 0;
    // Red comes first and blue second, so a red pixel in the preview can only come from the first
    // frame.
    for (quint32 colour : {0xFFFF0000u, 0xFF0000FFu}) {
        GifFrame frame;
        frame.image = test::filled(40, 30, colour);
        frame.delayCs = 10;
        frame.hasControl = true;
        animation.frames.push_back(frame);
    }
    const QString gif = dir.filePath("moving.gif");
    encodeGifAnimation(animation, gif);
    EXPECT_EQ(firstPhotoPreview(gif, QSize(200, 200)).pixel(5, 5), 0xFFFF0000u);
}
