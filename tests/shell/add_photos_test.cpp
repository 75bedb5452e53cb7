/*
 * Checks how photos are picked and dropped into the program and how wheel deltas become notches.
 * The folder cases build a temporary tree step by step, so the same call gives a different answer
 * once a folder appears. The wheel cases feed a fresh counter a series of deltas and compare the
 * result of each step, since the rest kept from one step decides the next.
 */
#include "shell/AddPhotos.h"
#include "shell/WheelNotches.h"
#include "support/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::TempDir;

TEST(AddPhotos, FiltersKeepTheirTextsWithBlankSeparatedPatterns) {
    const QStringList f = addphotos::imageFilters();
    ASSERT_EQ(f.size(), 15);
    EXPECT_EQ(f[0],
              "All Bitmap (*.bmp *.jpg *.jpeg *.jp2 *.gif *.tga *.png *.tif *.tiff *.psd *.pcx *.ico *.cur "
              "*.pxm *.wbmp *.crw *.raw)");
    EXPECT_EQ(f[1], "TIFF Bitmap (*.tif *.tiff)");
    EXPECT_EQ(f[14], "Portable Pixmap, GrayMap, BitMap (*.pxm)");
}

TEST(AddPhotos, StartFolderFallsBackToMyPhotoThenTheDataFolder) {
    TempDir tmp;
    const QString data = tmp.path() + "/data/";
    QDir().mkpath(data);
    // Neither the remembered folder nor MyPhoto exists yet, so the data folder comes back
    // unchanged, with its slash.
    EXPECT_EQ(addphotos::imagesStartFolder(tmp.path() + "/gone/", data), data);
    QDir().mkpath(data + "MyPhoto");
    EXPECT_EQ(addphotos::imagesStartFolder(tmp.path() + "/gone/", data), data + "MyPhoto");
    // An empty remembered folder counts as a missing one.
    EXPECT_EQ(addphotos::imagesStartFolder("", data), data + "MyPhoto");
    EXPECT_EQ(addphotos::imagesStartFolder(tmp.path() + "/", data), tmp.path() + "/");
}

TEST(AddPhotos, FolderOfTheFirstPickEndsWithASlash) {
    EXPECT_EQ(addphotos::folderOfFirst({"/a/b/c.jpg", "/x/y.jpg"}), "/a/b/");
    EXPECT_EQ(addphotos::folderOfFirst({}), "");
}

TEST(AddPhotos, DropKeepsExistingLocalPathsInOrderFoldersIncluded) {
    TempDir tmp;
    tmp.write("b.jpg", "");
    tmp.write("a.png", "");
    QDir().mkpath(tmp.path() + "/folder");
    // The web address and the missing file drop out; the order stays that of the drop, not
    // alphabetical.
    const QStringList c = addphotos::dropCandidates(
        {QUrl::fromLocalFile(tmp.path() + "/b.jpg"), QUrl("https://example.org/x.jpg"),
         QUrl::fromLocalFile(tmp.path() + "/gone.jpg"), QUrl::fromLocalFile(tmp.path() + "/folder"),
         QUrl::fromLocalFile(tmp.path() + "/a.png")});
    EXPECT_EQ(c, QStringList({tmp.path() + "/b.jpg", tmp.path() + "/folder", tmp.path() + "/a.png"}));
}

TEST(WheelNotches, WholeNotchesFromAnyStepSize) {
    struct Case {
        std::vector<int> deltas;
        std::vector<int> notches;
    };
    // With 100, 30, 100, 30 the second step reaches 130, gives a notch and leaves 10; the third
    // makes 110 and the fourth 140, the next notch. With 60, -60, -60 the first 60 is dropped at
    // the turn, so -120 is reached at the third step.
    const Case cases[] = {
        {{120}, {1}},
        {{-120}, {-1}},
        {{240}, {2}},
        {{40, 40, 40}, {0, 0, 1}},          // a touchpad: three small steps make one notch
        {{100, 30, 100, 30}, {0, 1, 0, 1}}, // the rest carries over
        {{60, -60, -60}, {0, 0, -1}},       // turning back drops the other direction's rest
        {{15}, {0}},
    };
    for (const Case& c : cases) {
        WheelNotches w;
        for (std::size_t i = 0; i < c.deltas.size(); ++i)
            EXPECT_EQ(w.add(c.deltas[i]), c.notches[i]) << "step " << i;
    }
}
