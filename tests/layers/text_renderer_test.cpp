/*
 * Checks how text is measured, stretched, drawn and turned into contours, and how a font face is
 * chosen, using fonts installed on the machine. A test usually takes a plain result first, changes
 * one setting on the renderer or font, and compares the second result with the first. Spacing,
 * stretch and the insertion point are state of the renderer, so they carry over to later calls
 * within a test and the order of calls matters. Measurements and outlines are relative to a
 * baseline origin with y growing downwards, so ink above the baseline has negative y. Drawn images
 * are judged by their alpha values alone or by comparing whole images.
 */
#include "layers/TextFont.h"
#include "layers/TextRenderer.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <QSet>

#include <algorithm>
#include <climits>

using namespace pellucor;

namespace {

// Pixels with alpha above 0, as inclusive bounds; right < 0 when there are none.
struct Ink {
    // The bounds start inverted, so the first inked pixel sets all four through min and max
    // without a special case.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
};

// Reads each row as 32-bit pixels with alpha in the top byte, so the image must be ARGB32, as
// blank() makes it.
Ink inkBounds(const QImage& image) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((row[x] >> 24) == 0) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

QImage blank(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; without this, stray alpha would count as ink and
    // whole-image comparisons would fail at random.
    image.fill(0);
    return image;
}

// Does no bounds check: x and y must lie inside a 32-bit image.
quint32 alphaAt(const QImage& image, int x, int y) {
    return reinterpret_cast<const quint32*>(image.constScanLine(y))[x] >> 24;
}

QRectF contourBounds(const TArrayOfFixedPoint& contour) {
    return toPolygonF(contour).boundingRect();
}

// GoogleTest builds a new fixture for each test, so spacing or stretch set in one test cannot
// reach the next.
struct Renderer : ::testing::Test {
    TextFont font;
    TextRenderer renderer;
    void SetUp() override {
        // A fatal failure here skips the test body, so a machine without the font reports this
        // line instead of many wrong numbers.
        ASSERT_TRUE(font.SetName(QStringLiteral("Liberation Sans")));
        font.Size = 72;
    }
};

using TextMeasure = Renderer;

// Liberation Sans caps are 1409/2048 em high. An em of size × 4/3 pixels puts the top of "H" at
// −66.05 for size 72 (em 96), −33.02 for 36 (em 48), −8.26 for 9 (em 12); ink bounds round outwards.
TEST_F(TextMeasure, EmIsFourThirdsOfThePointSizeAndInkRoundsOutwards) {
    const struct {
        int size;
        int top;
    } cases[] = {{72, -67}, {36, -34}, {9, -9}};
    for (const auto& c : cases) {
        font.Size = c.size;
        const TRect h = renderer.Measure(QStringLiteral("H"), font);
        // Rounding outwards takes the top to the next whole pixel up: −66.05 becomes −67, not −66.
        EXPECT_EQ(h.top, c.top) << c.size;
        EXPECT_EQ(h.bottom, 0) << c.size;
    }
    // Spaces move the insertion point but leave no ink, so the result is the same zero rectangle
    // as for an empty string.
    EXPECT_EQ(renderer.Measure(QStringLiteral("   "), font), TRect{});
    EXPECT_EQ(renderer.Measure(QString(), font), TRect{});
}

TEST_F(TextMeasure, SpacingFollowsEveryCharacterAndMovesTheInkByWholePixels) {
    const TRect plain = renderer.Measure(QStringLiteral("AB"), font);
    QPointF next0;
    renderer.Outline(QStringLiteral("AB"), font, 0, 0, &next0);
    // The spacing after "A" moves "B", while the spacing after "B" moves just the insertion point.
    // With 10 the ink therefore grows by 10 and the insertion point by 20; with −5 they shrink by
    // 5 and 10.
    for (int spacing : {10, -5}) {
        renderer.SetSpacing(spacing);
        const TRect spaced = renderer.Measure(QStringLiteral("AB"), font);
        EXPECT_EQ(spaced.left, plain.left) << spacing;
        EXPECT_EQ(spaced.right, plain.right + spacing) << spacing;
        QPointF next;
        renderer.Outline(QStringLiteral("AB"), font, 0, 0, &next);
        EXPECT_NEAR(next.x(), next0.x() + 2 * spacing, 1e-9) << spacing;
    }
}

TEST_F(TextMeasure, MeasureIgnoresTheStretch) {
    const TRect plain = renderer.Measure(QStringLiteral("Wave"), font);
    // The factors stay set on the renderer, yet Measure answers for unstretched glyphs; code that
    // needs the stretched extent cannot take it from Measure alone.
    renderer.SetStretch(2, 0.5);
    EXPECT_EQ(renderer.Measure(QStringLiteral("Wave"), font), plain);
}

using TextStretch = Renderer;

TEST_F(TextStretch, FactorsAreClampedAndClearedBackToOne) {
    // Both factors are held between 0.001 and 200. Zero and negative values end at the lower
    // bound, so a negative factor does not mirror the text.
    const struct {
        double sx, sy, wantX, wantY;
    } cases[] = {{0, 1000, 0.001, 200}, {-3, 0.5, 0.001, 0.5}, {1.5, 200.5, 1.5, 200}};
    for (const auto& c : cases) {
        renderer.SetStretch(c.sx, c.sy);
        EXPECT_DOUBLE_EQ(renderer.StretchX(), c.wantX);
        EXPECT_DOUBLE_EQ(renderer.StretchY(), c.wantY);
    }
    renderer.ClearTransformations();
    EXPECT_DOUBLE_EQ(renderer.StretchX(), 1);
    EXPECT_DOUBLE_EQ(renderer.StretchY(), 1);
}

TEST_F(TextStretch, GlyphsScaleAboutTheOriginAndAdvancesScaleWithThem) {
    // Spacing is on in both outlines to show that it is stretched too: the 4 pixels after each of
    // two letters add 8 to next0.x and 16 once the x factor is 2.
    renderer.SetSpacing(4);
    QPointF next0;
    const QRectF plain = renderer.Outline(QStringLiteral("AB"), font, 0, 0, &next0).boundingRect();
    renderer.SetStretch(2, 3);
    QPointF next;
    const QRectF stretched = renderer.Outline(QStringLiteral("AB"), font, 100, 50, &next).boundingRect();
    // A point p of the plain outline lands at origin + factor × p, so the stretch is applied
    // before the move to (100, 50) and the origin itself is not scaled.
    EXPECT_NEAR(stretched.left(), 100 + 2 * plain.left(), 1e-6);
    EXPECT_NEAR(stretched.right(), 100 + 2 * plain.right(), 1e-6);
    EXPECT_NEAR(stretched.top(), 50 + 3 * plain.top(), 1e-6);
    EXPECT_NEAR(stretched.bottom(), 50 + 3 * plain.bottom(), 1e-6);
    EXPECT_NEAR(next.x(), 100 + 2 * next0.x(), 1e-9);
    EXPECT_DOUBLE_EQ(next.y(), 50);
}

using TextDraw = Renderer;

TEST_F(TextDraw, DrawingAtTheInsertionPointContinuesTheString) {
    // With these values the spacing after "A" becomes 7 × 1.5 = 10.5 pixels. If the insertion
    // point were rounded between the calls, "B" would shift by part of a pixel and its antialiased
    // edges would differ.
    renderer.SetSpacing(7);
    renderer.SetStretch(1.5, 1);
    QImage whole = blank(400, 120);
    renderer.Draw(whole, 10, 90, QStringLiteral("AB"), font, 0xFFFFFFFFu);
    QImage pieces = blank(400, 120);
    renderer.Draw(pieces, 10, 90, QStringLiteral("A"), font, 0xFFFFFFFFu);
    // This overload takes no position and starts where the previous Draw ended, so it has to
    // follow the drawing of "A" directly.
    renderer.Draw(pieces, QStringLiteral("B"), font, 0xFFFFFFFFu);
    // Two blank images would also compare equal, so this makes sure something was drawn.
    ASSERT_FALSE(inkBounds(whole).empty());
    EXPECT_EQ(whole, pieces);
}

TEST_F(TextDraw, EdgesAreAntialiasedWithAtLeastSixteenLevels) {
    QImage image = blank(140, 120);
    renderer.Draw(image, 10, 100, QStringLiteral("O"), font, 0xFF000000u);
    // The colour is opaque, so a pixel's alpha shows how much of it the glyph covers. The set
    // keeps distinct values, the clear background's 0 among them.
    QSet<quint32> levels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            levels.insert(alphaAt(image, x, y));
    EXPECT_GE(levels.size(), 16);
}

TEST_F(TextDraw, OutlineIsCentredOnTheContourAndFillOnlyWhenOpaqueEnough) {
    // "I" is one stem about 9 px wide; its centre lies more than 1 px from the contour.
    QImage filled = blank(120, 120);
    renderer.Draw(filled, 40, 100, QStringLiteral("I"), font, 0xFFFF0000u);
    const Ink fill = inkBounds(filled);
    ASSERT_FALSE(fill.empty());
    const int cx = (fill.left + fill.right) / 2, cy = (fill.top + fill.bottom) / 2;

    QImage hollow = blank(120, 120);
    // A pen of 2 reaches 1 pixel inwards from the contour, and the fill colour has alpha 0, so the
    // middle of the stem must stay clear.
    renderer.DrawAndOutline(hollow, 40, 100, QStringLiteral("I"), font, 2, 0xFF000000u, 0x00FFFFFFu);
    EXPECT_EQ(alphaAt(hollow, cx, cy), 0u);

    QImage outlined = blank(120, 120);
    // A pen of 6 reaches 3 pixels inwards, short of the centre of a 9-pixel stem, so the full
    // alpha there comes from the fill.
    renderer.DrawAndOutline(outlined, 40, 100, QStringLiteral("I"), font, 6, 0xFF000000u, 0xFFFF0000u);
    EXPECT_EQ(alphaAt(outlined, cx, cy), 255u);
    // Half the pen lies outside the contour.
    const Ink out = inkBounds(outlined);
    EXPECT_NEAR(out.left, fill.left - 3, 1);
    EXPECT_NEAR(out.right, fill.right + 3, 1);
    EXPECT_NEAR(out.top, fill.top - 3, 1);
    EXPECT_NEAR(out.bottom, fill.bottom + 3, 1);
}

TEST_F(TextDraw, UnderlineAndStrikeOutAreDrawnAndMeasuredWithTheGlyphs) {
    EXPECT_EQ(renderer.Measure(QStringLiteral("AB"), font).bottom, 0);
    font.UnderLine = true;
    const TRect underlined = renderer.Measure(QStringLiteral("AB"), font);
    EXPECT_GT(underlined.bottom, 0);
    EXPECT_EQ(underlined.left, 0);
    // The next measurement has to find the edge of the bare stem, without a line running on under
    // the space.
    font.UnderLine = false;

    // The strike-out line crosses the gap of the space between the two stems.
    const int gapX = 40 + static_cast<int>(renderer.Measure(QStringLiteral("I "), font).right) + 8;
    // The position counts upwards from the baseline, so it is subtracted from the baseline at y =
    // 100.
    const int strikeY = 100 - static_cast<int>(font.StrikeOutPosition());
    QImage plain = blank(200, 120);
    renderer.Draw(plain, 40, 100, QStringLiteral("I  I"), font, 0xFF000000u);
    // Shows that the pixel is clear without the line, so ink found there later can come from the
    // strike-out alone.
    EXPECT_EQ(alphaAt(plain, gapX, strikeY), 0u);
    font.StrikeOut = true;
    QImage struck = blank(200, 120);
    renderer.Draw(struck, 40, 100, QStringLiteral("I  I"), font, 0xFF000000u);
    EXPECT_GT(alphaAt(struck, gapX, strikeY), 0u);
}

using TextContours = Renderer;

TEST_F(TextContours, GlyphsComeAsClosedContoursWithTheirHoles) {
    // "O" has an outer contour and one hole, "B" an outer contour and two holes, and "OB" the sum,
    // 2 + 3 = 5.
    const struct {
        const char* text;
        size_t contours;
    } cases[] = {{"O", 2}, {"B", 3}, {"OB", 5}, {" ", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(renderer.Get(QString::fromLatin1(c.text), font, 0, 0).size(), c.contours) << c.text;

    const TRect ink = renderer.Measure(QStringLiteral("O"), font);
    QPointF next;
    const TArrayOfArrayOfFixedPoint o = renderer.Get(QStringLiteral("O"), font, 20, 100, &next);
    // Starts as a null rectangle, which a union ignores, so the point (0, 0) does not enter the
    // bounds.
    QRectF all;
    for (const TArrayOfFixedPoint& contour : o)
        all |= contourBounds(contour);
    EXPECT_NEAR(all.left(), 20 + ink.left, 1);
    EXPECT_NEAR(all.right(), 20 + ink.right, 1);
    EXPECT_NEAR(all.top(), 100 + ink.top, 1);
    EXPECT_NEAR(all.bottom(), 100 + ink.bottom, 1);
    // The insertion point normally lies beyond the ink; the 2 pixels are slack.
    EXPECT_GT(next.x(), all.right() - 2);
}

TEST_F(TextContours, InflatingGrowsOuterContoursAndShrinksHoles) {
    const TArrayOfArrayOfFixedPoint plain = renderer.Get(QStringLiteral("O"), font, 10, 100);
    const TArrayOfArrayOfFixedPoint grown = renderer.GetInflated(QStringLiteral("O"), font, 10, 100, 2);
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(grown.size(), 2u);
    // Puts the wider contour first, so the test does not depend on the order in which contours are
    // returned. It reads two entries, hence the size checks before it is called.
    auto byArea = [](const TArrayOfArrayOfFixedPoint& set) {
        QRectF a = contourBounds(set[0]), b = contourBounds(set[1]);
        if (a.width() < b.width()) std::swap(a, b);
        return std::pair{a, b}; // outer, hole
    };
    const auto [outer0, hole0] = byArea(plain);
    const auto [outer2, hole2] = byArea(grown);
    // Inflating by 2 moves each outer side out by 2 and each side of the hole in by 2, so the hole
    // becomes 4 narrower and 4 lower.
    EXPECT_NEAR(outer2.left(), outer0.left() - 2, 0.3);
    EXPECT_NEAR(outer2.right(), outer0.right() + 2, 0.3);
    EXPECT_NEAR(outer2.top(), outer0.top() - 2, 0.3);
    EXPECT_NEAR(outer2.bottom(), outer0.bottom() + 2, 0.3);
    EXPECT_NEAR(hole2.left(), hole0.left() + 2, 0.3);
    EXPECT_NEAR(hole2.right(), hole0.right() - 2, 0.3);
    EXPECT_NEAR(hole2.top(), hole0.top() + 2, 0.3);
    EXPECT_NEAR(hole2.bottom(), hole0.bottom() - 2, 0.3);
}

TEST_F(TextContours, OverlappingGlyphsInflateAsOneShape) {
    // Two "I" stems half pushed onto each other by negative spacing become one shape, grown once.
    QPointF next;
    renderer.Outline(QStringLiteral("I"), font, 0, 0, &next);
    const double stem = renderer.Outline(QStringLiteral("I"), font, 0, 0).boundingRect().width();
    // The second stem starts at next.x + spacing = stem / 2, so a stem 9 wide is followed by one
    // starting at 4.5. The advance has to be measured before this call, as it would include the
    // spacing afterwards.
    renderer.SetSpacing(-next.x() + stem / 2);
    const TArrayOfArrayOfFixedPoint grown = renderer.GetInflated(QStringLiteral("II"), font, 0, 0, 1);
    EXPECT_EQ(grown.size(), 1u);
}

TEST(TextFontFaces, OnlyOutlineFacesAreTakenAndARefusedFaceKeepsThePreviousOne) {
    const struct {
        const char* face;
        bool outline;
    } cases[] = {
        {"Liberation Sans", true},
        {"Arial", true}, // a configured stand-in (Liberation Sans) counts
        {"WenQuanYi Zen Hei", true},
        {"Pellucor Face That Is Not Installed", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextFont::IsOutlineFace(QString::fromUtf8(c.face)), c.outline) << c.face;

    TextFont font;
    ASSERT_TRUE(font.SetName(QStringLiteral("Liberation Serif")));
    // A refused name returns false and leaves the earlier face in use, so the font stays usable.
    EXPECT_FALSE(font.SetName(QStringLiteral("Pellucor Face That Is Not Installed")));
    EXPECT_EQ(font.Name(), QStringLiteral("Liberation Serif"));

    const QString song = QStringLiteral("宋体");
    // The default depends on the fonts installed, so the test asks the same question and holds on
    // machines with or without that family.
    EXPECT_EQ(TextFont::DefaultFace(), QFontDatabase::hasFamily(song) ? song : QStringLiteral("Arial"));
}

TEST(TextFontFaces, CharactersTheFaceLacksComeFromAFallbackFace) {
    TextFont font;
    ASSERT_TRUE(font.SetName(QStringLiteral("Liberation Sans")));
    const TextFont::Glyph latin = font.GlyphFor(U'A');
    ASSERT_NE(latin.font, nullptr);
    EXPECT_EQ(latin.font->familyName(), QStringLiteral("Liberation Sans"));
    const TextFont::Glyph han = font.GlyphFor(U'中');
    ASSERT_NE(han.font, nullptr);
    EXPECT_NE(han.font->familyName(), QStringLiteral("Liberation Sans"));
    // Glyph index 0 is a font's missing-glyph shape, so a fallback that returned it would not
    // really have the character.
    EXPECT_NE(han.index, 0u);
    EXPECT_GT(han.advance, 0);
}

} // namespace
