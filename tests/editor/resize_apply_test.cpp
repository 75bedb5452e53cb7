/*
 * Applies a 33 % resize to a photo of 1001 × 999 pixels and then takes it back, following the
 * shown size, the zoom, the rule's fields and the number of saved undo steps. Showing the photo
 * comes first, because the dialog model is built from both the unresized and the shown size; its
 * target then goes to applyResize(), and resetResize() ends the path.
 */
#include "adjustments/ResizeDialogModel.h"
#include "editor/EditorEngine.h"
#include "platform/ImageCodec.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace pellucor;

TEST(ResizeApply, DialogApplyRoundsWhileRenderingDividesAndResetBringsTheUnresizedPhotoBack) {
    pellucor::test::ScriptedPrompts prompts;
    pellucor::test::TempDir dir;
    EditorEngine editor(&prompts);
    editor.photoCount = [] { return 1; };
    struct : UndoStepKeeper {
        int steps = 0;
        void saveStep() override { ++steps; }
    } keeper;
    // Declared after keeper, so it is destroyed before the object it registers.
    const ObserverRegistration keeping = editor.addUndoKeeper(keeper);
    const int& undoSteps = keeper.steps;
    QImage photo(1001, 999, QImage::Format_ARGB32);
    photo.fill(0xFF336699u);
    const QString path = dir.filePath("p.png");
    encode(photo, false, {}, path);

    ResizeRule& rule = editor.design().resize;
    rule.active = true;
    rule.unit = ResizeUnit::Percentage;
    rule.newWidth = "33";
    rule.newHeight = "33";
    editor.view().ClientSize = QSize(800, 400);
    ASSERT_TRUE(editor.showpic(path));
    EXPECT_EQ(editor.shownPhoto().size(), QSize(330, 329)) << "rendering divides wholly";
    editor.view().Scale = 2.5; // zoomed in before the dialog

    // 33 % of 999 is 329.67: rendering cut this to 329, while the dialog's target rounds it to
    // 330, so Apply still changes the height.
    ResizeDialogModel dialog(rule, editor.unresizedPhoto().size(), editor.shownPhoto().size());
    EXPECT_TRUE(editor.applyResize(dialog.applyTarget()));
    EXPECT_EQ(editor.shownPhoto().size(), QSize(330, 330)) << "Apply rounds 329.67";
    EXPECT_EQ(editor.viewState().resizeOutputText, "330 px * 330 px");
    EXPECT_EQ(undoSteps, 2);
    // The new shape is shown whole and centred, as a new photo is.
    EXPECT_NEAR(editor.view().Scale, 400.0 / 330, 1e-9);
    EXPECT_EQ(editor.view().photoToClient({165, 165}).toPoint(), QPoint(400, 200));
    EXPECT_FALSE(editor.applyResize(QSize(330, 330))) << "the shown size again: nothing happens";
    EXPECT_EQ(undoSteps, 2);

    // Reset adds two more steps, 2 to 4, and the height limits the fit: 400 / 999 is less than 800
    // / 1001.
    editor.resetResize();
    EXPECT_EQ(editor.shownPhoto().size(), QSize(1001, 999));
    EXPECT_NEAR(editor.view().Scale, 400.0 / 999, 1e-9);
    EXPECT_FALSE(rule.active);
    EXPECT_EQ(rule.unit, ResizeUnit::Pixels);
    EXPECT_EQ(rule.newWidth, "1001");
    EXPECT_EQ(rule.newHeight, "999");
    EXPECT_EQ(undoSteps, 4);
}
