/*
 * Draws text layers with each effect number and checks the result pixel by pixel. A test makes a
 * layer through the fixture, changes its settings, calls Draw, and then reads the raster at points
 * found from the glyph outlines, since those depend on the font in use. Settings take effect in
 * Draw, including the margins that a burst widens, so reading comes after it. The helpers behind
 * the effects (tiles, gradient, coverage, glow average, burst outline) are also called directly
 * with small inputs worked out by hand. Many renders are saved as PNG files for viewing.
 */
#include "layers/Burst.h"
#include "layers/PhotoView.h"
#include "layers/TTextLayer.h"
#include "layers/TextEffects.h"
#include "layers/TextEffectsPaint.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <map>

using namespace pellucor;
using pellucor::test::ScriptedPrompts;
using pellucor::test::TempDir;

namespace {

// Reads the stored 32-bit value as it is, so the image must have a 32-bit format such as ARGB32.
// Nothing checks the coordinates: callers keep x and y inside the image.
quint32 pixelAt(const QImage& image, int x, int y) {
    return reinterpret_cast<const quint32*>(image.constScanLine(y))[x];
}
int alphaOf(quint32 p) {
    return static_cast<int>(p >> 24);
}
int greenOf(quint32 p) {
    return static_cast<int>(p >> 8 & 0xFF);
}

QImage filledImage(int w, int h, quint32 argb) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(argb);
    return image;
}

// Pixels with alpha above 0, as inclusive bounds; right < 0 when there are none.
struct Ink {
    // The bounds start inside out, so that the first inked pixel replaces all four through min and
    // max, and an image without ink keeps right at −1, which is what empty tests.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
};

Ink inkBounds(const QImage& image) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (alphaOf(pixelAt(image, x, y)) != 0) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

// Coverage of path rasterised alone: the alpha of an opaque fill over transparency.
QImage coverage(QSize size, const QPainterPath& path) {
    QImage mask = filledImage(size.width(), size.height(), 0);
    QPainter painter(&mask);
    // Antialiasing gives contour pixels an alpha between 0 and 255. A caller can then tell fully
    // covered pixels (255) from untouched ones (0) and leave those between out of exact
    // comparisons.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(path, Qt::black);
    return mask;
}

// Where the renders of every effect go, to be looked at: <test executables>/text-effects/.
QString renderFolder() {
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/text-effects");
    QDir().mkpath(folder);
    return folder;
}

// A 1000 × 800 photo in a 900 × 600 window at zoom 1.
struct TextEffectsTest : ::testing::Test {
    PhotoView view;
    ScriptedPrompts prompts;
    void SetUp() override {
        view.setPhoto(filledImage(1000, 800, 0xFF808080u));
        view.ClientSize = QSize(900, 600);
        view.prompts = &prompts;
    }
    // Returns a layer that is set up but not yet drawn, so a test can still change settings before
    // Draw. The layer is given the address of the fixture's view and has to be gone before it,
    // which holds for pointers local to a test body.
    std::unique_ptr<TTextLayer> make(const QStringList& lines, int effect, int size = 72) {
        auto layer = std::make_unique<TTextLayer>(lines, &view, TRototaBack{}, TFontSizeBack{});
        layer->Layer->Position = {500, 400};
        layer->Effect_ID = effect;
        layer->ttfc.Size = size;
        return layer;
    }
    static QImage raster(const TTextLayer& layer) { return layer.Layer->Bitmap; }
    // Exact outline of a piece's string at its place.
    static QRectF glyphBox(const TTextLayer& layer, const TTextLayer::Piece& piece) {
        // A piece gives the string and the place it was laid out at. The outline of that string in
        // the layer's font is then the true contour, from which tests pick pixels well inside or
        // outside a glyph.
        return layer.text.Outline(piece.text, layer.ttfc, piece.x, piece.y).boundingRect();
    }
};

using TextEffectTable = TextEffectsTest;

TEST_F(TextEffectTable, EveryEffectDrawsInBothLayoutsTiledOrNotAndIsSavedForLooking) {
    const QString folder = renderFolder();
    // Indexed by the effect number, so the order is that of Effect_ID and there must be at least
    // kTextEffectCount entries.
    const char* names[] = {"plain",    "outline", "glow",  "texture", "multicolour",
                           "gradient", "hollow",  "chalk", "3d",      "burst"};
    for (int effect = 0; effect < kTextEffectCount; ++effect) {
        for (const bool vertical : {false, true}) {
            for (const bool tiled : {false, true}) {
                auto layer = make({"Watermark", "Effects"}, effect, 64);
                layer->isSP = vertical;
                layer->isTile = tiled;
                layer->Tile_Space = 20;
                layer->Shadow = 3;
                layer->Color = 0xFFFFD040u;
                layer->Gradient1 = 0xFFFFE080u;
                layer->Gradient2 = 0xFF2040C0u;
                layer->Colors = {0xFFE04040u, 0xFF40C040u, 0xFF4060E0u, 0xFFE0C020u};
                layer->TextureID = 3;
                layer->Line_Width = 3;
                layer->Draw();
                const QImage& drawn = layer->Layer->Bitmap;
                SCOPED_TRACE(::testing::Message()
                             << names[effect] << (vertical ? " vertical" : "") << (tiled ? " tiled" : ""));
                ASSERT_FALSE(drawn.isNull());
                EXPECT_FALSE(inkBounds(drawn).empty());
                EXPECT_EQ(layer->texts, layer->texts_bak);
                if (tiled) {
                    EXPECT_EQ(drawn.size(), QSize(1281, 1281)); // the photo's diagonal
                    continue;
                }
                // Laid over a dark backdrop so that light and translucent ink shows.
                QImage shown = filledImage(drawn.width(), drawn.height(), 0xFF303840u);
                // The temporary painter is destroyed at the end of this statement, which ends
                // painting before the image is saved.
                QPainter(&shown).drawImage(0, 0, drawn);
                shown.save(QStringLiteral("%1/%2-%3%4.png")
                               .arg(folder)
                               .arg(effect)
                               .arg(QLatin1String(names[effect]))
                               .arg(vertical ? QStringLiteral("-vertical") : QString()));
            }
        }
    }
}

TEST_F(TextEffectTable, VariantsOfTheSettingsDrawAndAreSavedForLooking) {
    const QString folder = renderFolder();
    const struct {
        const char* name;
        int effect;
        bool vertical;
        std::function<void(TTextLayer&)> set;
    } cases[] = {
        {"texture-stroke", 3, false, [](TTextLayer& l) { l.TextureStroke = true; }},
        {"texture-stroke-vertical", 3, true, [](TTextLayer& l) { l.TextureStroke = true; }},
        {"texture-7-stretched", 3, false,
         [](TTextLayer& l) {
             l.TextureID = 7;
             l.ScaleX = 1.4;
         }},
        {"gradient-down", 5, false, [](TTextLayer& l) { l.Direction = 1; }},
        {"gradient-stroke-vertical", 5, true, [](TTextLayer& l) { l.TextureStroke = true; }},
        {"chalk-45", 7, false, [](TTextLayer& l) { l.chalk_angle = 1; }},
        {"chalk-135", 7, false, [](TTextLayer& l) { l.chalk_angle = 3; }},
        {"3d-top-depth-20", 8, false,
         [](TTextLayer& l) {
             l.D3D_Direction = 0;
             l.D3D_Depth = 20;
         }},
        {"3d-upper-right", 8, false, [](TTextLayer& l) { l.D3D_Direction = 5; }},
        {"burst-rounded", 9, false,
         [](TTextLayer& l) {
             l.Bomb_Type = 1;
             l.Bomb_Size = 14;
         }},
        {"burst-rectangle", 9, false,
         [](TTextLayer& l) {
             l.Bomb_Type = 2;
             l.Bomb_Size = 30;
         }},
        {"burst-sharp-size-1", 9, false, [](TTextLayer& l) { l.Bomb_Size = 1; }},
    };
    for (const auto& c : cases) {
        auto layer = make({"Watermark", "Effects"}, c.effect, 64);
        layer->isSP = c.vertical;
        layer->Shadow = 3;
        layer->Color = 0xFFFFD040u;
        layer->Gradient1 = 0xFFFFE080u;
        layer->Gradient2 = 0xFF2040C0u;
        layer->TextureID = 3;
        layer->Line_Width = 3;
        layer->Color = c.effect == 9 ? 0xFF2040C0u : layer->Color;
        // The variant's own settings come after the shared ones, so they win: chalk-45 changes
        // just the angle, 3d-top-depth-20 both direction and depth.
        c.set(*layer);
        layer->Draw();
        const QImage& drawn = layer->Layer->Bitmap;
        EXPECT_FALSE(inkBounds(drawn).empty()) << c.name;
        QImage shown = filledImage(drawn.width(), drawn.height(), 0xFF303840u);
        QPainter(&shown).drawImage(0, 0, drawn);
        shown.save(QStringLiteral("%1/variant-%2.png").arg(folder, QLatin1String(c.name)));
    }
}

TEST_F(TextEffectTable, OutlineFillsAndEdgesWhileHollowLeavesTheInsideEmpty) {
    const struct {
        int effect;
        quint32 inside;
    } cases[] = {{1, 0xFFFFFFFFu}, {6, kTextBackground}};
    for (const auto& c : cases) {
        auto layer = make({"I"}, c.effect, 150);
        layer->Line_Width = 6;
        layer->Color = 0xFFFFFFFFu;
        // Outline (1) draws its edge in Color_line and fills in Color. Hollow (6) uses Color for
        // the edge, so a white line is expected there even though Color_line is blue.
        layer->Color_line = 0xFF0000FFu;
        layer->Draw();
        const QImage image = raster(*layer);
        const QRectF stem = glyphBox(*layer, layer->Pieces()[0]);
        // A 6-pixel line reaches 3 px into the stem from both sides. At 16 px or more the middle
        // keeps at least 10 px that the line does not touch, so sampling it shows the fill.
        ASSERT_GE(stem.width(), 16);
        const int row = static_cast<int>(stem.center().y());
        // The stem's middle, and its left edge under the 6-pixel line (3 each side).
        const quint32 edgeColour = c.effect == 1 ? 0xFF0000FFu : 0xFFFFFFFFu;
        EXPECT_EQ(pixelAt(image, static_cast<int>(stem.center().x()), row), c.inside) << c.effect;
        EXPECT_EQ(pixelAt(image, static_cast<int>(std::floor(stem.left())) - 1, row), edgeColour) << c.effect;
        EXPECT_EQ(pixelAt(image, static_cast<int>(std::ceil(stem.left())) + 1, row), edgeColour) << c.effect;
        // One pixel out and one pixel in are both under the line; five pixels out is past its 3 px
        // reach and must be bare background.
        EXPECT_EQ(pixelAt(image, static_cast<int>(std::floor(stem.left())) - 5, row), kTextBackground)
            << c.effect;
    }
}

TEST_F(TextEffectTable, ACoverageLaysItsColourInStraightAlphaAndLeavesOtherPixelsAlone) {
    // Four whole pixels covered, so the coverage is exactly 255 there.
    QPainterPath square;
    square.addRect(1, 1, 2, 2);
    const effects::Coverage coverage(square, effects::Coverage::Kind::Fill, QRect(0, 0, 100, 100));
    const struct {
        quint32 below, colour, result;
    } cases[] = {
        {0xFF0000FFu, 0xFFFF0000u, 0xFFFF0000u}, // opaque replaces
        {0x00000000u, 0x80FF0000u, 0x80FF0000u}, // over nothing: the colour itself
        // α = 128 over opaque blue: red 255·128/255 = 128, blue 255·127/255 = 127.
        {0xFF0000FFu, 0x80FF0000u, 0xFF80007Fu},
        // Over half-transparent blue: out_a = 128 + 128·127/255 = 192 (rounded), red 255·128/192.25
        // = 170, blue 255·(128·127/255)/192.25 = 85.
        {0x800000FFu, 0x80FF0000u, 0xC0AA0055u},
    };
    for (const auto& c : cases) {
        QImage image = filledImage(5, 4, c.below);
        image.setPixel(0, 0, kTextBackground);
        // The square covers pixels 1 and 2 each way. Moved one to the right it lands on columns 2
        // and 3, so (2, 1) and (3, 2) change while (1, 1), covered only at the old place, keeps
        // its value.
        coverage.blendInto(image, 1, 0, c.colour); // one pixel to the right
        EXPECT_EQ(pixelAt(image, 2, 1), c.result) << std::hex << c.colour << " over " << c.below;
        EXPECT_EQ(pixelAt(image, 3, 2), c.result);
        EXPECT_EQ(pixelAt(image, 1, 1), c.below);
        EXPECT_EQ(pixelAt(image, 0, 0), kTextBackground);
    }
    // Moved off the target: nothing happens.
    QImage image = filledImage(5, 4, 0u);
    // The square would land on columns −9 and −8 and rows 41 and 42, outside the 5 × 4 image, so
    // clipping has to leave nothing to write.
    coverage.blendInto(image, -10, 40, 0xFFFFFFFFu);
    EXPECT_TRUE(inkBounds(image).empty());
}

using TextEffectGlow = TextEffectsTest;

TEST_F(TextEffectGlow, FourNeighbourAverageReplacesInPlaceRowByRow) {
    QImage image(3, 2, QImage::Format_ARGB32);
    const quint32 source[2][3] = {{0xFF102030u, 0x80FFFFFFu, 0x00000000u},
                                  {0x10203040u, 0xFFFFFFFFu, 0x04080C10u}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            reinterpret_cast<quint32*>(image.scanLine(y))[x] = source[y][x];
    // Missing neighbours count as zero but the sum is still divided by four, which darkens the
    // borders. Working in place, later pixels use results already written: (1, 1) has new values
    // above and to the left, alpha 0x48 each, and the old 0x04 at the right, so its alpha is (0x48
    // + 0x48 + 0x04) >> 2 = 0x25.
    FourNeighbourAverage(image);
    // (0, 0): nothing above or to the left, (0, 1) below and (1, 0) to the right:
    // alpha (0x10 + 0x80) >> 2 = 0x24, red (0x20 + 0xFF) >> 2 = 0x47, green 0x4B, blue 0x4F.
    // (1, 0) then takes the new (0, 0) as its left neighbour, and (0, 1) the new (0, 0) above it.
    const quint32 expected[2][3] = {{0x24474B4Fu, 0x48515253u, 0x13161718u},
                                    {0x48515253u, 0x252A2C2Du, 0x0E101011u}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(pixelAt(image, x, y), expected[y][x]) << x << "," << y;
}

TEST_F(TextEffectGlow, LeavesTheTextColourOpaqueAndAHaloAroundTheGlyphs) {
    // The same white with three alphas: partly transparent, fully transparent and opaque. Draw
    // writes the opaque form back to Color, so this effect changes the setting itself.
    for (const quint32 colour : {0x40FFFFFFu, 0x00FFFFFFu, 0xFFFFFFFFu}) {
        auto layer = make({"I"}, 2, 100);
        layer->Color = colour;
        layer->Draw();
        EXPECT_EQ(layer->Color, 0xFFFFFFFFu) << std::hex << colour;
        const QImage image = raster(*layer);
        const QRectF stem = glyphBox(*layer, layer->Pieces()[0]);
        const int row = static_cast<int>(stem.center().y());
        // Opaque white inside; the halo 10 px left of the stem (the widest pass reaches 15).
        EXPECT_EQ(pixelAt(image, static_cast<int>(stem.center().x()), row), 0xFFFFFFFFu);
        const quint32 halo = pixelAt(image, static_cast<int>(stem.left()) - 10, row);
        EXPECT_GT(alphaOf(halo), 0x10);
        EXPECT_LT(alphaOf(halo), 0xFF);
    }
}

using TextEffectTexture = TextEffectsTest;

TEST_F(TextEffectTexture, TheTileIsOneLineHighSoEveryLineShowsTheSameBand) {
    auto layer = make({"I", "I"}, 3, 120);
    layer->TextureID = 3;
    layer->Draw();
    const QImage image = raster(*layer);
    // round(LineHeight + LineSpace + 2·SpaceT + rect1.bottom), as wide as high for a square picture.
    const int tile = layer->LineHeight + 20 + layer->rect1.bottom;
    const auto pieces = layer->Pieces();
    const QRectF first = glyphBox(*layer, pieces[0]), second = glyphBox(*layer, pieces[1]);
    ASSERT_GT(second.top() - first.top(), 0);
    // If the lines were one tile apart, a texture started afresh for each line would pass too.
    // With a different distance, equal pixels at y and y + tile can only come from one pattern
    // repeating down the raster.
    ASSERT_NE(second.top() - first.top(), tile); // lines are not one tile apart
    int compared = 0, differing = 0, variedFromRowToRow = 0;
    // Compares a stem pixel of the first line with the one a tile lower, in the second. The 2 px
    // margins stay clear of antialiased edges, and rows whose partner is still above the second
    // stem are skipped.
    for (int y = static_cast<int>(first.top()) + 2; y + tile < second.bottom() - 2; ++y) {
        if (y + tile < second.top() + 2) continue;
        for (int x = static_cast<int>(first.left()) + 2; x < first.right() - 2; ++x) {
            ++compared;
            differing += pixelAt(image, x, y) != pixelAt(image, x, y + tile);
            variedFromRowToRow += pixelAt(image, x, y) != pixelAt(image, x, y + 1);
        }
    }
    ASSERT_GT(compared, 100);
    EXPECT_EQ(differing, 0);
    EXPECT_GT(variedFromRowToRow, compared / 10); // the picture has detail, so the match means something
    EXPECT_EQ(
        alphaOf(pixelAt(image, static_cast<int>(first.center().x()), static_cast<int>(first.center().y()))),
        255);
}

TEST_F(TextEffectTexture, TheTileKeepsThePicturesShapeAndStretchesByNearestNeighbour) {
    QImage picture(4, 2, QImage::Format_ARGB32);
    // Each pixel stores x + 10 · y in its lowest channel, from 0 to 13, so a target pixel tells
    // which source pixel it came from.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            reinterpret_cast<quint32*>(picture.scanLine(y))[x] =
                0xFF000000u | static_cast<quint32>(x + 10 * y);
    // The height is given and the width follows from the picture's shape. At twice the size
    // nearest neighbour repeats each source pixel in a 2 × 2 block, hence x / 2 and y / 2 below;
    // blending would give values in between.
    const QImage tile = TextureTile(picture, 4, QSize(1000, 1000));
    ASSERT_EQ(tile.size(), QSize(8, 4)); // round(4 × 4 / 2)
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pixelAt(tile, x, y), 0xFF000000u | static_cast<quint32>(x / 2 + 10 * (y / 2)))
                << x << "," << y;
    // Only the part a target can show is made.
    EXPECT_EQ(TextureTile(picture, 400, QSize(300, 200)).size(), QSize(300, 200));
}

TEST_F(TextEffectTexture, AFileThatCannotBeLoadedShowsOnlyTheShadowAndLoadTakesSrc) {
    TempDir dir;
    auto layer = make({"I"}, 3, 100);
    // −1 selects TextureFile in place of a built-in picture. A file that cannot be loaded gives a
    // 10 × 10 transparent picture rather than a null one, so drawing can go on.
    layer->TextureID = -1;
    layer->TextureFile = dir.filePath(QStringLiteral("missing.jpg"));
    const QImage missing = LoadTexture(*layer);
    EXPECT_EQ(missing.size(), QSize(10, 10));
    EXPECT_EQ(pixelAt(missing, 5, 5), 0u);
    // Built-in numbers the program has no picture for (a damaged template) fare the same.
    for (const int id : {19, 1000}) {
        layer->TextureID = id;
        EXPECT_EQ(LoadTexture(*layer).size(), QSize(10, 10)) << id;
    }
    layer->TextureID = 16; // the last one a button offers
    const QImage sixteen = LoadTexture(*layer);
    EXPECT_GT(sixteen.width(), 10);
    EXPECT_EQ(alphaOf(pixelAt(sixteen, 5, 5)), 255);
    layer->TextureID = -1;
    layer->Shadow = 6;
    layer->scolor = 0xFF000000u;
    layer->Draw();
    const QRectF stem = glyphBox(*layer, layer->Pieces()[0]);
    const int row = static_cast<int>(stem.center().y());
    // The shadow is moved 6 px to the right. Two pixels into the stem it has not begun and the
    // transparent texture shows nothing; three pixels past the right edge is outside the glyph but
    // still inside the shadow.
    EXPECT_EQ(alphaOf(pixelAt(raster(*layer), static_cast<int>(stem.left()) + 2, row)), 0);
    EXPECT_EQ(pixelAt(raster(*layer), static_cast<int>(stem.right()) + 3, row), 0xFF000000u);

    layer->TextureFile = QStringLiteral("Load");
    layer->Src = filledImage(30, 30, 0xFF00FF00u);
    layer->Shadow = 0;
    layer->Draw();
    EXPECT_EQ(pixelAt(raster(*layer), static_cast<int>(stem.center().x()), row), 0xFF00FF00u);
    // A template that carried no picture: transparent, never a division by a zero height.
    layer->Src = QImage();
    EXPECT_EQ(LoadTexture(*layer).size(), QSize(10, 10));
    layer->Draw();
    EXPECT_EQ(alphaOf(pixelAt(raster(*layer), static_cast<int>(stem.center().x()), row)), 0);
}

using TextEffectMulticolour = TextEffectsTest;

TEST_F(TextEffectMulticolour, CharactersCycleThroughTheFourColoursAndEveryLineStartsAgain) {
    auto layer = make({"ABCDE", "XY"}, 4, 72);
    layer->Colors = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    layer->Draw();
    const QImage image = raster(*layer);
    const auto pieces = layer->Pieces();
    const struct {
        int line;
        int character;
        int colour;
    } cases[] = {{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {0, 3, 3}, {0, 4, 0}, {1, 0, 0}, {1, 1, 1}};
    for (const auto& c : cases) {
        const TTextLayer::Piece& piece = pieces[static_cast<size_t>(c.line)];
        // The character's advance box: from the insertion point before it to the one after it.
        QPointF from, to;
        // The last argument receives the insertion point after the string, so the outlines of the
        // first c.character and c.character + 1 characters mark the two sides of one character.
        layer->text.Outline(piece.text.left(c.character), layer->ttfc, piece.x, piece.y, &from);
        layer->text.Outline(piece.text.left(c.character + 1), layer->ttfc, piece.x, piece.y, &to);
        // The box goes one line height up from piece.y. That can start above the raster, so the
        // loop begins at 0 or later, as pixelAt does not check.
        const int top = static_cast<int>(piece.y) - layer->LineHeight;
        // Only fully opaque pixels are counted, so partly covered edges add no entries and a
        // single colour should be left.
        std::map<quint32, int> opaque;
        for (int y = std::max(0, top); y < static_cast<int>(piece.y); ++y)
            for (int x = static_cast<int>(from.x()) + 1; x < static_cast<int>(to.x()) - 1; ++x)
                if (alphaOf(pixelAt(image, x, y)) == 255) ++opaque[pixelAt(image, x, y)];
        ASSERT_FALSE(opaque.empty()) << c.line << ":" << c.character;
        const auto most = std::max_element(opaque.begin(), opaque.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        EXPECT_EQ(most->first, layer->Colors[static_cast<size_t>(c.colour)]) << c.line << ":" << c.character;
        EXPECT_EQ(opaque.size(), 1u) << c.line << ":" << c.character;
    }
}

TEST_F(TextEffectMulticolour, VerticalLayoutCountsOnOverAllCellsBlanksIncluded) {
    // Cells in drawing order: A (0), C (1), B (2), the blank under C (3), D (0).
    auto layer = make({"ABD", "C"}, 4, 72);
    layer->isSP = true;
    layer->Colors = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    layer->Draw();
    const QImage image = raster(*layer);
    const auto pieces = layer->Pieces();
    ASSERT_EQ(pieces.size(), 6u);
    const struct {
        size_t cell;
        quint32 colour;
    } cases[] = {{0, 0xFFFF0000u}, {1, 0xFF00FF00u}, {2, 0xFF0000FFu}, {4, 0xFFFF0000u}};
    // The colour is the cell's number modulo 4. Cell 3 is blank and draws nothing but still uses
    // up yellow, so D, cell 4, is red again; if blanks were not counted it would be yellow.
    for (const auto& c : cases) {
        const QRectF box = glyphBox(*layer, pieces[c.cell]);
        std::map<quint32, int> opaque;
        for (int y = static_cast<int>(box.top()); y < box.bottom(); ++y)
            for (int x = static_cast<int>(box.left()); x < box.right(); ++x)
                if (alphaOf(pixelAt(image, x, y)) == 255) ++opaque[pixelAt(image, x, y)];
        ASSERT_EQ(opaque.size(), 1u) << c.cell;
        EXPECT_EQ(opaque.begin()->first, c.colour) << c.cell;
    }
}

using TextEffectGradient = TextEffectsTest;

TEST_F(TextEffectGradient, ChannelsRunByTruncationBetweenTheTwoColours) {
    const struct {
        QSize size;
        quint32 g1, g2;
        // 0 runs from Gradient2 at the left to Gradient1 at the right, 1 from Gradient1 at the top
        // to Gradient2 at the bottom, so the two directions use the colours in opposite order.
        int direction;
        std::vector<quint32> line; // the first row (horizontal) or column (vertical)
    } cases[] = {
        // t = x / 4 from Gradient2 at the left: trunc(255·t) = 0, 63, 127, 191.
        {{4, 2}, 0xFFFFFFFFu, 0xFF000000u, 0, {0xFF000000u, 0xFF3F3F3Fu, 0xFF7F7F7Fu, 0xFFBFBFBFu}},
        // Alpha too: trunc(0.75·255 + 0.25·128) = 223; red trunc(0.75·16 + 0.25·200) = 62.
        {{4, 1}, 0x80C8C8C8u, 0xFF101010u, 0, {0xFF101010u, 0xDF3E3E3Eu, 0xBF6C6C6Cu, 0x9F9A9A9Au}},
        // Vertical: t = y / 3 from Gradient1 at the top: trunc(200·(1 − t) + 50·t) = 200, 150, 100.
        {{2, 3}, 0xFFC8C8C8u, 0xFF323232u, 1, {0xFFC8C8C8u, 0xFF969696u, 0xFF646464u}},
    };
    for (const auto& c : cases) {
        // The position is divided by the full size, not by size − 1, so the last line stops short
        // of the end colour: 3 / 4 of 255 is 191 = 0xBF.
        const QImage g = GradientRaster(c.size, c.g1, c.g2, c.direction);
        ASSERT_EQ(g.size(), c.size);
        for (size_t k = 0; k < c.line.size(); ++k) {
            const int i = static_cast<int>(k);
            if (c.direction == 0) {
                for (int y = 0; y < c.size.height(); ++y)
                    EXPECT_EQ(pixelAt(g, i, y), c.line[k]) << c.direction << " x " << i;
            } else {
                for (int x = 0; x < c.size.width(); ++x)
                    EXPECT_EQ(pixelAt(g, x, i), c.line[k]) << c.direction << " y " << i;
            }
        }
    }
}

TEST_F(TextEffectGradient, HorizontalWhiteToBlackIsBlackAtTheLeftAndOneGradientSpansAllLines) {
    // Both lines have the same letters, so a column that is covered in one is covered in the other
    // and their pixels can be compared directly.
    auto layer = make({"IIIIIIIIII", "IIIIIIIIII"}, 5, 120);
    layer->Gradient1 = 0xFFFFFFFFu;
    layer->Gradient2 = 0xFF000000u;
    layer->Direction = 0;
    layer->Draw();
    const QImage image = raster(*layer);
    const auto pieces = layer->Pieces();
    const QRectF first = glyphBox(*layer, pieces[0]), second = glyphBox(*layer, pieces[1]);
    const int row1 = static_cast<int>(first.center().y()), row2 = static_cast<int>(second.center().y());
    int leftmost = -1, rightmost = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (alphaOf(pixelAt(image, x, row1)) != 255) continue;
        if (leftmost < 0) leftmost = x;
        rightmost = x;
        // Both lines take the colour of their column.
        EXPECT_EQ(pixelAt(image, x, row2), pixelAt(image, x, row1)) << x;
        // trunc(255·x / LayerW) in every channel.
        EXPECT_EQ(greenOf(pixelAt(image, x, row1)), 255 * x / layer->LayerW) << x;
    }
    ASSERT_GE(leftmost, 0);
    // The gradient counts x from the raster's left edge, not from the first glyph, so the first
    // inked column is dark but need not be fully black.
    EXPECT_LT(greenOf(pixelAt(image, leftmost, row1)), 40);
    EXPECT_GT(greenOf(pixelAt(image, rightmost, row1)), 200);
}

using TextEffectChalk = TextEffectsTest;

TEST_F(TextEffectChalk, TheStripeTileHoldsOneLineAsWideAsTheWidthEveryThreeWidths) {
    // Width 4 gives a tile of 3 · 4 = 12 pixels each way with the stripe in the middle third. The
    // rest is white at alpha 0, and that hidden colour is compared too.
    const QImage upright = ChalkTile(4, 0, 0xFFFF0000u, QSize(500, 500));
    ASSERT_EQ(upright.size(), QSize(12, 12));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(pixelAt(upright, x, y), x >= 4 && x < 8 ? 0xFFFF0000u : 0x00FFFFFFu) << x << "," << y;
    // 90 degrees (with π as 3.14, a hair short of level): rows 4 to 7.
    const QImage level = ChalkTile(4, 2, 0xFFFF0000u, QSize(500, 500));
    for (int y = 0; y < 12; ++y)
        for (const int x : {0, 6, 11})
            EXPECT_NEAR(alphaOf(pixelAt(level, x, y)), y >= 4 && y < 8 ? 255 : 0, 3) << x << "," << y;
    // 45 degrees: from upper left to lower right.
    const QImage falling = ChalkTile(4, 1, 0xFFFF0000u, QSize(500, 500));
    EXPECT_EQ(alphaOf(pixelAt(falling, 1, 1)), 255);
    EXPECT_EQ(alphaOf(pixelAt(falling, 10, 10)), 255);
    EXPECT_EQ(alphaOf(pixelAt(falling, 10, 1)), 0);
    EXPECT_EQ(alphaOf(pixelAt(falling, 1, 10)), 0);
}

TEST_F(TextEffectChalk, WidthFourGivesStripesFourPixelsWideEveryTwelveInsideTheGlyphs) {
    auto layer = make({"I"}, 7, 300);
    layer->Line_Width = 4;
    layer->Color = 0xFFFFFFFFu;
    layer->Draw();
    const QImage image = raster(*layer);
    const QRectF stem = glyphBox(*layer, layer->Pieces()[0]);
    // After 4 px are left out at each side, more than 22 px remain. That is over one full period
    // of 12, so both stripe and gap are met.
    ASSERT_GT(stem.width(), 30);
    const int row = static_cast<int>(stem.center().y());
    // Away from the edge line (2 px each side of the contour).
    for (int x = static_cast<int>(stem.left()) + 4; x < stem.right() - 4; ++x) {
        // The position is counted from the raster's left edge, since the tile is repeated from
        // there and not from each glyph: columns 4 to 7, 16 to 19 and so on are stripes.
        const bool stripe = x % 12 >= 4 && x % 12 < 8;
        if (stripe) {
            EXPECT_EQ(pixelAt(image, x, row), 0xFFFFFFFFu) << x;
        } else {
            EXPECT_EQ(alphaOf(pixelAt(image, x, row)), 0) << x;
        }
    }
}

using TextEffect3D = TextEffectsTest;

TEST_F(TextEffect3D, DepthTenTopPutsTheFaceFiveAndAHalfUpAndOneRight) {
    auto layer = make({"Top"}, 8, 100);
    layer->D3D_Depth = 10;
    layer->D3D_Direction = 0;
    layer->Color = 0xFF00C000u;
    layer->Draw();
    const QImage image = raster(*layer);
    const TTextLayer::Piece piece = layer->Pieces()[0];
    // The face is the glyphs grown by 2 px, moved by 13 steps of (0, −0.5) and then (1, 1).
    const QPainterPath grown = [&] {
        QPainterPath path;
        // The face is rebuilt here from the layer's own inflated contours, then moved and
        // rasterised apart from the drawing, so that it can serve as a mask for the comparison.
        for (const auto& contour : layer->text.GetInflated(piece.text, layer->ttfc, piece.x, piece.y, 2)) {
            path.addPolygon(toPolygonF(contour));
            path.closeSubpath();
        }
        return path;
    }();
    const QImage face = coverage(image.size(), grown.translated(1, -5.5));
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Partly covered contour pixels are a mixture and are left unjudged. Elsewhere the
            // face colour must be present inside and absent outside, which works because the
            // extrusion and the edge have other colours.
            const int covered = alphaOf(pixelAt(face, x, y));
            if (covered == 255) {
                ++inside;
                EXPECT_EQ(pixelAt(image, x, y), 0xFF00C000u) << x << "," << y;
            } else if (covered == 0) {
                ++outside;
                EXPECT_NE(pixelAt(image, x, y), 0xFF00C000u) << x << "," << y;
            }
        }
    ASSERT_GT(inside, 500);
    ASSERT_GT(outside, 500);
    // Below the face the extrusion (4.5 px of it, then the black edge in place): opaque, and
    // nothing above the face.
    const QRectF box = grown.boundingRect().translated(1, -5.5);
    int below = 0, above = 0;
    for (int x = static_cast<int>(box.left()); x < box.right(); ++x) {
        below += alphaOf(pixelAt(image, x, static_cast<int>(box.bottom()) + 2)) == 255;
        above += alphaOf(pixelAt(image, x, static_cast<int>(box.top()) - 2)) != 0;
    }
    EXPECT_GT(below, 8); // under the descender of "p" at least
    EXPECT_EQ(above, 0);
}

TEST_F(TextEffect3D, AHugeDepthFromADamagedTemplateDrawsOnlyWhatCanBeSeen) {
    auto layer = make({"AB"}, 8, 72);
    layer->D3D_Direction = 7;
    // The value still fits an int, whose limit is 2,147,483,647, but a loop over that many steps
    // would not finish in useful time.
    layer->D3D_Depth = 2'000'000'000;
    layer->Draw(); // returns: the steps beyond the raster are never walked
    const QImage image = raster(*layer);
    const QRectF box = glyphBox(*layer, layer->Pieces()[0]);
    // The extrusion runs off to the lower right; the face with it, out of sight.
    EXPECT_EQ(alphaOf(pixelAt(image, image.width() - 1, image.height() - 1)), 255);
    EXPECT_NE(pixelAt(image, static_cast<int>(box.center().x()), static_cast<int>(box.center().y())),
              layer->Color);
}

using TextEffectBurst = TextEffectsTest;

TEST_F(TextEffectBurst, SpacingBelowThreeBehavesAsThree) {
    const QRectF ellipse(20, 20, 400, 160);
    const auto outline = [&](int md, quint32 seed) {
        // A new generator with the same seed for each call makes the random sequence identical, so
        // two outlines differ only if the spacing makes them differ.
        QRandomGenerator random(seed);
        return BurstOutline(ellipse, QSize(440, 200), md, 20, 10, 0, random);
    };
    for (const quint32 seed : {1u, 77u}) {
        EXPECT_EQ(outline(1, seed), outline(3, seed));
        EXPECT_EQ(outline(-5, seed), outline(3, seed));
        // A spacing of 6 has to change the outline; otherwise the equalities above could hold
        // because md was ignored.
        EXPECT_NE(outline(6, seed), outline(3, seed));
    }
}

TEST_F(TextEffectBurst, LineHeightFortyGivesFortyPixelMarginsAndSpikesTenToNineteenLong) {
    auto layer = make({"Hello"}, 9, 40);
    // Font metrics differ between systems, so the size that gives a line height of 40 is searched
    // for. The loop stops at the first match, and the assertion after it fails if no size up to 70
    // fits.
    for (int size = 30; size <= 70 && layer->LineHeight != 40; ++size)
        layer->SetTextFontSize(size);
    ASSERT_EQ(layer->LineHeight, 40);
    layer->Bomb_Type = 0;
    layer->Draw();
    EXPECT_EQ(layer->SpaceL, 40);
    EXPECT_EQ(layer->SpaceT, 40);
    const int slack = static_cast<int>(std::nearbyint(layer->ttfc.Size * 0.2));
    EXPECT_EQ(layer->LayerW, layer->text.Measure(QStringLiteral("Hello"), layer->ttfc).width() + slack + 80);
    EXPECT_EQ(layer->Layer->Bitmap.size(), QSize(layer->LayerW, layer->LayerH));
    EXPECT_DOUBLE_EQ(layer->Pieces()[0].x, 40);
    EXPECT_DOUBLE_EQ(layer->Pieces()[0].y, 80);

    // The spikes Bomb makes here: Maxlen round(40 / 2) = 20, Minlen round(40 / 4) = 10.
    const QRectF ellipse(QPointF(20, 20), QPointF(layer->LayerW - 20, layer->LayerH - 20));
    std::map<int, int> lengths;
    for (quint32 seed = 1; seed <= 5; ++seed) {
        QRandomGenerator random(seed);
        std::vector<BurstSpike> spikes;
        const QPolygonF outline =
            BurstOutline(ellipse, layer->Layer->Bitmap.size(), layer->Bomb_Size, 20, 10, 0, random, &spikes);
        ASSERT_GT(spikes.size(), 5u);
        EXPECT_EQ(outline.size(), static_cast<qsizetype>(2 * spikes.size())); // base, tip, base, tip, …
        // Radius of a point relative to the ellipse: 1 on it.
        const auto radius = [&](QPointF p) {
            const double dx = (p.x() - ellipse.center().x()) / (ellipse.width() / 2);
            const double dy = (p.y() - ellipse.center().y()) / (ellipse.height() / 2);
            return std::sqrt(dx * dx + dy * dy);
        };
        for (size_t k = 0; k < spikes.size(); ++k) {
            const BurstSpike& spike = spikes[k];
            ++lengths[spike.length];
            EXPECT_GE(spike.tilt, 80);
            EXPECT_LE(spike.tilt, 99);
            // Each spike stands on a chord at least md long (the last one closes the ring).
            if (k + 1 < spikes.size()) {
                EXPECT_GE(QLineF(spike.from, spike.to).length(), layer->Bomb_Size);
            }
            // Tips point outwards, about length from the chord's middle (plus up to 4 px each way).
            const QPointF middle = (spike.from + spike.to) / 2;
            EXPECT_GT(radius(spike.tip), radius(middle));
            const double reach = QLineF(middle, spike.tip).length();
            // Moving by 4 px in both directions at once shifts the tip by 4 · √2 ≈ 5.66 px, so the
            // reach may differ from length by that much; the 0.01 absorbs rounding.
            EXPECT_GE(reach, spike.length - 4 * std::sqrt(2.0) - 0.01);
            EXPECT_LE(reach, spike.length + 4 * std::sqrt(2.0) + 0.01);
        }
    }
    // The length is drawn from Minlen up to but not including Maxlen, so 10 to 19. Five seeds are
    // put together so that both ends turn up, and the map's order gives the smallest key first and
    // the largest last.
    EXPECT_EQ(lengths.begin()->first, 10);
    EXPECT_EQ(lengths.rbegin()->first, 19);

    // Another effect puts the margins back.
    layer->Effect_ID = 0;
    layer->Draw();
    EXPECT_EQ(layer->SpaceL, 10);
    EXPECT_EQ(layer->SpaceT, 10);
}

TEST_F(TextEffectBurst, RectangleSizeFiftyOn300By100HasCornerRadiiOf75By45) {
    QRandomGenerator random(1);
    // Type 2 takes its shape from the size and the spacing argument: the ellipse is empty and both
    // lengths are 0, and the outline still spans 300 × 100.
    const QPolygonF outline = BurstOutline(QRectF(), QSize(300, 100), 50, 0, 0, 2, random);
    double topFrom = 1e9, topTo = -1e9, sideFrom = 1e9, sideTo = -1e9;
    for (const QPointF& p : outline) {
        EXPECT_GE(p.x(), 0);
        EXPECT_LE(p.x(), 300);
        EXPECT_GE(p.y(), 0);
        EXPECT_LE(p.y(), 100);
        // Outline points exactly on the top edge lie between the two upper corners, so their
        // smallest and largest x show where the curves end: 75 and 300 − 75 = 225. The left edge
        // does the same with 45 and 100 − 45 = 55.
        if (p.y() == 0) {
            topFrom = std::min(topFrom, p.x());
            topTo = std::max(topTo, p.x());
        }
        if (p.x() == 0) {
            sideFrom = std::min(sideFrom, p.y());
            sideTo = std::max(sideTo, p.y());
        }
    }
    EXPECT_DOUBLE_EQ(topFrom, 75);
    EXPECT_DOUBLE_EQ(topTo, 225);
    EXPECT_DOUBLE_EQ(sideFrom, 45);
    EXPECT_DOUBLE_EQ(sideTo, 55);
}

TEST_F(TextEffectBurst, TheShapeIsEdgedBlackAndLinedWithFourFadingRings) {
    QImage image = filledImage(100, 100, 0);
    const QPolygonF square({QPointF(0, 0), QPointF(100, 0), QPointF(100, 100), QPointF(0, 100)});
    PaintBurst(image, square, 0xFFFFFFFFu, 0xFFFF0000u);
    // Rings 2 px wide centred 2, 5, 8 and 11 px inside: red at alpha 255, 195, 135, 75 over white,
    // so green = 255 − alpha (±1 for blending).
    const struct {
        int x;
        int green;
    } cases[] = {{1, 0},   {2, 0},   {3, 255},  {4, 60},   {5, 60},   {6, 255},
                 {7, 120}, {8, 120}, {10, 180}, {11, 180}, {12, 255}, {50, 255}};
    // A ring centred at 2 covers 1 to 3, so pixels 1 and 2 are full red, pixel 3 is the white gap,
    // and the next ring fills 4 and 5 with green 255 − 195 = 60. From pixel 12 on there is only
    // the fill.
    for (const auto& c : cases) {
        const quint32 p = pixelAt(image, c.x, 50);
        EXPECT_EQ(p >> 16 & 0xFF, 255u) << c.x;
        EXPECT_NEAR(greenOf(p), c.green, 1) << c.x;
    }
    // The black edge straddles the outline: half of pixel 0 is black over the white fill.
    EXPECT_NEAR(greenOf(pixelAt(image, 0, 50)), 128, 2);

    // A shape too small for the inner rings keeps the rings that fit.
    QImage small = filledImage(20, 20, 0);
    PaintBurst(small, QPolygonF({QPointF(4, 4), QPointF(12, 4), QPointF(12, 12), QPointF(4, 12)}),
               0xFFFFFFFFu, 0xFFFF0000u);
    // The shape is 8 px wide. The first ring, 2 px in, fits and covers pixel 5; the second, 5 px
    // in from both sides, would need more than 10.
    EXPECT_EQ(pixelAt(small, 5, 8), 0xFFFF0000u);
}

TEST_F(TextEffectBurst, TwoDrawsDifferAndRoundedBurstsToo) {
    for (const int type : {0, 1}) {
        auto layer = make({"Sale"}, 9, 72);
        layer->Bomb_Type = type;
        layer->Bomb_Size = 12;
        layer->Draw();
        // copy makes a deep copy, so the second Draw cannot change the image kept for comparison.
        // The size must stay the same, since chance affects the outline but not the layout.
        const QImage first = raster(*layer).copy();
        layer->Draw();
        EXPECT_EQ(raster(*layer).size(), first.size());
        EXPECT_NE(raster(*layer), first) << type;
        // The centre colour fills the middle of the shape around the text.
        EXPECT_EQ(pixelAt(first, layer->SpaceL / 2 + 16, first.height() / 2), layer->Bomb_Color2) << type;
    }
}

} // namespace
