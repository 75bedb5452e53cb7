/*
 * Checks how a picture gets from a folder onto the photo: the mask blend, the grid of tiles, the
 * tile drawing and the press that adds a layer. The fixture writes its own pictures to a temporary
 * folder, opens a photo in the editor and loads the library, and each panel test then builds its
 * panel on that controller and library. A press goes through the controller to the editor's
 * design, so the tests read the result in the layer list, in the current layer and in the panel's
 * highlight.
 */
#include "editor/WatermarkPanel.h"

#include "editor/EditingController.h"
#include "editor/EditorEngine.h"
#include "layers/TImageLayer.h"
#include "shell/WatermarkLibrary.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace pellucor;

namespace {

// The controller is built on the editor, so the editor has to be declared before it. Members are
// destroyed in reverse order, which leaves the temporary folder until last.
struct WatermarkPanelFixture : ::testing::Test {
    test::TempDir dir;
    EditorEngine editor{nullptr};
    EditingController controller{editor};
    WatermarkLibrary library;

    void SetUp() override {
        QImage photo(400, 300, QImage::Format_ARGB32);
        photo.fill(qRgb(30, 60, 90));
        const QString path = dir.filePath("photo.png");
        ASSERT_TRUE(photo.save(path));
        ASSERT_TRUE(editor.showpic(path));
        // QImage::save creates no folders, so the folder has to exist before the first picture is
        // written.
        QDir().mkpath(dir.filePath("Example"));
        // A logo three times wider than high with a transparent half, and four small squares.
        QImage wide(120, 40, QImage::Format_ARGB32);
        // A new QImage holds uninitialised pixels, so the whole picture is filled before its right
        // half is cleared.
        wide.fill(qRgba(250, 10, 10, 255));
        for (int y = 0; y < 40; ++y)
            for (int x = 60; x < 120; ++x)
                wide.setPixel(x, y, qRgba(0, 0, 0, 0));
        ASSERT_TRUE(wide.save(dir.filePath("Example/a_wide.png")));
        for (int i = 0; i < 4; ++i) {
            QImage square(30, 30, QImage::Format_ARGB32);
            square.fill(qRgba(20, 200, 20, 255));
            ASSERT_TRUE(square.save(dir.filePath(QStringLiteral("Example/b_square%1.png").arg(i))));
        }
        library.DrawWatermark(dir.filePath("Example/"));
        // Later expectations rest on five entries: they fill two rows of three columns and leave
        // index 5 as the first empty place.
        ASSERT_EQ(library.entries().size(), 5u);
    }
    // Matches the end of the path, so the tests depend neither on the folder nor on the order of
    // the entries. Gives -1 when nothing matches.
    int indexOf(const QString& name) const {
        for (size_t i = 0; i < library.entries().size(); ++i)
            if (library.entries()[i].path.endsWith(name)) return int(i);
        return -1;
    }
};

} // namespace

TEST(WatermarkBlend, WeighsThePictureByTheMaskAtTheStrength) {
    QImage target(2, 1, QImage::Format_RGB888);
    target.fill(QColor(100, 100, 100));
    QImage picture(2, 1, QImage::Format_RGB888);
    picture.fill(QColor(200, 0, 250));
    QImage mask(2, 1, QImage::Format_RGB888);
    mask.setPixelColor(0, 0, QColor(0, 0, 0));       // black: the target stays
    mask.setPixelColor(1, 0, QColor(153, 153, 153)); // w = 153 / 255 = 0.6 at full strength
    WatermarkPanel::blendThroughMask(target, picture, mask, {0, 0}, 100);
    EXPECT_EQ(target.pixelColor(0, 0), QColor(100, 100, 100));
    // round(200 × 0.6) + round(100 × 0.4) = 160; round(0) + 40 = 40; round(250 × 0.6) + 40 = 190.
    EXPECT_EQ(target.pixelColor(1, 0), QColor(160, 40, 190));
    // At 50 % the mask mean must pass 127.5 before anything shows: (153 − 127.5) / 255 = 0.1.
    target.fill(QColor(100, 100, 100));
    WatermarkPanel::blendThroughMask(target, picture, mask, {0, 0}, 50);
    // The picture adds a tenth of (200, 0, 250), which is (20, 0, 25), and the target keeps nine
    // tenths of 100.
    EXPECT_EQ(target.pixelColor(1, 0), QColor(20 + 90, 0 + 90, 25 + 90));
}

TEST_F(WatermarkPanelFixture, GridGeometryAndTheListHeight) {
    WatermarkPanel panel(controller, library);
    EXPECT_EQ(LibraryGrid::tilePosition(0), QPoint(5, 5));
    // Index 4 is row 1, column 1 in three columns, and the step is 71, so both coordinates are 5 +
    // 71 = 76.
    EXPECT_EQ(LibraryGrid::tilePosition(4), QPoint(76, 76));
    // The rows need 147, which wins over the 10 asked for; 500 is already more and stays.
    EXPECT_EQ(panel.listHeight(10), 2 * 71 + 5); // five entries: two rows
    EXPECT_EQ(panel.listHeight(500), 500);
}

TEST_F(WatermarkPanelFixture, AWideLogoIsCentredAndItsTransparentPartShowsTheTile) {
    WatermarkPanel panel(controller, library);
    QImage plain(66, 66, QImage::Format_RGB888);
    plain.fill(QColor(240, 240, 240));
    // The same plain picture goes in for both arguments, so the expected background is 240
    // whichever of them is drawn.
    const QImage tile = panel.tile(indexOf("a_wide.png"), plain, plain);
    // 62 × 21 thumbnail at ((66 − 62) / 2, (66 − 21) / 2) = (2, 22): red on its left half, the tile
    // through its transparent right half, the tile above it.
    EXPECT_EQ(tile.pixelColor(10, 32), QColor(250, 10, 10));
    EXPECT_EQ(tile.pixelColor(55, 32), QColor(240, 240, 240));
    EXPECT_EQ(tile.pixelColor(10, 10), QColor(240, 240, 240));
}

TEST_F(WatermarkPanelFixture, EveryPressAddsALayerAndAPressPastTheEntriesOnlyHighlightsNothing) {
    WatermarkPanel panel(controller, library);
    const QPoint square = LibraryGrid::tilePosition(indexOf("b_square0.png")) + QPoint(10, 10);
    for (int k = 1; k <= 3; ++k) {
        TImageLayer* layer = panel.press(Qt::LeftButton, square.x(), square.y());
        ASSERT_TRUE(layer);
        // There is no release between the presses, and each still adds exactly one layer.
        EXPECT_EQ(editor.design().layers.size(), size_t(k));
        EXPECT_EQ(controller.currentLayer(), static_cast<TLayer*>(layer));
        EXPECT_TRUE(layer->is_Select);
        EXPECT_GT(layer->auto_w, 0); // fractions computed
    }
    EXPECT_TRUE(panel.buttonDown());
    panel.release();
    EXPECT_FALSE(panel.buttonDown());
    EXPECT_EQ(panel.highlighted(), indexOf("b_square0.png"));
    // Row 1, column 2 is index 5: no entry.
    EXPECT_EQ(panel.press(Qt::LeftButton, 2 * 71 + 10, 71 + 10), nullptr);
    // x 152 and y 81 fall in column 2 and row 1, so the index is 1 · 3 + 2 = 5. The press clears
    // the highlight that outlasted the release and adds no layer.
    EXPECT_EQ(panel.highlighted(), -1);
    EXPECT_EQ(editor.design().layers.size(), 3u);
    // Right of the third column: ignored.
    EXPECT_EQ(panel.press(Qt::LeftButton, 3 * 71 + 2, 10), nullptr);
    // One undo takes the last layer away.
    controller.undoStep();
    EXPECT_EQ(editor.design().layers.size(), 2u);
}
