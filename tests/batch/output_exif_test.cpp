/*
 * Checks the EXIF block that ends up in written JPEGs, reading each output back with Exiv2 and
 * with probe and decode. The source photos are generated gradients; some carry a camera-like block
 * whose size, resolution and thumbnail deliberately disagree with the picture, so anything copied
 * over without an update shows. The single saves open the photo with showpic, then call
 * SavePicRead, then saveInFormat, and the batch test gets the same result through BatchRun with a
 * callback into ExifView. The pixel check is shared: thumbnailError compares the embedded
 * thumbnail with the output it sits in.
 */
#include "adjustments/ExifView.h"
#include "batch/BatchRun.h"
#include "batch/SaveInFormat.h"
#include "editor/EditorEngine.h"
#include "platform/ImageCodec.h"
#include "shell/PhotoList.h"

#include "layers/StandInLayers.h"
#include "support/Pictures.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

using namespace pellucor;
using pellucor::test::filled;
using pellucor::test::ScriptedPrompts;
using pellucor::test::SolidLayer;
using pellucor::test::TempDir;

namespace {

// A smooth photo: gradients a JPEG keeps well, so thumbnails can be compared closely.
QImage gradient(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The ranges keep each channel inside 0 to 255 without wrapping: red runs from 40 to at
        // most 189, green from 60 to at most 219, blue from 200 down to about 101.
        for (int x = 0; x < w; ++x)
            row[x] = qRgb(40 + x * 150 / w, 60 + y * 160 / h, 200 - x * 100 / w);
    }
    return image;
}

// The EXIF block of a camera photo, with a green thumbnail that matches nothing we write.
QByteArray cameraExif() {
    Exiv2::ExifData data;
    data["Exif.Image.Make"] = "Maker";
    data["Exif.Image.Model"] = "M1";
    data["Exif.Image.Artist"] = "Ann";
    data["Exif.Image.Copyright"] = "(c) Ann";
    // Resolution and pixel size are wrong on purpose for the 320 x 240 picture this block is
    // attached to, so a test can tell rewritten values from copied ones.
    data["Exif.Image.XResolution"] = Exiv2::URational(72, 1);
    data["Exif.Image.YResolution"] = Exiv2::URational(72, 1);
    data["Exif.Image.ResolutionUnit"] = uint16_t(2);
    data["Exif.Photo.DateTimeOriginal"] = "2021:06:01 10:20:30";
    data["Exif.Photo.PixelXDimension"] = uint32_t(4000);
    data["Exif.Photo.PixelYDimension"] = uint32_t(3000);
    // The old thumbnail has the size that a 320 x 240 output's new one gets, 160 x 120, so size
    // alone cannot tell them apart; the colour has to.
    const QByteArray old = encodeToBytes(filled(160, 120, qRgb(0, 255, 0)), false, {}, ImageFormat::Jpeg);
    Exiv2::ExifThumb(data).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(old.constData()),
                                            long(old.size()));
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, data);
    // The bytes are copied out because blob is destroyed on return.
    return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
}

QString writeCameraJpeg(const TempDir& dir, const QString& name, int quality = 92) {
    EncodingParams params;
    params.exif = cameraExif();
    EncodeOptions options;
    options.jpegQuality = quality;
    // The name may hold a subfolder, as "photos/p.jpg" does, which has to exist before the file is
    // written.
    QDir().mkpath(QFileInfo(dir.filePath(name)).absolutePath());
    encode(gradient(320, 240), false, params, dir.filePath(name), options);
    return dir.filePath(name);
}

Exiv2::ExifData exifOf(const QString& path) {
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    // Exiv2 leaves exifData() empty until the metadata has been read.
    image->readMetadata();
    return image->exifData();
}

std::string tag(const Exiv2::ExifData& data, const char* key) {
    const auto it = data.findKey(Exiv2::ExifKey(key));
    return it == data.end() ? std::string("<none>") : it->toString();
}

// Mean difference per channel between the EXIF thumbnail and the output scaled to its size.
double thumbnailError(const QString& path) {
    const QImage thumb = decodeExifThumbnail(path).image;
    // The output is shrunk to exactly the thumbnail's size, ignoring the aspect ratio, so both can
    // be walked with the same x and y even when the thumbnail's size was rounded.
    const QImage scaled =
        decode(path).image.scaled(thumb.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    qint64 total = 0;
    for (int y = 0; y < thumb.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(thumb.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(scaled.constScanLine(y));
        for (int x = 0; x < thumb.width(); ++x)
            total += std::abs(qRed(a[x]) - qRed(b[x])) + std::abs(qGreen(a[x]) - qGreen(b[x])) +
                     std::abs(qBlue(a[x]) - qBlue(b[x]));
    }
    // The sum covers three channels per pixel: at 160 x 120 that is 57600 samples, so a limit of
    // 4.0 allows a total of 230400. An empty thumbnail would give 0/0, a NaN, which fails
    // EXPECT_LT instead of passing as no difference.
    return double(total) / (3.0 * thumb.width() * thumb.height());
}

struct Fixture {
    TempDir dir;
    ScriptedPrompts prompts;
    EditorEngine editor{&prompts};

    // A failed ASSERT ends only this method; the calling test carries on after it.
    void show(const QString& path) {
        ASSERT_TRUE(editor.showpic(path));
        ASSERT_TRUE(editor.SavePicRead(path, QString(), false, false));
    }
};

} // namespace

TEST(OutputExif, JpegKeepsTheSourceTagsAndGetsAThumbnailOfWhatIsWritten) {
    Fixture f;
    const QString source = writeCameraJpeg(f.dir, "camera.jpg");
    ASSERT_TRUE(f.editor.showpic(source));
    // The layer joins the design before show runs SavePicRead, so it is there when the picture to
    // be saved is prepared. Point (160, 120) of the photo is (80, 60) in the half-size thumbnail,
    // the pixel checked as centre below.
    f.editor.design().layers.push_back(
        std::make_unique<SolidLayer>(&f.editor.view(), 80, 60, qRgb(255, 0, 0), QPointF(160, 120)));
    f.show(source);
    OutputOptions options;
    options.newdpicheck = true;
    options.new_dpi = 300;
    const QString out = f.dir.filePath("out.jpg");
    ASSERT_NO_THROW(saveInFormat(f.editor, source, out, 1, options));

    const Exiv2::ExifData exif = exifOf(out);
    EXPECT_EQ(tag(exif, "Exif.Image.Make"), "Maker");
    EXPECT_EQ(tag(exif, "Exif.Image.Model"), "M1");
    EXPECT_EQ(tag(exif, "Exif.Image.Artist"), "Ann");
    EXPECT_EQ(tag(exif, "Exif.Image.Copyright"), "(c) Ann");
    EXPECT_EQ(tag(exif, "Exif.Photo.DateTimeOriginal"), "2021:06:01 10:20:30");
    // The block states what the file now is: its resolution and its size.
    EXPECT_EQ(tag(exif, "Exif.Image.XResolution"), "300/1");
    EXPECT_EQ(tag(exif, "Exif.Image.YResolution"), "300/1");
    EXPECT_EQ(tag(exif, "Exif.Photo.PixelXDimension"), "320");
    EXPECT_EQ(tag(exif, "Exif.Photo.PixelYDimension"), "240");

    EXPECT_EQ(probe(out).exifThumbnailSize, QSize(160, 120));
    // Tolerance: the output and the thumbnail are each JPEG-compressed once more.
    EXPECT_LT(thumbnailError(out), 4.0);
    const QImage thumb = decodeExifThumbnail(out).image;
    const QRgb centre = thumb.pixel(80, 60), corner = thumb.pixel(5, 5);
    EXPECT_GT(qRed(centre), 230) << "the watermark is in the thumbnail";
    EXPECT_LT(qGreen(centre), 30);
    // Thumbnail pixel (5, 5) comes from around (10, 10) of the photo, where the gradient's green
    // is 60 + 10 * 160 / 240 = 66; the old thumbnail has 255 there.
    EXPECT_LT(qGreen(corner), 100) << "not the old green thumbnail";
}

TEST(OutputExif, PhotosWithoutExifGetABlockWithTheirThumbnail) {
    Fixture f;
    const QString source = f.dir.filePath("plain.png");
    EncodingParams params;
    params.dpiX = params.dpiY = 150;
    encode(gradient(90, 200), false, params, source);
    // "Keep Original Format" of a ".JPG" photo follows the same rule.
    const QString jpg = f.dir.filePath("plain.JPG");
    encode(gradient(90, 200), false, params, jpg);
    for (const auto& [photo, index, ext] :
         {std::tuple{source, 1, "jpg"}, std::tuple{jpg, kKeepOriginalFormat, "JPG"}}) {
        SCOPED_TRACE(ext);
        f.show(photo);
        const QString out = f.dir.filePath(QStringLiteral("out.") + ext);
        ASSERT_NO_THROW(saveInFormat(f.editor, photo, out, index, OutputOptions{}));
        const ImageInfo info = probe(out);
        EXPECT_TRUE(info.hasExif);
        EXPECT_EQ(info.exifThumbnailSize, QSize(72, 160)); // 90 x 200 fitted into 160 x 160
        EXPECT_LT(thumbnailError(out), 4.0);
        const Exiv2::ExifData exif = exifOf(out);
        // No new resolution is asked for, so the 150 dpi given to the source must arrive in the
        // block.
        EXPECT_EQ(tag(exif, "Exif.Image.XResolution"), "150/1");
        EXPECT_EQ(tag(exif, "Exif.Photo.PixelXDimension"), "90");
    }
}

TEST(OutputExif, BatchRowsAreWrittenOnlyInBatchMode) {
    for (bool batchMode : {true, false}) {
        SCOPED_TRACE(batchMode);
        TempDir dir;
        ScriptedPrompts prompts;
        EditorEngine editor{&prompts};
        PhotoList photos;
        BatchRun run{editor, photos, prompts};
        editor.photoCount = [&] { return photos.count(); };
        const QString photo = writeCameraJpeg(dir, "photos/p.jpg");
        ASSERT_TRUE(photos.admit(photo));

        ExifView view(prompts, [](const QString&) {});
        view.ReadParameters(photo);
        view.chooseEntry(exifrow::Author, 1);
        view.typeText(exifrow::Author, "Jane Roe");
        view.chooseEntry(exifrow::Software, 1);
        view.typeText(exifrow::Software, "Pellucor");
        // The two rounds differ only in this switch; the same rows are filled in both, so a
        // difference in the output comes from batch mode alone.
        view.setBatchMode(batchMode);

        BatchInputs inputs;
        inputs.outputFolder = dir.filePath("out");
        inputs.formatIndex = 1;
        // The callback takes a photo's EXIF block and returns the edited one. It holds view by
        // reference, so view has to outlive the run.
        inputs.exifBatchEdits = [&view](const QByteArray& block) { return view.applyBatchExifEdits(block); };
        run.run(inputs, {});
        // Thumbnails are not switched off for this list, so any still being made are waited for
        // before the locals go out of scope.
        photos.waitForThumbnails();
        ASSERT_EQ(run.completed(), 1);

        const QString out = dir.filePath("out/p.jpg");
        const Exiv2::ExifData exif = exifOf(out);
        EXPECT_EQ(tag(exif, "Exif.Image.Artist"), batchMode ? "Jane Roe" : "Ann");
        EXPECT_EQ(tag(exif, "Exif.Image.Software"), batchMode ? "Pellucor" : "<none>");
        // The Author row has to fill XPAuthor as well as Artist. The source block has no XPAuthor,
        // so finding it proves that the batch edit wrote it.
        EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Image.XPAuthor")) != exif.end(), batchMode);
        EXPECT_EQ(tag(exif, "Exif.Image.Make"), "Maker");
        EXPECT_LT(thumbnailError(out), 4.0);
        // The photo itself is never touched by a batch.
        EXPECT_EQ(tag(exifOf(photo), "Exif.Image.Artist"), "Ann");
    }
}

TEST(OutputExif, KeptJpegFormatKeepsTheSourceQualityWhileJpgTakesTheSlider) {
    Fixture f;
    const QString jpeg = writeCameraJpeg(f.dir, "low.jpeg", 40);
    // The quality is read back from the file instead of being taken as 40, since the decoded value
    // may be one off. That lets the kept file be compared exactly below.
    const int sourceQuality = decode(jpeg).params.jpegQuality;
    ASSERT_NEAR(sourceQuality, 40, 1);
    f.show(jpeg);
    OutputOptions options; // slider at 98
    const QString kept = f.dir.filePath("kept.jpeg");
    ASSERT_NO_THROW(saveInFormat(f.editor, jpeg, kept, kKeepOriginalFormat, options));
    EXPECT_EQ(decode(kept).params.jpegQuality, sourceQuality);
    EXPECT_EQ(tag(exifOf(kept), "Exif.Image.Make"), "Maker");
    EXPECT_LT(thumbnailError(kept), 4.0);
    const QString jpg = f.dir.filePath("slider.jpg");
    ASSERT_NO_THROW(saveInFormat(f.editor, jpeg, jpg, 1, options));
    EXPECT_NEAR(decode(jpg).params.jpegQuality, 98, 1);
}
