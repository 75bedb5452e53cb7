// The installed material laid out by the build (assets/): complete, named by the library's rules, and
// readable by our own codec layer with the sizes and alpha the program expects.

#include "platform/ImageCodec.h"
#include "textures/BuiltinTextures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

using namespace pellucor;

namespace {

// The program folder as the program resolves it: <exe dir>/../share/pellucor.
QString programDir() {
    // cleanPath folds the ".." away and drops a closing slash, so one is added back: callers
    // append file and folder names directly.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/pellucor") + "/";
}

// The extension list of Parts 3.5 and 3.6.
bool knownPictureType(const QString& path) {
    static const QString list = "*.BMP;*.JPG;*.JPEG;*.JP2;*.GIF;*.TGA;*.PNG;*.TIF;*.TIFF;*.PSD;*.PCX;*.ICO;*."
                                "CUR;*.PXM;*.WBMP;*.CRW;*.RAW";
    // suffix() is the part after the last point, without the point. The list is in capitals, so
    // holiday.jpeg is looked up as JPEG.
    const QString suffix = QFileInfo(path).suffix().toUpper();
    return !suffix.isEmpty() && list.contains("*." + suffix + ";");
}

// Lists full paths sorted by name, leaving out subfolders. dir must end in a slash, because the
// names are appended to it directly; a folder that does not exist gives an empty list.
QStringList filesIn(const QString& dir, const QStringList& patterns = {"*"}) {
    QStringList out;
    for (const QString& name : QDir(dir).entryList(patterns, QDir::Files, QDir::Name))
        out << dir + name;
    return out;
}

// Pixel counts by alpha value; each pixel falls into exactly one group, so the three add up to
// width times height.
struct AlphaStats {
    int transparent = 0; // alpha 0
    int partial = 0;     // 0 < alpha < 255
    int opaque = 0;      // alpha 255
};

AlphaStats alphaStats(const QImage& image) {
    AlphaStats s;
    // One fixed format lets each row be read as QRgb whatever the picture came in. A picture
    // without an alpha channel gets 255 throughout, so its pixels are all counted as opaque.
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int a = qAlpha(row[x]);
            (a == 0 ? s.transparent : a == 255 ? s.opaque : s.partial)++;
        }
    }
    return s;
}

// qGray weighs red, green and blue 11:16:5, so the result runs from 0 for black to 255 for white.
int grey(const QImage& img, int x, int y) {
    return qGray(img.pixel(x, y));
}

// The frame picture derived from a thumbnail path: the file name's extension becomes
// "." + its 3rd to 5th characters, and its first 6 characters are dropped.
QString framePathFromThumbnail(const QString& thumbnail) {
    // Traced for /p/s_png_Gold.jpg: mid(2, 3) gives png, the base name with it becomes
    // s_png_Gold.png, and dropping the six characters s_png_ leaves /p/Gold.png. completeBaseName
    // cuts only the last extension, so points inside a name survive.
    const QFileInfo fi(thumbnail);
    const QString name = fi.fileName();
    const QString ext = name.mid(2, 3);
    const QString renamed = fi.completeBaseName() + "." + ext;
    return fi.absolutePath() + "/" + renamed.mid(6);
}

// Folder names below Pattern/. Both frame tests loop over this list, so a category that is not
// entered here goes unchecked.
const char* const kCategories[] = {"Basic", "Cute", "Color", "Texture", "Torn"};

} // namespace

TEST(Material, ProgramFolderIsBesideTheExecutables) {
    // The tests that read installed files build their paths on this folder, so if this one fails,
    // their failures follow from it.
    EXPECT_TRUE(QFileInfo(programDir()).isDir()) << qPrintable(programDir());
}

TEST(Material, DerivingTheFramePathFollowsTheSpecExample) {
    EXPECT_EQ(framePathFromThumbnail("/p/s_png_Gold.jpg"), QString("/p/Gold.png"));
}

TEST(Material, ExampleLibraryHoldsEnoughPicturesInEveryReadFormat) {
    const QStringList all = filesIn(programDir() + "Example/");
    QStringList pictures;
    for (const QString& f : all)
        if (knownPictureType(f)) pictures << f;
    // pictures is filtered from all, so equal sizes mean that knownPictureType refused no file.
    EXPECT_EQ(pictures.size(), all.size()) << "every file in Example/ is a picture the library lists";
    EXPECT_GE(pictures.size(), 24);
    // endsWith compares case here, so each of these formats needs at least one file with its
    // extension in lower case.
    for (const QString ext : {"png", "tga", "jpg", "gif"})
        EXPECT_TRUE(std::any_of(pictures.begin(), pictures.end(),
                                [&](const QString& p) { return p.endsWith("." + ext); }))
            << "no ." << qPrintable(ext) << " picture in Example/";
}

TEST(Material, EveryExamplePictureDecodesWithItsAlpha) {
    const QStringList pictures = filesIn(programDir() + "Example/");
    // Without this, an empty folder would let the loop below pass without checking anything.
    ASSERT_FALSE(pictures.isEmpty());
    for (const QString& path : pictures) {
        SCOPED_TRACE(path.toStdString());
        const QString ext = QFileInfo(path).suffix().toLower();
        const ImageInfo info = probe(path);
        // The expected format comes from the file name, so a picture stored under another format's
        // extension fails here.
        EXPECT_EQ(info.format, formatForExtension(ext));
        EXPECT_GE(std::max(info.width, info.height), 300) << "large enough to scale up over a photo";
        EXPECT_LE(std::max(info.width, info.height), 1600);
        const DecodedImage d = decode(path);
        // Stops the test at a wrong size, because the pixel counts and corner reads below rely on
        // the dimensions that probe announced.
        ASSERT_EQ(d.image.size(), QSize(info.width, info.height));
        const AlphaStats s = alphaStats(d.image);
        if (ext == "jpg") {
            EXPECT_FALSE(d.hasAlpha);
            // With no alpha in the file, the converted picture must count as opaque in each of its
            // pixels.
            EXPECT_EQ(s.opaque, info.width * info.height);
        } else if (ext == "gif") {
            // GIF transparency is one bit: some pixels fully transparent, the rest opaque.
            EXPECT_TRUE(d.hasAlpha);
            EXPECT_GT(s.transparent, 0);
            EXPECT_GT(s.opaque, 0);
        } else {
            // PNG and TGA: a transparent ground and soft (partly transparent) edges.
            EXPECT_TRUE(info.hasAlpha);
            EXPECT_TRUE(d.hasAlpha);
            // More than a tenth of the picture has to be fully clear: for 400 x 300 pixels that is
            // over 12000.
            EXPECT_GT(s.transparent, info.width * info.height / 10);
            EXPECT_GT(s.partial, 100);
            const QImage& img = d.image;
            EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << "corners are transparent";
            EXPECT_EQ(qAlpha(img.pixel(img.width() - 1, img.height() - 1)), 0);
        }
    }
}

TEST(Material, EveryFrameCategoryPairsThumbnailsWithFrames) {
    for (const char* category : kCategories) {
        SCOPED_TRACE(category);
        const QString dir = programDir() + "Pattern/" + category + "/";
        const QStringList thumbnails = filesIn(dir, {"s_*.jpg"});
        EXPECT_GE(thumbnails.size(), 6);
        QStringList frames;
        int jpegFrames = 0, pngFrames = 0;
        for (const QString& t : thumbnails) {
            SCOPED_TRACE(t.toStdString());
            // The prefix s_png_ takes six characters and .jpg four, so a size over 10 leaves at
            // least one for the frame's own name. The size is tested before name[5] is read, so a
            // short name fails the check instead of being indexed past its end.
            const QString name = QFileInfo(t).fileName();
            // "s_" + three-letter extension + "_" + name + ".jpg"
            ASSERT_TRUE(name.size() > 10 && name[5] == '_') << "thumbnail name does not follow the rule";
            const QString frame = framePathFromThumbnail(t);
            EXPECT_TRUE(QFileInfo::exists(frame)) << "no frame " << frame.toStdString();
            // Kept for the check in the other direction at the end of the loop, which finds frames
            // that no thumbnail leads to.
            frames << frame;
            // The type is taken from the thumbnail's name: s_jpg_Leaf.jpg counts as a JPEG frame
            // and s_png_Gold.jpg as a PNG one. Each comparison below adds 0 or 1.
            const QString ext = name.mid(2, 3);
            jpegFrames += ext == "jpg";
            pngFrames += ext == "png";
        }
        EXPECT_GE(jpegFrames, 1) << "each category has a JPEG frame drawn black on white";
        EXPECT_GE(pngFrames, 1);
        // Nothing else lies in the folder: every file is a thumbnail or the frame of one.
        for (const QString& f : filesIn(dir))
            EXPECT_TRUE(thumbnails.contains(f) || frames.contains(f)) << "unpaired file " << f.toStdString();
    }
}

TEST(Material, ThumbnailsFitTheirTilesAndFramesCoverAPhoto) {
    for (const char* category : kCategories) {
        for (const QString& t : filesIn(programDir() + "Pattern/" + category + "/", {"s_*.jpg"})) {
            SCOPED_TRACE(t.toStdString());
            const ImageInfo ti = probe(t);
            EXPECT_EQ(ti.format, ImageFormat::Jpeg);
            // The upper bounds alone would accept a width of 0.
            EXPECT_GT(ti.width, 0);
            EXPECT_LE(ti.width, 66) << "the panel's tiles are 66 x 66";
            EXPECT_LE(ti.height, 66);
            EXPECT_FALSE(decode(t).image.isNull());

            const QString framePath = framePathFromThumbnail(t);
            const ImageInfo fi = probe(framePath);
            EXPECT_GE(fi.width, 1000);
            EXPECT_GE(fi.height, 750);
            const DecodedImage frame = decode(framePath);
            // The centre and border pixels read below are only meaningful in a picture of the
            // announced size, so a mismatch ends the test.
            ASSERT_EQ(frame.image.size(), QSize(fi.width, fi.height));
            const QImage& img = frame.image;
            const int cx = img.width() / 2, cy = img.height() / 2;
            if (framePath.endsWith(".png")) {
                EXPECT_TRUE(frame.hasAlpha);
                EXPECT_EQ(qAlpha(img.pixel(cx, cy)), 0) << "the photo shows through the middle";
                const AlphaStats s = alphaStats(img);
                // For the smallest frame allowed, 1000 x 750, more than 187500 pixels must be
                // clear for the photo, and more than 15000 must show something of the frame.
                EXPECT_GT(s.transparent, img.width() * img.height() / 4);
                EXPECT_GT(s.opaque + s.partial, img.width() * img.height() / 50);
            } else {
                // Black on white: the light middle becomes transparent, the dark border opaque white.
                EXPECT_FALSE(frame.hasAlpha);
                EXPECT_GE(grey(img, cx, cy), 245);
                // Samples every seventh pixel of the third row. At a width of 1000 that is 143
                // samples, of which more than 1000 / 7 / 4 = 35 must be darker than grey 60; the
                // border may therefore have gaps.
                int dark = 0;
                for (int x = 0; x < img.width(); x += 7)
                    dark += grey(img, x, 2) < 60;
                EXPECT_GT(dark, img.width() / 7 / 4) << "a dark border along the top edge";
            }
        }
    }
}

TEST(Material, SplashIsAPngWithAlphaUnderItsDatName) {
    const QString path = programDir() + "App_date.dat";
    const ImageInfo info = probe(path);
    // The name says nothing about the format, so this answer has to come from the content of the
    // file.
    EXPECT_EQ(info.format, ImageFormat::Png);
    EXPECT_TRUE(info.hasAlpha);
    // The loading window sits 410 right of and 400 below its corner, 289 x 51: inside the splash.
    EXPECT_GE(info.width, 410 + 289);
    // The smallest splash that passes is 699 x 451.
    EXPECT_GE(info.height, 400 + 51);
    const DecodedImage d = decode(path);
    EXPECT_TRUE(d.hasAlpha);
    EXPECT_EQ(qAlpha(d.image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(d.image.pixel(d.image.width() / 2, d.image.height() / 2)), 255);
    EXPECT_GT(alphaStats(d.image).partial, 1000) << "soft shadow and rounded corners";
}

TEST(Material, BrushSamplesAreSmallGifs) {
    for (const char* name : {"bokeh.gif", "mosaic.gif", "color.gif"}) {
        SCOPED_TRACE(name);
        const QString path = programDir() + name;
        const ImageInfo info = probe(path);
        EXPECT_EQ(info.format, ImageFormat::Gif);
        EXPECT_GT(info.width, 100);
        EXPECT_LE(info.width, 400);
        EXPECT_GT(info.height, 75);
        EXPECT_LE(info.height, 300);
        const GifAnimation gif = decodeGifFrames(path);
        // These samples are still pictures with exactly one frame; the check has to stop the test,
        // since frames[0] is read next.
        ASSERT_EQ(gif.frames.size(), 1u);
        EXPECT_EQ(gif.frames[0].image.size(), QSize(info.width, info.height));
        // Unlike the GIFs in Example/, which must have transparent pixels, these must be reported
        // without alpha.
        EXPECT_FALSE(decode(path).hasAlpha);
    }
}

TEST(Material, BuiltinTexturesAreJpegsOfTheProgramsData) {
    // Texture numbers start at 1 and include the count itself. The two calls after the loop take
    // the numbers just outside that range, which must give empty data.
    for (int k = 1; k <= kBuiltinTextureCount; ++k) {
        SCOPED_TRACE(k);
        const QByteArray bytes = textureJpeg(k);
        ASSERT_GT(bytes.size(), 1000);
        // Only the first 16 bytes are handed over, so the format has to be recognised from the
        // start of the data.
        EXPECT_EQ(sniffFormat(bytes.left(16), "jpg"), ImageFormat::Jpeg);
        const DecodedImage d = decodeData(bytes, QString("F%1.jpg").arg(k));
        EXPECT_EQ(d.image.size(), QSize(256, 256));
        EXPECT_FALSE(d.hasAlpha);
    }
    EXPECT_TRUE(textureJpeg(0).isEmpty());
    EXPECT_TRUE(textureJpeg(kBuiltinTextureCount + 1).isEmpty());
}

TEST(Material, TexturesTileWithoutVisibleSeams) {
    // Where a seamless texture wraps, neighbouring columns (rows) differ no more than anywhere inside
    // it. F11 and F12 are top-to-bottom ramps, one ramp per line of text: only their left and right
    // edges need to meet.
    for (int k = 1; k <= kBuiltinTextureCount; ++k) {
        SCOPED_TRACE(k);
        const QImage img =
            decodeData(textureJpeg(k), "t.jpg").image.convertToFormat(QImage::Format_Grayscale8);
        const int w = img.width(), h = img.height();
        // Mean absolute difference between two columns over all rows, 0 when they are equal.
        // Grayscale8 holds one byte per pixel, so the column number indexes the scan line
        // directly, and the subtraction is done in int, where it can go below zero before abs.
        auto columnGap = [&](int a, int b) {
            double sum = 0;
            for (int y = 0; y < h; ++y)
                sum += std::abs(img.constScanLine(y)[a] - img.constScanLine(y)[b]);
            return sum / h;
        };
        // The same measure for two rows, averaged over the columns.
        auto rowGap = [&](int a, int b) {
            double sum = 0;
            for (int x = 0; x < w; ++x)
                sum += std::abs(img.constScanLine(a)[x] - img.constScanLine(b)[x]);
            return sum / w;
        };
        // The largest step between neighbours inside the picture is the yardstick for the step
        // across the wrap, so a rough texture is allowed a rougher seam than a smooth one.
        double insideColumns = 0, insideRows = 0;
        for (int i = 0; i + 1 < w; ++i)
            insideColumns = std::max(insideColumns, columnGap(i, i + 1));
        for (int i = 0; i + 1 < h; ++i)
            insideRows = std::max(insideRows, rowGap(i, i + 1));
        // The wrap joins the last column to the first. It may exceed the largest inner step by a
        // quarter plus 2 grey levels: with an inner maximum of 8, a gap of up to 12 passes. The
        // fixed 2 keeps very smooth textures from failing over tiny differences.
        EXPECT_LE(columnGap(w - 1, 0), insideColumns * 1.25 + 2);
        if (k != 11 && k != 12) {
            EXPECT_LE(rowGap(h - 1, 0), insideRows * 1.25 + 2);
        }
    }
}

TEST(Material, AgedFilmIsANearlyWhiteFieldInADarkBorder) {
    const DecodedImage d = decodeData(agedFilmJpeg(), "AgedFilm.jpg");
    ASSERT_EQ(d.image.size(), QSize(512, 384));
    const QImage& img = d.image;
    double centre = 0;
    int n = 0;
    // Every third pixel of an area around the centre (256, 192): 28 rows of 38 samples, 1064 in
    // all. n goes up in the inner loop's step, so it counts samples and the average below is
    // exact.
    for (int y = 150; y < 234; y += 3)
        for (int x = 200; x < 312; x += 3, ++n)
            centre += qGray(img.pixel(x, y));
    EXPECT_GT(centre / n, 225) << "the multiply leaves the middle of the photo nearly unchanged";
    // One pixel in from each corner: 512 - 2 = 510 across and 384 - 2 = 382 down.
    for (const QPoint corner : {QPoint(1, 1), QPoint(510, 1), QPoint(1, 382), QPoint(510, 382)})
        EXPECT_LT(qGray(img.pixel(corner)), 30);
}
