// The stored values of the layers, listed once and walked by the template writer, the reader and
// the clone: a value left out of a copy or of the reader's walk changes the bytes written.

#include "editor/Design.h"
#include "editor/LayerClone.h"
#include "editor/TemplateFile.h"
#include "layers/LayerFieldOrder.h"
#include "layers/PhotoView.h"
#include "support/Pictures.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::numbered;

namespace {

// A picture with colour and alpha varying per pixel.
QImage soft(int w, int h) {
    QImage image = numbered(w, h);
    for (int y = 0; y < h; ++y) {
        auto* px = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            px[x] = (px[x] & 0x00FFFFFFu) | quint32((x * 41 + y * 13) % 256) << 24;
    }
    return image;
}

// Gives every value the walk reaches one no new layer has: numbers count up from an odd start,
// flags turn over, pictures and the face change. Sizes stay small enough for the readers' checks.
struct Scribbler {
    int next = 301;
    void int32(std::int32_t& v) { v = next++; }
    void uint32(std::uint32_t& v) { v = 0x5A000000u + std::uint32_t(next++); }
    void flag(bool& v) { v = !v; }
    void float32(float& v) { v = float(next++) + 0.25f; }
    void float64(double& v) { v = next++ + 0.125; }
    void face(TextFont& font) { ASSERT_TRUE(font.SetName(QStringLiteral("Liberation Serif"))); }
    void texture(TTextLayer& t) {
        t.TextureFile = QStringLiteral("Load");
        t.Src = soft(7, 5);
    }
    void rasterSize(TImageLayer&) {}
    void tileSize(TImageLayer&) {}
    void picture(TImageLayer& m) { m.Src_bak = soft(9, 6); }
    void picture(TFrameLayer& f) { f.Src = soft(11, 8); }
    void opacity(int& alpha) { alpha = 77; }
};

// Where two byte strings first differ; -1 when they are equal.
qsizetype firstDifference(const QByteArray& a, const QByteArray& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i]) return i;
    return a.size() == b.size() ? -1 : n;
}

enum class Kind { TextBuiltInTexture, TextOwnTexture, Image };

struct Fixture : ::testing::Test {
    PhotoView view;

    void SetUp() override {
        view.ClientSize = QSize(400, 300);
        view.setPhoto(numbered(400, 300));
    }

    // The raster keeps the size LayerW × LayerH says, as it does in a layer in use.
    std::unique_ptr<TLayer> scribbled(Kind kind) {
        Scribbler s;
        std::unique_ptr<TLayer> layer;
        if (kind == Kind::Image) {
            auto m = std::make_unique<TImageLayer>(QString(), &view, TRototaBack{});
            visitImageFields(*m, s);
            layer = std::move(m);
        } else {
            auto t = std::make_unique<TTextLayer>(QStringList{"one", "</%Name%/> two"}, &view, TRototaBack{},
                                                  TFontSizeBack{});
            visitTextFields(*t, s);
            if (kind == Kind::TextOwnTexture) {
                t->TextureID = -1;
                s.texture(*t);
            }
            layer = std::move(t);
        }
        layer->Layer->SetBitmapSize(layer->LayerW, layer->LayerH);
        return layer;
    }

    std::unique_ptr<TFrameLayer> scribbledFrame() {
        auto f = std::make_unique<TFrameLayer>(QStringLiteral("Load"), &view);
        Scribbler s;
        visitFrameFields(*f, s);
        return f;
    }

    static QByteArray recordOf(const TLayer& layer) {
        TemplateWriter out;
        writeLayerRecord(out, layer);
        return out.take();
    }

    LayerBinding binding() {
        LayerBinding b;
        b.view = &view;
        return b;
    }
};

using LayerFields = Fixture;

TEST_F(LayerFields, ACloneWritesTheSameRecordAsItsOriginalForEveryKind) {
    for (Kind kind : {Kind::TextBuiltInTexture, Kind::TextOwnTexture, Kind::Image}) {
        SCOPED_TRACE(int(kind));
        const std::unique_ptr<TLayer> original = scribbled(kind);
        const std::unique_ptr<TLayer> copy = cloneLayer(*original);
        ASSERT_TRUE(copy);
        EXPECT_EQ(firstDifference(recordOf(*copy), recordOf(*original)), -1);
    }
}

// The design a template file gives, as the loader would make it.
Design designOf(TemplateContent content) {
    Design d;
    d.layers = std::move(content.layers);
    d.frame = std::move(content.frame);
    d.effectId = content.effectId;
    if (d.effectId >= 0) d.effectStrengths[std::size_t(d.effectId)] = content.effectStrength;
    d.resize = content.resizeRecord;
    d.resize.active = content.resizeActive;
    d.rename.settings = content.renameRecord;
    d.rename.settings.active = content.renameActive;
    return d;
}

QByteArray corpusFile(const char* name) {
    QFile file(QStringLiteral(PELLUCOR_SOURCE_DIR "/fuzz/corpus/template/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

TEST_F(LayerFields, ATemplateWithEveryValueSetIsWrittenAsBeforeAndReadBackWhole) {
    Design d;
    for (Kind kind : {Kind::TextBuiltInTexture, Kind::TextOwnTexture, Kind::Image})
        d.layers.push_back(scribbled(kind));
    d.frame = scribbledFrame();
    d.effectId = 12;
    d.effectStrengths[12] = 41;
    d.resize = ResizeRule{true, ResizeUnit::Percentage, "35", "40", false};
    d.rename.settings.active = true;
    d.rename.settings.paddingPlaces = 4;
    d.rename.settings.customizedName = "Trip";
    d.rename.settings.caseChange = 2;

    const QByteArray bytes = writeTemplate(d);
    // The same design written by the build before the values were grouped.
    EXPECT_EQ(firstDifference(bytes, corpusFile("every_value_set.tem")), -1);
    EXPECT_EQ(firstDifference(writeTemplate(designOf(readTemplate(bytes, binding()))), bytes), -1);
}

TEST_F(LayerFields, StoredTemplatesOfBothVersionsStillLoad) {
    // Written by an earlier build: a text layer with a texture file, an image layer, a frame and
    // both rules, version 1.1. Loaded, the texture lives in memory; from then on a load and a save
    // change nothing.
    Design d = designOf(readTemplate(corpusFile("every_kind.tem"), binding()));
    ASSERT_EQ(d.layers.size(), 2u);
    EXPECT_TRUE(dynamic_cast<TTextLayer*>(d.layers[0].get()));
    EXPECT_TRUE(dynamic_cast<TImageLayer*>(d.layers[1].get()));
    EXPECT_TRUE(d.hasFrame() && d.resize.active && d.rename.settings.active);
    const QByteArray once = writeTemplate(d);
    EXPECT_EQ(firstDifference(writeTemplate(designOf(readTemplate(once, binding()))), once), -1);

    // Version 1.0 has no reserved block.
    const Design old = designOf(readTemplate(corpusFile("version_10.tem"), binding()));
    EXPECT_TRUE(old.layers.empty());
    ASSERT_TRUE(old.hasFrame());
    EXPECT_EQ(old.frame->Src.size(), QSize(3, 2));
}

} // namespace
