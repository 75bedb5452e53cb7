/*
 * Checks the photo list from candidate paths to finished thumbnails, with real pictures written
 * into a temporary folder. A candidate is admitted by its name, its header and not being listed
 * yet; the list then stores its texts and EXIF summary, and background tasks fill in the thumbnail
 * later. Tests that leave thumbnails on therefore call waitForThumbnails before they end or look
 * at a thumbnail. The selection and the current photo belong to the list and shift when photos are
 * added, removed or cleared.
 */
#include "shell/PhotoList.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QSignalSpy>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include <cstdio>

using namespace pellucor;
using pellucor::test::TempDir;

namespace {

// The format is given apart from the name, so a test can store PNG data under a misleading
// extension. The name may contain a subfolder, which is created first. A failed save is reported
// by EXPECT, and the path is returned even so.
QString writePicture(const TempDir& dir, const QString& name, QSize size, const char* format,
                     QColor colour = QColor(30, 120, 200)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(image.save(path, format)) << path.toStdString();
    return path;
}

void addExif(const QString& path, const std::map<std::string, std::string>& tags) {
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    // Reading first fills the EXIF data with what the file already holds; writeMetadata then
    // stores the merged set.
    image->readMetadata();
    Exiv2::ExifData& data = image->exifData();
    for (const auto& [key, value] : tags)
        data[key] = value;
    image->writeMetadata();
}

} // namespace

TEST(PhotoListText, FileSizeIsCutToTwoDecimalsInTheShortestForm) {
    // The default locale is global to the process. The test fixes it to C, switches to German for
    // the comma and puts C back for the tests that follow.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(PhotoList::fileSizeText(1572864), "1.5 MB");
    // 123456 / 1048576 is 0.117..., cut to 0.11.
    EXPECT_EQ(PhotoList::fileSizeText(123456), "0.11 MB");
    EXPECT_EQ(PhotoList::fileSizeText(1048576), "1 MB");
    EXPECT_EQ(PhotoList::fileSizeText(1048575), "0.99 MB") << "cut, not rounded";
    EXPECT_EQ(PhotoList::fileSizeText(0), "0 MB");
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(PhotoList::fileSizeText(1572864), "1,5 MB") << "the user's decimal separator";
    QLocale::setDefault(QLocale::c());
}

TEST(PhotoListText, DateComesFromExifInEitherFormElseFromTheFile) {
    const QDateTime created(QDate(2020, 1, 2), QTime(3, 4, 5));
    const QDateTime now(QDate(2026, 12, 15), QTime(8, 9, 10));
    EXPECT_EQ(PhotoList::dateText("2015:03:12 10:11:12", created, now), "2015-03-12 10:11:12");
    EXPECT_EQ(PhotoList::dateText("2015-03-12 10:11:12", created, now), "2015-03-12 10:11:12");
    // The creation time stands in for an empty text; a text that is present but unreadable gives
    // the current time instead.
    EXPECT_EQ(PhotoList::dateText("", created, now), "2020-01-02 03:04:05");
    EXPECT_EQ(PhotoList::dateText("garbage", created, now), "2026-12-15 08:09:10") << "unparsable: now";
}

TEST(PhotoList, AdmissionTests) {
    TempDir dir;
    const QString jpeg = writePicture(dir, "a.jpg", {64, 48}, "JPEG");
    const QString fake = dir.write("photo.jpg", "this is only text, not a picture");
    const QString jp = dir.filePath("photo.JP");
    QFile::copy(writePicture(dir, "src.png", {20, 10}, "PNG"), jp);
    const QString jpBroken = dir.write("broken.JP", "no header here");
    const QString noExt = dir.write("README", "x");
    const QString txt = writePicture(dir, "pic.txt", {8, 8}, "PNG"); // a fine picture, wrong extension

    PhotoList list;
    EXPECT_TRUE(list.admit(jpeg));
    // Upper-cases the whole path and then puts the folder part back, so just the file name differs
    // in case.
    EXPECT_FALSE(list.admit(jpeg.toUpper().replace(dir.path().toUpper(), dir.path())))
        << "same file, other case";
    EXPECT_FALSE(list.admit(dir.filePath("A.JPG"))) << "duplicate ignoring case";
    EXPECT_FALSE(list.admit(fake)) << "text named .jpg fails the header test";
    EXPECT_TRUE(list.admit(jp)) << ".JP is a substring of the mask and its header reads";
    EXPECT_FALSE(list.admit(jpBroken));
    EXPECT_FALSE(list.admit(noExt));
    EXPECT_FALSE(list.admit(txt));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.at(0).name, "a.jpg");
    EXPECT_EQ(list.at(0).size, "64 x 48");
    EXPECT_EQ(list.at(1).size, "20 x 10");
    // The PNG was saved without EXIF tags, so the dimension comes from the picture itself.
    EXPECT_EQ(list.at(1).exif.EXIF_PixelXDimension, 20);
    list.waitForThumbnails();
}

TEST(PhotoList, EachRejectedCandidateCarriesItsReason) {
    TempDir dir;
    const QString good = writePicture(dir, "good.png", {16, 8}, "PNG");
    const QString ppm = writePicture(dir, "pic.ppm", {8, 8}, "PPM"); // readable, but not admitted by name
    const QString fake = dir.write("fake.jpg", "only text");
    const QString noExt = dir.write("README", "x");
    const QString gone = dir.filePath("gone.png");

    PhotoList list;
    // Without thumbnail tasks there is nothing to wait for at the end.
    list.makeThumbnails = false;
    EXPECT_EQ(list.addCandidates({good, ppm, fake, noExt, good, gone}), 1);
    const auto& rejected = list.rejected();
    // ASSERT stops the test on another count, since the loop below indexes expected by the size of
    // rejected. The path good is listed twice, and its second entry is the duplicate.
    ASSERT_EQ(rejected.size(), 5u);
    const std::pair<QString, QString> expected[] = {{ppm, "the extension \".ppm\" is not admitted"},
                                                    {fake, "the header cannot be read"},
                                                    {noExt, "the file name has no extension"},
                                                    {good, "already in the photo list"},
                                                    {gone, "the file does not exist"}};
    for (size_t i = 0; i < rejected.size(); ++i) {
        EXPECT_EQ(rejected[i].path, expected[i].first);
        EXPECT_TRUE(rejected[i].reason.startsWith(expected[i].second)) << rejected[i].reason.toStdString();
        EXPECT_FALSE(rejected[i].reason.contains(dir.path())) << "the path is printed once, by the caller";
    }
}

TEST(PhotoList, SizeTextIsTheUprightSizeOfAPhotoStoredSideways) {
    TempDir dir;
    const QString path = writePicture(dir, "side.jpg", {64, 48}, "JPEG");
    // Orientation 6 means that the stored picture must be turned by 90 degrees to stand upright,
    // so 64 x 48 is shown as 48 x 64.
    addExif(path, {{"Exif.Image.Orientation", "6"}});
    PhotoList list;
    list.makeThumbnails = false;
    ASSERT_TRUE(list.admit(path));
    EXPECT_EQ(list.at(0).size, "48 x 64");
    EXPECT_EQ(list.at(0).exif.EXIF_PixelXDimension, 64); // the summary keeps the stored size
    EXPECT_EQ(list.at(0).exif.EXIF_PixelYDimension, 48);
    const QImage thumb = PhotoList::thumbnailSource(path);
    EXPECT_LT(thumb.width(), thumb.height());
}

TEST(PhotoList, ExifSummaryAndDate) {
    TempDir dir;
    const QString path = writePicture(dir, "cam.jpg", {80, 60}, "JPEG");
    // The rationals 28/10 and 1/250 are read as 2.8 and 0.004. The two times differ in their
    // seconds, so the checks show that the photo's date comes from DateTime and not from
    // DateTimeOriginal.
    addExif(path, {{"Exif.Image.DateTime", "2015:03:12 10:11:12"},
                   {"Exif.Image.Make", "Maker"},
                   {"Exif.Image.Model", "Model X"},
                   {"Exif.Photo.FNumber", "28/10"},
                   {"Exif.Photo.ExposureTime", "1/250"},
                   {"Exif.Photo.ISOSpeedRatings", "400"},
                   {"Exif.Photo.DateTimeOriginal", "2015:03:12 10:11:00"}});
    const QString plain = writePicture(dir, "plain.png", {10, 10}, "PNG");
    PhotoList list;
    list.addCandidates({path, plain});
    ASSERT_EQ(list.count(), 2);
    const Photo& p = list.at(0);
    EXPECT_EQ(p.date, "2015-03-12 10:11:12");
    EXPECT_TRUE(p.exif.exif_ishave);
    EXPECT_EQ(p.exif.exif_make, "Maker");
    EXPECT_EQ(p.exif.exif_model, "Model X");
    EXPECT_DOUBLE_EQ(p.exif.exif_fnumber, 2.8);
    EXPECT_DOUBLE_EQ(p.exif.exif_exposuretime, 0.004);
    EXPECT_EQ(p.exif.EXIF_ISO_speed, 400);
    // The original time keeps its EXIF form with colons, while exif_datetime holds the rewritten
    // date.
    EXPECT_EQ(p.exif.exif_Original_DateTime, "2015:03:12 10:11:00");
    EXPECT_EQ(p.exif.exif_datetime, p.date);
    const Photo& q = list.at(1);
    EXPECT_FALSE(q.exif.exif_ishave);
    QFileInfo info(plain);
    // Some file systems record no birth time; the last change then stands in, and the test chooses
    // the same way.
    const QDateTime created = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
    EXPECT_EQ(q.date, created.toString("yyyy-MM-dd hh:mm:ss"));
    list.waitForThumbnails();
}

TEST(PhotoList, FolderCandidatesAreTheFolderOwnFilesWithoutDotEntries) {
    TempDir dir;
    writePicture(dir, "top1.png", {4, 4}, "PNG");
    writePicture(dir, "top2.jpg", {4, 4}, "JPEG");
    writePicture(dir, ".hidden.png", {4, 4}, "PNG");
    writePicture(dir, "sub/deep.png", {4, 4}, "PNG");
    QStringList names;
    for (const QString& c : PhotoList::folderCandidates(dir.path()))
        names << QFileInfo(c).fileName();
    names.sort();
    EXPECT_EQ(names, (QStringList{"top1.png", "top2.jpg"}));

    // A Latin-1 name ("caf\xe9.png") is no UTF-8: no path of ours can name it, so it is reported.
    const QByteArray latin1 = QFile::encodeName(dir.path()) + "/caf\xe9.png";
    // A QString path encodes to UTF-8 and cannot yield the single byte e9, so the file is copied
    // under a plain name and then renamed with raw bytes.
    QFile::copy(dir.filePath("top1.png"), dir.filePath("tmp.png"));
    ASSERT_EQ(::rename(QFile::encodeName(dir.filePath("tmp.png")).constData(), latin1.constData()), 0);
    QStringList unnamable;
    // tmp.png has been renamed away, so the two earlier pictures remain; the other name is
    // reported with its bad byte spelled out.
    EXPECT_EQ(PhotoList::folderCandidates(dir.path(), &unnamable).size(), 2);
    EXPECT_EQ(unnamable, QStringList{dir.path() + "/caf\\xe9.png"});
}

TEST(PhotoList, AddingReportsProgressForExistingCandidatesAndSelectsTheFirstPhoto) {
    TempDir dir;
    const QString a = writePicture(dir, "a.png", {4, 4}, "PNG");
    const QString b = writePicture(dir, "b.png", {4, 4}, "PNG");
    std::vector<AddProgress> seen;
    PhotoList list;
    const int added = list.addCandidates({a, dir.filePath("vanished.png"), b, a},
                                         [&](const AddProgress& p) { seen.push_back(p); });
    EXPECT_EQ(added, 2);
    ASSERT_EQ(seen.size(), 4u); // the opening state, then a, b and a again
    EXPECT_EQ(seen.front().title, "Please Wait...");
    // The maximum counts the four candidates given, but the missing file reports no step, so the
    // value ends at 3. The second a does report one although it is refused.
    EXPECT_EQ(seen.front().maximum, 4);
    EXPECT_EQ(seen[2].text, "b.png");
    EXPECT_EQ(seen.back().value, 3);
    EXPECT_EQ(list.currentPhoto(), 0);
    EXPECT_EQ(list.selection(), QList<int>{0});
    list.waitForThumbnails();
}

TEST(PhotoList, RemoveAndClear) {
    TempDir dir;
    QStringList paths;
    for (const char* n : {"p0.png", "p1.png", "p2.png"})
        paths << writePicture(dir, n, {4, 4}, "PNG");
    PhotoList list;
    list.addCandidates(paths);
    QSignalSpy removed(&list, &PhotoList::photoRemoved);
    list.setSelection({2});
    list.setCurrentPhoto(2);
    list.removeSelected();
    ASSERT_EQ(list.count(), 2);
    // Photo 2 was the last, so the current index moves back to 1 and the selection follows it.
    EXPECT_EQ(list.currentPhoto(), 1) << "the new last photo is current";
    EXPECT_EQ(list.selection(), QList<int>{1});
    EXPECT_EQ(removed.count(), 1);

    list.setSelection({0});
    list.removeSelected();
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.at(0).name, "p1.png");
    EXPECT_EQ(list.currentPhoto(), 0);

    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.currentPhoto(), -1);
    EXPECT_TRUE(list.selection().isEmpty());

    // Clear, then add two: photo 0 current and selected.
    list.addCandidates({paths[0], paths[1]});
    // The same paths are admitted again, so clearing also forgets them for the duplicate test.
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.currentPhoto(), 0);
    EXPECT_EQ(list.selection(), QList<int>{0});
    list.waitForThumbnails();
}

TEST(PhotoListThumbnails, LandscapeCentredVerticallyPortraitHorizontallyWithABlackFrame) {
    QImage landscape(400, 200, QImage::Format_RGB32);
    landscape.fill(Qt::red);
    const QImage t = PhotoList::composeThumbnail(landscape);
    ASSERT_EQ(t.size(), QSize(140, 105));
    // 400 × 200 → 140 × 70 drawn at y = 17.
    EXPECT_EQ(QColor(t.pixel(70, 16)), QColor(Qt::white));
    // (105 - 70) / 2 is 17.5, cut to 17, so the photo covers rows 17 to 86 and the samples lie on
    // either side of both edges.
    EXPECT_EQ(QColor(t.pixel(70, 18)), QColor(Qt::red));
    EXPECT_EQ(QColor(t.pixel(70, 86)), QColor(Qt::red));
    EXPECT_EQ(QColor(t.pixel(70, 88)), QColor(Qt::white));
    // The photo spans the full width, so a black pixel at x = 0 shows that the frame is drawn over
    // it.
    EXPECT_EQ(QColor(t.pixel(0, 50)), QColor(Qt::black));
    EXPECT_EQ(QColor(t.pixel(139, 104)), QColor(Qt::black));

    QImage portrait(100, 300, QImage::Format_RGB32);
    portrait.fill(Qt::blue);
    const QImage u = PhotoList::composeThumbnail(portrait);
    // 100 × 300 → 35 × 105 drawn at x = 52.
    EXPECT_EQ(QColor(u.pixel(51, 50)), QColor(Qt::white));
    // (140 - 35) / 2 is 52.5, cut to 52, so the photo covers columns 52 to 86.
    EXPECT_EQ(QColor(u.pixel(53, 50)), QColor(Qt::blue));
    EXPECT_EQ(QColor(u.pixel(86, 50)), QColor(Qt::blue));
    EXPECT_EQ(QColor(u.pixel(88, 50)), QColor(Qt::white));

    const QImage empty = PhotoList::composeThumbnail(QImage());
    EXPECT_EQ(QColor(empty.pixel(0, 0)), QColor(Qt::black));
    EXPECT_EQ(QColor(empty.pixel(70, 50)), QColor(Qt::white)) << "an unreadable photo gets the frame only";
}

TEST(PhotoListThumbnails, TasksFillTheRightPhotoAndDropResultsForRemovedOnes) {
    TempDir dir;
    const QString a = writePicture(dir, "a.png", {200, 100}, "PNG", Qt::red);
    const QString b = writePicture(dir, "b.png", {200, 100}, "PNG", Qt::green);
    const QString c = writePicture(dir, "c.png", {200, 100}, "PNG", Qt::blue);
    PhotoList list;
    // The spy is attached before the photos are added so that no announcement is missed.
    QSignalSpy ready(&list, &PhotoList::thumbnailReady);
    list.addCandidates({a, b, c});
    // Remove photo 0 before any hand-over can run (hand-overs are queued on this thread).
    list.setSelection({0});
    list.removeSelected();
    // b was added as photo 1 and is now photo 0, so a result stored by its old index would land on
    // the wrong photo. After the wait the two remaining results are in place.
    list.waitForThumbnails();
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(ready.count(), 2) << "the removed photo's task announces nothing";
    EXPECT_EQ(QColor(list.at(0).thumbnail.pixel(70, 52)), QColor(Qt::green)) << "b moved to index 0";
    EXPECT_EQ(QColor(list.at(1).thumbnail.pixel(70, 52)), QColor(Qt::blue));
    for (const QList<QVariant>& args : ready)
        EXPECT_LT(args.at(0).toInt(), 2);
}

TEST(PhotoListThumbnails, TheEmbeddedExifThumbnailIsPreferredOverThePixels) {
    TempDir dir;
    const QString photo = writePicture(dir, "big.jpg", {800, 600}, "JPEG", Qt::red);
    // The thumbnail differs from the photo in colour and size, so the result shows which one was
    // used.
    const QString small = writePicture(dir, "thumb.jpg", {160, 120}, "JPEG", Qt::green);
    {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(photo).toStdString());
        image->readMetadata();
        Exiv2::ExifData& data = image->exifData();
        data["Exif.Image.Make"] = "Maker";
        Exiv2::ExifThumb(data).setJpegThumbnail(QFile::encodeName(small).toStdString());
        image->writeMetadata();
    }
    const QImage source = PhotoList::thumbnailSource(photo);
    EXPECT_EQ(source.size(), QSize(160, 120)) << "the EXIF thumbnail, not a decode of the photo";
    const QColor centre = QColor(PhotoList::composeThumbnail(source).pixel(70, 52));
    // JPEG is lossy, so limits are checked and not exact green.
    EXPECT_GT(centre.green(), 200);
    EXPECT_LT(centre.red(), 60);
}
