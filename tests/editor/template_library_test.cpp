#include "editor/TemplateLibrary.h"

#include "editor/Design.h"
#include "layers/PhotoView.h"
#include "layers/TImageLayer.h"
#include "layers/TTextLayer.h"
#include "support/Pictures.h"
#include "support/TempDir.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

using namespace pellucor;
using pellucor::test::filled;
using pellucor::test::TempDir;

namespace {

// Where the version float sits: magic (4), banner text (4 + 2 × 45).
constexpr qsizetype kVersionAt = 4 + 4 + 90;

QStringList head(int text, int image, const QString& effect, const QString& frame) {
    return {"The template includes items as below", "", "Text watermark " + QString::number(text),
            "Image watermark " + QString::number(image), "Effect " + effect, frame};
}

TEST(TemplateInformation, LinesOfASavedTemplateWithEffect24) {
    TempDir dir;
    PhotoView view; // outlives the layers
    view.setPhoto(filled(400, 300, 0xFF808080u));
    Design design;
    design.layers.push_back(std::make_unique<TTextLayer>(QStringList{"a"}, &view, TRototaBack{}, TFontSizeBack{}));
    design.layers.push_back(std::make_unique<TTextLayer>(QStringList{"b"}, &view, TRototaBack{}, TFontSizeBack{}));
    design.layers.push_back(std::make_unique<TImageLayer>(QString(), &view, TRototaBack{}));
    design.effectId = 24;
    const QString path = dir.filePath("t.tem");
    saveTemplate(design, path);

    const QStringList expected =
        head(2, 1, "EnhanceColor ", "Photo frame: No.") + QStringList{"Resize: Deactivated.", "Rename: Deactivated."};
    EXPECT_EQ(templateInformationLines(path), expected);
    design.layers.clear();
}

TEST(TemplateInformation, EffectResizeFrameAndRenameLines) {
    const struct {
        int effect;
        bool frame;
        bool resize;
        int unit;
        bool rename;
        QString effectText;
        QStringList tail;
    } cases[] = {
        {-1, false, false, 0, false, "Deactivated.", {"Photo frame: No.", "Resize: Deactivated.", "Rename: Deactivated."}},
        {0, true, true, 0, true, "Inverting",
         {"Photo frame: Yes.", "Resize with Pixel Mode:", "Image is resized to Width 800 pixel/Hight 600 pixel.",
          "Rename: Activated."}},
        {30, false, true, 1, false, "Curves",
         {"Photo frame: No.", "Reizize with Percentage Mode:",
          "Image is resized to 800% of original width/600% of original width.", "Rename: Deactivated."}},
        // An id outside the table, and a unit the file should not carry.
        {31, false, true, 2, false, "Deactivated.", {"Photo frame: No.", "Resize: Deactivated.", "Rename: Deactivated."}},
        {5, false, false, 0, false, "Hand painted", {"Photo frame: No.", "Resize: Deactivated.", "Rename: Deactivated."}},
    };
    for (const auto& c : cases) {
        TemplateSummary s;
        s.textLayers = 3;
        s.imageLayers = 4;
        s.effectId = c.effect;
        s.frame = c.frame;
        s.resizeActive = c.resize;
        s.resizeUnit = c.unit;
        s.resizeWidth = "800";
        s.resizeHeight = "600";
        s.renameActive = c.rename;
        QStringList expected = head(3, 4, c.effectText, c.tail.first()) + c.tail.mid(1);
        EXPECT_EQ(templateInformationLines(s), expected) << c.effect;
    }
}

TEST(TemplateInformation, NothingForAForeignFileANewerVersionOrAMissingFile) {
    TempDir dir;
    Design design;
    design.effectId = 3;
    const QString path = dir.filePath("t.tem");
    saveTemplate(design, path);
    ASSERT_FALSE(templateInformationLines(path).isEmpty());

    QByteArray newer = pellucor::test::readAll(path);
    const float v = 1.2f;
    quint32 bits;
    std::memcpy(&bits, &v, 4);
    qToLittleEndian(bits, newer.data() + kVersionAt);
    EXPECT_TRUE(templateInformationLines(dir.write("newer.tem", newer)).isEmpty());
    EXPECT_TRUE(templateInformationLines(dir.write("foreign.tem", "TEX and more bytes than a header")).isEmpty());
    EXPECT_TRUE(templateInformationLines(dir.filePath("missing.tem")).isEmpty());
}

} // namespace
