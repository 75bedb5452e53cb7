/*
 * Checks that undo swaps the design between two snapshots, the state before a change and the state
 * after it, so a second step redoes what the first took back. Changes are framed by saving before
 * and after, either through the fixture's helper or by the controller's own actions, and stepping
 * back then rebuilds layers, effect, crop, rotation, resize and rename rules. Other tests skip the
 * controller and pass snapshot bytes directly between saving and loading, to pin the byte layout
 * and the handling of cut or damaged data. Loading a template and leaving the editor must empty
 * the history.
 */
#include "editor/Undo.h"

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

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace pellucor;
using pellucor::test::filled;
using pellucor::test::numbered;
using pellucor::test::ScriptedPrompts;
using pellucor::test::TempDir;
using pellucor::test::writePicture;

namespace {

// Declaration order matters here: the controller is built on the editor, and the two references
// bind to objects inside them, so those must be constructed first.
struct UndoFixture : ::testing::Test {
    TempDir dir;
    ScriptedPrompts prompts;
    EditorEngine editor{&prompts};
    EditingController controller{editor};
    Design& design = editor.design();
    Undo& undo = controller.undo();

    void SetUp() override {
        editor.view().ClientSize = QSize(800, 600);
        editor.photoCount = [] { return 1; };
        // Photo and view are both 800 by 600, so the expected fractions are plain divisions by
        // those numbers. A failed assertion in SetUp keeps the test body from running without a
        // photo.
        ASSERT_TRUE(editor.showpic(writePicture(dir, "photo.png", numbered(800, 600), false)));
    }
    // A change made as every tool makes one: a snapshot before and after.
    template <typename Change> void framed(Change change) {
        editor.undoSave();
        change();
        // Shows the photo again before the second save, so that shownPhoto() reflects the change
        // and the snapshot holds the layers as laid out on the new picture.
        editor.showpic();
        editor.undoSave();
    }
    // The returned reference is good only until a restore, which replaces the layers; after an
    // undo, tests fetch the layer from design.layers again.
    TImageLayer& addLogo(QPointF at) {
        TImageLayer* logo =
            controller.addImageLayer(writePicture(dir, "logo.png", filled(100, 50, 0xFF20C040u), true));
        EXPECT_NE(logo, nullptr);
        logo->Layer->Position = {float(at.x()), float(at.y())};
        // Position was set directly, so the layer's derived values are worked out again from it.
        logo->AutoCalcSize();
        return *logo;
    }
};

TEST_F(UndoFixture, AddTextThenUndoRemovesItAndUndoAgainBringsItBack) {
    TTextLayer* text = controller.addTextLayer();
    ASSERT_NE(text, nullptr);
    // Copied out now because the layer behind the pointer goes away with the undo.
    const float x = text->auto_x, y = text->auto_y, size = text->auto_size;
    EXPECT_TRUE(undo.undoEnabled());

    controller.undoStep();
    EXPECT_TRUE(design.layers.empty());
    EXPECT_TRUE(editor.view().layers().empty()) << "its view layer went with it";
    EXPECT_EQ(controller.currentLayer(), nullptr);

    // There is no separate redo: the second step goes to the other slot, which holds the state
    // with the text.
    controller.undoStep();
    ASSERT_EQ(design.layers.size(), 1u);
    auto* back = dynamic_cast<TTextLayer*>(design.layers[0].get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->texts_bak, QStringList{"Please type text"});
    // Compared exactly, since the floats must survive the snapshot without rounding.
    EXPECT_EQ(back->auto_x, x);
    EXPECT_EQ(back->auto_y, y);
    EXPECT_EQ(back->auto_size, size);
    EXPECT_EQ(editor.view().layers().size(), 1u);
    EXPECT_EQ(controller.textWindowText, QStringList{"Please type text"});
    EXPECT_EQ(prompts.beeps, 0);
}

TEST_F(UndoFixture, EffectAndItsStrengthComeAndGoWithTheirButton) {
    const QImage plain = editor.shownPhoto();
    framed([&] {
        design.effectId = 14; // "Brightness"
        controller.pressedEffectButton = 14;
    });
    const QImage withEffect = editor.shownPhoto();
    ASSERT_NE(withEffect, plain);
    const int strength = design.effectStrengths[14];

    controller.undoStep();
    EXPECT_EQ(design.effectId, -1);
    EXPECT_EQ(controller.pressedEffectButton, -1);
    EXPECT_EQ(editor.shownPhoto(), plain);

    controller.undoStep();
    EXPECT_EQ(design.effectId, 14);
    EXPECT_EQ(controller.pressedEffectButton, 14);
    EXPECT_EQ(editor.shownPhoto(), withEffect);

    // This saves a new pair that differs only in strength, so one step back restores the old
    // strength and leaves effect 14 on.
    framed([&] { design.effectStrengths[14] = strength + 60; });
    ASSERT_NE(editor.shownPhoto(), withEffect);
    controller.undoStep();
    EXPECT_EQ(design.effectStrengths[14], strength);
    EXPECT_EQ(editor.shownPhoto(), withEffect);
}

TEST_F(UndoFixture, LoadingATemplateForgetsTheSnapshots) {
    controller.addTextLayer();
    const QString path = dir.filePath("one.tem");
    saveTemplate(design, path);
    controller.addTextLayer();
    ASSERT_TRUE(loadTemplate(editor, path));
    EXPECT_FALSE(undo.undoEnabled());
    ASSERT_EQ(design.layers.size(), 1u);
    const TLayer* loaded = design.layers[0].get();

    controller.undoStep();
    ASSERT_EQ(design.layers.size(), 1u);
    // Compares addresses, not contents, to see that the loaded layer object itself was left in
    // place.
    EXPECT_EQ(design.layers[0].get(), loaded) << "nothing was restored";
}

TEST_F(UndoFixture, PointerMoveComesBackWithPositionAndFractionsAndCropAndRotationWithEveryRestore) {
    TImageLayer& logo = addLogo({300, 300});
    // No framed() here: the drag must take its own snapshots. The pointer goes 50 right and 20
    // down, which moves the logo from 300, 300 to 350, 320.
    controller.mousePress(Qt::LeftButton, {}, 300, 300);
    controller.mouseMove({}, 350, 320);
    controller.mouseRelease(Qt::LeftButton, {}, 350, 320);
    ASSERT_EQ(logo.Layer->Position.X, 350.0f);
    ASSERT_EQ(logo.Layer->Position.Y, 320.0f);

    controller.undoStep();
    ASSERT_EQ(design.layers.size(), 1u);
    const TLayer* back = design.layers[0].get();
    ASSERT_NE(dynamic_cast<const TImageLayer*>(back), nullptr);
    EXPECT_EQ(back->Layer->Position.X, 300.0f);
    EXPECT_EQ(back->Layer->Position.Y, 300.0f);
    EXPECT_EQ(back->auto_x, 300.0f / 800);
    EXPECT_EQ(back->auto_y, 300.0f / 600);
    controller.undoStep();
    EXPECT_EQ(design.layers[0]->Layer->Position.X, 350.0f);
    EXPECT_EQ(design.layers[0]->auto_x, 350.0f / 800);

    // The crop and rotation tools frame their changes the same way.
    framed([&] {
        editor.crop.right = 0.5;
        editor.rotation.flipHorizontal = true;
    });
    // Keeping the left half gives 800 * 0.5 = 400 columns; the height is untouched.
    ASSERT_EQ(editor.shownPhoto().size(), QSize(400, 600));
    controller.undoStep();
    EXPECT_EQ(editor.crop.right, 1.0);
    EXPECT_FALSE(editor.rotation.flipHorizontal);
    EXPECT_EQ(editor.shownPhoto().size(), QSize(800, 600));
    controller.undoStep();
    EXPECT_EQ(editor.crop.right, 0.5);
    EXPECT_TRUE(editor.rotation.flipHorizontal);
    EXPECT_EQ(editor.shownPhoto().size(), QSize(400, 600));
    // Flipped, then the left half kept: its first pixel was the photo's last of the row.
    EXPECT_EQ(editor.shownPhoto().pixel(0, 0), numbered(800, 600).pixel(799, 0));
    // The layer keeps its fraction of the width, 350 / 800 = 0.4375, and 0.4375 * 400 = 175.
    EXPECT_EQ(design.layers[0]->Layer->Position.X, 350.0f / 2) << "re-laid on the cropped photo";
}

TEST_F(UndoFixture, ResizeAndRenameRulesComeBackAndGo) {
    PhotoList photos;
    ASSERT_TRUE(photos.admit(writePicture(dir, "beach.png", filled(8, 8, 0xFF000000u), false)));
    // The editor only borrows this list, which is local to the test while the editor belongs to
    // the fixture.
    editor.photoList = &photos;
    RenameSettings rename;
    rename.startWithCustomized = true;
    rename.customizedName = "Trip";
    framed([&] {
        design.resize.active = true;
        design.resize.unit = ResizeUnit::Percentage;
        design.resize.newWidth = design.resize.newHeight = "50";
        design.rename.load(rename, editor.photoNames());
    });
    ASSERT_EQ(editor.shownPhoto().size(), QSize(400, 300));
    const QString renamed = design.rename.panel.cell(1, 1);
    ASSERT_NE(renamed, "beach.png");

    controller.undoStep();
    EXPECT_FALSE(design.resize.active);
    EXPECT_EQ(editor.shownPhoto().size(), QSize(800, 600));
    // With resizing off the field shows the photo's own width again, not the 50 typed as a
    // percentage.
    EXPECT_EQ(design.resize.newWidth, "800");
    EXPECT_FALSE(design.rename.settings.active);
    EXPECT_EQ(design.rename.panel.cell(1, 1), "beach.png") << "the rule's reset";

    controller.undoStep();
    EXPECT_TRUE(design.resize.active);
    EXPECT_EQ(design.resize.unit, ResizeUnit::Percentage);
    EXPECT_EQ(editor.shownPhoto().size(), QSize(400, 300));
    EXPECT_TRUE(design.rename.settings.active);
    EXPECT_EQ(design.rename.settings.customizedName, "Trip");
    EXPECT_EQ(design.rename.panel.cell(1, 1), renamed);
    // Thumbnail work must end and the editor must drop its pointer before the list goes out of
    // scope.
    photos.waitForThumbnails();
    editor.photoList = nullptr;
}

TEST_F(UndoFixture, APictureChangedInPlaceIsSnapshottedAsChanged) {
    // Snapshots reuse the compressed form of a picture they have seen; a change of its pixels
    // must still reach the snapshot, and a restored picture must write back as itself.
    TImageLayer& logo = addLogo({200, 200});
    const QByteArray green = undo.MemorySave();
    logo.Src_bak.fill(0xFFFF00FFu);
    const QByteArray magenta = undo.MemorySave();

    undo.MemoryLoad(green);
    // Looks the layer up on each call, because every MemoryLoad puts new layers in the design.
    auto picture = [&] { return static_cast<TImageLayer&>(*design.layers[0]).Src_bak; };
    EXPECT_EQ(picture(), filled(100, 50, 0xFF20C040u));
    // Saving a restored state must give the same bytes, compressed picture included.
    EXPECT_EQ(undo.MemorySave(), green);
    undo.MemoryLoad(magenta);
    EXPECT_EQ(picture(), filled(100, 50, 0xFFFF00FFu));
    // The same in-place change, now on a picture that came from a snapshot.
    static_cast<TImageLayer&>(*design.layers[0]).Src_bak.fill(0xFF0000FFu);
    undo.MemoryLoad(undo.MemorySave());
    EXPECT_EQ(picture(), filled(100, 50, 0xFF0000FFu));
}

TEST_F(UndoFixture, CtrlZWithoutSnapshotsDoesNothing) {
    // Pushed straight into the design, since controller.addTextLayer() would save snapshots and
    // the slots must be empty here.
    design.layers.push_back(
        std::make_unique<TTextLayer>(QStringList{"kept"}, &editor.view(), TRototaBack{}, TFontSizeBack{}));
    const TLayer* layer = design.layers[0].get();
    // The key counts as handled even though there is nothing to restore.
    EXPECT_TRUE(controller.keyPress(Qt::Key_Z, Qt::ControlModifier));
    ASSERT_EQ(design.layers.size(), 1u);
    EXPECT_EQ(design.layers[0].get(), layer);
    EXPECT_EQ(prompts.beeps, 0);
}

TEST_F(UndoFixture, SnapshotStartsWithTheDesignFlagsThenRotationAndCrop) {
    editor.rotation.angle = 12.5;
    editor.rotation.flipVertical = true;
    editor.crop = CropSettings{0.25, 0.75, 0.125, 1, true, "abc", "240"};
    const QByteArray s = undo.MemorySave();

    const char* p = s.constData();
    EXPECT_EQ(p[0], 0) << "no frame";
    EXPECT_EQ(qFromLittleEndian<qint32>(p + 1), -1) << "no effect";
    EXPECT_EQ(p[5], 0) << "no resize: no summary follows";
    EXPECT_EQ(p[6], 0) << "no rename";
    auto f64 = [&](int at) {
        // The doubles start at odd offsets such as 7 and 17, so they are copied out rather than
        // read through a cast pointer.
        double v;
        std::memcpy(&v, p + at, 8);
        return v;
    };
    EXPECT_EQ(f64(7), 12.5);
    EXPECT_EQ(p[15], 0);
    EXPECT_EQ(p[16], 1);
    EXPECT_EQ(f64(17), 0.25);
    EXPECT_EQ(f64(25), 0.75);
    EXPECT_EQ(f64(33), 0.125);
    EXPECT_EQ(f64(41), 1.0);
    EXPECT_EQ(p[49], 1);
    // The text "abc" is stored as the integer 1, so it comes back below as "1", not as typed.
    EXPECT_EQ(qFromLittleEndian<qint32>(p + 50), 1) << "a typed size that is no number";
    EXPECT_EQ(qFromLittleEndian<qint32>(p + 54), 240);
    EXPECT_EQ(qFromLittleEndian<qint32>(p + 58), 0) << "layer count";
    // The layer count at 58 takes four bytes, and 58 + 4 = 62, so nothing follows it when there
    // are no layers.
    EXPECT_EQ(s.size(), 62);

    // Back to defaults first, so the values checked below can only come from the snapshot.
    editor.rotation = RotationSettings{};
    editor.crop = CropSettings{};
    undo.MemoryLoad(s);
    EXPECT_EQ(editor.rotation.angle, 12.5);
    EXPECT_TRUE(editor.rotation.flipVertical);
    EXPECT_EQ(editor.crop.top, 0.125);
    EXPECT_TRUE(editor.crop.fixCroppingSize);
    EXPECT_EQ(editor.crop.fixedWidth, "1");
    EXPECT_EQ(editor.crop.fixedHeight, "240");
}

TEST_F(UndoFixture, APartialSnapshotRestoresAsFarAsItGoesWithABeep) {
    controller.addTextLayer();
    addLogo({200, 200});
    const QByteArray whole = undo.MemorySave();
    undo.MemoryLoad(whole.left(whole.size() - 10)); // the logo's record is cut short
    EXPECT_EQ(prompts.beeps, 1);
    // The text layer was added first and so is stored first; its record is complete and survives
    // the cut.
    ASSERT_EQ(design.layers.size(), 1u);
    EXPECT_NE(dynamic_cast<TTextLayer*>(design.layers[0].get()), nullptr);
    EXPECT_EQ(editor.view().layers().size(), 1u) << "the half-read layer left nothing behind";

    undo.MemoryLoad(whole);
    EXPECT_EQ(design.layers.size(), 2u);
    EXPECT_EQ(prompts.beeps, 1);

    QByteArray damaged = whole;
    const double nan = std::nan("");
    std::memcpy(damaged.data() + 7, &nan, 8); // the rotation angle
    editor.rotation.angle = 5;
    undo.MemoryLoad(damaged);
    EXPECT_EQ(prompts.beeps, 2);
    // The NaN is refused and the angle set just before stays.
    EXPECT_EQ(editor.rotation.angle, 5);
    // The layers come after the angle in the snapshot, and the two from before the load are not
    // kept either.
    EXPECT_TRUE(design.layers.empty()) << "reading stopped before the layers";
}

TEST_F(UndoFixture, ForgetEmptiesBothSlotsAndFirstActivationOnlyDisablesTheButton) {
    controller.addTextLayer();
    controller.opened();
    controller.activated();
    EXPECT_FALSE(undo.undoEnabled());
    // The step still restores with the button disabled: undoEnabled() does not gate undoStep(),
    // which works as long as the slots are filled.
    controller.undoStep();
    EXPECT_TRUE(design.layers.empty()) << "the slots were kept";

    controller.leaveEditor();
    EXPECT_TRUE(undo.slot(0).isEmpty() && undo.slot(1).isEmpty());
    EXPECT_FALSE(undo.undoEnabled());
}

} // namespace
