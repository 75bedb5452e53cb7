/*
 * Drives FramePanel with presses, category switches and undo steps, and follows each choice from
 * the tile through the design's frame to the rendered photo. The fixture opens a photo in an
 * EditorEngine and writes a small frame library under Pattern. A panel has no category on show
 * until showing() is called, so the tests call it before they press tiles. The frame itself lives
 * in the editor's design, while the selected tile and the category caches are asked of the panel,
 * and the tests check that the two sides agree.
 */
#include "editor/FramePanel.h"

#include "editor/EditingController.h"
#include "editor/EditorEngine.h"
#include "editor/TemplateFile.h"
#include "editor/TemplateLoad.h"
#include "layers/TFrameLayer.h"
#include "layers/TImageLayer.h"
#include "support/Pictures.h"
#include "support/TempDir.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>
#include <vector>

using namespace pellucor;
using pellucor::test::filled;

namespace {

// No border colour used here comes within opaqueNear's 3 levels of this one, so a single pixel
// tells whether frame or photo is on top.
constexpr quint32 kPhotoColour = 0xFF1E3C5Au;

// A frame picture: an opaque border of the given colour, 12 pixels wide, around a transparent
// middle.
QImage borderFrame(QRgb colour) {
    QImage frame = filled(120, 80, 0x00000000u);
    QPainter p(&frame);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(frame.rect(), QColor::fromRgb(colour));
    // Stretched 2.5 times onto the 300 × 200 photo, the border becomes 30 pixels wide: (3, 100)
    // falls on it and (150, 100) in the hole.
    p.fillRect(12, 12, 96, 56, Qt::transparent);
    return frame;
}

// Converts first, so it can read a rendered picture or a tile in whatever format it comes; the
// converted image lives until the return statement has read the pixel.
quint32 at(const QImage& image, int x, int y) {
    return reinterpret_cast<const quint32*>(image.convertToFormat(QImage::Format_ARGB32).constScanLine(y))[x];
}

// An opaque pixel within a few levels of colour (the compositor rounds its blend).
::testing::AssertionResult opaqueNear(quint32 pixel, QRgb colour) {
    // Alpha has no tolerance, the colours have 3 levels: a red of 200 is accepted from 197 to 203.
    const bool ok = qAlpha(pixel) == 255 && std::abs(qRed(pixel) - qRed(colour)) <= 3 &&
                    std::abs(qGreen(pixel) - qGreen(colour)) <= 3 &&
                    std::abs(qBlue(pixel) - qBlue(colour)) <= 3;
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << QString::number(pixel, 16).toStdString() << " is not near "
                                         << QString::number(colour, 16).toStdString();
}

// Members are destroyed in reverse order, so the controller goes before the editor it was built
// on. Panels are made inside the tests, after SetUp has written the library, and go before both.
struct FramePanelTest : ::testing::Test {
    test::TempDir dir;
    EditorEngine editor{nullptr};
    EditingController controller{editor};
    QImage plainTile = filled(66, 66, 0xFFF0F0F0u);
    QImage selectedTile = filled(66, 66, 0xFF40AADCu);

    // Lays frame name (a PNG border) and its 64 × 48 thumbnail into a category folder.
    void addFrame(const QString& category, const QString& name, QRgb colour) {
        const QString folder = dir.filePath("Pattern/" + category + "/");
        QDir().mkpath(folder);
        encode(borderFrame(colour), true, {}, folder + name + ".png");
        // The thumbnail's name leads to the picture: s_png_f2.jpg stands for f2.png in the same
        // folder.
        encode(filled(64, 48, colour), false, {}, folder + "s_png_" + name + ".jpg");
    }
    QString programFolder() const { return dir.path() + "/"; }

    void SetUp() override {
        const QString photo = dir.filePath("photo.png");
        encode(filled(300, 200, kPhotoColour), false, {}, photo);
        ASSERT_TRUE(editor.showpic(photo));
        // Greens 20 apart tell the frames from each other: f2 has 40 and f5 has 100. Seven tiles
        // fill two rows of three and leave one alone on the third.
        for (int i = 0; i < 7; ++i)
            addFrame("Basic", QStringLiteral("f%1").arg(i), qRgb(200, 20 * i, 20));
        addFrame("Cute", "heart", qRgb(20, 200, 20));
        // What the panel must pass over: an empty and a broken thumbnail, a folder named like
        // one, and files that are no thumbnails.
        dir.write("Pattern/Basic/s_png_empty.jpg", "");
        dir.write("Pattern/Basic/s_png_junk.jpg", "not a picture at all");
        QDir().mkpath(dir.filePath("Pattern/Basic/s_png_folder.jpg"));
        dir.write("Pattern/Basic/notes.txt", "frames");
        // This is a valid picture, so only its name can keep it out of the list.
        encode(filled(64, 48, 0xFF000000u), false, {}, dir.filePath("Pattern/Basic/preview.jpg"));
    }

    QImage rendered() { return editor.view().renderOutput(); }
    // A press in the middle of tile index.
    bool pressTile(FramePanel& panel, int index, Qt::MouseButton button = Qt::LeftButton) {
        // tilePosition gives the tile's corner; 30 pixels in from it is well within the 66-pixel
        // tile.
        const QPoint p = LibraryGrid::tilePosition(index) + QPoint(30, 30);
        return panel.press(button, p.x(), p.y());
    }
};

} // namespace

TEST(LibraryGridRule, CellsRowsAndThePaintedBand) {
    // cellAt: the strip right of the third column and points off the list are ignored (-1);
    // indexes past the last tile come back as they are.
    const std::vector<std::tuple<int, int, int>> cells = {
        {0, 0, 0},    {70, 70, 0},    {71, 0, 1},   {142, 0, 2},  {212, 0, 2},
        {213, 0, -1}, {225, 300, -1}, {80, 150, 7}, {-1, 10, -1}, {10, -1, -1}};
    // Cells are 71 pixels wide and high, three to a row: (80, 150) is column 1 of row 2, so 2 × 3
    // + 1 = 7. From x 213 on, which is 3 × 71, there is no cell.
    for (const auto& [x, y, index] : cells)
        EXPECT_EQ(LibraryGrid::cellAt(x, y), index) << x << "," << y;
    EXPECT_EQ(LibraryGrid::rows(6), 2);
    EXPECT_EQ(LibraryGrid::rows(7), 3);
    // Three rows take 3 × 71 = 213 pixels and 5 more give 218. A taller view wins, so 400 stays
    // 400 and an empty list fills its view.
    EXPECT_EQ(LibraryGrid::listHeight(7, 100), 218);
    EXPECT_EQ(LibraryGrid::listHeight(7, 400), 400);
    EXPECT_EQ(LibraryGrid::listHeight(0, 50), 50);
    // Visible band 0 .. 100 shows rows 0 and 1; two more rows are painted, within the count.
    EXPECT_EQ(LibraryGrid::paintedTiles(0, 100, 100), std::make_pair(0, 12));
    // The pair is the first tile and the one past the last: rows 0 to 3 would be tiles 0 to 11,
    // cut here to the 7 that exist.
    EXPECT_EQ(LibraryGrid::paintedTiles(0, 100, 7), std::make_pair(0, 7));
    // Scrolled to 150: row 2 is the first one touched.
    EXPECT_EQ(LibraryGrid::paintedTiles(150, 250, 100), std::make_pair(6, 18));
    // 500 falls in row 7, whose first tile would be 21; both ends are cut to 7, which makes an
    // empty range.
    EXPECT_EQ(LibraryGrid::paintedTiles(500, 600, 7), std::make_pair(7, 7));
    // Centring in a 66-pixel tile gives (66 − 48) / 2 = 9. A side of 65 leaves half a pixel,
    // rounded down to 0, and 90 is held at 0 instead of going negative.
    for (const auto& [side, offset] :
         std::vector<std::pair<int, int>>{{64, 1}, {48, 9}, {65, 0}, {66, 0}, {90, 0}})
        EXPECT_EQ(LibraryGrid::thumbnailOffset(side), offset) << side;
}

TEST_F(FramePanelTest, ACategoryIsReadOnceSkippingBadThumbnailsAndAnEmptyOneIsLookedAtAgain) {
    FramePanel panel(editor, controller.undo(), programFolder());
    struct : FramePanelObserver {
        std::vector<std::tuple<int, int, bool>> reports;
        void progress(int index, int maximum, bool visible) override {
            reports.emplace_back(index, maximum, visible);
        }
    } observer;
    // Declared after observer, so it is destroyed first and observer outlives its registration.
    const ObserverRegistration registration = panel.addObserver(observer);
    std::vector<std::tuple<int, int, bool>>& reports = observer.reports;
    for (int k = 0; k < FramePanel::kCategories; ++k)
        EXPECT_TRUE(panel.categoryEnabled(k)) << "no category was shown yet";

    panel.showing();
    EXPECT_EQ(panel.category(), 0);
    EXPECT_FALSE(panel.categoryEnabled(0));
    for (int k = 1; k < FramePanel::kCategories; ++k)
        EXPECT_TRUE(panel.categoryEnabled(k));
    const FrameCategoryCache& basic = panel.cache(0);
    // The empty and the broken file get neither a path nor a picture, so both lists stay in step
    // and index i means the same frame in each.
    ASSERT_EQ(basic.paths.size(), 7);
    ASSERT_EQ(basic.thumbnails.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(basic.paths[i].endsWith(QStringLiteral("/Pattern/Basic/s_png_f%1.jpg").arg(i)));
        EXPECT_EQ(basic.thumbnails[std::size_t(i)].format(), QImage::Format_RGB888);
        EXPECT_EQ(basic.thumbnails[std::size_t(i)].size(), QSize(64, 48));
    }
    // Nine thumbnails listed (the empty and the broken one among them), the bar's range put back.
    ASSERT_EQ(reports.size(), 11u);
    // Eleven reports for nine files: one at 0 before the reading, then 0 to 8 at positions 1 to 9,
    // then the closing one. Skipped files count towards the maximum too.
    EXPECT_EQ(reports.front(), std::make_tuple(0, 9, true));
    EXPECT_EQ(reports[9], std::make_tuple(8, 9, true));
    EXPECT_EQ(reports.back(), std::make_tuple(0, 100, false));
    EXPECT_EQ(panel.listHeight(100), 218);

    // Showing again or coming back to a built category reads nothing.
    reports.clear();
    panel.showing();
    ASSERT_TRUE(panel.switchCategory(1));
    EXPECT_EQ(panel.count(), 1);
    ASSERT_TRUE(panel.switchCategory(0));
    // One thumbnail gives an opening, a reading and a closing report, which makes 3; the return to
    // category 0 adds none.
    EXPECT_EQ(reports.size(), 3u) << "only Cute was read";

    // A missing folder is an empty category, and looked at again next time.
    ASSERT_TRUE(panel.switchCategory(4));
    EXPECT_EQ(panel.count(), 0);
    EXPECT_FALSE(pressTile(panel, 0)) << "a press on an empty category is ignored";
    // Torn is the folder of category 4. The panel still shows that category, so the test switches
    // away and back to have it read again.
    addFrame("Torn", "edge", qRgb(90, 90, 90));
    panel.switchCategory(0);
    panel.switchCategory(4);
    EXPECT_EQ(panel.count(), 1);
}

TEST_F(FramePanelTest, SwitchesArrivingWhileACategoryIsReadAreIgnored) {
    FramePanel panel(editor, controller.undo(), programFolder());
    // Calls back into the panel from inside its own reading. Only reports with visible set try a
    // switch, but busy() must hold during the closing report too.
    struct Switcher : FramePanelObserver {
        explicit Switcher(FramePanel& panel) : panel(panel) {}
        void progress(int, int, bool visible) override {
            if (visible) answers.push_back(panel.switchCategory(1));
            EXPECT_TRUE(panel.busy());
        }
        FramePanel& panel;
        std::vector<bool> answers;
    } observer(panel);
    const ObserverRegistration registration = panel.addObserver(observer);
    std::vector<bool>& answers = observer.answers;
    panel.showing();
    // Without an answer the loop below would check nothing.
    ASSERT_FALSE(answers.empty());
    for (bool a : answers)
        EXPECT_FALSE(a);
    EXPECT_EQ(panel.category(), 0);
    EXPECT_FALSE(panel.busy());
    // A refused switch is dropped, not queued: once the reading ends, category 0 is still on show
    // and nothing of category 1 has been read.
    EXPECT_TRUE(panel.cache(1).paths.isEmpty());
}

TEST_F(FramePanelTest, PressingTheSelectedTileAgainRemovesTheFrame) {
    FramePanel panel(editor, controller.undo(), programFolder());
    panel.showing();
    const QImage plain = rendered();
    ASSERT_EQ(at(plain, 3, 100), kPhotoColour);

    ASSERT_TRUE(pressTile(panel, 2));
    EXPECT_TRUE(panel.buttonDown());
    panel.release();
    EXPECT_FALSE(panel.buttonDown());
    EXPECT_EQ(panel.selected(), 2);
    ASSERT_TRUE(editor.design().hasFrame());
    EXPECT_TRUE(editor.design().frame->FileName().endsWith("/Pattern/Basic/f2.png"));
    const QImage framed = rendered();
    EXPECT_TRUE(opaqueNear(at(framed, 3, 100), qRgb(200, 40, 20))) << "the border over the photo's edge";
    EXPECT_EQ(at(framed, 150, 100), kPhotoColour) << "the photo through the frame's middle";
    // Pixel (0, 0) lies outside the centred thumbnail, so it shows the tile's background, either
    // the highlight or the plain one.
    EXPECT_EQ(at(panel.tile(2, plainTile, selectedTile), 0, 0), 0xFF40AADCu) << "tile 2 highlighted";
    EXPECT_EQ(at(panel.tile(1, plainTile, selectedTile), 0, 0), 0xFFF0F0F0u);
    // The 64 × 48 thumbnail sits at (1, 9) of its tile.
    EXPECT_EQ(at(panel.tile(1, plainTile, selectedTile), 1, 8), 0xFFF0F0F0u);
    // Inside the thumbnail red is 200 for each Basic frame; the 4 levels allow for JPEG loss.
    EXPECT_NEAR(int(qRed(at(panel.tile(1, plainTile, selectedTile), 32, 32))), 200, 4);

    // Another tile swaps the frame; the right button works too, without the button-down flag.
    ASSERT_TRUE(pressTile(panel, 5, Qt::RightButton));
    EXPECT_FALSE(panel.buttonDown());
    EXPECT_TRUE(opaqueNear(at(rendered(), 3, 100), qRgb(200, 100, 20)));

    // Tile 5 was chosen with the right button and is removed with the left: the toggle depends on
    // the tile, not on the button.
    ASSERT_TRUE(pressTile(panel, 5));
    EXPECT_EQ(panel.selected(), -1);
    EXPECT_FALSE(editor.design().hasFrame());
    for (int i = 0; i < panel.count(); ++i)
        EXPECT_EQ(at(panel.tile(i, plainTile, selectedTile), 0, 0), 0xFFF0F0F0u) << "no tile highlighted";
    EXPECT_EQ(rendered(), plain);
}

// With seven tiles, cells 7 and 8 of the third row are empty. A press at x 217 is past the last
// column and gives cell −1, which changes nothing; (101, 172) gives cell 7, past the last tile 6,
// and clears the frame.
TEST_F(FramePanelTest, PressesBesideOrBelowTheTiles) {
    FramePanel panel(editor, controller.undo(), programFolder());
    panel.showing();
    ASSERT_TRUE(pressTile(panel, 6)); // alone on the third row
    ASSERT_TRUE(editor.design().hasFrame());
    // Right of the third column: ignored, the frame stays.
    EXPECT_FALSE(panel.press(Qt::LeftButton, 3 * 71 + 4, 10));
    EXPECT_TRUE(editor.design().hasFrame());
    EXPECT_EQ(panel.selected(), 6);
    // Below the last tile, in its incomplete row: the frame goes.
    EXPECT_TRUE(panel.press(Qt::LeftButton, 71 + 30, 2 * 71 + 30));
    EXPECT_EQ(panel.selected(), -1);
    EXPECT_FALSE(editor.design().hasFrame());
    EXPECT_EQ(at(rendered(), 3, 100), kPhotoColour);
}

// What survives a switch depends on where the frame came from: one chosen from a tile goes with
// its category, while one loaded from a template, whose FileName is Load, stays although no tile
// is selected.
TEST_F(FramePanelTest, ASwitchRemovesALibraryFrameButKeepsATemplateFrame) {
    FramePanel panel(editor, controller.undo(), programFolder());
    panel.showing();
    const QImage plain = rendered();
    ASSERT_TRUE(pressTile(panel, 0));
    ASSERT_TRUE(panel.switchCategory(1));
    EXPECT_FALSE(editor.design().hasFrame());
    EXPECT_EQ(panel.selected(), -1);
    EXPECT_EQ(rendered(), plain);
    EXPECT_TRUE(panel.categoryEnabled(0));
    EXPECT_FALSE(panel.categoryEnabled(1));

    // A template holding the Cute frame, loaded after the design was emptied.
    ASSERT_TRUE(pressTile(panel, 0));
    const QString tem = dir.filePath("framed.tem");
    saveTemplate(editor.design(), tem);
    // The design is emptied first, so the frame found after loading can only come from the
    // template file.
    editor.design().frame.reset();
    ASSERT_TRUE(loadTemplate(editor, tem));
    ASSERT_TRUE(editor.design().hasFrame());
    EXPECT_EQ(editor.design().frame->FileName(), QStringLiteral("Load"));
    const QImage framed = rendered();
    EXPECT_TRUE(opaqueNear(at(framed, 3, 100), qRgb(20, 200, 20)));
    EXPECT_EQ(panel.selected(), -1) << "a frame from a template shows no selected tile";
    ASSERT_TRUE(panel.switchCategory(0));
    EXPECT_TRUE(editor.design().hasFrame());
    EXPECT_EQ(rendered(), framed);
}

TEST_F(FramePanelTest, ChoosingAFrameIsOneUndoStep) {
    FramePanel panel(editor, controller.undo(), programFolder());
    panel.showing();
    const QImage plain = rendered();
    ASSERT_TRUE(pressTile(panel, 3));
    const QImage framed = rendered();
    // If the two pictures were equal, the comparisons below would pass whether or not the undo
    // worked.
    ASSERT_NE(framed, plain);

    controller.undoStep();
    EXPECT_FALSE(editor.design().hasFrame());
    EXPECT_EQ(rendered(), plain);
    EXPECT_EQ(panel.selected(), -1) << "no tile stays highlighted for a frame that is gone";
    // The second step brings the undone frame back, so repeated undo here goes to and fro between
    // two states.
    controller.undoStep();
    EXPECT_TRUE(editor.design().hasFrame());
    EXPECT_EQ(rendered(), framed);

    // After the undo the tile chooses its frame again at the first press.
    controller.undoStep();
    // Were tile 3 still selected, this press would count as a second one on the chosen tile and
    // remove the frame instead of choosing it.
    ASSERT_TRUE(pressTile(panel, 3));
    EXPECT_EQ(panel.selected(), 3);
    EXPECT_EQ(rendered(), framed);
}

TEST_F(FramePanelTest, AChosenFrameLiesUnderTheWatermarks) {
    FramePanel panel(editor, controller.undo(), programFolder());
    panel.showing();
    encode(filled(40, 30, 0xFFFFFFFFu), false, {}, dir.filePath("logo.png"));
    // The logo is added before the frame, so the order checked below is not simply the order of
    // adding: the frame goes in at the front of the stack, which is its bottom.
    TLayer* logo = controller.addImageLayer(dir.filePath("logo.png"));
    ASSERT_TRUE(logo);
    ASSERT_TRUE(logo->is_Select);
    ASSERT_TRUE(pressTile(panel, 1));
    const auto& stack = editor.view().layers();
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack.front(), editor.design().frame->Layer.get());
    EXPECT_EQ(stack.back(), logo->Layer.get());
    EXPECT_FALSE(logo->is_Select) << "a press on the list deselects the layers";
}
