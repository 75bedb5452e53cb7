/*
 * Checks a dialog model that edits a resize rule's unit, width and height, where the sizes are
 * held as text. The model is given the photo's original size and the size shown now: percentages
 * are taken of the original, and refills and the test for a real change use the shown size. Edits
 * reach the rule at once, so cancelling has to put the earlier values back.
 */
#include "adjustments/ResizeDialogModel.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace pellucor;

TEST(ResizeDialogModel, PercentageAppliesWithRoundingWhileRenderingDividesWholly) {
    ResizeRule rule;
    rule.active = true;
    rule.unit = ResizeUnit::Percentage;
    rule.newWidth = "33";
    rule.newHeight = "33";
    // 33% of 999 is 329.67. Rendering cuts that to 329 while the dialog's target rounds it to 330,
    // so with 330 x 329 shown the model still reports a change.
    EXPECT_EQ(rule.OutputSize({1001, 999}), QSize(330, 329));
    ResizeDialogModel model(rule, {1001, 999}, {330, 329});
    EXPECT_EQ(model.applyTarget(), QSize(330, 330)) << "329.67 rounds to 330";
    EXPECT_TRUE(model.applyChangesSize());
}

TEST(ResizeDialogModel, ProportionsFollowTypingWithoutFeedingBack) {
    ResizeRule rule;
    ResizeDialogModel model(rule, {1000, 500}, {1000, 500});
    model.setUnit(ResizeUnit::Percentage);
    model.setWidthText("50");
    EXPECT_EQ(rule.newHeight, "50");
    model.setUnit(ResizeUnit::Pixels);
    EXPECT_EQ(rule.newWidth, "1000") << "a unit change refills from the shown photo";
    EXPECT_EQ(rule.newHeight, "500");
    // 333 * 500 / 1000 is 166.5, an exact half. In the other direction, height 101 gives 101 *
    // 1000 / 500 = 202.
    model.setWidthText("333");
    EXPECT_EQ(rule.newHeight, "166") << "166.5 rounds to the even neighbour";
    model.setHeightText("101");
    EXPECT_EQ(rule.newWidth, "202");
    model.setWidthText(""); // not a number: the shown width stands in
    EXPECT_EQ(rule.newHeight, "500");
    model.setConstrainProportions(false);
    model.setWidthText("10");
    EXPECT_EQ(rule.newHeight, "500") << "unconstrained: the other field stays";
    EXPECT_EQ(rule.newWidth, "10") << "ticking off changes nothing";
}

TEST(ResizeDialogModel, PresetsSwitchToPixelsAndKeepTheirNumbers) {
    ResizeRule rule;
    ResizeDialogModel model(rule, {1000, 500}, {1000, 500});
    model.setUnit(ResizeUnit::Percentage);
    // Constrained to this 2:1 photo, a width of 640 would give 320, so a height of 480 proves the
    // preset is not adjusted.
    model.choosePreset(3);
    EXPECT_EQ(rule.unit, ResizeUnit::Pixels);
    EXPECT_EQ(rule.newWidth, "640");
    EXPECT_EQ(rule.newHeight, "480") << "the proportion rule leaves the preset alone";
    // Index 0 is the Custom entry, which has no size of its own to fill in.
    model.choosePreset(0);
    EXPECT_EQ(rule.newWidth, "640") << "Custom changes nothing";
    EXPECT_EQ(QString(kResizePresets.back().text), "Cineon Full, 3656 x 2664");
}

TEST(ResizeDialogModel, CancelRestoresWhatTheDialogOpenedWith) {
    ResizeRule rule;
    rule.newWidth = "800";
    rule.newHeight = "600";
    ResizeDialogModel model(rule, {1000, 500}, {1000, 500});
    // Must come before the edits. The preset and the unit change both overwrite the size fields,
    // so cancel can only restore 800 x 600 from saved values.
    model.show();
    model.choosePreset(2);
    model.setConstrainProportions(false);
    model.setUnit(ResizeUnit::Percentage);
    model.cancel();
    EXPECT_EQ(rule.newWidth, "800");
    EXPECT_EQ(rule.newHeight, "600");
    EXPECT_EQ(rule.unit, ResizeUnit::Pixels);
    EXPECT_TRUE(rule.constrainProportions);
    EXPECT_EQ(model.presetIndex(), 0);
}

TEST(ResizeDialogModel, ApplyWithTheShownSizeChangesNothingAndOnlyDigitsAreTyped) {
    ResizeRule rule;
    ResizeDialogModel model(rule, {1000, 500}, {1000, 500});
    model.setUnit(ResizeUnit::Pixels);
    EXPECT_FALSE(model.applyChangesSize());
    EXPECT_TRUE(ResizeDialogModel::acceptsKey(u'7', false));
    // The flag lets a key without a character through; without it only digits pass.
    EXPECT_TRUE(ResizeDialogModel::acceptsKey(QChar(), true));
    EXPECT_FALSE(ResizeDialogModel::acceptsKey(u'-', false));
    EXPECT_FALSE(ResizeDialogModel::acceptsKey(u'a', false));
    EXPECT_EQ(resizeModeNote(ResizeUnit::Percentage).last(), "Mode.");
    EXPECT_EQ(ResizeRule::SizeText({800, 600}), "800 px * 600 px");
}

TEST(ResizeDialogModel, FirstPanelOpeningFillsOnlyUnsetFields) {
    ResizeRule rule;
    // The result tells whether anything was filled in, so the second call, which finds both fields
    // set, returns false.
    EXPECT_TRUE(ResizeDialogModel::fillUnsetFields(rule, {1200, 900}));
    EXPECT_EQ(rule.newWidth, "1200");
    EXPECT_EQ(rule.newHeight, "900");
    rule.newWidth = "640";
    rule.newHeight = "480";
    EXPECT_FALSE(ResizeDialogModel::fillUnsetFields(rule, {1200, 900})) << "typed sizes stay";
    EXPECT_EQ(rule.newWidth, "640");
}

TEST(ResizeDialogModel, PanelButtonsRefillFromThePhotoShownNowAndThePresetOutlivesAShowing) {
    ResizeRule rule;
    ResizeDialogModel model(rule, {1000, 500}, {1000, 500});
    model.choosePreset(3); // "NTSC, 640 x 480"
    // The photo shown later is 800 x 250 of an unresized 1000 x 500.
    model.setPhotoSizes({1000, 500}, {800, 250});
    model.percentageButton();
    EXPECT_EQ(rule.unit, ResizeUnit::Percentage);
    EXPECT_EQ(rule.newWidth, "80");
    EXPECT_EQ(rule.newHeight, "50");
    model.pixelModeButton();
    EXPECT_EQ(rule.newWidth, "800");
    EXPECT_EQ(rule.newHeight, "250");
    // Showing the dialog again keeps the chosen preset's index, although the fields now hold the
    // photo's 800 x 250 and not the preset's numbers.
    model.show();
    EXPECT_EQ(model.presetIndex(), 3);
    EXPECT_FALSE(model.applyChangesSize());
}
