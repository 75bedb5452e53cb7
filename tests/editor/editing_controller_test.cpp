/*
 * Drives EditingController as an editor window does, with presses, keys, wheel notches and
 * commands, and checks the outcome in the design, the view, the undo state and the registered
 * windows. The fixture joins the controller to a real EditorEngine that shows a photo, and the
 * tests add layers to it. A press chooses the layer or starts panning, and the moves and the
 * release after it belong to that press. The design's layers and the view's layers are two lists
 * in which the last entry is the topmost, so a change of order has to reach both.
 */
#include "editor/EditingController.h"

#include "editor/EditorEngine.h"
#include "editor/TemplateFile.h"
#include "editor/TemplateLoad.h"
#include "layers/TImageLayer.h"
#include "layers/TTextLayer.h"
#include "shell/PhotoList.h"
#include "support/Pictures.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pellucor;
using pellucor::test::filled;
using pellucor::test::numbered;
using pellucor::test::ScriptedPrompts;
using pellucor::test::TempDir;
using pellucor::test::writePicture;

namespace {

// The order of the members matters: the editor takes the address of prompts, the controller takes
// the editor, and design refers into the editor. windowRegistration comes last and is therefore
// destroyed first, while the window and the controller it ties together still exist.
struct Controller : ::testing::Test {
    TempDir dir;
    ScriptedPrompts prompts;
    EditorEngine editor{&prompts};
    EditingController controller{editor};
    Design& design = editor.design();
    std::vector<QPoint> menus;
    int fills = 0;
    std::function<void(int ms)> onWait;
    struct Window final : EditorWindow {
        explicit Window(Controller& t) : t(t) {}
        void openLayerMenu(QPoint at) override { t.menus.push_back(at); }
        void fillProperties(TLayer&) override { ++t.fills; }
        // Returns at once instead of pausing, so a scroll made of many steps costs no time, and
        // onWait lets a test look at the state between two steps.
        void wait(int ms) override {
            if (t.onWait) t.onWait(ms);
        }
        Controller& t;
    } window{*this};
    ObserverRegistration windowRegistration = controller.addWindow(window);

    void SetUp() override {
        editor.view().ClientSize = QSize(800, 600);
        editor.photoCount = [] { return 1; };
        // 800 × 600 in an 800 × 600 view: scale 1, client pixels are photo pixels.
        ASSERT_TRUE(editor.showpic(writePicture(dir, "photo.png", filled(800, 600, 0xFF406080u), false)));
    }
    // Position is the centre of the layer: a logo of 200 × 200 at 300, 300 covers 200 to 400 both
    // ways. The position is set directly, so AutoCalcSize has to follow to bring the stored
    // fractions of the photo up to date. The reference holds only while the layer is in the
    // design; an undo step puts new layers in its place.
    TImageLayer& addLogo(QPointF at, quint32 colour, QSize size = {200, 200}) {
        const QString path = writePicture(dir, QString("logo_%1.png").arg(colour, 8, 16),
                                          filled(size.width(), size.height(), colour), true);
        TImageLayer* logo = controller.addImageLayer(path);
        EXPECT_NE(logo, nullptr);
        logo->Layer->Position = {float(at.x()), float(at.y())};
        logo->AutoCalcSize();
        return *logo;
    }
    void click(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
        controller.mousePress(button, {}, x, y);
        controller.mouseRelease(button, {}, x, y);
    }
    QImage bitmapOf(const TLayer& layer) { return layer.Layer->Bitmap; }
};

TEST_F(Controller, UpperLayerWinsWhereTheyOverlapAndALowerOneClickedComesToTheTopForGood) {
    // Red covers x from 200 to 400 and blue from 300 to 500, so a click at 350 meets both and one
    // at 250 only red. Blue was added last and is the upper one.
    TImageLayer& red = addLogo({300, 300}, 0xFFFF0000u);
    TImageLayer& blue = addLogo({400, 300}, 0xFF0000FFu);
    // Adding a layer leaves it selected, so without this the first click would prove nothing about
    // selecting.
    editor.DeselectAll();

    click(350, 300); // both cover it
    EXPECT_EQ(controller.currentLayer(), &blue);
    EXPECT_TRUE(blue.is_Select);
    EXPECT_FALSE(red.is_Select);

    click(250, 300); // only the red one
    EXPECT_EQ(controller.currentLayer(), &red);
    EXPECT_FALSE(blue.is_Select) << "the other selected layer lets go";
    ASSERT_EQ(design.layers.size(), 2u);
    EXPECT_EQ(design.layers[1].get(), &red) << "moved to the end of the list";
    EXPECT_EQ(editor.view().layers().back(), red.Layer.get()) << "and to the top of the view";
    click(350, 300);
    EXPECT_EQ(controller.currentLayer(), &red) << "now the upper one";

    // A second editor loads the saved template, which shows that the new order is part of the
    // design and not just of this view: blue comes first and red, raised by the click, last.
    const QString path = dir.filePath("order.tem");
    saveTemplate(design, path);
    ScriptedPrompts otherPrompts;
    EditorEngine other(&otherPrompts);
    other.view().ClientSize = QSize(800, 600);
    ASSERT_TRUE(other.showpic(dir.filePath("photo.png")));
    ASSERT_TRUE(loadTemplate(other, path));
    ASSERT_EQ(other.design().layers.size(), 2u);
    // The logos are filled with one colour, so a single pixel of the source picture tells which is
    // which. The cast is unchecked and relies on the design holding image layers only.
    auto colourOf = [](const TLayer& layer) {
        return static_cast<const TImageLayer&>(layer).Src_bak.pixel(5, 5);
    };
    EXPECT_EQ(colourOf(*other.design().layers[0]), 0xFF0000FFu);
    EXPECT_EQ(colourOf(*other.design().layers[1]), 0xFFFF0000u);
}

TEST_F(Controller, OtherLayersStaySelectedWhenThePressBelongsToAHandle) {
    TImageLayer& red = addLogo({200, 200}, 0xFFFF0000u);
    TImageLayer& blue = addLogo({600, 400}, 0xFF0000FFu);
    click(200, 200);
    ASSERT_TRUE(red.is_Select);

    // The cursor is set by hand because no mouse move comes before the press. The controller goes
    // by it: with a resize cursor the press belongs to a handle and the red layer stays selected,
    // with the hand it is an ordinary click and red lets go.
    blue.Layer->Cursor = LayerCursor::SizeFDiag; // the pointer shows a resize cursor over it
    click(600, 400);
    EXPECT_TRUE(red.is_Select);
    EXPECT_EQ(controller.currentLayer(), &blue);

    blue.Layer->Cursor = LayerCursor::Hand;
    click(600, 400);
    EXPECT_FALSE(red.is_Select);
}

TEST_F(Controller, APressOnNothingPansTheZoomedViewAndClosesThePropertiesWindows) {
    addLogo({100, 100}, 0xFFFF0000u, {50, 50});
    click(100, 100);
    ASSERT_EQ(controller.propertiesWindow(), PropertiesWindow::Image);
    // Each button step adds 0.25, so four of them lead from 1.0 over 1.25, 1.5 and 1.75 to 2.0.
    // The offsets are read after that, because they depend on the zoom.
    controller.zoom100();
    for (int i = 0; i < 4; ++i)
        controller.zoomIn(); // 2.0: the photo is 1600 × 1200 in the 800 × 600 view
    const double h = editor.view().OffsetHorz, v = editor.view().OffsetVert;

    controller.mousePress(Qt::LeftButton, {}, 700, 500);
    EXPECT_EQ(controller.propertiesWindow(), PropertiesWindow::None);
    // The two moves go by 20 and 30 across and by 30 and 10 up, which makes 50 and 40 in all.
    // Adding each move's distance from the press instead would give 70 across.
    controller.mouseMove({}, 680, 470);
    controller.mouseMove({}, 650, 460);
    controller.mouseRelease(Qt::LeftButton, {}, 650, 460);
    EXPECT_EQ(editor.view().OffsetHorz, h - 50);
    EXPECT_EQ(editor.view().OffsetVert, v - 40);

    // Dragging right and down raises the offsets. At 0 the photo's upper left corner lies on that
    // of the view, and the remaining distance of the drag is dropped.
    controller.mousePress(Qt::LeftButton, {}, 10, 10);
    controller.mouseMove({}, 5000, 5000);
    controller.mouseRelease(Qt::LeftButton, {}, 5000, 5000);
    EXPECT_EQ(editor.view().OffsetHorz, 0) << "the photo's edge stops the panning";
    EXPECT_EQ(editor.view().OffsetVert, 0);
}

TEST_F(Controller, WheelStaysWithinTenAndThreeHundredPercentButtonsGoBeyondThreeHundred) {
    // One notch is 120 and changes the zoom by 5 percent, so 40 notches lead from 100 % to 300 %
    // and the other 20 have to run into the limit.
    for (int i = 0; i < 60; ++i)
        controller.wheelOverPhoto(120);
    EXPECT_EQ(editor.zoomLabel(), "300 %");
    controller.wheelOverPhoto(-120);
    EXPECT_EQ(editor.zoomLabel(), "295 %");
    controller.wheelOverPhoto(60); // not a notch
    EXPECT_EQ(editor.zoomLabel(), "295 %");
    // The buttons step by 25 and are not held to the wheel's upper limit: 295, 320, 345.
    controller.zoomIn();
    controller.zoomIn();
    EXPECT_EQ(editor.zoomLabel(), "345 %");
    for (int i = 0; i < 80; ++i)
        controller.wheelOverPhoto(-120);
    EXPECT_EQ(editor.zoomLabel(), "10 %");
    // One notch up, then a button step down: a full step of 25 would end below the floor, so
    // zoomOut stops at 10 %.
    controller.wheelOverPhoto(120);
    controller.zoomOut();
    EXPECT_EQ(editor.zoomLabel(), "10 %");
    controller.zoomIn(); // below 0.25 it goes to 0.25
    EXPECT_EQ(editor.zoomLabel(), "25 %");
    controller.zoom100();
    EXPECT_EQ(editor.zoomLabel(), "100 %");
    // At 100 % the view offers the way to the fitted size and hides the button that would change
    // nothing.
    EXPECT_TRUE(editor.viewState().fitButtonVisible);
    EXPECT_FALSE(editor.viewState().hundredButtonVisible);
    // A new window size fits the photo again, whatever zoom was set before: 400 / 800 and 300 /
    // 600 both give 0.5.
    controller.resized(QSize(400, 300));
    EXPECT_EQ(editor.zoomLabel(), "50 %");
    // One notch down scrolls forward by 25. A delta of two notches in one event is not taken for a
    // step and gives 0.
    EXPECT_EQ(EditingController::wheelScrollStep(-120), 25);
    EXPECT_EQ(EditingController::wheelScrollStep(240), 0);
}

TEST_F(Controller, ArrowNudgeMovesOnePhotoPixelAndSurvivesAnotherPhoto) {
    TImageLayer& logo = addLogo({400, 300}, 0xFFFF0000u);
    click(400, 300);
    const struct {
        int key;
        float dx, dy;
    } keys[] = {{Qt::Key_Right, 1, 0}, {Qt::Key_Right, 1, 0}, {Qt::Key_Down, 0, 1},
                {Qt::Key_Left, -1, 0}, {Qt::Key_Up, 0, -1},   {Qt::Key_Up, 0, -1}};
    // The expected position is carried along by hand. The six keys add up to 1 to the right and 1
    // up, so the layer ends at 401, 299.
    float x = 400, y = 300;
    for (const auto& k : keys) {
        EXPECT_TRUE(controller.keyPress(k.key, {}));
        x += k.dx;
        y += k.dy;
        EXPECT_EQ(logo.Layer->Position.X, x);
        EXPECT_EQ(logo.Layer->Position.Y, y);
    }
    // The nudge also updates the fractions, without a call to AutoCalcSize by the test. They are
    // what the next photo places the layer by.
    EXPECT_EQ(logo.auto_x, 401.0f / 800);
    EXPECT_EQ(logo.auto_y, 299.0f / 600);

    // The layer is still selected when the next photo comes: its fractions must not be taken
    // against that photo.
    ASSERT_TRUE(editor.showpic(writePicture(dir, "big.png", filled(1600, 1200, 0xFF000000u), false)));
    ASSERT_EQ(editor.shownPhoto().size(), QSize(1600, 1200));
    ASSERT_EQ(design.layers.size(), 1u);
    ASSERT_EQ(design.layers[0].get(), &logo);
    // On the photo of twice the size the fractions give 401 / 800 × 1600 = 802 and 299 / 600 ×
    // 1200 = 598. Had the old pixel position been measured against the new photo, the layer would
    // have stayed near 401, 299.
    EXPECT_FLOAT_EQ(design.layers[0]->Layer->Position.X, 802);
    EXPECT_FLOAT_EQ(design.layers[0]->Layer->Position.Y, 598);
    EXPECT_FALSE(controller.keyPress(Qt::Key_Left, {})) << "the layer is no longer selected";
    EXPECT_FLOAT_EQ(design.layers[0]->Layer->Position.X, 802);
}

TEST_F(Controller, CloneCopiesEveryFieldExactlyOnTopAndATiledLayerStaysTiled) {
    TImageLayer& logo = addLogo({300, 250}, 0xFF20A0E0u, {120, 60});
    // The fields get values that differ from one another, so that a field left out of the copy or
    // mixed up with its neighbour shows in the comparisons below.
    logo.flip_h = true;
    logo.Shadow = 6;
    logo.color = 0x00102030u;
    logo.Shadow_alpha = 50;
    logo.BlendModeID = 3;
    logo.Layer->MasterAlpha = 170;
    logo.Rotate(25);
    logo.isTile = true;
    logo.Tile_Space = 40;
    // Draw builds the tiling canvas from the fields set above, and AutoCalcSize then stores the
    // layer's measures. Both come before the clone, which has to carry over the drawn state as
    // well. The test never sets TILEOFF itself.
    logo.Draw();
    logo.AutoCalcSize();
    ASSERT_TRUE(logo.isTile && logo.TILEOFF);

    // The logo alone, 120 × 60 around 300, 250, would not reach this point even when turned by 25
    // degrees. The press finds the layer because its tiles cover the photo.
    controller.mousePress(Qt::RightButton, {}, 400, 300);
    EXPECT_EQ(controller.currentLayer(), &logo);
    EXPECT_TRUE(menus.empty()) << "a tiled layer has no menu";
    EXPECT_FALSE(controller.layerMenuPending());
    controller.mouseRelease(Qt::RightButton, {}, 400, 300);

    TLayer* copy = controller.cloneCurrentLayer();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(design.layers.size(), 2u);
    EXPECT_EQ(design.layers.back().get(), copy);
    EXPECT_EQ(editor.view().layers().back(), copy->Layer.get());
    EXPECT_EQ(controller.currentLayer(), copy);
    // A cast to a reference throws if the clone is of another kind, so the test can not go on with
    // the wrong layer.
    auto& c = dynamic_cast<TImageLayer&>(*copy);
    EXPECT_TRUE(c.isTile && c.TILEOFF);
    EXPECT_TRUE(c.flip_h);
    EXPECT_EQ(c.Shadow, 6);
    EXPECT_EQ(c.color, logo.color);
    EXPECT_EQ(c.Shadow_alpha, 50);
    EXPECT_EQ(c.BlendModeID, 3);
    EXPECT_EQ(c.Layer->MasterAlpha, 170);
    EXPECT_EQ(c.Layer->Angle, 25.0f);
    EXPECT_EQ(c.Layer->Position.X, logo.Layer->Position.X);
    EXPECT_EQ(c.Layer->Position.Y, logo.Layer->Position.Y);
    EXPECT_EQ(c.OLD_W, logo.OLD_W);
    EXPECT_EQ(c.auto_w, logo.auto_w);
    EXPECT_EQ(c.Src_bak, logo.Src_bak);
    EXPECT_EQ(bitmapOf(c), bitmapOf(logo)) << "the same tiling canvas";
}

TEST_F(Controller, ClonedTextDrawsTheSamePixelsAndTheMenuSwallowsTheClosingPress) {
    TTextLayer* text = controller.addTextLayer();
    ASSERT_NE(text, nullptr);
    text->texts_bak = {"Clone me", "</%Name%/>"};
    text->isBold = true;
    text->Effect_ID = 1;
    text->Color = 0xFF10E020u;
    text->ScaleX = 1.25;
    text->Layer->Position = {400, 300};
    text->Rotate(-15);
    text->Draw();
    text->AutoCalcSize();
    editor.DeselectAll();

    // The right press does two things: it selects the text under the pointer and asks the window
    // to open the menu there. From then on the menu counts as open until a command or a further
    // press ends it.
    controller.mousePress(Qt::RightButton, {}, 400, 300);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], QPoint(400, 300));
    EXPECT_TRUE(controller.layerMenuPending());
    TLayer* copy = controller.cloneCurrentLayer();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(controller.layerMenuPending()) << "the command consumed the menu";
    auto& c = dynamic_cast<TTextLayer&>(*copy);
    EXPECT_EQ(c.texts_bak, text->texts_bak);
    EXPECT_EQ(c.ttfc.Name(), text->ttfc.Name());
    EXPECT_EQ(c.ttfc.Size, text->ttfc.Size);
    EXPECT_EQ(c.Colors, text->Colors);
    // PicFileID is a pointer to the index of the photo the text takes its values from. Equal
    // pointers mean that the clone follows the same index as the original.
    EXPECT_EQ(c.PicFileID, text->PicFileID);
    EXPECT_EQ(c.auto_size, text->auto_size);
    editor.DeselectAll();
    EXPECT_EQ(bitmapOf(c), bitmapOf(*text));
    EXPECT_EQ(c.Layer->Angle, -15.0f);

    // The menu open again, then closed by a press elsewhere: that press does nothing else.
    controller.mousePress(Qt::RightButton, {}, 400, 300);
    ASSERT_EQ(menus.size(), 2u);
    // The current layer and the offset are noted before the press that closes the menu. That press
    // falls on an empty place, where it would otherwise start panning, and the move and release
    // that follow must be ignored with it.
    const TLayer* current = controller.currentLayer();
    const double h = editor.view().OffsetHorz;
    controller.mousePress(Qt::LeftButton, {}, 20, 20);
    controller.mouseMove({}, 200, 200);
    controller.mouseRelease(Qt::LeftButton, {}, 200, 200);
    EXPECT_EQ(controller.currentLayer(), current);
    EXPECT_EQ(editor.view().OffsetHorz, h);
    EXPECT_FALSE(controller.layerMenuPending());
    EXPECT_EQ(prompts.beeps, 0);
}

TEST_F(Controller, RemoveAndDeleteTakeTheLayerAwayAndUndoBringsItBack) {
    controller.addTextLayer();
    TImageLayer& logo = addLogo({600, 400}, 0xFFFF0000u);
    click(600, 400);
    EXPECT_TRUE(controller.keyPress(Qt::Key_Delete, {}));
    ASSERT_EQ(design.layers.size(), 1u);
    EXPECT_EQ(controller.currentLayer(), nullptr);
    EXPECT_EQ(controller.propertiesWindow(), PropertiesWindow::None);
    EXPECT_FALSE(controller.keyPress(Qt::Key_Delete, {})) << "no current layer";
    // The undo step fills the design with new layer objects, so logo no longer refers to anything
    // in it. From here on the layers are reached through design.
    controller.undoStep();
    ASSERT_EQ(design.layers.size(), 2u);
    (void)logo;

    // The text is the first layer again after the undo. It is moved clear of the logo, which
    // covers x from 500 to 700, so the press at 100, 100 can only mean the text and raises it to
    // the end of the list.
    design.layers[0]->Layer->Position = {100, 100};
    design.layers[0]->AutoCalcSize();
    controller.mousePress(Qt::RightButton, {}, 100, 100);
    ASSERT_TRUE(design.layers.back()->isTextKind());
    // The menu was left open by the right press; removing the layer uses it up, just as cloning
    // does. What remains is the logo, the one layer that is not text.
    controller.removeCurrentLayer();
    ASSERT_EQ(design.layers.size(), 1u);
    EXPECT_FALSE(design.layers[0]->isTextKind());
    EXPECT_FALSE(controller.layerMenuPending());
    controller.undoStep();
    EXPECT_EQ(design.layers.size(), 2u);
}

TEST_F(Controller, AddCommandsAndSymbols) {
    QString typed = "ab";
    int caret = 1;
    // No text layer is current, so the call is refused with a message. The later insertion starts
    // from the same text and caret, and its result a™b shows that the refusal left both alone.
    EXPECT_FALSE(controller.insertSymbol("©", typed, caret));
    EXPECT_EQ(prompts.messages, QStringList{"Please type some text/words first, and then use this feature."});

    TTextLayer* info = controller.addInfoTextLayer();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->texts_bak, (QStringList{"File name :</%Name%/>", "Date :</%Date%/>",
                                            "Dimensions :</%Resolution%/>", "Size :</%Size%/>"}));
    EXPECT_EQ(fills, 0) << "not filled into the properties window";
    // The text is bound to the address of the editor's index and not to its value, so it follows
    // when another photo is shown.
    EXPECT_EQ(info->PicFileID, &editor.currentPhotoIndex);

    TTextLayer* text = controller.addTextLayer();
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(controller.propertiesWindow(), PropertiesWindow::Text);
    EXPECT_EQ(controller.panel(), SidePanel::Text);
    EXPECT_TRUE(text->is_Select);
    EXPECT_FALSE(info->is_Select);
    // The symbol goes in at caret 1, between a and b, and the caret moves behind it, to 2.
    EXPECT_TRUE(controller.insertSymbol("™", typed, caret));
    EXPECT_EQ(typed, "a™b");
    EXPECT_EQ(caret, 2);

    // The name says PNG but the content can not be decoded. The failure has to be found before a
    // layer enters either list, so both still hold just the two texts.
    EXPECT_EQ(controller.addImageLayer(dir.write("broken.png", "not a picture")), nullptr);
    EXPECT_EQ(prompts.messages.last(), "The image can not be recognized, please add another image.");
    EXPECT_EQ(design.layers.size(), 2u);
    EXPECT_EQ(editor.view().layers().size(), 2u);
}

TEST_F(Controller, ResetDesignAsksThenClearsAllButTheCrop) {
    controller.addTextLayer();
    design.effectId = 3;
    editor.rotation.angle = 30;
    editor.rotation.applyToAllImages = false;
    editor.crop.right = 0.5;
    design.resize.active = true;
    design.resize.newWidth = design.resize.newHeight = "100";
    // Called without a path, showpic shows the same photo again, now with the rotation, crop and
    // size set above.
    ASSERT_TRUE(editor.showpic());

    // A refused question must leave the design as it is; the text layer stands for the rest.
    prompts.confirmAnswer = false;
    EXPECT_FALSE(controller.resetDesign());
    EXPECT_EQ(design.layers.size(), 1u);
    EXPECT_EQ(prompts.questions.last(),
              "This operation will clear all of settings, are you sure you want to do this?");

    prompts.confirmAnswer = true;
    EXPECT_TRUE(controller.resetDesign());
    EXPECT_TRUE(design.isEmpty());
    EXPECT_EQ(editor.rotation.angle, 0);
    EXPECT_TRUE(editor.rotation.applyToAllImages);
    EXPECT_EQ(editor.crop.right, 0.5);
    // The crop keeps half the width, 800 × 0.5 = 400, at the full height of 600. A leftover resize
    // or rotation would give another size.
    EXPECT_EQ(editor.shownPhoto().size(), QSize(400, 600)) << "cropped, not resized";
    EXPECT_FALSE(controller.undo().undoEnabled());
    EXPECT_FALSE(controller.undo().resetEnabled());
    // A reset can not be taken back: with the history emptied, an undo step finds nothing to
    // restore.
    controller.undoStep();
    EXPECT_TRUE(design.isEmpty()) << "the snapshots were forgotten";
}

TEST_F(Controller, SidePanelsSwitchOnceAndClickDeselects) {
    TImageLayer& logo = addLogo({400, 300}, 0xFFFF0000u);
    ASSERT_EQ(controller.panel(), SidePanel::Image);
    ASSERT_EQ(controller.propertiesWindow(), PropertiesWindow::Image);
    // Adding the image has already opened this panel, so the request to deselect, the second
    // argument, is passed over. It counts only when the panel really changes, while the properties
    // window closes on a change either way.
    controller.showPanel(SidePanel::Image, true);
    EXPECT_TRUE(logo.is_Select) << "the panel already shown: nothing changes";
    EXPECT_EQ(controller.propertiesWindow(), PropertiesWindow::Image);
    controller.showPanel(SidePanel::Effect, false);
    EXPECT_TRUE(logo.is_Select);
    EXPECT_EQ(controller.propertiesWindow(), PropertiesWindow::None);
    controller.showPanel(SidePanel::Frame, true);
    EXPECT_FALSE(logo.is_Select);
    EXPECT_EQ(controller.panel(), SidePanel::Frame);
}

TEST_F(Controller, TheStripFollowsPhotosRemovedFromTheList) {
    PhotoList photos;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(photos.admit(
            writePicture(dir, QString("p%1.png").arg(i), filled(20 + i, 10, 0xFF000000u), false)));
    editor.photoList = &photos;
    editor.photoCount = [&photos] { return photos.count(); };
    // From here on the controller hears of removals from the list and moves its own indexes along,
    // so the strip and the editor keep naming the same photo.
    controller.followPhotoList(photos);
    controller.thumbnailClick(1);
    controller.thumbnailClick(3); // 1 dimmed, 3 shown
    ASSERT_EQ(controller.thumbnailOpacity(1), 80);

    // Removing p1 moves p2 to place 1 and p3 to place 2. The opacities have to move with the
    // photos: the dimmed 80 leaves with p1, the shown p3 takes its 255 to place 2.
    photos.setSelection({1});
    photos.removeSelected(); // the main window's Remove
    EXPECT_EQ(controller.selectedThumbnail(), 2) << "photo 3 is photo 2 now";
    EXPECT_EQ(controller.thumbnailOpacity(2), 255);
    EXPECT_EQ(controller.thumbnailOpacity(1), 100) << "the old photo 2 moved into place 1, never touched";
    EXPECT_EQ(editor.currentPhotoIndex, 2);
    EXPECT_EQ(photos.at(editor.currentPhotoIndex).name, "p3.png");

    // With no photos left there is no selection, and a place that has been emptied answers with
    // the opacity of an untouched one.
    photos.clear();
    EXPECT_EQ(controller.selectedThumbnail(), -1);
    EXPECT_EQ(controller.thumbnailOpacity(0), 100);
    photos.waitForThumbnails();
}

TEST_F(Controller, ThumbnailClickDimsThePreviousScrollsInStepsAndShowsThePhoto) {
    PhotoList photos;
    // The widths run from 40 to 49, so the size of the shown picture tells which photo it is.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(photos.admit(
            writePicture(dir, QString("p%1.png").arg(i), filled(40 + i, 30, 0xFF000000u), false)));
    editor.photoList = &photos;
    editor.photoCount = [&photos] { return photos.count(); };
    std::vector<int> positions;
    // The controller waits once after each scroll step, so this records the whole path of the
    // strip and not only where it ends.
    onWait = [&](int ms) {
        EXPECT_EQ(ms, 10);
        positions.push_back(controller.photoStripScroll());
    };
    controller.setPhotoStripWidth(100);

    controller.thumbnailClick(2);
    EXPECT_EQ(controller.thumbnailOpacity(2), 255);
    EXPECT_EQ(controller.thumbnailOpacity(5), 100);
    EXPECT_EQ(editor.currentPhotoIndex, 2);
    EXPECT_EQ(editor.viewState().pathLabel, photos.at(2).path);
    EXPECT_EQ(editor.shownPhoto().size(), QSize(42, 30));
    // A thumbnail takes 50 pixels and the click centres it in the strip of 100, at 75. The steps
    // are 10 wide and the last one is shortened to 5 so as not to overshoot.
    EXPECT_EQ(positions, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 75})) << "2 × 50 + 25 − 50";
    EXPECT_FALSE(controller.busy());

    positions.clear();
    controller.thumbnailClick(9);
    EXPECT_EQ(controller.thumbnailOpacity(2), 80);
    EXPECT_EQ(controller.thumbnailOpacity(9), 255);
    // Centring photo 9 would ask for 9 × 50 + 25 − 50 = 425, past the end. The way from 75 to 400
    // is 325 long and takes 32 full steps and one of 5.
    EXPECT_EQ(controller.photoStripScroll(), 400) << "kept within the strip: 10 × 50 − 100";
    EXPECT_EQ(positions.size(), 33u);
    controller.thumbnailClick(10); // no such photo
    EXPECT_EQ(editor.currentPhotoIndex, 9);

    // Leaving dims the photo shown last as well, so no thumbnail stands out afterwards, not even
    // those never clicked.
    controller.leaveEditor();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(controller.thumbnailOpacity(i), 80);
    photos.waitForThumbnails();
    // The list is local to the test and is destroyed before the fixture's editor, so the editor
    // must let go of it here, once the thumbnails are done.
    editor.photoList = nullptr;
    editor.photoCount = [] { return 1; };
}

TEST_F(Controller, FirstActivationRedrawsTextsWithTheSamplePhotosValuesAndCentresTheStrip) {
    PhotoList photos;
    for (int i = 0; i < 6; ++i) {
        const QString name = i == 4 ? "a much longer name.png" : QString("p%1.png").arg(i);
        ASSERT_TRUE(photos.admit(writePicture(dir, name, filled(800, 600, 0xFF000000u), false)));
    }
    TTextLayer* text = controller.addTextLayer();
    text->texts_bak = {"</%Name%/>"};
    text->ReadPhotoList(&photos);
    text->Draw();
    // Measured before the index moves to photo 4 with its long name, so a text drawn again for
    // that photo has to come out wider.
    const int before = text->LayerW;
    editor.photoList = &photos;
    editor.photoCount = [&photos] { return photos.count(); };
    editor.currentPhotoIndex = 4;
    controller.setPhotoStripWidth(120);

    controller.opened();
    controller.activated();
    EXPECT_FALSE(controller.undo().undoEnabled());
    EXPECT_GT(text->LayerW, before) << "measured again with the longer name";
    // Photo 4 is centred at 165. The end of the strip would be at 6 × 50 − 120 = 180, so the limit
    // plays no part here.
    EXPECT_EQ(controller.photoStripScroll(), 4 * 50 + 25 - 60);
    EXPECT_EQ(controller.selectedThumbnail(), 4);

    // Undo is switched on by hand as a mark. The first activation switched it off, so finding it
    // still on shows that the second did not repeat that work.
    controller.undo().setUndoEnabled(true);
    controller.activated(); // not the first time any more
    EXPECT_TRUE(controller.undo().undoEnabled());
    photos.waitForThumbnails();
    // The text layer has been given the local list, so the layers are dropped before the list is
    // destroyed, as is the editor's pointer to it.
    design.layers.clear();
    editor.photoList = nullptr;
    editor.photoCount = [] { return 1; };
}

} // namespace

// A window's part of every contract it registers for, counting what reaches it.
struct CountingWindow final : EditorWindow, EditorObserver, UndoObserver {
    // One counter serves all three contracts, since the test asks only whether anything still
    // arrives.
    int calls = 0;
    void fillProperties(TLayer&) override { ++calls; }
    void openLayerMenu(QPoint) override { ++calls; }
    void changed(EditorChange) override { ++calls; }
    void viewChanged(const QRect&) override { ++calls; }
    void restored() override { ++calls; }
};

TEST_F(Controller, AWindowGoneBeforeTheControllerIsNeitherAskedNorToldAnythingAfter) {
    addLogo({300, 300}, 0xFFFF0000u);
    // The window is declared outside the block, so it outlives its registrations. A call that came
    // too late would be counted instead of reaching a destroyed object.
    CountingWindow gone;
    {
        // The end of the block destroys the registrations, and that alone takes the window off the
        // controller, the editor and the undo history.
        std::vector<ObserverRegistration> registrations;
        registrations.push_back(controller.addWindow(gone));
        registrations.push_back(editor.addObserver(gone));
        registrations.push_back(controller.undo().addObserver(gone));
        controller.mousePress(Qt::RightButton, {}, 300, 300);
        controller.mouseRelease(Qt::RightButton, {}, 300, 300);
        ASSERT_EQ(menus.size(), 0u) << "the window registered last shows the menu";
        controller.mousePress(Qt::LeftButton, {}, 5, 5); // the press that closes the menu
        controller.undoStep();
        ASSERT_GT(gone.calls, 0);
    }
    const int before = gone.calls;
    const std::size_t menusBefore = menus.size();
    // Everything that told it before: a press that selects and opens the menu, an undo step (its
    // layers are new ones), a command, a view change.
    controller.mousePress(Qt::RightButton, {}, 300, 300);
    controller.mouseRelease(Qt::RightButton, {}, 300, 300);
    controller.undoStep();
    controller.addImageLayer(writePicture(dir, "second.png", filled(50, 50, 0xFF00FF00u), true));
    // The undo step has replaced the layers, so the layer is fetched from the design anew. Changed
    // reports a view change directly, without a command.
    design.layers.front()->Layer->Changed();
    EXPECT_EQ(gone.calls, before);
    EXPECT_EQ(menus.size(), menusBefore + 1) << "the fixture's window, still registered, shows it";
}

// The window repaints what viewChanged names and nothing else: every command that changes what
// the photo view shows must name it.
TEST_F(Controller, EveryCommandThatChangesThePictureTellsTheViewWhere) {
    struct Views final : EditorObserver {
        std::vector<QRect> rects;
        void viewChanged(const QRect& photoRect) override { rects.push_back(photoRect); }
    } views;
    // Declared after views, so it ends first and the editor never holds an observer that is
    // already gone.
    const ObserverRegistration registration = editor.addObserver(views);
    const QString logoPath = writePicture(dir, "logo.png", filled(80, 60, 0xFFFF0000u), true);
    prompts.confirmAnswer = true;
    // The commands run in this order on one design, and each relies on the state the one before it
    // left. The clone lies on the green logo, so once Delete has taken the clone away, a click at
    // 400, 300 finds the logo, and remove has a current layer to work on.
    const struct {
        const char* what;
        std::function<void()> run;
    } commands[] = {
        {"add text", [&] { controller.addTextLayer(); }},
        {"add info text", [&] { controller.addInfoTextLayer(); }},
        {"add image", [&] { controller.addImageLayer(logoPath); }},
        {"add image and place it",
         [&] {
             addLogo({400, 300}, 0xFF00FF00u);
         }},
        {"a click on nothing deselects", [&] { click(5, 5); }},
        {"a click selects", [&] { click(400, 300); }},
        {"clone", [&] { controller.cloneCurrentLayer(); }},
        {"arrow nudge", [&] { controller.keyPress(Qt::Key_Left, {}); }},
        {"Delete", [&] { controller.keyPress(Qt::Key_Delete, {}); }},
        {"a click selects again", [&] { click(400, 300); }},
        {"remove", [&] { controller.removeCurrentLayer(); }},
        {"undo", [&] { controller.undoStep(); }},
        {"Ctrl+Z", [&] { controller.keyPress(Qt::Key_Z, Qt::ControlModifier); }},
        {"zoom in", [&] { controller.zoomIn(); }},
        {"zoom fit", [&] { controller.zoomFit(); }},
        {"reset the design", [&] { controller.resetDesign(); }},
    };
    for (const auto& c : commands) {
        // Emptied before each command, so a rectangle reported by an earlier one can not pass for
        // this one's. An empty rectangle would repaint nothing and counts as a failure too.
        views.rects.clear();
        c.run();
        EXPECT_FALSE(views.rects.empty()) << c.what;
        for (const QRect& r : views.rects)
            EXPECT_FALSE(r.isEmpty()) << c.what;
    }
}
