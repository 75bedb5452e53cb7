// "Keep the photo's own compression" at the save step: a JPEG photo with a text laid on it keeps
// its own tables and every pixel away from the text; designs that change the photo elsewhere,
// and photos that are not colour JPEGs, are written the ordinary way and counted with the reason.
#include "batch/KeepJpegCompression.h"
#include "batch/SaveInFormat.h"
#include "editor/EditorEngine.h"
#include "layers/TTextLayer.h"
#include "platform/AtomicFile.h"
#include "platform/ImageCodec.h"

#include "platform/codec_fixtures.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <QFile>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::ScriptedPrompts;
using pellucor::test::TempDir;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

double meanDifference(const QImage& a, const QImage& b) {
    long long total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            total +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return double(total) / (3.0 * a.width() * a.height());
}

// The DQT segments of a file before its first scan, walked segment by segment (an EXIF thumbnail
// holds tables of its own).
QByteArray quantTables(const QByteArray& jpeg) {
    QByteArray out;
    for (qsizetype at = 2; at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF && uchar(jpeg[at + 1]) != 0xDA;) {
        const int length = uchar(jpeg[at + 2]) << 8 | uchar(jpeg[at + 3]);
        if (uchar(jpeg[at + 1]) == 0xDB) out += jpeg.mid(at, length + 2);
        at += length + 2;
    }
    return out;
}

QString writeJpeg(const TempDir& dir, const QString& name, int orientation = 1, bool grey = false) {
    QImage picture = test::photoLike(160, 120, false, 7);
    if (grey)
        picture = picture.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32);
    EncodingParams params;
    if (orientation != 1) {
        Exiv2::ExifData data;
        data["Exif.Image.Orientation"] = uint16_t(orientation);
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode(blob, Exiv2::bigEndian, data);
        params.exif = QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
    }
    EncodeOptions options;
    options.jpegQuality = 92;
    encode(picture, false, params, dir.filePath(name), options);
    if (!grey) return dir.filePath(name);
    // The ordinary writer always writes colour; a one-component file is made with Qt's writer.
    picture.convertToFormat(QImage::Format_Grayscale8).save(dir.filePath(name), "JPEG", 92);
    return dir.filePath(name);
}

struct Save {
    QString output;
    KeepJpegFallbacks fallbacks;
};

// Shows photo, lays a text in its top-left corner, renders and saves with the option on.
void saveWithText(EditorEngine& editor, const QString& photo, const QString& output, Save& save,
                  int effectId = -1) {
    if (editor.design().layers.empty()) {
        ASSERT_TRUE(editor.showpic(photo, RenderPurpose::Output));
        auto text = std::make_unique<TTextLayer>(QStringList{"Pellucor"}, &editor.view(), TRototaBack{},
                                                 TFontSizeBack{});
        text->ttfc.Size = 12;
        text->SetSize();
        text->AutoCalcSize();
        editor.design().layers.push_back(std::move(text));
    }
    ASSERT_TRUE(editor.showpic(photo, RenderPurpose::Output)); // lays the text on this photo
    editor.design().effectId = effectId;
    ASSERT_TRUE(editor.SavePicRead(photo, output, false, false));
    OutputOptions options;
    options.keepJpegCompression = true;
    SaveHooks hooks;
    hooks.keepJpegFallbacks = &save.fallbacks;
    saveInFormat(editor, photo, output, 1, options, hooks);
    save.output = output;
}

} // namespace

TEST(KeepJpegCompression, TextOnAPhotoKeepsItsTablesAndEveryPixelAwayFromTheText) {
    TempDir dir;
    ScriptedPrompts prompts;
    EditorEngine editor(&prompts);
    const QString photo = writeJpeg(dir, "photo.jpg");
    Save save;
    saveWithText(editor, photo, dir.filePath("out.jpg"), save);
    EXPECT_EQ(save.fallbacks.count(), 0) << save.fallbacks.lines().join(u'\n').toStdString();
    const QByteArray written = readAll(save.output);
    EXPECT_EQ(quantTables(written), quantTables(readAll(photo))); // not the slider's quality 98
    const QImage source = decode(photo).image, out = decode(save.output).image;
    const QImage ordinary = editor.outputPicture();
    ASSERT_EQ(out.size(), source.size());
    // MCUs (16 x 16) the text reaches, and their neighbours (smoothed chroma reaches a pixel
    // across): everywhere else every pixel is the source's.
    const int columns = (source.width() + 15) / 16, rows = (source.height() + 15) / 16;
    std::vector<int> near(size_t(columns * rows), 0);
    int marked = 0;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            if (ordinary.pixel(x, y) != source.pixel(x, y)) {
                ++marked;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int cx = x / 16 + dx, cy = y / 16 + dy;
                        if (cx >= 0 && cy >= 0 && cx < columns && cy < rows)
                            near[size_t(cy * columns + cx)] = 1;
                    }
            }
    ASSERT_GT(marked, 50); // the text is there
    int kept = 0;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            if (near[size_t(y / 16 * columns + x / 16)]) continue;
            ASSERT_EQ(out.pixel(x, y), source.pixel(x, y)) << x << "," << y;
            ++kept;
        }
    EXPECT_GT(kept, source.width() * source.height() / 3);
    // Where the text is, the output shows it about as the ordinary rendering does.
    EXPECT_LT(meanDifference(out, ordinary), 1.5);
    EXPECT_GT(test::maxDifference(out, source), 60);
}

TEST(KeepJpegCompression, SidewaysPhotoKeepsItsTagAndReadsUpright) {
    TempDir dir;
    ScriptedPrompts prompts;
    EditorEngine editor(&prompts);
    const QString photo = writeJpeg(dir, "turned.jpg", 6);
    Save save;
    saveWithText(editor, photo, dir.filePath("out.jpg"), save);
    EXPECT_EQ(save.fallbacks.count(), 0) << save.fallbacks.lines().join(u'\n').toStdString();
    EXPECT_EQ(probe(save.output).orientation, 6);
    const QImage out = decode(save.output).image; // turned upright by the reader
    ASSERT_EQ(out.size(), editor.outputPicture().size());
    EXPECT_LT(meanDifference(out, editor.outputPicture()), 2.0);
    EXPECT_GT(test::maxDifference(out, decode(photo).image), 60); // the text is there
}

TEST(KeepJpegCompression, PhotosTheDesignChangesOrThatAreNotColourJpegsFallBackWithTheReason) {
    TempDir dir;
    const struct {
        const char* what;
        QString photo;
        int effectId;
        const char* line;
    } cases[] = {
        {"effect", writeJpeg(dir, "a.jpg"), 12,
         "--keep-jpeg-compression: 1 photo re-encoded: the design applies a photo effect to them"},
        {"greyscale", writeJpeg(dir, "g.jpg", 1, true), -1,
         "--keep-jpeg-compression: 1 photo re-encoded: they are greyscale"},
        {"png",
         [&] {
             encode(test::photoLike(64, 48), false, {}, dir.filePath("p.png"));
             return dir.filePath("p.png");
         }(),
         -1, "--keep-jpeg-compression: 1 photo re-encoded: they are not JPEG files"},
    };
    for (const auto& c : cases) {
        ScriptedPrompts prompts;
        EditorEngine editor(&prompts);
        Save save;
        saveWithText(editor, c.photo, dir.filePath(QStringLiteral("out-%1.jpg").arg(c.what)), save,
                     c.effectId);
        EXPECT_EQ(save.fallbacks.lines(), QStringList{QString::fromUtf8(c.line)}) << c.what;
        // Written the ordinary way all the same.
        EXPECT_EQ(probe(save.output).format, ImageFormat::Jpeg) << c.what;
    }
}

TEST(KeepJpegCompression, OneLinePerReasonMostFrequentFirst) {
    KeepJpegFallbacks tally;
    tally.add("the design resizes them");
    tally.add("they are CMYK");
    tally.add("the design resizes them");
    tally.add("the design resizes them");
    EXPECT_EQ(tally.lines(),
              (QStringList{"--keep-jpeg-compression: 3 photos re-encoded: the design resizes them",
                           "--keep-jpeg-compression: 1 photo re-encoded: they are CMYK"}));
}

// A batch worker decodes only the MCUs under the marks: the file it writes is the one a whole
// rendering gives, byte for byte (thumbnail included), upright or turned, and its preview shows
// the written picture.
TEST(KeepJpegCompression, DecodingOnlyUnderTheMarksWritesWhatAWholeRenderingWrites) {
    TempDir dir;
    for (int orientation : {1, 6}) {
        const QString photo = writeJpeg(dir, QStringLiteral("photo%1.jpg").arg(orientation), orientation);
        ScriptedPrompts prompts;
        EditorEngine whole(&prompts);
        Save save;
        saveWithText(whole, photo, dir.filePath(QStringLiteral("whole%1.jpg").arg(orientation)), save);
        ASSERT_EQ(save.fallbacks.count(), 0);

        EditorEngine worker(&prompts);
        worker.rendersOutputInPlace = true;
        ASSERT_TRUE(worker.showpic(photo, RenderPurpose::Output));
        auto text = std::make_unique<TTextLayer>(QStringList{"Pellucor"}, &worker.view(), TRototaBack{},
                                                 TFontSizeBack{});
        text->ttfc.Size = 12;
        text->SetSize();
        text->AutoCalcSize();
        worker.design().layers.push_back(std::move(text));
        worker.beginOutputRun();
        OutputOptions options;
        options.keepJpegCompression = true;
        const QString output = dir.filePath(QStringLiteral("kept%1.jpg").arg(orientation));
        AtomicFile file(output);
        QImage preview;
        const KeepJpegOutcome kept =
            renderKeepingJpeg(worker, photo, file, options, {}, &preview, QSize(80, 80));
        ASSERT_TRUE(kept.written) << kept.reason.toStdString();
        file.commit();
        worker.endOutputRun();
        EXPECT_EQ(readAll(output), readAll(save.output)) << "orientation " << orientation;
        const QImage written = decode(output).image;
        ASSERT_FALSE(preview.isNull());
        EXPECT_EQ(preview.size().width() > preview.size().height(), written.width() > written.height());
        EXPECT_GE(std::max(preview.width(), preview.height()), 80);
        EXPECT_LT(meanDifference(preview.scaled(written.size()), written), 12.0);
    }
}

// Designs the undecoded photo cannot take are said before anything is written.
TEST(KeepJpegCompression, DecodingOnlyUnderTheMarksRefusesWhatTheDesignChanges) {
    TempDir dir;
    const QString photo = writeJpeg(dir, "photo.jpg");
    ScriptedPrompts prompts;
    EditorEngine editor(&prompts);
    ASSERT_TRUE(editor.showpic(photo, RenderPurpose::Output));
    OutputOptions options;
    options.keepJpegCompression = true;
    editor.design().resize.active = true;
    editor.design().resize.newWidth = QStringLiteral("80");
    editor.design().resize.newHeight = QStringLiteral("60");
    AtomicFile file(dir.filePath("out.jpg"));
    EXPECT_EQ(renderKeepingJpeg(editor, photo, file, options, {}).reason,
              QStringLiteral("the design resizes them"));
    editor.design().resize.active = false;
    editor.design().effectId = 12;
    EXPECT_EQ(renderKeepingJpeg(editor, photo, file, options, {}).reason,
              QStringLiteral("the design applies a photo effect to them"));
    // A tiled mark touches every block: the ordinary encoder is the faster way.
    editor.design().effectId = -1;
    auto text =
        std::make_unique<TTextLayer>(QStringList{"Pellucor"}, &editor.view(), TRototaBack{}, TFontSizeBack{});
    text->isTile = true;
    editor.design().layers.push_back(std::move(text));
    EXPECT_EQ(renderKeepingJpeg(editor, photo, file, options, {}).reason,
              QStringLiteral("the design tiles a mark over them (every block would be encoded again)"));
}
