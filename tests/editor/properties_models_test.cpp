/*
 * Exercises the logic behind the text and image property windows without showing a window. The
 * first tests cover pure functions: knob positions and values, text conversions, preset tables and
 * window placement. The rest drive the two models over a real editor: a model call changes the
 * layer through the shared controller, and the test then looks at the layer's fields, its
 * serialised record and the rendered photo. An undo replaces the layer objects, so a layer must be
 * fetched again from the design after one.
 */
#include "editor/EditingController.h"
#include "editor/EditorEngine.h"
#include "editor/ImagePropertiesModel.h"
#include "editor/PropertiesPresets.h"
#include "editor/PropertiesWindowPlace.h"
#include "editor/PropertyKnobs.h"
#include "editor/TemplateRecords.h"
#include "editor/TextPropertiesModel.h"
#include "editor/TextStyleButtons.h"
#include "layers/TImageLayer.h"
#include "layers/TTextLayer.h"
#include "support/Pictures.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pellucor;
using pellucor::test::filled;
using pellucor::test::ScriptedPrompts;
using pellucor::test::TempDir;
using pellucor::test::writePicture;

namespace {

// --- Knobs ---

struct KnobCase {
    Knob knob;
    // The knob's left edge in pixels, not its centre.
    int left;
    int value;
};

TEST(PropertyKnobs, BothEndsAndTheMiddleGiveTheirValuesAndTheValuesPutTheKnobBack) {
    // Hand-computed; halves round to the even neighbour (127.5 → 128, 14.5 → 14).
    const KnobCase cases[] = {
        {Knob::Opacity, 107, 255},       {Knob::Opacity, 265, 0},
        {Knob::Opacity, 186, 127},       {Knob::Angle, 107, 0},
        {Knob::Angle, 265, 360},         {Knob::Angle, 186, 180},
        {Knob::TileGap, 107, 0},         {Knob::TileGap, 265, 300},
        {Knob::TileGap, 186, 150},       {Knob::OutlineWidth, 94, 1},
        {Knob::OutlineWidth, 252, 30},   {Knob::OutlineWidth, 170, 15},
        {Knob::HollowWidth, 147, 1},     {Knob::HollowWidth, 261, 30},
        {Knob::ChalkWidth, 202, 15},     {Knob::Depth3D, 147, 1},
        {Knob::Depth3D, 261, 30},        {Knob::BurstRadius, 167, 1},
        {Knob::BurstRadius, 264, 50},    {Knob::BurstRadius, 215, 25},
        {Knob::ShadowDistance, 107, 0},  {Knob::ShadowDistance, 265, 100},
        {Knob::ShadowDistance, 186, 50}, {Knob::ShadowOpacity, 107, 0},
        {Knob::ShadowOpacity, 265, 255}, {Knob::ShadowOpacity, 186, 128},
    };
    // Each pair is checked both ways, so a position must be the one its value leads back to.
    // Outline position 173 also gives 15, but 15 puts the knob at 170, which is why 173 stands
    // apart below. Opacity runs backwards: at 186, 79 of 158 pixels make 127.5, rounded to 128 and
    // taken from 255, hence 127.
    for (const KnobCase& c : cases) {
        EXPECT_EQ(knobValue(c.knob, c.left), c.value) << "knob " << int(c.knob) << " at " << c.left;
        EXPECT_EQ(knobPosition(c.knob, c.value), c.left) << "knob " << int(c.knob) << " for " << c.value;
    }
    // The middle of the outline knob: (173 − 94) · 29 / 158 = 14.5 → 14, so 15.
    EXPECT_EQ(knobValue(Knob::OutlineWidth, 173), 15);
    // round(90 · 158 / 360) = round(39.5) = 40.
    EXPECT_EQ(knobPosition(Knob::Angle, 90), 147);
}

TEST(PropertyKnobs, OutOfRangeEdgesAndValuesStayOnTheSlider) {
    EXPECT_EQ(knobValue(Knob::Opacity, 0), 255);
    EXPECT_EQ(knobValue(Knob::Opacity, 900), 0);
    // A template made on a large photo can carry a width the slider cannot show.
    EXPECT_EQ(knobPosition(Knob::OutlineWidth, 60), 252);
    // A value below the range lands on the left end, as one above it lands on the right end.
    EXPECT_EQ(knobPosition(Knob::Depth3D, -4), 147);
}

TEST(PropertyKnobs, ADragFollowsThePointerFromEventToEventAndStopsAtTheEnds) {
    KnobDrag drag(Knob::Angle, 150);
    drag.press(1000);
    // The knob starts at 150 and moves by the pointer's step since the last event: 20 pixels give
    // 170. The next step of 380 would give 550 and stops at 265; the 10 pixels back are then
    // counted from 265, not from 550.
    EXPECT_EQ(drag.move(1020), 170);
    EXPECT_EQ(drag.move(1400), 265);
    EXPECT_EQ(drag.move(1390), 255) << "back at once, not only after returning to the end";
    EXPECT_EQ(drag.move(0), 107);
}

// --- Pure conversions ---

TEST(TextPropertiesRules, ConversionsOfTheWindowsTexts) {
    // Text that is no number, empty text and zero all fall back to 72, whereas an unreadable
    // spacing becomes 0.
    EXPECT_EQ(TextPropertiesModel::fontSizeOf("abc"), 72);
    EXPECT_EQ(TextPropertiesModel::fontSizeOf(""), 72);
    EXPECT_EQ(TextPropertiesModel::fontSizeOf("0"), 72);
    EXPECT_EQ(TextPropertiesModel::fontSizeOf(" 36 "), 36);
    EXPECT_EQ(TextPropertiesModel::spacingOf("x"), 0);
    EXPECT_EQ(TextPropertiesModel::spacingOf("-20"), -20);
    // The text is a percentage added to the natural size: 1 + (-50) / 100 = 0.5.
    EXPECT_DOUBLE_EQ(TextPropertiesModel::stretchOf("-50"), 0.5);
    EXPECT_DOUBLE_EQ(TextPropertiesModel::stretchOf("30"), 1.3);

    // 360 stays 360 and is not folded to 0, since the angle knob has both as separate ends; 400
    // becomes 40.
    const std::pair<int, int> angles[] = {{-30, 330}, {400, 40}, {0, 0}, {360, 360}, {-1, 359}};
    for (auto [in, out] : angles)
        EXPECT_EQ(TextPropertiesModel::normaliseAngle(in), out) << in;

    // Effects 0 and 2 share panel 1, so a panel number cannot be turned back into an effect.
    const int panels[] = {1, 2, 1, 3, 4, 5, 6, 7, 8, 9}; // by Effect_ID 0 … 9
    for (int id = 0; id < 10; ++id)
        EXPECT_EQ(TextPropertiesModel::panelFor(id), panels[id]) << id;

    EXPECT_EQ(TextPropertiesModel::linesOf(""), QStringList{"Please type text"});
    EXPECT_EQ(TextPropertiesModel::linesOf("a\nb"), (QStringList{"a", "b"}));
    EXPECT_EQ(TextPropertiesModel::knobLabel(Knob::BurstRadius, 7), "Radius (7):");
    EXPECT_EQ(TextPropertiesModel::knobLabel(Knob::Depth3D, 7), "Depth ( 7 ) :");
    EXPECT_EQ(TextPropertiesModel::knobLabel(Knob::HollowWidth, 7), "Width ( 7 ) :");
}

TEST(PropertiesPresets, TablesHoldTheirColoursAndPanelsShareTheTextColours) {
    EXPECT_EQ(textColourSwatches()[0].colour, 0xFF7BC2FFu);  // 123, 194, 255
    EXPECT_EQ(textColourSwatches()[13].colour, 0xFF000000u); // color_n
    EXPECT_TRUE(textColourSwatches()[14].fromDialog);
    EXPECT_EQ(outlineSwatches()[10].text, 0xFFFF0000u);
    EXPECT_EQ(outlineSwatches()[10].line, 0xFFFFFF00u);
    EXPECT_EQ(outlineSwatches()[12].textSource, OutlineSwatch::Source::Unchanged);
    EXPECT_EQ(outlineSwatches()[13].lineSource, OutlineSwatch::Source::Unchanged);
    EXPECT_EQ(colourSets()[3][3], 0xFF2BE700u); // 43, 231, 0
    EXPECT_EQ(gradientPairs()[7][1], 0xFFFF0800u);
    // Shadow colours have blue in the high byte and no alpha, unlike the 0xAARRGGBB values of the
    // tables above; the two kinds must not be copied into each other.
    EXPECT_EQ(shadowSwatches()[2].color, 0x00FF966Cu); // 108, 150, 255 as 0x00BBGGRR
    EXPECT_TRUE(shadowSwatches()[6].fromDialog);

    struct PanelCase {
        SwatchPanel panel;
        int count;
        QString last;
        int beforeLast; // swatch of the last fixed one
    };
    const PanelCase panels[] = {{SwatchPanel::Colours, 15, "color_o", 13},
                                {SwatchPanel::Hollow, 9, "Hollow_9", 7},
                                {SwatchPanel::Chalk, 7, "Chalk_7", 5},
                                {SwatchPanel::Depth3D, 7, "D3D_7", 5},
                                {SwatchPanel::Burst, 7, "Bomb_7", 5}};
    for (const PanelCase& c : panels) {
        // Each entry carries its index into the shared colour table. In a short panel that index
        // jumps at the end: the eighth Hollow entry is swatch 7 and the ninth is swatch 14.
        const auto swatches = textColourSwatchesOf(c.panel);
        ASSERT_EQ(int(swatches.size()), c.count) << c.last.toStdString();
        EXPECT_EQ(swatches.back().name, c.last);
        EXPECT_EQ(swatches.back().swatch, 14) << "the dialog swatch";
        EXPECT_EQ(swatches[std::size_t(c.count - 2)].swatch, c.beforeLast);
    }
    EXPECT_EQ(fontSizeChoices().size(), 21);
    EXPECT_EQ(spacingChoices().first(), "-50");
    EXPECT_EQ(spacingChoices().size(), 11);
    EXPECT_EQ(depthDirections()[6], "Lower left");
}

TEST(PropertiesWindowPlace, RightOfTheEditorWhenThereIsRoomElseOverItsRightSide) {
    const QRect screen(0, 0, 1920, 1080);
    // The editor ends at x = 100 + 1200 = 1300, and 1300 + 300 fits into 1920. The top is 96 below
    // the editor's: 50 + 96 = 146.
    EXPECT_EQ(propertiesWindowPlace(QRect(100, 50, 1200, 800), screen, {300, 573}), QPoint(1300, 146));
    // 1800 + 300 would pass the screen's edge, so the window's right side meets the editor's: 1800
    // - 300 = 1500.
    EXPECT_EQ(propertiesWindowPlace(QRect(0, 0, 1800, 1000), screen, {300, 573}), QPoint(1500, 96));
    // Never below the screen's bottom.
    EXPECT_EQ(propertiesWindowPlace(QRect(0, 600, 1000, 400), screen, {300, 573}).y(), 1080 - 573);
}

// --- Models over a real editor ---

struct PropertiesFixture : ::testing::Test {
    // The order of these members matters: the editor takes the address of the prompts, the
    // controller takes the editor and both models take the controller. Destruction runs the other
    // way round, so none of them outlives what it was given.
    TempDir dir;
    ScriptedPrompts prompts;
    EditorEngine editor{&prompts};
    EditingController controller{editor};
    TextPropertiesModel text{controller};
    ImagePropertiesModel image{controller};

    void SetUp() override {
        // View and photo have the same size, so a layer position, a mouse point and a photo pixel
        // use the same numbers. 800 is also the divisor expected in the auto_ values below.
        editor.view().ClientSize = QSize(800, 600);
        editor.photoCount = [] { return 1; };
        ASSERT_TRUE(editor.showpic(writePicture(dir, "photo.png", filled(800, 600, 0xFF406080u), false)));
    }
    // The text goes in through the model, so the new layer must already be the one the model acts
    // on. The reference returned is good only until the layer is replaced, as an undo or a
    // conversion does.
    TTextLayer& addText(const QString& line = "Hello") {
        TTextLayer* t = controller.addTextLayer();
        EXPECT_NE(t, nullptr);
        text.setText(line);
        t->Layer->Position = {400, 300};
        t->AutoCalcSize();
        return *t;
    }
    TImageLayer& addLogo() {
        QImage logo = filled(120, 80, 0xFFFF0000u);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 40; ++x)
                logo.setPixel(x, y, 0xFF00FF00u); // a green left third shows mirroring
        TImageLayer* l = controller.addImageLayer(writePicture(dir, "logo.png", logo, true));
        EXPECT_NE(l, nullptr);
        l->Layer->Position = {400, 300};
        l->AutoCalcSize();
        return *l;
    }
    // Serialising the layer compares all its stored values at once, so a test need not name the
    // fields a change may touch.
    QByteArray record(const TLayer& layer) {
        TemplateWriter out;
        writeLayerRecord(out, layer);
        return out.data();
    }
    QImage rendered() { return editor.view().renderOutput(); }
    // Looks the layer up on each call, which makes it usable after an undo. The list must not be
    // empty, so tests whose undo may have removed the layer check the size first.
    TLayer& onlyLayer() { return *editor.design().layers.back(); }
};

struct TextChange {
    const char* name;
    int effect; // the effect whose panel holds the control
    std::function<void(TextPropertiesModel&)> run;
};

TEST_F(PropertiesFixture, EveryTextChangeIsUndoneByOneUndoToTheSameRecordAndPixels) {
    const TextChange changes[] = {
        {"text", 0, [](TextPropertiesModel& m) { m.setText("Other\nlines"); }},
        {"face", 0, [](TextPropertiesModel& m) { m.setFontFace("Liberation Serif", "72"); }},
        {"size", 0, [](TextPropertiesModel& m) { m.setFontSize("36"); }},
        {"line space", 0, [](TextPropertiesModel& m) { m.setLineSpace("20"); }},
        {"char space", 0, [](TextPropertiesModel& m) { m.setCharSpace("10"); }},
        {"stretch", 0, [](TextPropertiesModel& m) { m.setStretchH("50"); }},
        {"shadow", 0, [](TextPropertiesModel& m) { m.setShadow("5"); }},
        {"blend", 0, [](TextPropertiesModel& m) { m.setBlendMode(1); }},
        {"bold", 0, [](TextPropertiesModel& m) { m.toggleStyle(TextStyleFlag::Bold); }},
        {"vertical", 0, [](TextPropertiesModel& m) { m.toggleStyle(TextStyleFlag::Vertical); }},
        {"align", 0, [](TextPropertiesModel& m) { m.pressAlign(TextAlign::Right); }},
        {"tile", 0, [](TextPropertiesModel& m) { m.setTiling(true); }},
        {"colour", 0, [](TextPropertiesModel& m) { m.pickTextColour(4); }},
        {"dialog colour", 0, [](TextPropertiesModel& m) { m.pickTextColour(14, 0xFF102030u); }},
        {"outline", 1, [](TextPropertiesModel& m) { m.pickOutline(10); }},
        {"colour set", 4, [](TextPropertiesModel& m) { m.pickColourSet(2); }},
        {"gradient", 5, [](TextPropertiesModel& m) { m.pickGradient(3); }},
        {"texture", 3, [](TextPropertiesModel& m) { m.pickTexture(5); }},
        {"3D direction", 8, [](TextPropertiesModel& m) { m.setDepthDirection(2); }},
        {"opacity knob", 0,
         [](TextPropertiesModel& m) {
             // Two moves between press and release: the single undo below must go back past both,
             // not just to 200.
             m.knobPressed();
             m.knobMoved(Knob::Opacity, 200);
             m.knobMoved(Knob::Opacity, 240);
             m.knobReleased();
         }},
        {"angle knob", 0,
         [](TextPropertiesModel& m) {
             m.knobPressed();
             m.knobMoved(Knob::Angle, 150);
             m.knobReleased();
         }},
    };
    for (const TextChange& c : changes) {
        SCOPED_TRACE(c.name);
        // Starts each case with no layers, so that the count of one after the undo means
        // something.
        editor.design().layers.clear();
        TTextLayer& t = addText("Hello\nWorld");
        // Writing the field does not redraw by itself. SetSize and Draw bring the raster into line
        // with the effect before the reference pixels are taken.
        t.Effect_ID = c.effect;
        t.SetSize();
        t.Draw();
        editor.DeselectAll(); // no selection box in the pixels compared
        const QByteArray before = record(t);
        const QImage pixelsBefore = rendered();

        // The layer was deselected above, yet the model still has to act on it.
        c.run(text);
        // Without these two checks a handler that did nothing would pass the undo comparison.
        EXPECT_NE(record(onlyLayer()), before) << "the change reached the layer";
        EXPECT_NE(rendered(), pixelsBefore) << "and the photo";

        // From here on t may refer to a destroyed layer, so the checks use onlyLayer().
        controller.undoStep();
        ASSERT_EQ(editor.design().layers.size(), 1u);
        EXPECT_EQ(record(onlyLayer()), before);
        EXPECT_EQ(rendered(), pixelsBefore);
    }
}

TEST_F(PropertiesFixture, TypedTextShowsInThePhotoAndAnEmptyBoxLeavesThePromptText) {
    TTextLayer& t = addText("I");
    const QImage narrow = rendered();
    ASSERT_TRUE(text.setText("WWWW"));
    const QImage wide = rendered();
    EXPECT_NE(wide, narrow);
    EXPECT_EQ(t.texts_bak, QStringList{"WWWW"});
    EXPECT_EQ(controller.textWindowText, QStringList{"WWWW"});

    // Empty text is accepted, not refused: the call returns true and both text fields receive the
    // prompt line.
    ASSERT_TRUE(text.setText(""));
    EXPECT_EQ(t.texts_bak, QStringList{"Please type text"});
    EXPECT_EQ(t.texts, QStringList{"Please type text"});
}

TEST_F(PropertiesFixture, OutlinedWhiteTextStaysFilledAfterTheWidthGoesUpAndBack) {
    TTextLayer& t = addText("HIM");
    TextStyleButtons buttons(controller);
    ASSERT_TRUE(buttons.press(2));    // Outline
    ASSERT_TRUE(text.pickOutline(8)); // white letters, a black line
    // Up to 17 and back down to 4, each as its own press and release, so the fill has to survive a
    // redraw in both directions.
    for (int width : {17, 4}) {
        text.knobPressed();
        // The model takes a pixel position, not a width. For 17 that is 94 + round(16 · 158 / 29)
        // = 181, which converts back to 17; the assertion below relies on this round trip.
        ASSERT_TRUE(text.knobMoved(Knob::OutlineWidth, knobPosition(Knob::OutlineWidth, width)));
        text.knobReleased();
        ASSERT_EQ(t.Line_Width, width);
    }
    editor.DeselectAll();
    // The photo is 0x406080: only the letters' fill is white.
    const QImage out = rendered().convertToFormat(QImage::Format_RGB32);
    int white = 0;
    for (int y = 0; y < out.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(out.constScanLine(y));
        for (int x = 0; x < out.width(); ++x)
            white += qRed(row[x]) > 245 && qGreen(row[x]) > 245 && qBlue(row[x]) > 245;
    }
    // Neither the black line nor the photo counts as white, so a total this high needs filled
    // letters.
    EXPECT_GT(white, 300);
}

TEST_F(PropertiesFixture, WhileFillingNoHandlerTouchesTheLayerOrTheUndoSlots) {
    TTextLayer& t = addText();
    const QByteArray before = record(t);
    // Copies of both undo slots, so that a snapshot taken during the fill shows up even when the
    // layer itself stays the same.
    const QByteArray slot0 = controller.undo().slot(0), slot1 = controller.undo().slot(1);
    // Between beginFill and endFill the handlers must return false and do nothing. This includes
    // knobPressed, which has no result to test and is judged by the slots.
    text.beginFill();
    EXPECT_FALSE(text.setText("changed"));
    EXPECT_FALSE(text.setFontSize("20"));
    EXPECT_FALSE(text.pickTextColour(3));
    text.knobPressed();
    EXPECT_FALSE(text.knobMoved(Knob::Angle, 200));
    text.knobReleased();
    text.endFill();
    EXPECT_EQ(record(t), before);
    EXPECT_EQ(controller.undo().slot(0), slot0);
    EXPECT_EQ(controller.undo().slot(1), slot1);
    EXPECT_TRUE(text.setFontSize("20")) << "after the fill the handlers act again";
}

TEST_F(PropertiesFixture, TheFaceListOffersArialAndAFaceThatIsNoOutlineFontKeepsThePreviousOne) {
    EXPECT_TRUE(TextPropertiesModel::fontFaces().contains("Arial"));
    TTextLayer& t = addText();
    ASSERT_TRUE(text.setFontFace("Arial", "40"));
    EXPECT_EQ(t.ttfc.Name(), "Arial");
    EXPECT_EQ(t.ttfc.Size, 40);
    const int width = t.LayerW;
    EXPECT_GT(width, 40) << "Arial measures through its stand-in face";
    // The size is the same as before, so an unchanged width shows that the text is still measured
    // with the earlier face. The return value is left unchecked.
    text.setFontFace("No Such Face Anywhere", "40");
    EXPECT_EQ(t.ttfc.Name(), "Arial");
    EXPECT_EQ(t.LayerW, width);
}

TEST_F(PropertiesFixture, AlignmentButtonsAreExclusiveAndTheDownOneReleasesToNone) {
    TTextLayer& t = addText();
    text.pressAlign(TextAlign::Left);
    text.pressAlign(TextAlign::Centre);
    EXPECT_FALSE(t.isLeft);
    EXPECT_TRUE(t.isCenter);
    text.pressAlign(TextAlign::Centre);
    // No alignment is a valid state, with all three flags false.
    EXPECT_FALSE(t.isLeft || t.isCenter || t.isRight);
}

TEST_F(PropertiesFixture, KnobsWriteTheirFieldsAndTheTileKnobWaitsForTiling) {
    TTextLayer& t = addText();
    const int gap = t.Tile_Space;
    // With tiling on, 265 would mean a gap of 300; with it off the move is refused and the field
    // keeps its value.
    EXPECT_FALSE(text.knobMoved(Knob::TileGap, 265));
    EXPECT_EQ(t.Tile_Space, gap);

    // Opacity runs from right to left, so the right end is fully transparent. The layer's field
    // and the MasterAlpha used for drawing must change together. No knobPressed is needed for a
    // move to take effect.
    EXPECT_TRUE(text.knobMoved(Knob::Opacity, 265));
    EXPECT_EQ(t.Alpha, 0);
    EXPECT_EQ(t.Layer->MasterAlpha, 0);
    text.knobMoved(Knob::Opacity, 107);
    EXPECT_EQ(t.Alpha, 255);

    text.knobMoved(Knob::OutlineWidth, 252);
    EXPECT_EQ(t.Line_Width, 30);
    // The width is also kept as a fraction, here 30 / 800 = 0.0375.
    EXPECT_FLOAT_EQ(t.auto_line_width, 30.0f / 800);
    // (204 - 147) · 29 / 114 = 14.5, which rounds to the even 14; the range starts at 1, so the
    // depth is 15.
    text.knobMoved(Knob::Depth3D, 204);
    EXPECT_EQ(t.D3D_Depth, 15);
    text.knobMoved(Knob::BurstRadius, 264);
    EXPECT_EQ(t.Bomb_Size, 50);
    text.knobMoved(Knob::Angle, 186);
    EXPECT_FLOAT_EQ(t.Layer->Angle, 180.0f);
}

TEST_F(PropertiesFixture, AKnobDragIsOneUndoStep) {
    TTextLayer& t = addText();
    t.Line_Width = 2;
    const QByteArray before = record(t);
    text.knobPressed();
    // Twenty moves from 100 to 252, the last of them at the right end and so giving 30. One undo
    // must return to the width of 2 and not to the move before.
    for (int l = 100; l <= 252; l += 8)
        text.knobMoved(Knob::OutlineWidth, l);
    text.knobReleased();
    EXPECT_EQ(static_cast<TTextLayer&>(onlyLayer()).Line_Width, 30);
    controller.undoStep();
    EXPECT_EQ(record(onlyLayer()), before);
}

TEST_F(PropertiesFixture, PresetsAndDialogColoursSetTheirFieldsAndDismissedDialogsNothing) {
    TTextLayer& t = addText();
    const TColor32 colour = t.Color;
    // Swatch 14 needs a colour from the dialog; leaving the argument out stands for a dismissed
    // dialog.
    EXPECT_FALSE(text.pickTextColour(14)); // dialog dismissed
    EXPECT_EQ(t.Color, colour);
    EXPECT_TRUE(text.pickTextColour(14, 0x00112233u));
    EXPECT_EQ(t.Color, 0xFF112233u) << "dialog colours are opaque";

    t.Color = 0xFF010203u;
    EXPECT_TRUE(text.pickOutline(12, 0xFFABCDEFu)); // Color_s_13: the outline colour only
    EXPECT_EQ(t.Color, 0xFF010203u);
    EXPECT_EQ(t.Color_line, 0xFFABCDEFu);
    EXPECT_TRUE(text.pickOutline(13, 0xFF445566u)); // Color_s_14: the text colour only
    EXPECT_EQ(t.Color, 0xFF445566u);
    EXPECT_EQ(t.Color_line, 0xFFABCDEFu);

    EXPECT_TRUE(text.pickColourSet(0));
    EXPECT_EQ(t.Colors, colourSets()[0]);
    EXPECT_EQ(text.pressedColourSet(), 0);
    EXPECT_TRUE(text.setSetColour(2, 0x00FFFFFFu));
    EXPECT_EQ(t.Colors[2], 0xFFFFFFFFu);
    EXPECT_EQ(text.pressedColourSet(), -1) << "a colour of one's own releases the sets";

    TColor32 next = 0xFF000001u;
    // The counter shows that the random set asks for four colours and stores them in order. The
    // lambda refers to a local variable, so it must not be called after this test body.
    text.randomColour = [&next] { return next++; };
    EXPECT_TRUE(text.pickColourSet(kRandomColourSet));
    EXPECT_EQ(t.Colors, (std::array<TColor32, 4>{0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u}));

    EXPECT_TRUE(text.pickGradient(2));
    EXPECT_EQ(t.Gradient1, opaque(252, 252, 0));
    EXPECT_EQ(t.Gradient2, opaque(252, 125, 0));
    // The gradient's number counts from 1, so 2 means Gradient2, while setSetColour above counts
    // from 0 and its 2 means Colors[2].
    EXPECT_TRUE(text.setGradient(2, 0x000000FFu));
    EXPECT_EQ(t.Gradient2, 0xFF0000FFu);

    EXPECT_FALSE(text.pickTexture(14)) << "Texture_14 loads a file instead";
    EXPECT_TRUE(text.loadTexture(dir.filePath("photo.png")));
    // -1 marks a texture that comes from a file and not from the built-in ones.
    EXPECT_EQ(t.TextureID, -1);
    EXPECT_EQ(t.TextureFile, dir.filePath("photo.png"));
    EXPECT_FALSE(text.loadTexture(QString()));
}

TEST_F(PropertiesFixture, TheClockSeededColoursAreOpaqueWithChannelsBelow255) {
    addText();
    // Repeated because a single random draw could meet the limits by chance.
    for (int i = 0; i < 50; ++i) {
        const TColor32 c = text.randomColour();
        EXPECT_EQ(c >> 24, 0xFFu);
        EXPECT_LT((c >> 16) & 0xFF, 255u);
        EXPECT_LT((c >> 8) & 0xFF, 255u);
        EXPECT_LT(c & 0xFF, 255u);
    }
}

TEST_F(PropertiesFixture, StyleButtonsRefuseWithoutATextLayerAndOtherwiseSetTheEffectAsOneUndoStep) {
    TextStyleButtons buttons(controller);
    EXPECT_FALSE(buttons.press(3));
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0], "Please type some text/words first, and then use this feature.");
    // Buttons count from 1, and 0 means that none is down. A refused press must leave it at 0.
    EXPECT_EQ(buttons.pressed(), 0);

    addLogo();
    EXPECT_FALSE(buttons.press(3)) << "an image layer does not take text effects";
    EXPECT_EQ(prompts.messages.size(), 2);

    TTextLayer& t = addText();
    editor.DeselectAll();
    const QByteArray before = record(t);
    EXPECT_TRUE(buttons.press(9));
    // The effect's number is one less than the button's: button 9 sets effect 8.
    EXPECT_EQ(t.Effect_ID, 8);
    EXPECT_EQ(buttons.pressed(), 9);
    controller.undoStep();
    EXPECT_EQ(record(onlyLayer()), before);
    EXPECT_EQ(buttons.pressed(), 0) << "a restore releases the style buttons";
}

TEST_F(PropertiesFixture, FillingReadsEveryControlFromTheLayer) {
    TTextLayer& t = addText();
    t.ttfc.Size = 48;
    t.LineSpace = -20;
    // The view turns factors back into the percentages the window shows: 1.3 becomes "30" and 0.5
    // becomes "-50", the reverse of stretchOf.
    t.ScaleX = 1.3;
    t.ScaleY = 0.5;
    t.Alpha = 0;
    t.Effect_ID = 7;
    t.isCenter = true;
    // The label shows the angle brought into range: -30 + 360 = 330.
    t.Rotate(-30);
    const TextPropertiesView v = TextPropertiesModel::view(t);
    EXPECT_EQ(v.fontSize, "48");
    EXPECT_EQ(v.lineSpace, "-20");
    EXPECT_EQ(v.stretchH, "30");
    EXPECT_EQ(v.stretchV, "-50");
    EXPECT_EQ(v.panel, 7);
    EXPECT_TRUE(v.align[1]);
    EXPECT_EQ(v.knobs[std::size_t(Knob::Opacity)], 265);
    EXPECT_EQ(v.rotateLabel, "Rotate ( 330 ) :");
    EXPECT_EQ(v.opacityLabel, "Opacity ( 0 ) :");
}

TEST_F(PropertiesFixture, ConvertingATextGivesAnImageLayerThatLooksTheSameAndOneUndoBringsTheTextBack) {
    TTextLayer& t = addText("Logo text");
    t.Rotate(30);
    t.BlendModeID = 1;
    t.Draw();
    editor.DeselectAll();
    const QImage before = rendered();
    // Taken before the conversion, which removes the text layer from the design; t must not be
    // used after it.
    const QByteArray textRecord = record(t);

    TImageLayer* image = text.convertToImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(editor.design().layers.size(), 1u);
    EXPECT_EQ(&onlyLayer(), image);
    EXPECT_FALSE(onlyLayer().isTextKind());
    // Angle and blend mode move over as fields and are not drawn into the picture. A raster
    // already turned by 30 degrees would be turned a second time and the pixels below would
    // differ.
    EXPECT_FLOAT_EQ(image->Layer->Angle, 30.0f);
    EXPECT_EQ(image->BlendModeID, 1);
    editor.DeselectAll();
    EXPECT_EQ(rendered(), before);

    controller.undoStep();
    ASSERT_EQ(editor.design().layers.size(), 1u);
    EXPECT_TRUE(onlyLayer().isTextKind());
    EXPECT_EQ(record(onlyLayer()), textRecord);
}

// --- Image window ---

TEST_F(PropertiesFixture, ImageKnobsAndButtonsWriteTheirFields) {
    TImageLayer& l = addLogo();
    EXPECT_TRUE(image.knobMoved(Knob::ShadowDistance, 265));
    EXPECT_EQ(l.Shadow, 100);
    EXPECT_FLOAT_EQ(l.auto_shadow, 100.0f / 800);
    EXPECT_TRUE(image.knobMoved(Knob::ShadowOpacity, 186));
    // 79 · 255 / 158 = 127.5, which rounds to 128. Unlike the layer's opacity, this knob rises
    // from left to right.
    EXPECT_EQ(l.Shadow_alpha, 128);
    EXPECT_FALSE(image.knobMoved(Knob::TileGap, 200)) << "tiling is off";
    EXPECT_EQ(l.Tile_Space, 0);
    EXPECT_TRUE(image.pickShadowColour(2));
    EXPECT_EQ(l.color, tColor(108, 150, 255));
    EXPECT_FALSE(image.pickShadowColour(6)) << "dialog dismissed";
    // The colour is stored as given, with a zero high byte; the text colours are made opaque
    // instead.
    EXPECT_TRUE(image.pickShadowColour(6, 0x00123456u));
    EXPECT_EQ(l.color, 0x00123456u);
    EXPECT_TRUE(image.setBlendMode(27));
    EXPECT_EQ(l.BlendModeID, 27);
}

// A gap step lays the canvas again from the tile it kept; drawing the layer anew from its fields
// must give the same raster, geometry and photo, for either kind and any gap.
TEST_F(PropertiesFixture, ATileGapStepLooksAsTheLayerDrawnAnewWould) {
    // These give gaps of 150, 0, 25, 300, 2 and 82. The jumps in both directions show whether
    // anything of an earlier, larger or smaller gap stays behind.
    const int positions[] = {186, 107, 120, 265, 108, 150};
    auto stepThrough = [&](TLayer& layer, const std::function<bool(int)>& step) {
        for (int left : positions) {
            SCOPED_TRACE(testing::Message() << (layer.isTextKind() ? "text" : "image") << " at " << left);
            ASSERT_TRUE(step(left));
            EXPECT_EQ(layer.Tile_Space, knobValue(Knob::TileGap, left));
            // A deep copy, taken with the photo and the record before Draw replaces the raster
            // they are compared with.
            const QImage stepped = layer.Layer->Bitmap.copy();
            const QImage photo = rendered();
            const QByteArray fields = record(layer);
            layer.Draw();
            EXPECT_EQ(layer.Layer->Bitmap, stepped);
            EXPECT_EQ(record(layer), fields);
            EXPECT_EQ(rendered(), photo);
        }
    };
    TImageLayer& logo = addLogo();
    // Shadow and mirroring are set before tiling starts, so the kept tile has to contain both or
    // the fresh drawing will differ.
    ASSERT_TRUE(image.knobMoved(Knob::ShadowDistance, 130));
    ASSERT_TRUE(image.mirrorTopBottom());
    ASSERT_TRUE(image.setTiling(true));
    stepThrough(logo, [&](int left) { return image.knobMoved(Knob::TileGap, left); });

    TTextLayer& words = addText("Tiles");
    words.Effect_ID = 2; // glow
    ASSERT_TRUE(text.setTiling(true));
    stepThrough(words, [&](int left) { return text.knobMoved(Knob::TileGap, left); });
}

TEST_F(PropertiesFixture, MirroringTwiceRestoresThePictureAndEachImageChangeIsOneUndoStep) {
    TImageLayer& l = addLogo();
    editor.DeselectAll();
    const QImage plain = rendered();
    const QByteArray before = record(l);

    ASSERT_TRUE(image.mirrorLeftRight());
    EXPECT_NE(rendered(), plain);
    // This undo replaces the logo, so l is not used again.
    controller.undoStep();
    EXPECT_EQ(record(onlyLayer()), before);
    EXPECT_EQ(rendered(), plain);

    // The restore made new layers: select the logo again as a click would.
    controller.mousePress(Qt::LeftButton, {}, 400, 300);
    controller.mouseRelease(Qt::LeftButton, {}, 400, 300);
    // The click at 400, 300 hits the logo because addLogo placed it there. A null layer would mean
    // that nothing is selected, and the mirror calls below would then have no layer to work on.
    ASSERT_NE(image.layer(), nullptr);
    editor.DeselectAll();
    image.mirrorLeftRight();
    image.mirrorLeftRight();
    // Two unchanged pictures would also pass here; the check after the first mirroring above shows
    // that one call does change the photo.
    EXPECT_EQ(rendered(), plain);
}

TEST_F(PropertiesFixture, DeletingTheImageLayerLeavesNoLayerAndOneUndoBringsItBack) {
    addLogo();
    image.deleteLayer();
    EXPECT_TRUE(editor.design().layers.empty());
    // Deleting the layer must also leave no properties window open, as it would have no layer to
    // show.
    EXPECT_EQ(controller.propertiesWindow(), PropertiesWindow::None);
    controller.undoStep();
    EXPECT_EQ(editor.design().layers.size(), 1u);
}

} // namespace
