/*
 * Checks how the editor turns a photo into the shown picture and the saved one: rotation, crop,
 * effect, resize and layers, plus load and save failures, fit-to-view zoom and the start state.
 * Most tests set rotation, crop or design on the engine, call showpic to render, then SavePicRead
 * to build the output, and compare sizes or single pixels. The order matters, because showpic
 * reads the settings when it is called and SavePicRead works on the photo rendered before it.
 * Pictures are generated with known colours, so the expected values can be worked out by hand.
 */
#include "editor/EditorEngine.h"

#include "layers/StandInLayers.h"
#include "platform/ImageCodec.h"
#include "support/Pictures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <set>

using namespace pellucor;
using pellucor::test::filled;
using pellucor::test::RecordingPrompts;
using pellucor::test::SolidLayer;
using pellucor::test::TempDir;
using pellucor::test::writePicture;

namespace {

// Decoding failures put this text in front of a reason, while a later rendering failure shows it
// alone, so the tests compare it both as a prefix and as the whole message.
const QString kCannotRecognise = "The image can not be recognized, please add another image.";

// Left half transparent red, right half opaque blue.
QImage halfTransparent(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        // Format_ARGB32 keeps a pixel in one 32-bit word with alpha in the top byte, so whole
        // words can be written per row.
        auto* px = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            px[x] = x < w / 2 ? 0x00FF0000u : 0xFF0000FFu;
    }
    return image;
}

// Collects the distinct alpha values of one row, so a result of {255} or {0} proves the entire row
// uniform and {0, 255} shows that both halves are in it. The image must have 32-bit pixels with
// alpha in the top byte, since the row is read as whole words.
std::set<int> alphas(const QImage& image, int row) {
    std::set<int> out;
    const auto* px = reinterpret_cast<const quint32*>(image.constScanLine(row));
    for (int x = 0; x < image.width(); ++x)
        out.insert(static_cast<int>(px[x] >> 24));
    return out;
}

// Gives each test a new engine with an 800 × 600 view. Members are destroyed in reverse order, so
// prompts, whose address the engine receives, and the folder both outlive the engine.
struct EditorFixture : ::testing::Test {
    TempDir dir;
    RecordingPrompts prompts;
    EditorEngine editor{&prompts};
    void SetUp() override { editor.view().ClientSize = QSize(800, 600); }
    // A design layer of w × h at (x, y) on the current photo.
    SolidLayer& addLayer(int w, int h, quint32 colour, QPointF at) {
        // The reference is taken before ownership moves into the design. It stays valid while the
        // design keeps the layer, because adding more layers moves the owning pointers and not the
        // layers themselves.
        auto layer = std::make_unique<SolidLayer>(&editor.view(), w, h, colour, at);
        SolidLayer& ref = *layer;
        editor.design().layers.push_back(std::move(layer));
        return ref;
    }
};

using Pipeline = EditorFixture;

TEST_F(Pipeline, BatchKeepsPngTransparencyThroughRotationCropAndResizeWhileJpegIsOpaque) {
    editor.rotation.angle = 90;
    editor.crop.right = 0.5;
    editor.design().resize = [] {
        ResizeRule r;
        r.active = true;
        r.unit = ResizeUnit::Percentage;
        r.newWidth = r.newHeight = "50";
        return r;
    }();
    // 40 × 20, turned to 20 × 40 (the transparent left half becomes the bottom half), left half
    // cut to 10 × 40, halved to 5 × 20.
    const QString png = writePicture(dir, "logo.png", halfTransparent(40, 20), true);
    ASSERT_TRUE(editor.showpic(png, RenderPurpose::Output));
    ASSERT_TRUE(editor.SavePicRead(png, dir.filePath("out/logo.png"), true, false));
    const QImage out = editor.outputPicture();
    ASSERT_EQ(out.size(), QSize(5, 20));
    // After halving, the border between the opaque and transparent halves lies at row 10. Rows 2
    // and 17 are well away from it, so blending during the resize cannot disturb the exact values.
    EXPECT_EQ(alphas(out, 2), std::set<int>{255});
    EXPECT_EQ(alphas(out, 17), std::set<int>{0});
    const DecodedImage written = decode(dir.filePath("out/logo.png"));
    EXPECT_TRUE(written.hasAlpha);
    EXPECT_EQ(alphas(written.image, 17), std::set<int>{0});
    EXPECT_EQ(alphas(written.image, 2), std::set<int>{255});

    const QString jpg = writePicture(dir, "photo.jpg", filled(40, 20, 0xFF3080C0u), false);
    ASSERT_TRUE(editor.showpic(jpg, RenderPurpose::Output));
    ASSERT_TRUE(editor.SavePicRead(jpg, QString(), false, false));
    ASSERT_EQ(editor.outputPicture().size(), QSize(5, 20));
    // A photo without alpha yields no mask, and then each output row has to be fully opaque.
    EXPECT_TRUE(editor.transparencyMask().isNull());
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(alphas(editor.outputPicture(), y), std::set<int>{255});
    EXPECT_EQ(editor.outputParams().format, ImageFormat::Jpeg);
}

TEST_F(Pipeline, InTheEditorTheMaskStaysAsDecoded) {
    // The mask follows rotation only in a batch; in the editor the turned photo carries its own
    // alpha, and an output keeps it.
    editor.rotation.angle = 90;
    const QString png = writePicture(dir, "logo.png", halfTransparent(40, 20), true);
    ASSERT_TRUE(editor.showpic(png));
    // The mask is still 40 × 20 while the turned photo is 20 × 40, so the two no longer match
    // pixel for pixel. The transparent half now fills rows 20 to 39, which is why row 35 is
    // expected clear and row 5 opaque.
    EXPECT_EQ(editor.transparencyMask().size(), QSize(40, 20));
    EXPECT_EQ(editor.shownPhoto().size(), QSize(20, 40));
    EXPECT_EQ(alphas(editor.shownPhoto(), 35), std::set<int>{0}); // shown with its own alpha
    ASSERT_TRUE(editor.SavePicRead(png, QString(), false, false));
    EXPECT_EQ(alphas(editor.outputPicture(), 35), std::set<int>{0});
    EXPECT_EQ(alphas(editor.outputPicture(), 5), std::set<int>{255});

    // Flipped: the photo is as large as its mask, but the transparency is on the other side now.
    editor.rotation.angle = 0;
    editor.rotation.flipHorizontal = true;
    ASSERT_TRUE(editor.showpic());
    ASSERT_TRUE(editor.SavePicRead(png, QString(), false, false));
    // The flip moves the transparent half to columns 20 to 39. Comparing sizes could not reveal
    // that the mask is out of step here, and applying it would make column 4 clear instead of
    // column 35.
    EXPECT_EQ(qAlpha(editor.outputPicture().pixel(35, 10)), 0);
    EXPECT_EQ(qAlpha(editor.outputPicture().pixel(4, 10)), 255);
    editor.rotation.flipHorizontal = false;

    editor.rotation.angle = 0;
    ASSERT_TRUE(editor.showpic());
    ASSERT_TRUE(editor.SavePicRead(png, QString(), false, false));
    // Unturned, the border runs down the middle, so a single row crosses both halves.
    EXPECT_EQ(alphas(editor.outputPicture(), 5), (std::set<int>{0, 255}));
}

TEST_F(Pipeline, RotationAndCropSizes) {
    const struct {
        QSize photo;
        double angle;
        double left, right;
        QSize shown;
    } cases[] = {
        {{400, 200}, 90, 0, 1, {200, 400}},
        {{1000, 800}, 0, 0.25, 0.75, {500, 800}},
        {{600, 600}, 0, 0.25, 0.75, {300, 600}},
        {{1000, 800}, 90, 0.25, 0.75, {400, 1000}}, // the fractions refer to the turned width
    };
    // In the last case 1000 × 800 turns to 800 × 1000, and the crop keeps 0.25 to 0.75 of 800,
    // columns 200 to 599, giving 400 × 1000. With no resize active, the shown and unresized photos
    // agree, while the loaded photo keeps its size from before the turn.
    for (const auto& c : cases) {
        editor.rotation.angle = c.angle;
        editor.crop.left = c.left;
        editor.crop.right = c.right;
        const QString path =
            writePicture(dir, "p.png", filled(c.photo.width(), c.photo.height(), 0xFF808080u), false);
        ASSERT_TRUE(editor.showpic(path));
        EXPECT_EQ(editor.shownPhoto().size(), c.shown) << c.photo.width() << " " << c.angle;
        EXPECT_EQ(editor.unresizedPhoto().size(), c.shown);
        EXPECT_EQ(editor.loadedPhoto().size(), c.photo);
    }
}

TEST_F(Pipeline, EditorTurnsWithoutAntialiasingAndTheBatchWithIt) {
    editor.rotation.angle = 10;
    const QString path = writePicture(dir, "red.png", filled(60, 40, 0xFFFF0000u), false);
    // Gathers each distinct pixel value of the whole image, so one blended edge pixel is enough to
    // enlarge the set.
    const auto colours = [](const QImage& image) {
        std::set<quint32> seen;
        for (int y = 0; y < image.height(); ++y) {
            const auto* px = reinterpret_cast<const quint32*>(image.constScanLine(y));
            seen.insert(px, px + image.width());
        }
        return seen;
    };
    ASSERT_TRUE(editor.showpic(path));
    // Without smoothing, a pixel is either photo red or the white that fills the corners exposed
    // by the turn. Smoothing mixes the two along the edges; the batch check asks only for more
    // than two colours, since the exact number depends on the drawing.
    EXPECT_EQ(colours(editor.shownPhoto()), (std::set<quint32>{0xFFFF0000u, 0xFFFFFFFFu}));
    ASSERT_TRUE(editor.showpic(path, RenderPurpose::Output));
    EXPECT_GT(colours(editor.shownPhoto()).size(), 2u);
}

TEST_F(Pipeline, PhotoIndexOutsideTheListBecomesZero) {
    editor.photoCount = [] { return 1; };
    const QString path = writePicture(dir, "p.png", filled(10, 10, 0xFF000000u), false);
    // With one photo the only valid index is 0. The value 1 tests the upper limit, which is the
    // count itself and already outside the list.
    for (const auto& [before, after] :
         {std::pair{5, 0}, std::pair{-1, 0}, std::pair{0, 0}, std::pair{1, 0}}) {
        editor.currentPhotoIndex = before;
        editor.showpic(path);
        EXPECT_EQ(editor.currentPhotoIndex, after) << before;
    }
    editor.photoCount = [] { return 3; };
    editor.currentPhotoIndex = 2;
    struct Strip : EditorObserver {
        std::vector<int> marked;
        void samplePhotoShown(int index) override { marked.push_back(index); }
    } strip;
    // The observer is added only after the loop above, so its list starts with the next showpic.
    // It is declared before the registration and therefore outlives it.
    const ObserverRegistration registration = editor.addObserver(strip);
    const std::vector<int>& marked = strip.marked;
    editor.showpic(path);
    EXPECT_EQ(editor.currentPhotoIndex, 2);
    editor.showpic(path, RenderPurpose::Output);
    EXPECT_EQ(marked, std::vector<int>{2}); // a batch marks nothing in the strip
}

TEST_F(Pipeline, ShowpicWithoutAPathRendersTheLoadedPhotoAgainWithTheSameDesign) {
    QImage photo = filled(100, 80, 0xFF204060u);
    const QString path = writePicture(dir, "p.png", photo, false);
    ASSERT_TRUE(editor.showpic(path));
    SolidLayer& layer = addLayer(20, 10, 0xFFFFFFFFu, {30, 40});
    std::vector<std::pair<int, int>> calls;
    // Stands in for the real effect with a plain inversion, whose result is easy to predict:
    // 0x204060 becomes 0xDFBF9F. It also records the id and strength the engine passes.
    editor.effectWork = [&calls](int id, QImage& rgb, bool Def, int strength, const EffectProgress&) {
        EXPECT_TRUE(Def);
        EXPECT_EQ(rgb.format(), QImage::Format_RGB888);
        calls.emplace_back(id, strength);
        rgb.invertPixels();
    };
    editor.design().effectId = 14;
    ASSERT_TRUE(editor.showpic());
    // One call is expected, with the strength 300 that the design's default table holds for effect
    // 14.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{14, 300}}));
    EXPECT_EQ(editor.shownPhoto().pixel(5, 5), 0xFFDFBF9Fu); // the effect changed the photo
    // The loaded photo stays free of the effect, so rendering again starts from the original
    // colours and does not invert an already inverted picture.
    EXPECT_EQ(editor.loadedPhoto().pixel(5, 5), 0xFF204060u);
    EXPECT_FLOAT_EQ(layer.Layer->Position.X, 30);
    EXPECT_FLOAT_EQ(layer.Layer->Position.Y, 40);
    EXPECT_EQ(layer.Layer->Bitmap.size(), QSize(20, 10));
    // The layer lies over the effect, untouched by it.
    ASSERT_TRUE(editor.SavePicRead(path, QString(), false, false));
    // The point (30, 40) is the layer's centre, so the output there is white blended over the
    // inverted photo colour. combineNormal writes the blend into its second argument, and using it
    // here gives the expected value the same rounding as the engine.
    quint32 expected = 0xFFDFBF9Fu;
    const quint32 white = 0xFFFFFFFFu;
    combineNormal(&white, &expected, 1, 255);
    EXPECT_EQ(editor.outputPicture().pixel(30, 40), expected);
}

TEST_F(Pipeline, UndecodablePhotoLeavesThePreviousPhotoAndReportsIt) {
    const QString good = writePicture(dir, "good.png", filled(30, 20, 0xFF112233u), false);
    const QString broken = dir.write("broken.jpg", QByteArray("\xFF\xD8\xFF\xE0 not really a jpeg", 24));
    ASSERT_TRUE(editor.showpic(good));
    const QImage before = editor.shownPhoto();
    EXPECT_FALSE(editor.showpic(broken));
    EXPECT_FALSE(editor.showpic(dir.filePath("missing.png")));
    // Neither failed load may replace the picture or its path, or a later save would combine one
    // photo's pixels with another's name.
    EXPECT_EQ(editor.shownPhoto(), before);
    EXPECT_EQ(editor.loadedPath(), good);
    // The name over the photo stays the shown one's, and each failure says why.
    EXPECT_EQ(editor.viewState().pathLabel, good);
    ASSERT_EQ(prompts.messages.size(), 2);
    for (const QString& m : prompts.messages)
        EXPECT_TRUE(m.startsWith(kCannotRecognise + "\n\n") && m.size() > kCannotRecognise.size() + 2)
            << m.toStdString();
    EXPECT_TRUE(prompts.messages[1].contains("missing.png")) << prompts.messages[1].toStdString();
    // The shown photo is still rebuilt from the previous unresized one with the current rules.
    editor.design().resize.active = true;
    editor.design().resize.newWidth = "15";
    editor.design().resize.newHeight = "10";
    // The call still returns false for the broken file, yet the previous 30 × 20 photo is resized
    // to 15 × 10. The return value tells whether the new photo loaded, not whether the view was
    // rebuilt.
    EXPECT_FALSE(editor.showpic(broken));
    EXPECT_EQ(editor.shownPhoto().size(), QSize(15, 10));
}

TEST_F(Pipeline, RenderingFailureAfterDecodingShowsTheMessage) {
    const QString path = writePicture(dir, "p.png", filled(30, 20, 0xFF112233u), false);
    editor.design().resize.active = true;
    // The file decodes without trouble and the zero width makes the later resize fail, which
    // separates this path from a decoding error.
    editor.design().resize.newWidth = "0";
    editor.design().resize.newHeight = "20";
    // The progress bar is made visible first, so finding it hidden afterwards shows that the
    // failure path cleared it.
    editor.setProgress(50, true);
    EXPECT_FALSE(editor.showpic(path));
    EXPECT_EQ(prompts.messages, QStringList{kCannotRecognise});
    EXPECT_FALSE(editor.viewState().progressVisible);
}

TEST_F(Pipeline, GifFramePictureIsResizedButNotCroppedTurnedOrReLaid) {
    editor.rotation.angle = 90;
    editor.crop.right = 0.5;
    editor.design().resize.active = true;
    editor.design().resize.unit = ResizeUnit::Percentage;
    editor.design().resize.newWidth = editor.design().resize.newHeight = "50";
    // Effect id 0 is a real choice, because -1 means no effect. The zero calls counted below
    // therefore show that the effect was skipped for this picture.
    editor.design().effectId = 0;
    int effects = 0;
    editor.effectWork = [&effects](int, QImage&, bool, int, const EffectProgress&) { ++effects; };
    SolidLayer& layer = addLayer(20, 10, 0xFFFFFFFFu, {30, 40});
    ASSERT_TRUE(editor.showpic(filled(100, 60, 0xFF00FF00u)));
    EXPECT_EQ(editor.unresizedPhoto().size(), QSize(100, 60));
    // Only the 50 percent resize acts: 100 × 60 becomes 50 × 30. A turn and crop would have
    // changed the unresized size as well.
    EXPECT_EQ(editor.shownPhoto().size(), QSize(50, 30));
    EXPECT_EQ(effects, 0);
    EXPECT_FLOAT_EQ(layer.Layer->Position.X, 30);
}

TEST_F(Pipeline, LayersAreReLaidFromTheirFractionsOnEveryPhoto) {
    const QString small = writePicture(dir, "small.png", filled(100, 80, 0xFF000000u), false);
    const QString large = writePicture(dir, "large.png", filled(300, 240, 0xFF000000u), false);
    ASSERT_TRUE(editor.showpic(small));
    SolidLayer& layer = addLayer(20, 10, 0xFFFF0000u, {50, 40});
    layer.is_Select = true;
    ASSERT_TRUE(editor.showpic(large));
    EXPECT_FALSE(layer.is_Select);
    // The centre (50, 40) on 100 × 80 is the fraction 0.5 both ways, which gives (150, 120) on 300
    // × 240. The layer grows by the same factor of three, from 20 × 10 to 60 × 30, and loses its
    // selection.
    EXPECT_FLOAT_EQ(layer.Layer->Position.X, 150);
    EXPECT_FLOAT_EQ(layer.Layer->Position.Y, 120);
    EXPECT_EQ(layer.Layer->Bitmap.size(), QSize(60, 30));
}

// Gives the pixel expected where layer colour f covers photo pixel b. It takes b by value, so
// blending in place leaves the caller's pixel alone.
quint32 normalOver(quint32 f, quint32 b) {
    combineNormal(&f, &b, 1, 255);
    return b;
}

TEST_F(Pipeline, SavedPictureShowsTheLayersWhereTheFractionsSay) {
    // A design made on 200 × 160, written on 400 × 320.
    QImage sample(200, 160, QImage::Format_ARGB32);
    // The gradient changes along both axes, so a photo that was shifted or scaled wrongly would
    // show up in the pixel comparisons.
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 200; ++x)
            sample.setPixel(x, y, qRgb(40 + x / 2, 60 + y / 2, 120));
    ASSERT_TRUE(editor.showpic(writePicture(dir, "sample.png", sample, false)));
    addLayer(60, 20, 0xFFE02020u, {50, 40});                       // top-left quarter
    SolidLayer& green = addLayer(40, 40, 0xC020C020u, {150, 120}); // bottom-right, 75 % opaque
    // The turn is set while the small sample is shown, so it has to survive the re-laying on the
    // larger photo.
    green.Rotate(30);

    const QString big = writePicture(dir, "big.png", sample.scaled(400, 320), false);
    ASSERT_TRUE(editor.showpic(big));
    SolidLayer& red = static_cast<SolidLayer&>(*editor.design().layers.front());
    red.is_Select = true; // selected in the editor: the output must not show its box
    red.ReBuildPoint();
    // Kept before saving as the background without layers, against which the covered and uncovered
    // pixels are worked out.
    const QImage photo = editor.shownPhoto();
    const QString target = dir.filePath("Temp/design.png");
    ASSERT_TRUE(editor.SavePicRead(big, target, true, false));
    const QImage out = decode(target).image;
    ASSERT_EQ(out.size(), QSize(400, 320));
    // PNG is lossless, so the file must match the picture in memory exactly.
    EXPECT_EQ(out, editor.outputPicture());

    // Red: 120 × 40 centred on (100, 80), so columns 40..159 and rows 60..99.
    const struct {
        int x, y;
        bool red;
    } redCases[] = {{100, 80, true}, {40, 60, true},   {41, 60, true},   {159, 99, true},
                    {39, 80, false}, {160, 80, false}, {100, 59, false}, {100, 100, false}};
    // The cases pair pixels on the rectangle's edges with pixels one step outside each of its four
    // sides, so an offset of a single pixel fails.
    for (const auto& c : redCases) {
        const quint32 expected =
            c.red ? normalOver(0xFFE02020u, photo.pixel(c.x, c.y)) : photo.pixel(c.x, c.y);
        EXPECT_EQ(out.pixel(c.x, c.y), expected) << c.x << "," << c.y;
    }
    // Green: 80 × 80 centred on (300, 240), turned by 30°: its centre and a point 43 above it
    // (beyond the unturned top edge) are covered, the unturned square's top-left corner is not.
    EXPECT_EQ(out.pixel(300, 240), normalOver(0xC020C020u, photo.pixel(300, 240)));
    EXPECT_EQ(out.pixel(300, 197), normalOver(0xC020C020u, photo.pixel(300, 197)));
    // This point lies 38 left of and 38 above the centre. Measured along the turned square's axes,
    // one distance is 38 × (cos 30° + sin 30°), about 52, which exceeds the half side of 40. The
    // point 43 above the centre measures about 37 and 22, so it is inside.
    EXPECT_EQ(out.pixel(262, 202), photo.pixel(262, 202));
    // Setting this variable to a path keeps a copy of the render for viewing. QFile::copy does not
    // overwrite, so an existing file at that path stays as it is.
    if (const char* keep = std::getenv("PELLUCOR_KEEP_RENDER"))
        QFile::copy(target, QString::fromLocal8Bit(keep));
}

TEST_F(Pipeline, SaveFailureShowsErrorAndTheDialogPathIsUsed) {
    const QString path = writePicture(dir, "p.png", filled(30, 20, 0xFF112233u), false);
    ASSERT_TRUE(editor.showpic(path));
    // A plain file now stands where the target path needs a folder, so the save cannot succeed.
    dir.write("file", "x");
    EXPECT_FALSE(editor.SavePicRead(path, dir.filePath("file/sub/out.png"), true, false));
    EXPECT_EQ(prompts.messages, QStringList{"Error!"});

    struct Dialog : EditorObserver {
        // Inside the initialiser, chosen names the parameter, which is moved into the member of
        // the same name.
        explicit Dialog(QString chosen) : chosen(std::move(chosen)) {}
        std::optional<QString> askSavePath(const QString& initial) override {
            offered = initial;
            return chosen;
        }
        QString chosen, offered;
    } dialog(dir.filePath("chosen.png"));
    const ObserverRegistration registration = editor.addObserver(dialog);
    const QString& offered = dialog.offered;
    // With the last argument true the engine asks its observer, and the given target is only the
    // suggestion. The answer decides where the file goes, so nothing may appear under the
    // suggested name.
    EXPECT_TRUE(editor.SavePicRead(path, dir.filePath("suggested.png"), false, true));
    EXPECT_EQ(offered, dir.filePath("suggested.png"));
    EXPECT_EQ(decode(dir.filePath("chosen.png")).image.size(), QSize(30, 20));
    EXPECT_FALSE(QFile::exists(dir.filePath("suggested.png")));
}

TEST(EditorView, FitToViewAndItsZoomLabel) {
    const struct {
        QSize photo, client;
        double scale;
        const char* label;
    } cases[] = {
        {{1000, 800}, {800, 600}, 0.75, "75 %"},
        {{1000, 500}, {800, 600}, 0.8, "80 %"},
        {{100, 50}, {800, 600}, 8.0, "800 %"},
        {{3, 1000}, {800, 600}, 0.6, "60 %"},
    };
    // The scale is the smaller of the two view-to-photo ratios. For 1000 × 800 in 800 × 600 these
    // are 0.8 and 0.75, so 0.75 wins; 100 × 50 gives 8 and 12, so small photos are enlarged.
    for (const auto& c : cases) {
        EditorEngine editor(nullptr);
        editor.view().ClientSize = c.client;
        ASSERT_TRUE(editor.showpic(filled(c.photo.width(), c.photo.height(), 0xFF000000u)));
        editor.FitToView();
        EXPECT_DOUBLE_EQ(editor.view().Scale, c.scale) << c.photo.width();
        EXPECT_EQ(editor.zoomLabel(), c.label);
    }
}

TEST(EditorState, StartsWithAnEmptyDesignOnTheStartUpPicture) {
    EditorEngine editor(nullptr);
    EXPECT_TRUE(editor.isEmpty());
    EXPECT_EQ(editor.unresizedPhoto().size(), QSize(320, 200));
    EXPECT_EQ(editor.unresizedPhoto().pixel(300, 190), 0xFFFFFFFFu);
    // Looks for any pixel that is not white near the top left corner and stops at the first. This
    // proves that something is drawn there without depending on the font.
    bool text = false;
    for (int y = 5; y < 30 && !text; ++y)
        for (int x = 5; x < 100 && !text; ++x)
            text = editor.unresizedPhoto().pixel(x, y) != 0xFFFFFFFFu;
    EXPECT_TRUE(text);
    // The table is indexed by effect id, and its values are the strengths handed to the effect
    // when the design has not changed them.
    const EffectStrengthTable& t = editor.design().effectStrengths;
    EXPECT_EQ(t[7], 5);
    EXPECT_EQ(t[12], 6);
    EXPECT_EQ(t[14], 300);
    EXPECT_EQ(t[25], 128);
    EXPECT_EQ(t[27], 30);
    EXPECT_EQ(t[28], 0);
    EXPECT_EQ(t[31], 0);
    EXPECT_EQ(editor.design().effectId, -1);
    EXPECT_TRUE(editor.rotation.applyToAllImages);
    EXPECT_TRUE(editor.crop.isNeutral());
}

TEST(EditorState, IsEmptyTest) {
    EditorEngine editor(nullptr);
    auto frame = std::make_unique<SolidLayer>(&editor.view(), 10, 10, 0xFF000000u, QPointF(5, 5));
    // The plain pointer is taken before the design becomes the owner, so the file name can still
    // be changed afterwards.
    SolidLayer* framePtr = frame.get();
    editor.design().frame = std::move(frame);
    EXPECT_TRUE(editor.isEmpty()); // a frame without a file name does not count
    framePtr->setFileName("Load");
    EXPECT_FALSE(editor.isEmpty());
    // Each setting is put back before the next one is tried, so every false result comes from one
    // setting alone.
    framePtr->setFileName("");
    editor.design().effectId = 3;
    EXPECT_FALSE(editor.isEmpty());
    editor.design().effectId = -1;
    editor.design().resize.active = true;
    EXPECT_FALSE(editor.isEmpty());
    editor.design().resize.active = false;
    editor.design().rename.settings.active = true;
    EXPECT_FALSE(editor.isEmpty());
    editor.design().rename.settings.active = false;
    // Unlike the frame, a layer counts without a file name. It comes last, so nothing needs to be
    // undone after it.
    editor.design().layers.push_back(
        std::make_unique<SolidLayer>(&editor.view(), 10, 10, 0xFF000000u, QPointF(5, 5)));
    EXPECT_FALSE(editor.isEmpty());
}

} // namespace
