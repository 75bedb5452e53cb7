/*
 * Saves designs as template files and loads them into another editor, checking that what was
 * written comes back and that a file which cannot be read changes nothing. A typical test builds a
 * design in editor a through the add helpers, saves it into the scratch folder and loads it into
 * editor b, where layers, frame and prompts are inspected. The damage tests alter or cut the saved
 * bytes and write them back before loading. Their fixed offsets hold for a design without an
 * active resize rule, whose summary would lengthen the header.
 */
#include "editor/TemplateFile.h"

#include "editor/EditorEngine.h"
#include "editor/TemplateLoad.h"
#include "layers/PhotoView.h"
#include "layers/TImageLayer.h"
#include "layers/TTextLayer.h"
#include "shell/PhotoList.h"
#include "support/Pictures.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

using namespace pellucor;
using pellucor::test::filled;
using pellucor::test::numbered;
using pellucor::test::ScriptedPrompts;
using pellucor::test::TempDir;
using pellucor::test::writePicture;

namespace {

const QString kNotTemplate =
    "Failed to load template!\nThe is not a valid template file, please choose a valid "
    "template (*.tem) and try again.";
// Compared as a whole with the recorded question, so the line breaks and the double space count.
const QString kQuestion =
    "Please note:\nAfter the template is loaded, current setting will be  cleared.\nAre you "
    "sure you want to keep loading?";

// Bytes before the reserved block: magic, banner, version, three counts, frame flag, effect id,
// resize flag (without summary) and rename flag.
constexpr qsizetype kBannerStart = 8;
// 98: the banner's 45 characters take two bytes each, after the magic and a 4-byte length.
const qsizetype kVersionAt = kBannerStart + 2 * 45;
// 121 while the resize flag is off; an active rule puts its summary into the header and moves the
// reserved block further back.
const qsizetype kReservedAt = kVersionAt + 4 + 12 + 1 + 4 + 1 + 1;
constexpr qsizetype kReservedSize = 101 * 9;

// A picture with colour and alpha varying per pixel.
QImage soft(int w, int h) {
    // Alpha is (37x + 11y) mod 256, so pixel (7, 0) gets 259 − 256 = 3 while its colour bits stay
    // as numbered() made them. Nearly transparent pixels that still have colour make a loss
    // through premultiplied alpha show up in the comparisons.
    QImage image = numbered(w, h);
    for (int y = 0; y < h; ++y) {
        // The cast takes one 32-bit word as one pixel, so numbered() has to give a 4-byte format
        // with alpha in the top byte.
        auto* px = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            px[x] = (px[x] & 0x00FFFFFFu) | quint32((x * 37 + y * 11) % 256) << 24;
    }
    return image;
}

// A file that cannot be opened marks the test failed but still returns, with an empty array,
// because a fatal assertion cannot leave a function that returns a value.
QByteArray readAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// ASSERT ends this helper alone, so the calling test goes on after a failed open. The bytes are
// flushed when f goes out of scope, before the caller loads the path.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Copies the float's bits into an integer so that they can be stored little-endian on any host;
// the array must hold four bytes from at on.
void putFloat(QByteArray& bytes, qsizetype at, float v) {
    quint32 bits;
    std::memcpy(&bits, &v, 4);
    qToLittleEndian(bits, bytes.data() + at);
}

// An editor with its own recorded prompts. prompts stands before engine because engine is built
// with its address and has to be destroyed first.
struct Editor {
    ScriptedPrompts prompts;
    EditorEngine engine{&prompts};
    Design& design() { return engine.design(); }
    PhotoView* view() { return &engine.view(); }
};

// Gives a test two editors, both showing an 800 × 600 photo in a view of the same size. dir is
// declared first, so the folder outlives the editors.
struct TemplateFile : ::testing::Test {
    TempDir dir;
    Editor a;
    Editor b;

    void SetUp() override {
        show(a, 800, 600);
        show(b, 800, 600);
    }
    // The client size is set before the photo is shown, since showing fits the photo to the view.
    // The file name carries the photo's size, so a and b write the same file with the same
    // content.
    void show(Editor& e, int w, int h) {
        e.engine.view().ClientSize = QSize(800, 600);
        ASSERT_TRUE(e.engine.showpic(
            writePicture(dir, QString("photo_%1x%2.png").arg(w).arg(h), filled(w, h, 0xFF406080u), false)));
    }
    // The reference is taken before the move and stays valid afterwards, because moving the
    // pointer or growing the vector leaves the layer where it is. It ends with the layer, for
    // example when a load replaces that editor's design.
    TTextLayer& addText(Editor& e, const QStringList& lines) {
        auto layer = std::make_unique<TTextLayer>(lines, e.view(), TRototaBack{}, TFontSizeBack{});
        layer->AutoCalcSize();
        TTextLayer& ref = *layer;
        e.design().layers.push_back(std::move(layer));
        return ref;
    }
    // The picture goes through a file named logo.png, so a second image in the same test would
    // overwrite the first one's file.
    TImageLayer& addImage(Editor& e, const QImage& picture) {
        auto layer = std::make_unique<TImageLayer>(writePicture(dir, "logo.png", picture, true), e.view(),
                                                   TRototaBack{});
        TImageLayer& ref = *layer;
        e.design().layers.push_back(std::move(layer));
        return ref;
    }
    // The picture is put into Src directly, without a file, before ReSize() runs. Assigning
    // design().frame destroys an earlier frame, and references to that one end with it.
    TFrameLayer& setFrame(Editor& e, const QImage& picture) {
        e.design().frame = std::make_unique<TFrameLayer>("Load", e.view());
        auto& frame = static_cast<TFrameLayer&>(*e.design().frame);
        frame.Src = picture;
        frame.ReSize();
        return frame;
    }
    // The default name is shared, so a second save in one test replaces the first file unless
    // another name is given.
    QString save(Editor& e, const QString& name = "t.tem") {
        const QString path = dir.filePath(name);
        saveTemplate(e.design(), path);
        return path;
    }
    // Loads into b and expects the given outcome.
    void loadInto(Editor& e, const QString& path, bool expected) {
        EXPECT_EQ(loadTemplate(e.engine, path), expected);
    }
};

TEST_F(TemplateFile, EveryKindOfLayerFrameEffectResizeAndRenameSurviveSaveAndLoad) {
    TTextLayer& text = addText(a, {"Line one", "</%Name%/> two"});
    text.ttfc.Size = 40;
    text.isBold = true;
    text.isCenter = true;
    text.Color = 0x80FF2000u;
    text.ScaleX = 1.5;
    text.Effect_ID = 3;
    text.TextureID = -1;
    text.TextureFile = writePicture(dir, "texture.png", soft(16, 12), true);
    text.Gradient2 = 0xFF010203u;
    text.D3D_Direction = 4;
    text.Bomb_Color1 = 0x11223344u;
    text.BlendModeID = 5;
    text.Layer->Angle = 30;
    text.Layer->MasterAlpha = 200;
    // Font size, scale and style have changed since addText(), so the stored size and position
    // fractions are worked out anew; the loaded layer is compared with them below.
    text.AutoCalcSize();
    TImageLayer& image = addImage(a, soft(30, 20));
    image.flip_h = true;
    image.color = 0x00102030u;
    image.Shadow_alpha = 40;
    image.Layer->MasterAlpha = 99;
    image.Layer->Angle = -12.5f;
    setFrame(a, soft(40, 30)).flip_v = true;
    a.design().effectId = 4;
    a.design().effectStrengths[4] = 77;
    // The rule is set without a new render, so a's photo is still 800 × 600 and its layers'
    // fractions refer to that size.
    a.design().resize = ResizeRule{true, ResizeUnit::Percentage, "50", "60", false};
    RenameSettings rename;
    rename.active = true;
    rename.paddingPlaces = 3;
    rename.numberingKind = 1;
    rename.initialValue = "C";
    rename.increment = "2";
    rename.startWithCustomized = true;
    rename.customizedName = "Trip";
    rename.caseChange = 5;
    a.design().rename.settings = rename;

    const QString path = save(a);
    // This layer must be gone after the load: the count of two below would be three if loading
    // added to the design.
    addText(b, {"to be replaced"});
    loadInto(b, path, true);
    EXPECT_EQ(b.prompts.questions, QStringList{kQuestion});

    Design& d = b.design();
    ASSERT_EQ(d.layers.size(), 2u);
    auto* t = dynamic_cast<TTextLayer*>(d.layers[0].get());
    auto* m = dynamic_cast<TImageLayer*>(d.layers[1].get());
    // Fatal, because the lines below dereference both pointers. The casts also show that the text
    // came back first and the image second.
    ASSERT_TRUE(t && m);
    EXPECT_EQ(t->texts_bak, text.texts_bak);
    EXPECT_EQ(t->ttfc.Name(), text.ttfc.Name());
    EXPECT_TRUE(t->isBold && t->ttfc.Bold && t->isCenter);
    EXPECT_EQ(t->Color, text.Color);
    EXPECT_EQ(t->ScaleX, 1.5);
    EXPECT_EQ(t->Effect_ID, 3);
    EXPECT_EQ(t->Gradient2, text.Gradient2);
    EXPECT_EQ(t->D3D_Direction, 4);
    EXPECT_EQ(t->Bomb_Color1, text.Bomb_Color1);
    EXPECT_EQ(t->BlendModeID, 5);
    EXPECT_EQ(t->Layer->Angle, 30.0f);
    EXPECT_EQ(t->Layer->MasterAlpha, 200);
    EXPECT_EQ(t->auto_size, text.auto_size);
    EXPECT_EQ(t->auto_x, text.auto_x);
    // The texture travels inside the file.
    EXPECT_EQ(t->TextureFile, "Load");
    EXPECT_EQ(t->Src, soft(16, 12));

    EXPECT_EQ(m->Src_bak, soft(30, 20));
    EXPECT_TRUE(m->flip_h);
    EXPECT_EQ(m->color, 0x00102030u);
    EXPECT_EQ(m->Shadow_alpha, 40);
    EXPECT_EQ(m->Layer->MasterAlpha, 99);
    EXPECT_EQ(m->Layer->Angle, -12.5f);
    EXPECT_EQ(m->auto_w, image.auto_w);
    // Re-laid on the photo as the loaded resize rule made it (50 % × 60 % of 800 × 600).
    EXPECT_FLOAT_EQ(m->Layer->Position.X, image.auto_x * 400);
    EXPECT_FLOAT_EQ(m->Layer->Position.Y, image.auto_y * 360);

    ASSERT_TRUE(d.hasFrame());
    auto& frame = static_cast<TFrameLayer&>(*d.frame);
    EXPECT_EQ(frame.filename, "Load");
    EXPECT_EQ(frame.Src, soft(40, 30));
    EXPECT_TRUE(frame.flip_v);
    // The frame lies under the watermarks; the layers keep their order above it.
    const auto& stack = b.engine.view().layers();
    ASSERT_EQ(stack.size(), 3u);
    EXPECT_EQ(stack[0], frame.Layer.get());
    EXPECT_EQ(stack[1], t->Layer.get());
    EXPECT_EQ(stack[2], m->Layer.get());

    EXPECT_EQ(d.effectId, 4);
    EXPECT_EQ(d.effectStrengths[4], 77);
    EXPECT_TRUE(d.resize.active);
    EXPECT_EQ(d.resize.unit, ResizeUnit::Percentage);
    EXPECT_EQ(d.resize.newWidth, "50");
    EXPECT_EQ(d.resize.newHeight, "60");
    EXPECT_FALSE(d.resize.constrainProportions);
    EXPECT_EQ(d.rename.settings, rename);
    // The re-render applied the resize rule.
    EXPECT_EQ(b.engine.shownPhoto().size(), QSize(400, 360));

    // The summary comes from the file without an editor, and gives the resize unit as a plain
    // number, 1 for Percentage.
    const std::optional<TemplateSummary> s = readTemplateSummary(path);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->textLayers, 1);
    EXPECT_EQ(s->imageLayers, 1);
    EXPECT_EQ(s->spareLayers, 0);
    EXPECT_TRUE(s->frame);
    EXPECT_EQ(s->effectId, 4);
    EXPECT_TRUE(s->resizeActive);
    EXPECT_EQ(s->resizeUnit, 1);
    EXPECT_EQ(s->resizeWidth, "50");
    EXPECT_EQ(s->resizeHeight, "60");
    EXPECT_TRUE(s->renameActive);
}

TEST_F(TemplateFile, ADesignWithOnlyAFrameHasThisByteLayout) {
    setFrame(a, soft(5, 4));
    const QByteArray bytes = readAll(save(a));
    QByteArray head("TEM ", 4);
    head += QByteArray::fromHex("5a000000"); // 45 characters of UTF-16
    // A character becomes its low byte and a zero, which is UTF-16 little-endian for characters
    // below 256.
    for (QChar c : templateBanner())
        head += char(c.unicode()), head += char(0);
    // Before this stand 4 + 4 + 90 bytes, and from here follow 4 + 12 + 1 + 4 + 1 + 1, which makes
    // 121.
    head += QByteArray::fromHex("cdcc8c3f"                 // 1.1
                                "000000000000000000000000" // no text, image or spare layers
                                "01"                       // frame
                                "ffffffff"                 // no effect
                                "00"                       // no resize
                                "00");                     // no rename
    // Ties the offsets at the top of the file to the bytes written out here, so a change to either
    // one fails at this line.
    ASSERT_EQ(head.size(), kReservedAt);
    EXPECT_EQ(bytes.left(head.size()), head);
    EXPECT_EQ(bytes.mid(kReservedAt, kReservedSize), QByteArray(kReservedSize, '\0'));
    qsizetype pos = kReservedAt + kReservedSize;
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + pos), 0); // layer count
    pos += 4;
    // readPictureBlob() moves pos past the picture. That must leave 4 + 2 + 24 = 30 bytes, so an
    // added field at the end would be noticed.
    EXPECT_EQ(readPictureBlob(bytes, pos), soft(5, 4));
    EXPECT_EQ(bytes.size() - pos, 4 + 2 + 6 * 4); // colour, flips, fractions: the end of the file
}

TEST_F(TemplateFile, Version10WithoutReservedBlockLoadsAndLaterVersionsAreRefusedSilently) {
    setFrame(a, soft(5, 4));
    const QByteArray v11 = readAll(save(a));

    QByteArray v10 = v11;
    // Turns the 1.1 file into a 1.0 one: the version is overwritten in place, then the 909
    // reserved bytes are cut out and what follows them moves up.
    putFloat(v10, kVersionAt, 1.0f);
    v10.remove(kReservedAt, kReservedSize);
    writeAll(dir.filePath("v10.tem"), v10);
    loadInto(b, dir.filePath("v10.tem"), true);
    EXPECT_TRUE(b.design().hasFrame());
    EXPECT_TRUE(readTemplateSummary(dir.filePath("v10.tem")));

    QByteArray v12 = v11;
    putFloat(v12, kVersionAt, 1.2f);
    writeAll(dir.filePath("v12.tem"), v12);
    // Here a loads the refused file itself, and the unchanged layer pointer shows that its design
    // was neither cleared nor rebuilt.
    TTextLayer& kept = addText(a, {"kept"});
    loadInto(a, dir.filePath("v12.tem"), false);
    EXPECT_TRUE(a.prompts.messages.isEmpty());
    ASSERT_EQ(a.design().layers.size(), 1u);
    EXPECT_EQ(a.design().layers[0].get(), &kept);
    EXPECT_FALSE(readTemplateSummary(dir.filePath("v12.tem")));
}

TEST_F(TemplateFile, ATextureFromATemplateIsWrittenFromMemoryAndAMissingTextureFileWritesNothing) {
    TTextLayer& text = addText(a, {"tex"});
    text.TextureID = -1;
    text.TextureFile = writePicture(dir, "texture.png", soft(9, 7), true);
    loadInto(b, save(a, "first.tem"), true);
    // Removed after the first save, which still had to read the picture from this file; the third
    // save below finds it missing.
    ASSERT_TRUE(QFile::remove(text.TextureFile));

    // b's texture lives only in memory now; saved again it is a BMP of that picture.
    Editor c;
    show(c, 800, 600);
    loadInto(c, save(b, "second.tem"), true);
    auto& again = dynamic_cast<TTextLayer&>(*c.design().layers[0]);
    EXPECT_EQ(again.TextureFile, "Load");
    EXPECT_EQ(again.Src, soft(9, 7));

    // a still names the file that is gone: no texture bytes, no texture after loading.
    const QByteArray bytes = readAll(save(a, "third.tem"));
    // A missing texture does not fail the load. The load replaces c's layers, so again must not be
    // used from here on.
    loadInto(c, dir.filePath("third.tem"), true);
    auto& none = dynamic_cast<TTextLayer&>(*c.design().layers[0]);
    EXPECT_EQ(none.TextureID, -1);
    EXPECT_TRUE(none.TextureFile.isEmpty());
    EXPECT_TRUE(none.Src.isNull());
    // Both files hold a's unchanged design, so the difference in length is the texture's bytes.
    EXPECT_LT(bytes.size(), readAll(dir.filePath("first.tem")).size());
}

TEST_F(TemplateFile, OnlyTheResizeRecordIsAppliedNotTheHeaderSummary) {
    a.design().resize = ResizeRule{true, ResizeUnit::Pixels, "640", "480", true};
    QByteArray bytes = readAll(save(a));
    // The six bytes are "640" in UTF-16 little-endian. The zeros are written with three octal
    // digits because a shorter \0 would take the 4 or the 0 after it into the escape.
    const qsizetype summary = bytes.indexOf(QByteArray("6\0004\0000\0", 6));
    ASSERT_GT(summary, kVersionAt);
    ASSERT_LT(summary, kReservedAt + 30); // the header's copy comes first
    // "999" is as long as "640", so the stored lengths and the later offsets still fit.
    bytes.replace(summary, 6, QByteArray("9\0009\0009\0", 6));
    writeAll(dir.filePath("t.tem"), bytes);
    loadInto(b, dir.filePath("t.tem"), true);
    EXPECT_EQ(b.design().resize.newWidth, "640");
    EXPECT_EQ(readTemplateSummary(dir.filePath("t.tem"))->resizeWidth, "999");
}

TEST_F(TemplateFile, LayersKeepTheirFractionsOnAPhotoOfAnotherSize) {
    Editor big;
    show(big, 4000, 3000);
    TImageLayer& logo = addImage(big, soft(400, 200));
    logo.Layer->Position = {1000, 750};
    // Must follow the new position, since it stores place and size as fractions: 1000 / 4000 and
    // 750 / 3000 are both 0.25, which on 800 × 600 gives 200 and 150.
    logo.AutoCalcSize();
    TTextLayer& text = addText(big, {"Corner"});
    text.ttfc.Size = 200;
    // The changed font size is measured first, then the text is placed, then both become
    // fractions. On a photo a fifth as wide, 200 comes back as 40.
    text.SetSize();
    text.Layer->Position = {3000, 2400};
    text.AutoCalcSize();
    loadInto(b, save(big), true);

    auto& m = *b.design().layers[0];
    EXPECT_FLOAT_EQ(m.Layer->Position.X, 200);
    EXPECT_FLOAT_EQ(m.Layer->Position.Y, 150);
    EXPECT_EQ(m.Layer->Bitmap.size(), QSize(80, 40));
    auto& t = dynamic_cast<TTextLayer&>(*b.design().layers[1]);
    EXPECT_FLOAT_EQ(t.Layer->Position.X, 600);
    EXPECT_FLOAT_EQ(t.Layer->Position.Y, 480);
    EXPECT_EQ(t.ttfc.Size, 40);
}

TEST_F(TemplateFile, AnEmptyTextLoadsAsALayerWithoutLines) {
    // The layer has to survive although it has no text, so the layer count is checked before the
    // lines.
    addText(a, {});
    loadInto(b, save(a), true);
    ASSERT_EQ(b.design().layers.size(), 1u);
    EXPECT_TRUE(dynamic_cast<TTextLayer&>(*b.design().layers[0]).texts_bak.isEmpty());
}

TEST_F(TemplateFile, TheRenameRuleIsBuiltForThePhotosOfTheList) {
    PhotoList photos;
    photos.addCandidates({writePicture(dir, "a.png", filled(8, 8, 0xFF000000u), false),
                          writePicture(dir, "b.png", filled(8, 8, 0xFF000000u), false)});
    // Set before the load, which fills the rule's panel with the names of this list. The file
    // brings the settings; editor a has no list to take names from.
    b.engine.photoList = &photos;
    a.design().rename.settings.active = true;
    a.design().rename.settings.startWithCustomized = true;
    a.design().rename.settings.customizedName = "Out";
    loadInto(b, save(a), true);
    const RenameRule& rule = b.design().rename;
    EXPECT_TRUE(rule.appliesToBatch());
    EXPECT_EQ(rule.panel.oldNames(), (QStringList{"a.png", "b.png"}));
    ASSERT_EQ(rule.panel.newNames().size(), 2);
    EXPECT_TRUE(rule.panel.newNames()[0].startsWith("Out"));
    EXPECT_NE(rule.panel.newNames()[0], rule.panel.newNames()[1]);
}

TEST_F(TemplateFile, QuestionCancelAndForeignFilesLeaveTheDesignAlone) {
    TTextLayer& kept = addText(b, {"kept"});
    setFrame(a, soft(5, 4));
    const QString path = save(a);

    // Answering no must stop the load without an error message; otherwise the message list further
    // down would have three entries.
    b.prompts.confirmAnswer = false;
    loadInto(b, path, false);
    EXPECT_EQ(b.prompts.questions, QStringList{kQuestion});

    b.prompts.confirmAnswer = true;
    QByteArray bytes = readAll(path);
    // Changes the magic from "TEM " to "TEX ".
    bytes[2] = 'X';
    writeAll(dir.filePath("magic.tem"), bytes);
    loadInto(b, dir.filePath("magic.tem"), false);
    // Read again so that the magic is intact and the banner alone is wrong: offset 10 is the low
    // byte of its second character.
    bytes = readAll(path);
    bytes[kBannerStart + 2] = 'Q';
    writeAll(dir.filePath("banner.tem"), bytes);
    loadInto(b, dir.filePath("banner.tem"), false);
    EXPECT_EQ(b.prompts.messages, (QStringList{kNotTemplate, kNotTemplate}));
    EXPECT_EQ(b.prompts.icons[0], Prompts::Icon::Error);

    ASSERT_EQ(b.design().layers.size(), 1u);
    EXPECT_EQ(b.design().layers[0].get(), &kept);
    EXPECT_FALSE(b.design().hasFrame());
    EXPECT_FALSE(readTemplateSummary(dir.filePath("magic.tem")));
}

// Cuts the file at every length from 0 to one byte short and loads each piece, so every field
// meets missing data. The design has a text, an image, a frame, an effect, a resize rule and a
// rename rule, with tiny pictures because the loop runs once for each byte.
TEST_F(TemplateFile, EveryTruncationOfAFileLeavesTheCurrentDesignIntact) {
    addText(a, {"ab"});
    addImage(a, soft(3, 2));
    setFrame(a, soft(2, 2));
    a.design().effectId = 1;
    a.design().resize.active = true;
    a.design().rename.settings.active = true;
    const QByteArray whole = readAll(save(a));

    TTextLayer& kept = addText(b, {"kept"});
    b.design().effectId = 7;
    struct : UndoStepKeeper {
        int forgotten = 0;
        void forgetSteps() override { ++forgotten; }
    } keeper;
    // keeping comes after keeper and is therefore destroyed first.
    const ObserverRegistration keeping = b.engine.addUndoKeeper(keeper);
    const int& undoForgotten = keeper.forgotten;
    for (qsizetype n = 0; n < whole.size(); ++n) {
        writeAll(dir.filePath("cut.tem"), whole.left(n));
        ASSERT_FALSE(loadTemplate(b.engine, dir.filePath("cut.tem"))) << n;
        ASSERT_EQ(b.design().layers.size(), 1u) << n;
        ASSERT_EQ(b.design().layers[0].get(), &kept) << n;
        // Layers built before the data ran out must not stay in the view's stack either.
        ASSERT_EQ(b.engine.view().layers().size(), 1u) << n;
        ASSERT_EQ(b.design().effectId, 7) << n;
        ASSERT_FALSE(b.design().hasFrame()) << n;
    }
    // Each cut file said why it was not loaded.
    EXPECT_EQ(b.prompts.messages.size(), whole.size());
    for (const QString& message : std::as_const(b.prompts.messages))
        ASSERT_TRUE(message.startsWith("Failed to load template!\nThe file is truncated or corrupted ("))
            << message.toStdString();
    // A failed load must leave the undo history alone; the count moves to 1 once the whole file is
    // loaded.
    EXPECT_EQ(undoForgotten, 0);
    writeAll(dir.filePath("whole.tem"), whole);
    loadInto(b, dir.filePath("whole.tem"), true);
    EXPECT_EQ(undoForgotten, 1);
}

// Damage after the header: counts, lengths and pictures that promise more than the file holds.
TEST_F(TemplateFile, DamagedCountsAndPicturesFailWithTheReason) {
    addImage(a, soft(3, 2));
    const QByteArray whole = readAll(save(a));
    // 1030, directly behind the reserved block. The sums below give 1049 for the layer width and
    // 1090 for the picture's length, and hold for a single image layer with no active resize rule.
    const qsizetype layerCount = kReservedAt + kReservedSize;
    // Image record: kind, colour, 3 flags, 3 int32 (tile space, LayerW, LayerH), ...
    const qsizetype layerW = layerCount + 4 + 4 + 4 + 3 + 4;
    const qsizetype blobCount = layerW + 8 + 8 + 12 + 1 + 8 + 4;
    struct Case {
        const char* what;
        qsizetype at;
        // The large values matter: 0x7FFFFFF0 plus the offset 1090 does not fit in a signed 32-bit
        // integer, so a bounds check that added them in that type could let the length pass.
        qint32 value;
    } cases[] = {
        {"negative layer count", layerCount, -1},
        {"layer count beyond the file", layerCount, 0x7FFFFFFF},
        {"unknown layer kind", layerCount + 4, 7},
        {"negative layer width", layerW, -5},
        {"picture blob longer than the file", blobCount, 0x7FFFFFF0},
        {"negative picture blob", blobCount, -2},
    };
    TTextLayer& kept = addText(b, {"kept"});
    for (const Case& c : cases) {
        // Starts from the whole file again, so a case carries its own damage and not that of the
        // cases before it.
        QByteArray bytes = whole;
        qToLittleEndian(c.value, bytes.data() + c.at);
        writeAll(dir.filePath("bad.tem"), bytes);
        EXPECT_FALSE(loadTemplate(b.engine, dir.filePath("bad.tem"))) << c.what;
        ASSERT_EQ(b.design().layers.size(), 1u) << c.what;
        EXPECT_EQ(b.design().layers[0].get(), &kept) << c.what;
        // value() gives an empty string when there is no message, so the check fails instead of
        // reading out of range. A case without a message of its own would see the previous one;
        // the count after the loop catches that.
        EXPECT_TRUE(b.prompts.messages.value(b.prompts.messages.size() - 1)
                        .startsWith("Failed to load template!\nThe file is truncated or corrupted (template"))
            << c.what;
    }
    EXPECT_EQ(b.prompts.messages.size(), qsizetype(std::size(cases)));
}

TEST_F(TemplateFile, AFailedSaveKeepsTheTemplateThatWasThere) {
    setFrame(a, soft(5, 4));
    const QString path = save(a);
    const QByteArray before = readAll(path);
    // Makes the design differ from the file, so a write that went through would change the bytes
    // compared below.
    addText(a, {"more"});
    {
        // lock lives in this inner block, so the folder is released before the file is read back
        // and before the fixture removes it.
        pellucor::test::UnwritableFolder lock(dir.path());
        EXPECT_THROW(saveTemplate(a.design(), path), Error);
    }
    EXPECT_EQ(readAll(path), before);
}

} // namespace
