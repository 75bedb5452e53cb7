/*
 * Exercises a text layer from its defaults through measuring, drawing, placeholder text, resizing
 * and mouse drags, by setting its fields directly and reading back its numbers and raster pixels.
 * The fixture owns the view and each test owns its layers, which hold a pointer to that view.
 * SetSize recomputes the geometry from the current fields, while Draw also measures and then
 * paints, so a test changes fields first and calls one of the two before it checks anything.
 * Expected sizes are mostly built from ink bounds measured with the layer's own font, so they hold
 * whichever default face is installed.
 */
#include "layers/StandInLayers.h"

#include "layers/BlendModes.h"
#include "layers/Emboss.h"
#include "layers/PhotoView.h"
#include "layers/TTextLayer.h"
#include "layers/TextEffects.h"
#include "shell/PhotoList.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <climits>
#include <cmath>

using namespace pellucor;
using pellucor::test::RecordingPrompts;
using pellucor::test::TempDir;

namespace {

// For this format fill() stores the 32-bit value as it is, alpha first, so the photo is opaque
// mid-grey.
QImage greyPhoto(int w, int h) {
    QImage photo(w, h, QImage::Format_ARGB32);
    photo.fill(0xFF808080u);
    return photo;
}

// Pixels with alpha above 0 inside area, as inclusive bounds; right < 0 when there are none.
struct Ink {
    // The start values lie outside any image, so the first inked pixel replaces all four through
    // min and max. If none is found, right stays at -1, which is what empty() tests.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
};

// A null area means the whole image. Any other area is clipped to the image, so callers may pass
// the full raster width and height together with an offset. An area wholly outside leaves the
// loops without a turn and the result empty.
Ink inkBounds(const QImage& image, QRect area = QRect()) {
    if (area.isNull()) area = image.rect();
    area &= image.rect();
    Ink ink;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            // Expects 32-bit pixels with alpha in the top byte. Any alpha above 0 counts, so faint
            // antialiased edges widen the bounds.
            if ((row[x] >> 24) == 0) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

// Returns the stored value without conversion, so the colour kept under zero alpha can be compared
// too. The coordinates are not checked; callers must stay inside a 32-bit image.
quint32 pixelAt(const QImage& image, int x, int y) {
    return reinterpret_cast<const quint32*>(image.constScanLine(y))[x];
}

// Columns of the photo list kept in plain lists, read the way a layer reads them.
TPhotoColumn column(const QStringList& entries) {
    // The list is captured by value, so the column stays valid after the caller's list is gone. An
    // index outside the list, -1 included, gives nullopt; with an empty list that is every index.
    return [entries](int index) -> std::optional<QString> {
        if (index < 0 || index >= entries.size()) return std::nullopt;
        return entries[index];
    };
}

// A 1000 × 800 photo in a 900 × 600 window at zoom 1 without scroll: client pixels are photo pixels.
struct TextLayerTest : ::testing::Test {
    PhotoView view;
    RecordingPrompts prompts;
    void SetUp() override {
        view.setPhoto(greyPhoto(1000, 800));
        view.ClientSize = QSize(900, 600);
        view.prompts = &prompts;
    }
    // Replaces the position picked by the constructor, which is only known to lie within a range,
    // with the centre of the photo, so that tests can compute client coordinates. Position is the
    // middle of the raster, not its corner.
    std::unique_ptr<TTextLayer> make(const QStringList& lines) {
        auto layer = std::make_unique<TTextLayer>(lines, &view, TRototaBack{}, TFontSizeBack{});
        layer->Layer->Position = {500, 400};
        return layer;
    }
    // Ink bounds of a string in the layer's font and spacing.
    static TRect measure(const TTextLayer& layer, const char* s) {
        return layer.text.Measure(QString::fromUtf8(s), layer.ttfc);
    }
};

using TextLayerCreate = TextLayerTest;

TEST_F(TextLayerCreate, StartsFromTheDefaultsMeasuredAndPlacedInTheVisibleView) {
    TTextLayer layer({QStringLiteral("Please type text")}, &view, {}, {});
    EXPECT_EQ(layer.ID, 0);
    EXPECT_EQ(layer.ttfc.Name(), TextFont::DefaultFace());
    EXPECT_EQ(layer.ttfc.Size, 72);
    EXPECT_EQ(layer.Color, 0xFFFFFFFFu);
    EXPECT_EQ(layer.Color_line, 0xFF000000u);
    EXPECT_EQ(layer.scolor, 0xC3000000u); // black with alpha 255 − 60
    EXPECT_EQ(layer.LineSpace, 0);
    EXPECT_EQ(layer.Spaceing, 0);
    EXPECT_EQ(layer.Effect_ID, 0);
    EXPECT_EQ(layer.Line_Width, 2);
    EXPECT_EQ(layer.TextureID, 1);
    EXPECT_EQ(layer.Gradient1, 0xFFFFFFFFu);
    EXPECT_EQ(layer.Gradient2, 0xFF808080u);
    EXPECT_EQ(layer.D3D_Depth, 10);
    EXPECT_EQ(layer.D3D_Direction, 6);
    EXPECT_EQ(layer.Bomb_Size, 20);
    EXPECT_EQ(layer.Bomb_Color1, 0xFFFF0000u);
    EXPECT_EQ(layer.Bomb_Color2, 0xFFFFFF00u);
    EXPECT_TRUE(layer.isBombRound);
    EXPECT_EQ(layer.BombCount, 10);
    EXPECT_DOUBLE_EQ(layer.ScaleX, 1.0);
    // These colours are checked by range and not by value: opaque, with each channel at most 254.
    for (TColor32 colour : layer.Colors) {
        EXPECT_EQ(colour >> 24, 0xFFu);
        EXPECT_LE((colour >> 16) & 0xFF, 254u);
        EXPECT_LE((colour >> 8) & 0xFF, 254u);
        EXPECT_LE(colour & 0xFF, 254u);
    }
    // Measured: the raster fits the text, and Width/Height start as the raster size.
    EXPECT_EQ(layer.TextCount, 1);
    EXPECT_EQ(layer.Layer->Bitmap.size(), QSize(layer.LayerW, layer.LayerH));
    EXPECT_EQ(layer.LayerW, measure(layer, "Please type text").width() + 14 + 20);
    EXPECT_EQ(layer.Width, layer.LayerW);
    EXPECT_EQ(layer.Height, layer.LayerH);
    EXPECT_FLOAT_EQ(layer.Layer->BitmapCenter.X, layer.LayerW / 2.0f);
    EXPECT_EQ(layer.Layer->Combine, &combineNormal);
    // x in [900 div 8, 900 div 8 + 900 − 900 div 3), y likewise with 600.
    EXPECT_GE(layer.Layer->Position.X, 112);
    EXPECT_LT(layer.Layer->Position.X, 112 + 600);
    EXPECT_GE(layer.Layer->Position.Y, 75);
    EXPECT_LT(layer.Layer->Position.Y, 75 + 400);
}

using TextLayerLayout = TextLayerTest;

TEST_F(TextLayerLayout, HorizontalRasterFollowsTheWidestLineAndTheLineHeights) {
    const struct {
        QStringList lines;
        int maxLine;
    } cases[] = {
        {{"AB", "ABCDEF"}, 1},
        {{"ABCDEF", "AB", "ABCDEF"}, 0}, // the first of the widest lines
        {{"gy", "ABCDEF", "ABC"}, 1},
    };
    for (const auto& c : cases) {
        auto layer = make(c.lines);
        layer->LineSpace = 7;
        layer->SetSize();
        const int n = static_cast<int>(c.lines.size());
        // The tallest line sets the height for all lines, so a line with descenders such as "gy"
        // also spaces out its neighbours.
        int lineHeight = 0;
        for (const QString& line : c.lines)
            lineHeight = std::max(lineHeight, layer->text.Measure(line, layer->ttfc).height());
        const TRect first = layer->text.Measure(c.lines[0], layer->ttfc);
        const int widest = layer->text.Measure(c.lines[c.maxLine], layer->ttfc).width();
        EXPECT_EQ(layer->MaxLine, c.maxLine) << c.lines.join('|').toStdString();
        EXPECT_EQ(layer->TextCount, n);
        EXPECT_EQ(layer->LineHeight, lineHeight);
        EXPECT_EQ(layer->rect1, first);
        // round(72 · 0.2) = 14 of slack, margins of 10 on each side.
        EXPECT_EQ(layer->LayerW, widest + 14 + 20);
        EXPECT_EQ(layer->Width, widest + 14 + 20);
        EXPECT_EQ(layer->LayerH, n * lineHeight + first.bottom + (n - 1) * 7 + 20);
        EXPECT_EQ(layer->Height, layer->LayerH);
        EXPECT_EQ(layer->Layer->Bitmap.size(), QSize(layer->LayerW, layer->LayerH));
    }
}

TEST_F(TextLayerLayout, VerticalLayoutStacksCharactersWithBlankCellsBelowShortLines) {
    auto layer = make({"WW", "iiiii"});
    // With isSP set each string becomes a column and each character a cell. The longest string
    // gives the number of rows, here 5 from "iiiii", and shorter columns are filled up with
    // blanks.
    layer->isSP = true;
    layer->Spaceing = 3;
    layer->SetSize();
    // The test needs the widest string and the longest string to be different ones, otherwise it
    // could not tell that MaxLine goes by width and RowCount by characters. It stops here if the
    // font does not allow that.
    ASSERT_GT(measure(*layer, "WW").width(), measure(*layer, "iiiii").width());
    EXPECT_EQ(layer->MaxLine, 0);
    EXPECT_EQ(layer->RowCount(), 5);
    const int charWidth = measure(*layer, "W").width();
    EXPECT_EQ(layer->CharWidth, charWidth);
    const int cell = static_cast<int>(std::nearbyint(charWidth * 1.25));
    // Two cells, one gap of Spaceing between them and margins of 10 on both sides. The raster uses
    // the rounded cell width, while ColumnStart below keeps the unrounded 1.25 character widths.
    EXPECT_EQ(layer->LayerW, 2 * cell + 3 + 20);
    EXPECT_EQ(layer->LayerH, 5 * layer->LineHeight + 20);
    EXPECT_DOUBLE_EQ(layer->ColumnStart(1), charWidth * 1.25 + 10 + 3);

    // Row by row, each row from column 0; the first column holds "WW" and three blanks.
    const auto pieces = layer->Pieces();
    ASSERT_EQ(pieces.size(), 10u);
    const char* expected[] = {"W", "i", "W", "i", " ", "i", " ", "i", " ", "i"};
    for (size_t k = 0; k < pieces.size(); ++k) {
        EXPECT_EQ(pieces[k].text, QString::fromLatin1(expected[k])) << k;
        // Baseline counts rows from 1 and ColumnStart counts columns from 0. With two columns, k /
        // 2 is the row and k % 2 the column: piece 5 is the "i" on row 3 in column 1.
        EXPECT_DOUBLE_EQ(pieces[k].y, layer->Baseline(static_cast<int>(k / 2) + 1)) << k;
        EXPECT_DOUBLE_EQ(pieces[k].x, layer->ColumnStart(static_cast<int>(k % 2))) << k;
    }

    layer->Draw();
    const QImage& raster = layer->Layer->Bitmap;
    const int column1 = static_cast<int>(layer->ColumnStart(1));
    const int belowRow2 = static_cast<int>(layer->Baseline(2)) + 2;
    // Left of column 1 and beneath the second baseline lie only the three blanks of "WW", so
    // nothing may be inked there. The 2 pixels added to the baseline keep the antialiased feet of
    // the "W" out of the area.
    EXPECT_TRUE(inkBounds(raster, QRect(0, belowRow2, column1, raster.height())).empty());
    const Ink lastCell = inkBounds(
        raster, QRect(column1, static_cast<int>(layer->Baseline(4)) + 2, raster.width(), raster.height()));
    ASSERT_FALSE(lastCell.empty());
    EXPECT_LE(lastCell.bottom, layer->Baseline(5));
}

TEST_F(TextLayerLayout, NegativeLineSpaceBringsBaselinesTogether) {
    // The font size at which "H" measures 30 pixels high.
    auto layer = make({"H", "HH"});
    // SetTextFontSize measures again each time, so LineHeight follows the size and the loop stops
    // at the first size that fits. If none from 20 to 40 gives 30 pixels, the assertion below ends
    // the test. With 30, a line space of -20 leaves a step of 30 - 20 = 10.
    for (int size = 20; size <= 40 && layer->LineHeight != 30; ++size)
        layer->SetTextFontSize(size);
    ASSERT_EQ(layer->LineHeight, 30);
    layer->LineSpace = -20;
    layer->Color = 0xFF000000u;
    layer->Draw();
    EXPECT_DOUBLE_EQ(layer->Baseline(2) - layer->Baseline(1), 10);

    // The second "H" of line 2 stands alone in its columns; the first columns also show line 1.
    const QImage& raster = layer->Layer->Bitmap;
    const int secondH = 10 + measure(*layer, "H").right + 2;
    const Ink line1 = inkBounds(raster, QRect(0, 0, secondH - 4, raster.height()));
    const Ink line2 = inkBounds(raster, QRect(secondH, 0, raster.width(), raster.height()));
    ASSERT_FALSE(line1.empty());
    ASSERT_FALSE(line2.empty());
    EXPECT_EQ(line2.top - line1.top, 10);
    EXPECT_EQ(line1.bottom, line2.bottom);
}

TEST_F(TextLayerLayout, StretchWidensByTheStretchedTextWhileMarginsStay) {
    auto layer = make({"ABCDEF"});
    layer->Color = 0xFF000000u;
    layer->Draw();
    const int plainW = layer->LayerW;
    const TRect ink = measure(*layer, "ABCDEF");
    layer->ScaleX = 1.5;
    layer->Draw();
    // The slack of 14 is stretched along with the ink, the margins are not. Ink 200 pixels wide
    // would give (200 + 14) · 1.5 = 321, plus 20 = 341, against 234 without stretch.
    EXPECT_EQ(layer->LayerW, static_cast<int>(std::nearbyint((ink.width() + 14) * 1.5)) + 20);
    EXPECT_EQ(layer->LayerW - plainW,
              static_cast<int>(std::nearbyint((ink.width() + 14) * 1.5)) - (ink.width() + 14));
    EXPECT_EQ(layer->Width, plainW); // the unstretched content size
    EXPECT_EQ(layer->LayerH, layer->Height);

    const Ink drawn = inkBounds(layer->Layer->Bitmap);
    ASSERT_FALSE(drawn.empty());
    // The distance from the line start to the first ink is stretched as well, but the margin of 10
    // before it is not.
    EXPECT_NEAR(drawn.left, 10 + ink.left * 1.5, 1);
    EXPECT_NEAR(drawn.right + 1 - drawn.left, ink.width() * 1.5, 3); // ink rounded outwards, then stretched
    EXPECT_LE(drawn.right, layer->LayerW - 10);
}

TEST_F(TextLayerLayout, AlignmentRightWinsOverCentreAndUsesTheUnstretchedWidth) {
    auto layer = make({"ABCDEF", "AB"});
    layer->ScaleX = 1.5;
    layer->SetSize();
    // The width of "AB" goes in unstretched although LayerW already contains the stretch. With a
    // LayerW of 401 and a width of 80, the centred start is 321 / 2 = 160, the half pixel dropped,
    // and the right-aligned start is 401 - 80 - 10 = 311.
    const int w = measure(*layer, "AB").width();
    const struct {
        bool centre, right;
        int start;
    } cases[] = {
        {false, false, 10},
        {true, false, (layer->LayerW - w) / 2},
        {false, true, layer->LayerW - w - 10},
        {true, true, layer->LayerW - w - 10},
    };
    for (const auto& c : cases) {
        layer->isCenter = c.centre;
        layer->isRight = c.right;
        EXPECT_DOUBLE_EQ(layer->LineStart(2), c.start) << c.centre << c.right;
    }
    // Without stretch, the drawn pixels can be compared directly with the measured bounds.
    layer->ScaleX = 1;
    layer->isCenter = layer->isRight = true;
    layer->Color = 0xFF000000u;
    layer->Draw();
    // Rows below line 1's baseline belong to line 2 alone ("AB" has no descenders).
    const QImage& raster = layer->Layer->Bitmap;
    const int row = static_cast<int>(layer->Baseline(1)) + 1;
    const Ink line2 = inkBounds(raster, QRect(0, row, raster.width(), raster.height() - row));
    ASSERT_FALSE(line2.empty());
    const TRect ab = measure(*layer, "AB");
    // The line starts at LayerW - width - 10 and its ink ends at ab.right from there. The 1 is
    // taken off because the measured right edge is exclusive, while Ink holds the last inked
    // column.
    EXPECT_NEAR(line2.right, layer->LayerW - ab.width() - 10 + ab.right - 1, 1);
}

TEST_F(TextLayerLayout, AFontTooLargeForTheRasterCapLeavesTheRasterAsItWas) {
    auto layer = make({"ABCDEFGHIJ"});
    layer->Draw();
    const QSize before = layer->Layer->Bitmap.size();
    // Two limits are at work: this size is within what the font may draw, so there is no refusal,
    // but the raster it needs is over the cap. In that case the bitmap and LayerW and LayerH all
    // keep their last values.
    layer->SetTextFontSize(6000); // drawable, but about 55,000 × 6,000 pixels
    EXPECT_TRUE(layer->Refusal().isEmpty());
    EXPECT_EQ(layer->Layer->Bitmap.size(), before);
    EXPECT_EQ(QSize(layer->LayerW, layer->LayerH), before);
    layer->SetTextFontSize(36);
    EXPECT_EQ(layer->LayerW, measure(*layer, "ABCDEFGHIJ").width() + 7 + 20);
}

TEST_F(TextLayerLayout, FontSizesPastTheLargestDrawableEmAreRefusedWithTheReason) {
    // The glyphs at the bound are real outlines that scale with the size, not a traced bitmap.
    auto layer = make({"."});
    layer->SetTextFontSize(60);
    // The "." at 60 points is the reference for scale: at 6144 points it must measure about 6144 /
    // 60 = 102.4 times as wide, within a tenth. A width of 0 would make that ratio meaningless.
    const TRect small = measure(*layer, ".");
    ASSERT_GT(small.width(), 0);
    // The reason names the size in pixels, four thirds of the point size with the fraction
    // dropped: 6145 points are 8193 px, while the bound of 6144 is exactly 8192. For INT_MAX the
    // result no longer fits in a signed 32-bit integer, so that row also checks that the
    // conversion does not overflow.
    const struct {
        std::int32_t size;
        const char* refusal; // empty: drawn
    } cases[] = {
        {kMaxTextPointSize - 1, ""},
        {kMaxTextPointSize, ""},
        {kMaxTextPointSize + 1, "the text is too large to draw: 8193 px"},
        {1'000'000, "the text is too large to draw: 1333333 px"},
        {INT_MAX, "the text is too large to draw: 2863311529 px"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // Takes out a reason that an earlier case may have left in the view, so that the one read
        // after Draw belongs to this size.
        view.takeLayerRefusal();
        layer->SetTextFontSize(c.size);
        layer->Draw();
        EXPECT_EQ(layer->Refusal(), QString::fromUtf8(c.refusal));
        EXPECT_EQ(view.takeLayerRefusal(), QString::fromUtf8(c.refusal));
        // The first character of an empty string is its terminator, so this is false for the sizes
        // that are drawn. A refused size drops the raster and counts no lines, unlike a raster
        // over the cap, which leaves the old one in place.
        if (*c.refusal) {
            EXPECT_TRUE(layer->Layer->Bitmap.isNull()) << "nothing of the text is drawn";
            EXPECT_EQ(layer->TextCount, 0);
        } else {
            const TRect big = measure(*layer, ".");
            EXPECT_NEAR(double(big.width()) / small.width(), c.size / 60.0, c.size / 60.0 * 0.1);
            EXPECT_FALSE(inkBounds(layer->Layer->Bitmap).empty());
        }
        // The font engine is never asked for glyphs past the bound, whoever asks.
        TextFont font = layer->ttfc;
        EXPECT_EQ(font.GlyphFor(U'.').font == nullptr, *c.refusal != 0);
    }
    // Back at a sane size the layer draws again.
    layer->SetTextFontSize(36);
    layer->Draw();
    EXPECT_TRUE(layer->Refusal().isEmpty());
    EXPECT_FALSE(inkBounds(layer->Layer->Bitmap).empty());

    // A size derived from the stored fraction and the photo's width: 1000 px × 6.145 is one past.
    layer->auto_size = 6.145f;
    layer->ReSize();
    EXPECT_EQ(layer->ttfc.Size, kMaxTextPointSize + 1);
    EXPECT_EQ(layer->Refusal(), "the text is too large to draw: 8193 px");
    // 1000 · 6.144 = 6144 is the bound itself and is still accepted.
    layer->auto_size = 6.144f;
    layer->ReSize();
    EXPECT_TRUE(layer->Refusal().isEmpty());
}

TEST_F(TextLayerLayout, AbsurdSizesFromADamagedTemplateLeaveTheRasterAlone) {
    auto layer = make({"ABCDEF", "AB"});
    // AutoCalcSize stores the current values as fractions of the photo's size, and ReSize turns
    // them back into values. Calling it first gives ReSize sensible fractions for everything
    // except auto_size, which is overwritten below.
    layer->AutoCalcSize();
    const QSize before = layer->Layer->Bitmap.size();
    // The stretched width is far beyond what an int can hold, and SetSize must give up on it
    // without touching the raster.
    layer->ScaleX = 1e300;
    layer->SetSize();
    EXPECT_EQ(layer->Layer->Bitmap.size(), before);
    layer->ScaleX = 1;
    layer->LineSpace = 2'000'000'000;
    layer->SetSize();
    EXPECT_EQ(layer->Layer->Bitmap.size(), before);
    layer->LineSpace = 0;
    // 1000 · 1e6 points is past the largest drawable size, so this ends in a refusal with a null
    // bitmap, while the two cases above end with the old raster kept.
    layer->auto_size = 1e6f; // a font size of a thousand million on this photo
    layer->ReSize();
    EXPECT_TRUE(layer->Layer->Bitmap.isNull()) << "refused, never measured";
    EXPECT_TRUE(layer->Refusal().startsWith("the text is too large to draw: "));
}

TEST_F(TextLayerLayout, BaselinesOfASaturatedLineSpaceDoNotOverflow) {
    auto layer = make({"A", "B", "C"});
    layer->LineSpace = INT_MAX; // where a damaged line space fraction ends
    const double first = layer->Baseline(1);
    // Two steps of LineHeight + INT_MAX come to more than 4,294,967,294, past 32 bits, so the sum
    // has to be done in double. With INT_MIN each step is negative and the third baseline lies
    // above the first.
    EXPECT_DOUBLE_EQ(layer->Baseline(3) - first, 2 * (double(layer->LineHeight) + INT_MAX) * layer->ScaleY);
    layer->LineSpace = INT_MIN;
    EXPECT_LT(layer->Baseline(3), first);
}

using TextLayerDraw = TextLayerTest;

TEST_F(TextLayerDraw, ShadowLandsFivePixelsRightAndBelowTheText) {
    auto layer = make({"Hg"});
    layer->Color = 0xFF000000u;
    layer->Draw();
    // A deep copy, because the next Draw changes the layer's own bitmap. The text is opaque black
    // like the shadow below, so the two can be compared pixel for pixel.
    const QImage text = layer->Layer->Bitmap.copy();
    // Only the shadow: the text colour is fully transparent.
    layer->Shadow = 5;
    layer->scolor = 0xFF000000u;
    layer->Color = 0x00FFFFFFu;
    layer->Draw();
    const QImage& shadow = layer->Layer->Bitmap;
    ASSERT_EQ(shadow.size(), text.size());
    ASSERT_FALSE(inkBounds(text).empty());
    int differing = 0;
    // Text pixel (x, y) must equal shadow pixel (x + 5, y + 5). Background pixels are compared
    // too, so stray ink also counts as a difference. The loops stop 5 short of the edges, where
    // the shifted pixel would lie outside the raster.
    for (int y = 0; y + 5 < text.height(); ++y)
        for (int x = 0; x + 5 < text.width(); ++x)
            differing += pixelAt(shadow, x + 5, y + 5) != pixelAt(text, x, y);
    EXPECT_EQ(differing, 0);
}

TEST_F(TextLayerDraw, EachShadowIsDrawnJustBeforeItsOwnLine) {
    // Line 2 sits 3 px above line 1, so its shadow (5 px lower) reaches 2 px below line 1's
    // baseline: drawn after line 1, it covers the foot of line 1's stem.
    auto layer = make({"I", "I"});
    layer->LineSpace = -layer->LineHeight - 3;
    layer->Shadow = 5;
    layer->scolor = 0xFF000000u;
    layer->Color = 0xFFFFFFFFu;
    layer->Draw();
    ASSERT_DOUBLE_EQ(layer->Baseline(2), layer->Baseline(1) - 3);
    const QImage& raster = layer->Layer->Bitmap;
    const TRect stem = measure(*layer, "I");
    ASSERT_GE(stem.width(), 8);
    const int foot = static_cast<int>(layer->Baseline(1)) - 1;
    EXPECT_EQ(pixelAt(raster, 10 + stem.right - 2, foot), 0xFF000000u); // under line 2's shadow
    EXPECT_EQ(pixelAt(raster, 10 + stem.left + 2, foot), 0xFFFFFFFFu);  // left of that shadow
}

TEST_F(TextLayerDraw, NothingIsRedrawnWithoutLinesOrDuringAPress) {
    auto layer = make({"AB"});
    layer->Draw();
    const QImage before = layer->Layer->Bitmap.copy();

    layer->MouseDown = true;
    layer->Spaceing = 40;
    layer->texts = QStringList{"changed"};
    layer->Draw();
    EXPECT_EQ(layer->Layer->Bitmap, before);
    // Even during a press Draw puts the typed lines from texts_bak back into texts; only the
    // raster is left alone.
    EXPECT_EQ(layer->texts, layer->texts_bak);
    layer->MouseDown = false;
    layer->Spaceing = 0;

    // texts_bak is the source of the lines, so once it is empty both Draw and SetSize return
    // without changing the raster.
    layer->texts_bak.clear();
    layer->Draw();
    layer->SetSize();
    EXPECT_EQ(layer->Layer->Bitmap, before);
}

TEST_F(TextLayerDraw, MarginsWidenedByABurstAreResetBeforeTheRasterIsMade) {
    auto layer = make({"AB"});
    layer->Draw();
    const QImage normal = layer->Layer->Bitmap.copy();
    // What a burst background leaves behind: wider margins and a raster made for them.
    layer->SpaceL = layer->SpaceT = 40;
    // SetSize takes the margins as they stand and so makes a larger raster; the return to 10
    // happens in Draw.
    layer->SetSize();
    ASSERT_NE(layer->Layer->Bitmap.size(), normal.size());
    layer->Draw();
    EXPECT_EQ(layer->SpaceL, 10);
    EXPECT_EQ(layer->SpaceT, 10);
    EXPECT_EQ(layer->Layer->Bitmap, normal); // same size, same mid-grey background, same text
}

TEST_F(TextLayerDraw, TransparentPartsAreMidGreyAndTheSelectionBoxOnlyWhenSelectedAndUntiled) {
    auto layer = make({"AB"});
    layer->Draw();
    const QImage& raster = layer->Layer->Bitmap;
    // Alpha is 0 but the colour is still stored, so this needs the raw value from pixelAt.
    EXPECT_EQ(pixelAt(raster, 0, 0), 0x00808080u);
    layer->is_Select = true;
    layer->Draw();
    // Column 1 lies in the left margin, where no text is drawn, so opaque blue there can only come
    // from the selection box.
    EXPECT_EQ(pixelAt(layer->Layer->Bitmap, 1, layer->LayerH / 2), 0xFF0000FFu);
}

TEST_F(TextLayerDraw, EveryDrawInstallsTheBlendMode) {
    auto layer = make({"AB"});
    layer->BlendModeID = 1;
    layer->Draw();
    EXPECT_EQ(layer->Layer->Combine, blendCombine(1));
    EXPECT_NE(layer->Layer->Combine, &combineNormal);
    // "Emboss": combines as "Normal" over a relief of the raster, whose alpha stays as drawn.
    layer->BlendModeID = 0;
    layer->Draw();
    const QImage normal = layer->Layer->Bitmap.copy();
    // Converting to Alpha8 drops the colours, so two rasters can be compared by coverage alone.
    const QImage flat = normal.convertToFormat(QImage::Format_Alpha8);
    layer->BlendModeID = kBlendEmboss;
    layer->Draw();
    EXPECT_EQ(layer->Layer->Combine, &combineNormal);
    EXPECT_NE(layer->Layer->Bitmap, normal);
    EXPECT_EQ(layer->Layer->Bitmap.convertToFormat(QImage::Format_Alpha8), flat);
    EXPECT_EQ(layer->ray, kEmbossKernel);
}

TEST_F(TextLayerDraw, TilingRepeatsTheTextOverThePhotoDiagonalAndComesBack) {
    auto layer = make({"AB"});
    layer->is_Select = true;
    layer->Draw();
    // Two references are kept: this one with the selection box, to compare once tiling is off
    // again, and one without it, to compare with a single tile.
    const QImage untiled = layer->Layer->Bitmap.copy();
    const QSize size = untiled.size();
    layer->is_Select = false;
    layer->Draw();
    const QImage plain = layer->Layer->Bitmap.copy();

    layer->is_Select = true;
    layer->isTile = true;
    layer->Draw();
    // round(√(1000² + 800²)) = 1281.
    const QImage& canvas = layer->Layer->Bitmap;
    // A square whose side is the photo's diagonal, centred on the photo, covers it at any
    // rotation.
    ASSERT_EQ(canvas.size(), QSize(1281, 1281));
    EXPECT_FLOAT_EQ(layer->Layer->Position.X, 500);
    EXPECT_FLOAT_EQ(layer->Layer->Position.Y, 400);
    int differing = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const quint32 a = pixelAt(canvas, x, y), b = pixelAt(plain, x, y);
            // Alpha must agree everywhere, but colour only where something is visible, since fully
            // transparent pixels may hold different colours in the two rasters.
            differing += (a >> 24) != (b >> 24) || ((a >> 24) != 0 && a != b);
        }
    EXPECT_EQ(differing, 0); // the tile carries no selection box
    // The second tile starts exactly one raster width to the right of the first, so the default
    // spacing adds no gap.
    EXPECT_EQ(
        canvas.copy(size.width(), 0, size.width(), size.height()).convertToFormat(QImage::Format_Alpha8),
        canvas.copy(0, 0, size.width(), size.height()).convertToFormat(QImage::Format_Alpha8));

    layer->isTile = false;
    layer->Draw();
    EXPECT_EQ(layer->Layer->Bitmap, untiled);
}

TEST_F(TextLayerDraw, EffectIdsWithoutADrawingDrawPlain) {
    EXPECT_EQ(TextEffect(0), &DrawTextPlain);
    // -1 and kTextEffectCount are the nearest ids outside the valid range on either side; both
    // must fall back to the plain drawing.
    EXPECT_EQ(TextEffect(-1), &DrawTextPlain);
    EXPECT_EQ(TextEffect(kTextEffectCount), &DrawTextPlain);
}

using TextLayerPlaceholders = TextLayerTest;

TEST_F(TextLayerPlaceholders, ExactPlaceholdersAreReplacedEverywhereFromTheShownPhoto) {
    const TPhotoColumn name = column({"a.jpg", "b.png"});
    const TPhotoColumn date = column({"2024-01-02 03:04:05", "2023-12-31 23:59:59"});
    const TPhotoColumn reso = column({"4000 x 3000", "640 x 480"});
    const TPhotoColumn size = column({"3.2 MB", "85.4 KB"});
    // Matching is exact: another letter case or a missing final ">" leaves the typed text alone.
    // An index without an entry, such as 2 in lists of two or -1, also leaves the placeholder
    // visible instead of blanking it.
    const struct {
        const char* typed;
        int index;
        const char* shown;
    } cases[] = {
        {"</%Name%/> and </%Name%/>", 1, "b.png and b.png"},
        {"</%name%/> </%NAME%/>", 1, "</%name%/> </%NAME%/>"},
        {"</%Date%/>|</%Resolution%/>|</%Size%/>", 0, "2024-01-02 03:04:05|4000 x 3000|3.2 MB"},
        {"</%Name%/", 0, "</%Name%/"},
        {"no photo: </%Name%/>", 2, "no photo: </%Name%/>"},
        {"no photo: </%Size%/>", -1, "no photo: </%Size%/>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            TTextLayer::SubstitutePlaceholders(QString::fromLatin1(c.typed), name, date, reso, size, c.index),
            QString::fromLatin1(c.shown))
            << c.typed;
}

TEST_F(TextLayerPlaceholders, EveryPhotoOfABatchGetsItsOwnValues) {
    std::int32_t shown = 0;
    // The constructor takes the file sizes right after the names, whereas SubstitutePlaceholders
    // takes them last. The address of shown is passed, so changing that variable later is enough
    // to switch photos.
    TTextLayer layer({QStringLiteral("</%Name%/> </%Name%/>"), QStringLiteral("</%Size%/>")}, &view, {}, {},
                     column({"a.jpg", "a-much-longer-name.jpg"}), column({"1 KB", "2 KB"}), column({}),
                     column({}), &shown);
    EXPECT_EQ(layer.texts, (QStringList{"a.jpg a.jpg", "1 KB"}));
    const int firstWidth = layer.LayerW;
    layer.Draw();
    // The constructor and SetSize leave the substituted text in texts, while Draw puts the typed
    // placeholders back when it is done. The next photo can therefore be substituted afresh.
    EXPECT_EQ(layer.texts, layer.texts_bak);

    shown = 1;
    layer.Draw();
    EXPECT_GT(layer.LayerW, firstWidth);
    layer.SetSize();
    EXPECT_EQ(layer.texts, (QStringList{"a-much-longer-name.jpg a-much-longer-name.jpg", "2 KB"}));
}

TEST_F(TextLayerPlaceholders, ThePhotoListGivesNameResolutionFileSizeAndDate) {
    TempDir dir;
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("first.png"))));
    ASSERT_TRUE(picture.copy(0, 0, 32, 16).save(dir.filePath(QStringLiteral("second.png"))));
    PhotoList list;
    ASSERT_TRUE(list.admit(dir.filePath(QStringLiteral("first.png"))));
    ASSERT_TRUE(list.admit(dir.filePath(QStringLiteral("second.png"))));

    std::int32_t shown = 1;
    TTextLayer layer({QStringLiteral("</%Name%/>;</%Resolution%/>;</%Size%/>;</%Date%/>")}, &view, {}, {}, {},
                     {}, {}, {}, &shown);
    // The layer was built with empty columns, so the values can only come from the list read here.
    // SetSize then substitutes them for index 1, the second picture.
    layer.ReadPhotoList(&list);
    layer.SetSize();
    const Photo& photo = list.at(1);
    EXPECT_EQ(photo.name, QStringLiteral("second.png"));
    EXPECT_TRUE(photo.size.contains(QStringLiteral("32"))) << photo.size.toStdString();
    EXPECT_EQ(layer.texts.join('\n'),
              photo.name + ';' + photo.size + ';' + photo.fileSize + ';' + photo.date);
    // Thumbnail work has to finish before the list and then the temporary directory go out of
    // scope.
    list.waitForThumbnails();
}

using TextLayerGeometry = TextLayerTest;

TEST_F(TextLayerGeometry, RelativeValuesReLayTheTextOnAnotherPhoto) {
    auto layer = make({"AB"});
    layer->LineSpace = 8;
    layer->Line_Width = 3;
    layer->Shadow = 4;
    layer->Tile_Space = 300;
    layer->is_Select = true;
    layer->AutoCalcSize();
    // 72 / 1000 = 0.072 is relative to the photo's width, whereas the line space on the next line
    // is 8 / 800.
    EXPECT_FLOAT_EQ(layer->auto_size, 0.072f);
    EXPECT_FLOAT_EQ(layer->auto_LineSpace, 0.01f); // relative to the height
    EXPECT_FLOAT_EQ(layer->auto_D3D_Depth, 0.01f);
    EXPECT_FLOAT_EQ(layer->auto_Bomb_Size, 0.02f);

    // Fractions times the new size, rounded: at 500 × 400 the line width is 0.003 · 500 = 1.5, so
    // 2, and the line space 0.01 · 400 = 4. At width 100 the shadow is 0.4, so 0. The tile space
    // would be 900 at width 3000 but stops at 300.
    const struct {
        int w, h;
        int size, lineSpace, lineWidth, shadow, depth, bomb, tileSpace;
    } cases[] = {
        {3000, 2400, 216, 24, 9, 12, 30, 60, 300},
        {500, 400, 36, 4, 2, 2, 5, 10, 150},
        {100, 80, 7, 1, 1, 0, 1, 2, 30}, // the line width stays at least 1
    };
    // The cases run on one layer, and each must start from the stored fractions and not from the
    // previous values. The tile space shows it: after the limit of 300 at width 3000, width 500
    // still gives 0.3 · 500 = 150.
    for (const auto& c : cases) {
        view.setPhoto(greyPhoto(c.w, c.h));
        layer->ReSize();
        EXPECT_EQ(layer->ttfc.Size, c.size) << c.w;
        EXPECT_EQ(layer->LineSpace, c.lineSpace) << c.w;
        EXPECT_EQ(layer->Line_Width, c.lineWidth) << c.w;
        EXPECT_EQ(layer->Shadow, c.shadow) << c.w;
        EXPECT_EQ(layer->D3D_Depth, c.depth) << c.w;
        EXPECT_EQ(layer->Bomb_Size, c.bomb) << c.w;
        EXPECT_EQ(layer->Tile_Space, c.tileSpace) << c.w;
        EXPECT_FLOAT_EQ(layer->Layer->Position.X, c.w / 2.0f) << c.w;
        EXPECT_FLOAT_EQ(layer->Layer->Position.Y, c.h / 2.0f) << c.w;
        // ReSize also clears the selection and draws, which is why ink is found below without a
        // call to Draw.
        EXPECT_FALSE(layer->is_Select);
        EXPECT_EQ(layer->LayerW,
                  measure(*layer, "AB").width() + static_cast<int>(std::nearbyint(c.size * 0.2)) + 20)
            << c.w;
        EXPECT_FALSE(inkBounds(layer->Layer->Bitmap).empty()) << c.w;
    }
}

TEST_F(TextLayerGeometry, EdgeDragsChangeTheFontSizeDownToEightAndReportItOnRelease) {
    // Declared before the layer, whose callback refers to it, so it outlives the layer.
    std::vector<int> reported;
    TTextLayer layer({QStringLiteral("AB")}, &view, {}, [&reported](int size) { reported.push_back(size); });
    layer.Layer->Position = {500, 400};
    layer.is_Select = true;
    layer.ReBuildPoint();
    TRotLayer* sender = layer.Layer.get();

    // Pressed in the middle of an edge and dragged by dy.
    auto edgeDrag = [&](int localY, int dy) {
        const int y = static_cast<int>(400 - layer.LayerH / 2.0) + localY;
        layer.LayerMouseMove(sender, Qt::NoButton, {}, 500, y);
        const int id = layer.SelectLineId;
        layer.LayerMouseDown(sender, Qt::LeftButton, {}, 500, y);
        layer.LayerMouseMove(sender, Qt::LeftButton, {}, 500, y + dy);
        layer.LayerMouseUp(sender, Qt::LeftButton, {}, 500, y + dy);
        return id;
    };
    // The bottom edge 10 px down makes the size 82.
    ASSERT_EQ(edgeDrag(layer.LayerH - 1, 10), kHandleBottomEdge);
    EXPECT_EQ(layer.ttfc.Size, 82);
    EXPECT_EQ(layer.LayerW, measure(layer, "AB").width() + 16 + 20); // round(82 · 0.2) = 16
    EXPECT_FALSE(inkBounds(layer.Layer->Bitmap).empty());            // rendered on release
    // One pixel of drag is one point of size, 72 + 10 = 82, and the whole drag is reported once.
    ASSERT_EQ(reported, std::vector<int>{82});

    // The top edge dragged down as far as the raster allows (16 px high) at size 10: the size
    // would drop below 8 and stops there.
    layer.SetTextFontSize(10);
    // The new font size changed the raster, so the handles are rebuilt before the next edge is
    // hit.
    layer.ReBuildPoint();
    const int dy = layer.LayerH - 16;
    // From size 10, a drag of more than 2 pixels would take the size below 8; a shorter one would
    // not reach the lower limit.
    ASSERT_GT(dy, 2);
    ASSERT_EQ(edgeDrag(0, dy), kHandleTopEdge);
    EXPECT_EQ(layer.ttfc.Size, 8);
    EXPECT_EQ(reported.back(), 8);
}

} // namespace
