/*
 * Runs the photo information view on real picture files in a temporary folder, from showing and
 * editing rows to saving them and handing them to batch outputs. The helpers write a small
 * picture, tag it and read the tags back through Exiv2. In the view tests ReadParameters comes
 * first: it fills the rows and fixes the state that cancel() returns to. Edits go in through
 * chooseEntry and typeText, then save() or applyBatchExifEdits() carries them into a file or a
 * bare EXIF block. Edits outlive a showing, so several tests open a second view to see what the
 * file alone holds.
 */
#include "adjustments/ExifView.h"
#include "adjustments/ExifWriter.h"
#include "platform/ImageCodec.h"
#include "shell/TMyExif.h"

#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace pellucor;
using pellucor::test::readAll;
using pellucor::test::ScriptedPrompts;
using pellucor::test::TempDir;

namespace {

// The colour changes with x and y, so the picture has real content to compare after a save. qRgb
// keeps the low 8 bits of each part, so pictures wider than 42 pixels simply wrap: x = 43 gives
// 258, stored as 2. The folder of the path is created first, because QImage::save does not create
// it.
QString writePicture(const TempDir& dir, const QString& name, const char* format, QSize size = {40, 30}) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 6, y * 8, 90));
    image.setDotsPerMeterX(11811); // 300 DPI
    image.setDotsPerMeterY(11811);
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(image.save(path, format)) << path.toStdString();
    return path;
}

// UCS-2 little endian with its terminating NUL, as Windows stores the XP tags.
QByteArray xpBytes(const QString& text) {
    // Writes each UTF-16 code unit low byte first, whatever the machine's byte order: "A" becomes
    // 41 00, followed by the closing 00 00. An empty text still gives those two bytes.
    QByteArray bytes;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        bytes.append(char(u & 0xFF));
        bytes.append(char(u >> 8));
    }
    return bytes + QByteArray(2, '\0');
}

// The XP tags are stored as plain bytes, so the text goes in as a DataValue of type unsignedByte.
// Assigning it as a string would make Exiv2 parse it as a list of numbers. setValue clones the
// value, so the local one may go out of scope.
void setXp(Exiv2::ExifData& data, const char* key, const QString& text) {
    const QByteArray bytes = xpBytes(text);
    Exiv2::DataValue v(Exiv2::unsignedByte);
    v.read(reinterpret_cast<const Exiv2::byte*>(bytes.constData()), long(bytes.size()), Exiv2::littleEndian);
    data[key].setValue(&v);
}

// Adds to the tags the picture already has: the metadata is read first, changed and written back,
// so a second call on the same file keeps what the first one stored. Exiv2 parses each string by
// the type of its tag, which is why "28/10" becomes a rational and "48 49 48 48" four bytes.
void addExif(const QString& path, const std::map<std::string, std::string>& tags,
             const std::map<const char*, QString>& xp = {}) {
    prepareExifReading();
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    Exiv2::ExifData& data = image->exifData();
    for (const auto& [key, value] : tags)
        data[key] = value;
    for (const auto& [key, value] : xp)
        setXp(data, key, value);
    image->writeMetadata();
}

// Returns a copy, since the data inside the image object dies with it at the end of the function.
Exiv2::ExifData readExif(const QString& path) {
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    return image->exifData();
}

// Takes the block as it starts at the TIFF header ("II" or "MM"), without the "Exif" identifier
// that precedes it in a JPEG segment.
Exiv2::ExifData decodeBlock(const QByteArray& block) {
    Exiv2::ExifData data;
    Exiv2::ExifParser::decode(data, reinterpret_cast<const Exiv2::byte*>(block.constData()),
                              uint32_t(block.size()));
    return data;
}

// Gives the stored bytes without any conversion to text, so that the exact encoding and the
// closing NUL can be compared. A tag that is absent gives an empty array, the same as a tag of
// length zero.
QByteArray rawValue(const Exiv2::ExifData& data, const char* key) {
    const auto it = data.findKey(Exiv2::ExifKey(key));
    if (it == data.end()) return {};
    QByteArray bytes(qsizetype(it->size()), '\0');
    it->copy(reinterpret_cast<Exiv2::byte*>(bytes.data()), Exiv2::littleEndian);
    return bytes;
}

// The marker "<absent>" keeps a removed tag apart from one that is present but empty, a difference
// the removal test relies on.
std::string ascii(const Exiv2::ExifData& data, const char* key) {
    const auto it = data.findKey(Exiv2::ExifKey(key));
    return it == data.end() ? std::string("<absent>") : it->toString();
}

// Reads the user comment as text and checks on the way that it was stored with the Unicode
// character set. If the value were of another type, the cast to a reference would throw and fail
// the test.
QString comment(const Exiv2::ExifData& data) {
    const auto it = data.findKey(Exiv2::ExifKey("Exif.Photo.UserComment"));
    if (it == data.end()) return QStringLiteral("<absent>");
    const auto& value = dynamic_cast<const Exiv2::CommentValue&>(it->value());
    EXPECT_EQ(value.charsetId(), Exiv2::CommentValue::unicode);
    // Building from c_str() ends the text at the first NUL, so padding after the comment does not
    // count as part of it.
    return QString::fromUtf8(value.comment().c_str());
}

// The entropy-coded picture: everything from the start-of-scan marker on.
QByteArray scanData(const QByteArray& jpeg) {
    // Finds the first FF DA pair by a plain byte search, without walking the segments, so it
    // relies on no earlier segment containing that pair. The length 2 is given because these are
    // bytes, not a text.
    const qsizetype sos = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
    return sos < 0 ? QByteArray() : jpeg.mid(sos);
}

// Whole seconds in local time, the form in which the file rows show their times. Fractions of a
// second that the file system keeps are dropped here.
QString fileTime(const QDateTime& t) {
    return t.toLocalTime().toString("yyyy-MM-dd hh:mm:ss");
}

std::set<int> visibleRows(const ExifView& view) {
    std::set<int> rows;
    for (int row = 0; row < kExifRowCount; ++row)
        if (view.isVisible(row)) rows.insert(row);
    return rows;
}

// Types a new text into an editable row the way a person does: "Click to input", then typing.
void typeInto(ExifView& view, int row, const QString& text) {
    // The order matters: a row starts as a fixed list that ignores typing, and choosing entry 1 is
    // what opens its box.
    view.chooseEntry(row, 1);
    view.typeText(row, text);
}

// Every test gets its own folder, prompts, copy log and view. The view comes last because it is
// built from the prompts and its callback appends to copied; members are destroyed in reverse
// order, so both outlive it.
class ExifViewTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }

    TempDir dir;
    ScriptedPrompts prompts;
    QStringList copied;
    // Stands in for the clipboard: each text the view copies is appended, so a test can check how
    // often it copied as well as what.
    ExifView view{prompts, [this](const QString& text) { copied << text; }};
};

const std::set<int> kFirstRowsAndSoftware = {0, 1, 2, 3, 4, 5, 6, 7, 8, 61};

} // namespace

// ---------------------------------------------------------------------------------------------
// Showing a photo

TEST_F(ExifViewTest, PngWithoutExifShowsTheFirstNineRowsAndSoftwareWithFileFacts) {
    const QString png = writePicture(dir, "plain.png", "PNG", {40, 30});
    view.ReadParameters(png);
    EXPECT_EQ(view.path(), png);
    EXPECT_EQ(visibleRows(view), kFirstRowsAndSoftware);
    EXPECT_EQ(view.text(7), "40 x 30 Pixels");
    EXPECT_EQ(view.text(8), "24");
    // Rows 9, 10, 20 and 25 to 27 are hidden for this picture, yet they are filled. Visibility and
    // text are separate, and a hidden row must not be taken for an empty one.
    EXPECT_EQ(view.text(9), "1");
    EXPECT_EQ(view.text(10), "PNG");
    EXPECT_EQ(view.text(1), "");

    const QFileInfo info(png);
    // The C locale writes no group separators, while the size row does, so this expectation holds
    // for files below 1000 KB. The small test pictures stay well under that.
    EXPECT_EQ(view.text(20), QLocale::c().toString(double(info.size()) / 1024.0, 'f', 2) + " KB");
    EXPECT_EQ(view.text(26), fileTime(info.lastModified()));
    EXPECT_EQ(view.text(27), fileTime(info.lastRead()));
    EXPECT_FALSE(view.text(25).isEmpty());
}

TEST_F(ExifViewTest, JpgNameOrExifDataShowsEveryRow) {
    std::set<int> all;
    for (int row = 0; row < kExifRowCount; ++row)
        all.insert(row);

    // Two things open all the rows: a name ending in .jpg in either case, or EXIF data in the
    // file. The cases below take them one at a time. The pictures come straight from QImage, so
    // they carry no EXIF data until addExif adds some.
    view.ReadParameters(writePicture(dir, "no-exif.jpg", "JPEG"));
    EXPECT_EQ(visibleRows(view), all) << "a .jpg name alone";

    const QString upper = writePicture(dir, "NO-EXIF.JPG", "JPEG");
    view.ReadParameters(upper);
    EXPECT_EQ(visibleRows(view), all) << "the extension is compared in small letters";

    const QString jpeg = writePicture(dir, "no-exif.jpeg", "JPEG");
    view.ReadParameters(jpeg);
    EXPECT_EQ(visibleRows(view), kFirstRowsAndSoftware) << ".jpeg without EXIF data";

    const QString png = writePicture(dir, "tagged.png", "PNG");
    addExif(png, {{"Exif.Image.Make", "Maker"}});
    view.ReadParameters(png);
    EXPECT_EQ(visibleRows(view), all) << "a PNG with EXIF data";
    EXPECT_EQ(view.text(28), "Maker");

    view.ReadParameters(writePicture(dir, "plain.png", "PNG"));
    EXPECT_EQ(visibleRows(view), kFirstRowsAndSoftware) << "a later showing hides them again";
}

TEST_F(ExifViewTest, EveryRowShowsItsFieldInItsFormat) {
    const QString photo = writePicture(dir, "camera.jpeg", "JPEG", {64, 48});
    // Many values are written in a form that differs from the text shown, so that a row printing
    // its raw field would fail: 144/2 for 72, 2/4 for 0.5, 3000/4 for 750, and the character codes
    // 48 50 51 48 for "0230". The comment has a charset prefix, which Exiv2 takes as the encoding
    // and not as text.
    addExif(photo,
            {
                {"Exif.Image.Copyright", "(c) 2024 Anaïs"},
                {"Exif.Photo.UserComment", "charset=Unicode Grüße aus Köln"},
                {"Exif.Image.Orientation", "6"},
                {"Exif.Image.XResolution", "300/1"},
                {"Exif.Image.YResolution", "144/2"},
                {"Exif.Image.ResolutionUnit", "2"},
                {"Exif.Photo.PixelXDimension", "4000"},
                {"Exif.Photo.PixelYDimension", "3000"},
                {"Exif.Photo.FlashpixVersion", "48 49 48 48"},
                {"Exif.Photo.ColorSpace", "1"},
                {"Exif.Photo.CompressedBitsPerPixel", "5/2"},
                {"Exif.Image.ImageDescription", "Harbour at dusk"},
                {"Exif.Image.DateTime", "2024:05:06 07:08:09"},
                {"Exif.Photo.DateTimeOriginal", "2024:05:06 07:00:00"},
                {"Exif.Photo.DateTimeDigitized", "2024:05:06 07:00:01"},
                {"Exif.Image.Make", "Maker"},
                {"Exif.Image.Model", "Model 7"},
                {"Exif.Photo.ExposureTime", "1/250"},
                {"Exif.Photo.FNumber", "28/10"},
                {"Exif.Photo.ISOSpeedRatings", "400 800"},
                {"Exif.Photo.FocalLength", "50/1"},
                {"Exif.Photo.LightSource", "17"},
                {"Exif.Photo.Flash", "16"},
                {"Exif.Photo.SubSecTime", "42"},
                {"Exif.Photo.SubjectDistance", "3/2"},
                {"Exif.Photo.MeteringMode", "5"},
                {"Exif.Photo.SubSecTimeOriginal", "43"},
                {"Exif.Photo.SubSecTimeDigitized", "44"},
                {"Exif.Photo.ShutterSpeedValue", "8/1"},
                {"Exif.Photo.ApertureValue", "3/1"},
                {"Exif.Photo.BrightnessValue", "-1/2"},
                {"Exif.Photo.ExposureBiasValue", "2/4"},
                {"Exif.Photo.MaxApertureValue", "7/2"},
                {"Exif.Photo.RelatedSoundFile", "SND00001.WAV"},
                {"Exif.Photo.FocalPlaneXResolution", "4000/1"},
                {"Exif.Photo.FocalPlaneYResolution", "3000/4"},
                {"Exif.Photo.FocalPlaneResolutionUnit", "3"},
                {"Exif.Photo.SensingMethod", "2"},
                {"Exif.Photo.FileSource", "3"},
                {"Exif.Photo.SceneType", "1"},
                {"Exif.GPSInfo.GPSVersionID", "2 2 0 0"},
                {"Exif.GPSInfo.GPSDateStamp", "2024:05:06"},
                {"Exif.GPSInfo.GPSAltitude", "1234/10"},
                {"Exif.GPSInfo.GPSLatitude", "48/1 51/1 2436/100"},
                {"Exif.GPSInfo.GPSLatitudeRef", "N"},
                {"Exif.GPSInfo.GPSLongitude", "2/1 35/2 0/1"},
                {"Exif.GPSInfo.GPSLongitudeRef", "E"},
                {"Exif.Photo.ExifVersion", "48 50 51 48"},
                {"Exif.Photo.ExposureProgram", "3"},
                {"Exif.Photo.ExposureMode", "1"},
                {"Exif.Image.Software", "Darkroom 3"},
            },
            {
                {"Exif.Image.XPTitle", QStringLiteral("Закат над морем ☀")},
                {"Exif.Image.XPAuthor", QStringLiteral("Ana Ölund")},
                {"Exif.Image.XPSubject", QStringLiteral("港口")},
                {"Exif.Image.XPKeywords", QStringLiteral("sea;dusk")},
                {"Exif.Image.XPComment", QStringLiteral("ω = 2πf")},
            });
    view.ReadParameters(photo);

    // Row 7 shows the real picture size, 64 x 48, while rows 15 and 16 show the sizes claimed by
    // the tags, 4000 and 3000. Row 31 prints the f-number 28/10 directly, but row 42 computes √2^3
    // = 2.83 from the APEX value 3. Row 32 takes the first of the two ISO values. Rows 20 and 25
    // to 27 are left out because they depend on the file itself.
    const std::map<int, QString> expected = {
        {0, QStringLiteral("Закат над морем ☀")},
        {1, QStringLiteral("Ana Ölund")}, // no artist: the XP author
        {2, QStringLiteral("港口")},
        {3, "sea;dusk"},
        {4, QStringLiteral("ω = 2πf")},
        {5, QStringLiteral("(c) 2024 Anaïs")},
        {6, QStringLiteral("Grüße aus Köln")},
        {7, "64 x 48 Pixels"},
        {8, "24"},
        {9, "1"},
        {10, "JPEG"},
        {11, "300 DPI"},
        {12, "6"},
        {13, "300"},
        {14, "72"},
        {15, "4000"},
        {16, "3000"},
        {17, "0100"},
        {18, "1"},
        {19, "2.5"},
        {21, "Harbour at dusk"},
        {22, "2024:05:06 07:08:09"},
        {23, "2024:05:06 07:00:00"},
        {24, "2024:05:06 07:00:01"},
        {28, "Maker"},
        {29, "Model 7"},
        {30, "1/250 sec"},
        {31, "F/2.8"},
        {32, "ISO-400"},
        {33, "50 mm"},
        {34, "standard light A"},
        {35, "16"},
        {36, "42"},
        {37, "1.5 meters"},
        {38, "multi-segment"},
        {39, "43"},
        {40, "44"},
        {41, "1/256 sec"},
        {42, "F2.8"},
        {43, "-0.5"},
        {44, "0.5 APEX(EV)"},
        {45, "3.5"},
        {46, "SND00001.WAV"},
        {47, "4000"},
        {48, "750"},
        {49, "centimeter"},
        {50, "One-chip color area sensor"},
        {51, "3"},
        {52, "1"},
        {53, "2.2.0.0"},
        {54, "2024:05:06"},
        {55, "123.4"},
        {56, "48.00°51.00' 24.36'' N"},
        {57, "2.00°17.50' 0.00'' E"},
        {58, "0230"},
        {59, "aperture priority"},
        {60, "Manual exposure"},
        {61, "Darkroom 3"},
    };
    for (const auto& [row, text] : expected)
        EXPECT_EQ(view.text(row), text) << "row " << row << " " << exifRowLabel(row).toStdString();
    for (int row = 0; row < kExifRowCount; ++row) {
        // An untouched editable row shows its first entry, so the value offered in the list and
        // the text in the box must agree.
        if (isExifRowEditable(row)) {
            EXPECT_EQ(view.editRow(row).value, view.text(row)) << "first entry of row " << row;
        }
    }

    // The artist, when present, wins over the XP author.
    addExif(photo, {{"Exif.Image.Artist", "Bo Artist"}});
    view.ReadParameters(photo);
    EXPECT_EQ(view.text(1), "Bo Artist");
}

TEST_F(ExifViewTest, MissingFieldsShowEmptyTextsOrZeros) {
    const QString photo = writePicture(dir, "sparse.jpg", "JPEG");
    addExif(photo, {{"Exif.Image.Make", "Maker"}});
    view.ReadParameters(photo);
    // A missing number counts as 0 and still goes through its formatter, so the result is not
    // always a plain zero: shutter 2^0 gives "1/1 sec", aperture √2^0 gives "F1", and exposure
    // mode 0 is the real code for "Auto exposure". Missing texts stay empty.
    const std::map<int, QString> expected = {
        {0, ""},         {6, ""},
        {12, "0"},       {13, "0"},
        {17, ""},        {30, "0 sec"},
        {31, "F/0"},     {32, "ISO-0"},
        {33, "0 mm"},    {34, "unknown"},
        {41, "1/1 sec"}, {42, "F1"},
        {49, "unknow"},  {50, "Other"},
        {53, ""},        {56, "0.00°0.00' 0.00'' "},
        {59, "unknow"},  {60, "Auto exposure"},
        {61, ""},
    };
    for (const auto& [row, text] : expected)
        EXPECT_EQ(view.text(row), text) << "row " << row;
}

// A damaged APP1 segment must never bring the viewer down, and the rows that do not come from
// the metadata are still filled.
TEST_F(ExifViewTest, GarbageInTheExifSegmentStillShowsTheFileRows) {
    const QByteArray clean = readAll(writePicture(dir, "clean.jpg", "JPEG"));
    QByteArray noise;
    // A linear congruential generator with a fixed seed gives the same 300 bytes on each run, so a
    // failure can be repeated. The unsigned 32-bit product wraps by definition, and the top byte
    // is taken because the low bits of such a generator repeat quickly.
    quint32 seed = 12345;
    for (int i = 0; i < 300; ++i) {
        seed = seed * 1103515245u + 12345u;
        noise.append(char(seed >> 24));
    }
    // Writes a number low byte first, to match the "II" header of the blocks built below: 8
    // becomes 08 00 00 00.
    const auto le32 = [](quint32 v) {
        QByteArray b;
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
        return b;
    };
    // Each payload damages another layer of the TIFF structure: no header, no data, a directory
    // offset outside the block, and too many entries for the bytes present. The loop case has
    // three well-formed 12-byte entries (tag, type, count, value or offset). Two claim huge
    // counts, and the Exif pointer leads back to offset 8, where this directory starts. The
    // closing link to the next directory points to 8 as well, so a reader that follows links
    // blindly would never end.
    const std::pair<const char*, QByteArray> payloads[] = {
        {"noise", noise},
        {"nothing after the identifier", QByteArray()},
        {"IFD0 far past the end", QByteArray("II*\0", 4) + le32(0xFFFFFFF0u)},
        {"IFD0 with 65535 entries",
         QByteArray("II*\0", 4) + le32(8) + QByteArray("\xFF\xFF", 2) + noise.left(40)},
        {"entries with huge counts and a loop",
         QByteArray("II*\0", 4) + le32(8) + QByteArray("\x03\x00", 2) + QByteArray("\x0F\x01\x02\x00", 4) +
             le32(0x7FFFFFFF) + le32(0x10) +                                            // Make, ASCII
             QByteArray("\x69\x87\x04\x00", 4) + le32(1) + le32(8) +                    // Exif IFD -> IFD0
             QByteArray("\x9B\x9C\x01\x00", 4) + le32(0xFFFFFFFF) + le32(0) + le32(8)}, // XPTitle
        {"noise after a TIFF header", QByteArray("MM\0*", 4) + noise},
    };
    for (const auto& [name, payload] : payloads) {
        SCOPED_TRACE(name);
        const QByteArray body = QByteArray("Exif\0\0", 6) + payload;
        QByteArray segment("\xFF\xE1", 2);
        // The segment length is big endian and counts its own two bytes. With the 300 noise bytes
        // the body is 306 long, so 308 is written as 01 34. The segment goes in right after the
        // two-byte start-of-image marker, and the rest of the clean picture follows unchanged.
        segment.append(char((body.size() + 2) >> 8));
        segment.append(char((body.size() + 2) & 0xFF));
        const QByteArray bytes = clean.left(2) + segment + body + clean.mid(2);
        const QString path = dir.write("broken.jpg", bytes);

        view.ReadParameters(path);
        EXPECT_EQ(view.text(20), QLocale::c().toString(double(bytes.size()) / 1024.0, 'f', 2) + " KB");
        EXPECT_EQ(view.text(26), fileTime(QFileInfo(path).lastModified()));
        EXPECT_FALSE(view.text(25).isEmpty());

        // Saving into it either replaces the damaged block or fails cleanly.
        typeInto(view, 0, "Rescued");
        // Clears messages left by earlier payloads, so that the count of one further down belongs
        // to this save.
        prompts.messages.clear();
        const ExifView::SaveResult result = view.save();
        const QByteArray after = readAll(path);
        // Both outcomes are accepted, but each has its own promise. A save leaves the picture data
        // as it was and the title can be read back; a refusal leaves the file byte for byte the
        // same and reports it once.
        if (result == ExifView::SaveResult::Saved) {
            EXPECT_EQ(scanData(after), scanData(bytes));
            // A new view carries no edits, so the title it shows must come from the file. The
            // first view would show the typed text either way.
            ExifView reopened(prompts, [](const QString&) {});
            reopened.ReadParameters(path);
            EXPECT_EQ(reopened.text(0), "Rescued");
        } else {
            EXPECT_EQ(after, bytes);
            EXPECT_EQ(prompts.messages.size(), 1);
        }
        // Drops the typed title, which would otherwise be carried into the showing of the next
        // payload.
        view.cancel();
    }
}

TEST_F(ExifViewTest, AFileThatIsNoPictureStillShowsItsFileRows) {
    const QString path = dir.write("notes.jpg", QByteArray("just some text, not a photo"));
    view.ReadParameters(path);
    EXPECT_EQ(view.text(7), "0 x 0 Pixels");
    // The text is 27 bytes long, and 27 / 1024 = 0.026, which rounds to 0.03.
    EXPECT_EQ(view.text(20), "0.03 KB");
    EXPECT_EQ(view.text(26), fileTime(QFileInfo(path).lastModified()));

    // This path was never written. A file that is not there must give a zero size and an empty
    // time, not the values left from the file shown before.
    view.ReadParameters(dir.filePath("vanished.jpg"));
    EXPECT_EQ(view.text(20), "0.00 KB");
    EXPECT_EQ(view.text(26), "");
}

// ---------------------------------------------------------------------------------------------
// Editing rows

TEST_F(ExifViewTest, EditableRowsOfferTheValueAndClickToInput) {
    const QString photo = writePicture(dir, "a.jpg", "JPEG");
    addExif(photo, {{"Exif.Image.Artist", "Ann"}, {"Exif.Image.Make", "Maker"}});
    view.ReadParameters(photo);

    const ExifView::EditRow& author = view.editRow(1);
    EXPECT_EQ(author.value, "Ann");
    EXPECT_EQ(author.text, "Ann");
    EXPECT_EQ(author.itemIndex, 0);
    EXPECT_FALSE(author.editableBox);
    EXPECT_FALSE(view.isEdited(1));

    view.typeText(1, "typed into a fixed list");
    EXPECT_EQ(view.text(1), "Ann") << "a fixed list takes no typing";

    // "Click to input" opens the box and puts the value where it can be pasted, once.
    view.chooseEntry(1, 1);
    EXPECT_TRUE(view.editRow(1).editableBox);
    EXPECT_EQ(view.text(1), "Click to input");
    EXPECT_FALSE(view.isEdited(1)) << "the second entry itself is no edit";
    EXPECT_EQ(view.scratch(), "Ann");
    EXPECT_EQ(copied, QStringList{"Ann"});

    // The scratch field holds one value at a time. Row 1 already filled it, so opening row 28
    // copies nothing and the value the user may be about to paste is not replaced.
    view.chooseEntry(28, 1);
    EXPECT_EQ(view.scratch(), "Ann") << "the scratch field is taken";
    EXPECT_EQ(copied, QStringList{"Ann"});

    // Whether a row counts as edited depends on its text and not on the typing. Text equal to the
    // first entry selects that entry again (index 0), while text matching neither entry gives
    // index -1 and an edit.
    view.typeText(1, "Ann");
    EXPECT_FALSE(view.isEdited(1)) << "the text of the first entry";
    EXPECT_EQ(view.editRow(1).itemIndex, 0);
    view.typeText(1, "Anna Berg");
    EXPECT_TRUE(view.isEdited(1));
    EXPECT_EQ(view.editRow(1).itemIndex, -1);
    EXPECT_EQ(view.edits(), (ExifEdits{{1, "Anna Berg"}}));

    // Back to the first entry: a fixed list with the value, and the scratch field released.
    view.chooseEntry(1, 0);
    EXPECT_FALSE(view.editRow(1).editableBox);
    EXPECT_EQ(view.text(1), "Ann");
    EXPECT_FALSE(view.isEdited(1));
    EXPECT_EQ(view.scratch(), "");
    // Releasing the field lets the next opened row copy its value again. The photo has no model,
    // and even that empty value reaches the callback, so the log grows to two entries.
    view.chooseEntry(29, 1);
    EXPECT_EQ(copied, (QStringList{"Ann", ""})) << "the model's empty value is copied next";

    view.ReadParameters(photo);
    EXPECT_EQ(view.scratch(), "") << "every showing starts with an empty scratch field";
}

TEST_F(ExifViewTest, EditedRowsStayAcrossShowingsOtherRowsShowTheNewPhoto) {
    const QString first = writePicture(dir, "first.jpg", "JPEG");
    const QString second = writePicture(dir, "second.jpg", "JPEG");
    addExif(first,
            {{"Exif.Image.Artist", "Ann"}, {"Exif.Image.Make", "Maker A"}, {"Exif.Image.Model", "A1"}});
    addExif(second,
            {{"Exif.Image.Artist", "Bob"}, {"Exif.Image.Make", "Maker B"}, {"Exif.Image.Model", "B2"}});

    view.ReadParameters(first);
    typeInto(view, 1, "Studio North");
    view.chooseEntry(29, 1); // opened, nothing typed: no edit

    view.ReadParameters(second);
    // The typed text is carried over, but the first entry behind it is refreshed to "Bob". That
    // keeps the edit check honest, since it compares with the photo now shown and not with the one
    // where the typing began.
    EXPECT_EQ(view.text(1), "Studio North");
    EXPECT_TRUE(view.editRow(1).editableBox);
    EXPECT_EQ(view.editRow(1).value, "Bob") << "the first entry is the shown photo's value";
    EXPECT_TRUE(view.isEdited(1));
    EXPECT_EQ(view.text(28), "Maker B");
    EXPECT_EQ(view.text(29), "B2");
    EXPECT_FALSE(view.editRow(29).editableBox);
    EXPECT_EQ(view.edits(), (ExifEdits{{1, "Studio North"}}));
}

TEST_F(ExifViewTest, CancelRestoresTheRowsAndBatchModeOfTheShowing) {
    const QString first = writePicture(dir, "first.jpg", "JPEG");
    const QString second = writePicture(dir, "second.jpg", "JPEG");
    addExif(first, {{"Exif.Image.Artist", "Ann"}, {"Exif.Image.Make", "Maker A"}});
    addExif(second, {{"Exif.Image.Artist", "Bob"}, {"Exif.Image.Make", "Maker B"}});

    view.ReadParameters(first);
    typeInto(view, 1, "Kept from before");
    view.ReadParameters(second); // this showing's snapshot holds the carried edit

    view.setBatchMode(true);
    typeInto(view, 28, "Changed make");
    // Going back to the first entry throws the carried edit away, so the cancel that follows has
    // to bring back a dropped edit as well as undo a new one.
    view.chooseEntry(1, 0);
    view.cancel();

    EXPECT_FALSE(view.batchMode());
    EXPECT_EQ(view.text(28), "Maker B");
    EXPECT_FALSE(view.editRow(28).editableBox);
    EXPECT_EQ(view.text(1), "Kept from before");
    EXPECT_TRUE(view.editRow(1).editableBox);
    EXPECT_EQ(view.edits(), (ExifEdits{{1, "Kept from before"}}));

    // Batch mode turned on at one showing survives the next showing and its Cancel.
    view.setBatchMode(true);
    // The showing records batch mode as on, and switching it off afterwards is undone by cancel().
    // Without this second ReadParameters, cancel() would return to the earlier showing, where it
    // was off.
    view.ReadParameters(first);
    view.setBatchMode(false);
    view.cancel();
    EXPECT_TRUE(view.batchMode());
}

// ---------------------------------------------------------------------------------------------
// Saving into the photo

TEST_F(ExifViewTest, NewAuthorLandsAsXpAuthorAndArtistAndShowsOnReopening) {
    const QString photo = writePicture(dir, "portrait.jpg", "JPEG", {80, 60});
    addExif(photo, {{"Exif.Image.Make", "Maker"}, {"Exif.Image.Artist", "Old Name"}});
    QFile::setPermissions(photo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // Reads the mode back instead of using the requested flags, because a platform may not keep
    // every bit it is asked to set.
    const QFile::Permissions mode = QFileInfo(photo).permissions();
    const QByteArray before = readAll(photo);
    // The pixels are decoded before the save and compared after it. Together with the comparison
    // of the scan bytes this shows that the save changes the metadata and not the picture.
    const QImage pixels = decode(photo).image;

    view.ReadParameters(photo);
    typeInto(view, 1, QStringLiteral("Jürgen Ω Berg"));
    ASSERT_EQ(view.save(), ExifView::SaveResult::Saved);
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join("\n").toStdString();

    const Exiv2::ExifData data = readExif(photo);
    // One row feeds two tags in different encodings: XPAuthor as UTF-16 with a closing NUL, Artist
    // as UTF-8. The name has letters outside ASCII so that a mix-up of the two would show.
    EXPECT_EQ(rawValue(data, "Exif.Image.XPAuthor"), xpBytes(QStringLiteral("Jürgen Ω Berg")));
    EXPECT_EQ(QString::fromStdString(ascii(data, "Exif.Image.Artist")), QStringLiteral("Jürgen Ω Berg"));
    EXPECT_EQ(ascii(data, "Exif.Image.Make"), "Maker") << "untouched fields stay";

    const QByteArray after = readAll(photo);
    EXPECT_EQ(scanData(after), scanData(before)) << "the picture is not encoded again";
    EXPECT_EQ(decode(photo).image, pixels);
    EXPECT_EQ(QFileInfo(photo).permissions(), mode) << "the replaced file keeps its mode";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"portrait.jpg"})
        << "no temporary file left";

    ExifView reopened(prompts, [](const QString&) {});
    reopened.ReadParameters(photo);
    EXPECT_EQ(reopened.text(1), QStringLiteral("Jürgen Ω Berg"));

    // The first view still carries its typed text. Once the photo holds the same name, the text
    // equals the first entry, so the row stops being an edit and a later save would not write it
    // again.
    view.ReadParameters(photo);
    EXPECT_EQ(view.text(1), QStringLiteral("Jürgen Ω Berg"));
    EXPECT_EQ(view.editRow(1).value, QStringLiteral("Jürgen Ω Berg"));
    EXPECT_FALSE(view.isEdited(1)) << "the typed text now matches the photo";
}

TEST_F(ExifViewTest, EveryEditableRowGoesToItsTags) {
    const QString photo = writePicture(dir, "all.jpg", "JPEG");
    view.ReadParameters(photo); // a JPEG without any EXIF data yet
    // Covers all 14 editable rows, each with its own text, so that two rows writing to each
    // other's tags would be noticed. Starting from a file without EXIF data also makes the save
    // create the block.
    const std::map<int, QString> typed = {
        {0, QStringLiteral("Titel ☀")},
        {1, "Author A"},
        {2, QStringLiteral("主题")},
        {3, "k1;k2"},
        {4, "XP comment"},
        {5, "Copyright C"},
        {6, QStringLiteral("Grüße ω")},
        {21, "Description"},
        {22, "2001:02:03 04:05:06"},
        {23, "2001:02:03 04:05:07"},
        {24, "2001:02:03 04:05:08"},
        {28, "Make M"},
        {29, "Model M"},
        {61, "Software S"},
    };
    for (const auto& [row, text] : typed)
        typeInto(view, row, text);
    ASSERT_EQ(view.save(), ExifView::SaveResult::Saved);

    const Exiv2::ExifData data = readExif(photo);
    EXPECT_EQ(rawValue(data, "Exif.Image.XPTitle"), xpBytes(QStringLiteral("Titel ☀")));
    EXPECT_EQ(rawValue(data, "Exif.Image.XPAuthor"), xpBytes("Author A"));
    EXPECT_EQ(ascii(data, "Exif.Image.Artist"), "Author A");
    EXPECT_EQ(rawValue(data, "Exif.Image.XPSubject"), xpBytes(QStringLiteral("主题")));
    EXPECT_EQ(rawValue(data, "Exif.Image.XPKeywords"), xpBytes("k1;k2"));
    EXPECT_EQ(rawValue(data, "Exif.Image.XPComment"), xpBytes("XP comment"));
    EXPECT_EQ(ascii(data, "Exif.Image.Copyright"), "Copyright C");
    EXPECT_EQ(comment(data), QStringLiteral("Grüße ω"));
    // A user comment starts with an 8-byte character code before its text. The length 8 counts the
    // closing NUL, which belongs to the code.
    EXPECT_TRUE(rawValue(data, "Exif.Photo.UserComment").startsWith(QByteArray("UNICODE\0", 8)));
    EXPECT_EQ(ascii(data, "Exif.Image.ImageDescription"), "Description");
    EXPECT_EQ(ascii(data, "Exif.Image.DateTime"), "2001:02:03 04:05:06");
    EXPECT_EQ(ascii(data, "Exif.Photo.DateTimeOriginal"), "2001:02:03 04:05:07");
    EXPECT_EQ(ascii(data, "Exif.Photo.DateTimeDigitized"), "2001:02:03 04:05:08");
    EXPECT_EQ(ascii(data, "Exif.Image.Make"), "Make M");
    EXPECT_EQ(ascii(data, "Exif.Image.Model"), "Model M");
    EXPECT_EQ(ascii(data, "Exif.Image.Software"), "Software S");

    ExifView reopened(prompts, [](const QString&) {});
    reopened.ReadParameters(photo);
    for (const auto& [row, text] : typed)
        EXPECT_EQ(reopened.text(row), text) << "row " << row;
}

TEST_F(ExifViewTest, OnlyEditedRowsAreWrittenAndAnEmptiedRowRemovesItsTags) {
    const QString photo = writePicture(dir, "clear.jpg", "JPEG");
    addExif(photo, {{"Exif.Image.Artist", "Ann"}, {"Exif.Image.Make", "Maker"}, {"Exif.Image.Model", "M1"}},
            {{"Exif.Image.XPAuthor", QStringLiteral("Ann")}});
    view.ReadParameters(photo);
    // An empty text differs from "Ann", so it is an edit, and one that means removal. Both author
    // tags have to go: if XPAuthor stayed, the row would fall back to it and show the old name
    // again.
    typeInto(view, 1, "");
    view.chooseEntry(29, 1); // opened but left as "Click to input": not written
    ASSERT_EQ(view.save(), ExifView::SaveResult::Saved);

    const Exiv2::ExifData data = readExif(photo);
    EXPECT_EQ(ascii(data, "Exif.Image.Artist"), "<absent>");
    EXPECT_TRUE(rawValue(data, "Exif.Image.XPAuthor").isEmpty());
    EXPECT_EQ(ascii(data, "Exif.Image.Model"), "M1");
    EXPECT_EQ(ascii(data, "Exif.Image.Make"), "Maker");
}

TEST_F(ExifViewTest, CancelAfterSaveDoesNotUndoTheSave) {
    const QString photo = writePicture(dir, "saved.jpg", "JPEG");
    addExif(photo, {{"Exif.Image.Artist", "Ann"}});
    view.ReadParameters(photo);
    typeInto(view, 1, "New Author");
    ASSERT_EQ(view.save(), ExifView::SaveResult::Saved);
    const QByteArray saved = readAll(photo);

    // cancel() goes back to the state of the last ReadParameters, which a save does not renew. The
    // view therefore shows the old name until the photo is read again, although the file already
    // has the new one.
    view.cancel();
    EXPECT_EQ(view.text(1), "Ann") << "the rows go back to the showing";
    EXPECT_EQ(readAll(photo), saved) << "the file keeps the save";
    view.ReadParameters(photo);
    EXPECT_EQ(view.text(1), "New Author");
}

TEST_F(ExifViewTest, BatchModeSaveWritesNothingAndKeepsTheEdits) {
    const QString photo = writePicture(dir, "batch.jpg", "JPEG");
    addExif(photo, {{"Exif.Image.Artist", "Ann"}});
    const QByteArray before = readAll(photo);

    view.ReadParameters(photo);
    view.setBatchMode(true);
    typeInto(view, 1, "Batch Author");
    // In batch mode save() leaves the photo alone and the edits remain in the view, where
    // batchEdits() hands them out. Turning the mode off makes batchEdits() empty.
    EXPECT_EQ(view.save(), ExifView::SaveResult::KeptForBatch);
    EXPECT_EQ(readAll(photo), before);
    EXPECT_EQ(view.batchEdits(), (ExifEdits{{1, "Batch Author"}}));

    view.setBatchMode(false);
    EXPECT_TRUE(view.batchEdits().empty()) << "the batch takes edits only in batch mode";
}

TEST_F(ExifViewTest, ANonJpegPhotoIsRefusedWithAMessage) {
    // The second file is a PNG under a .jpg name, so the refusal must depend on the content and
    // not on the extension.
    for (const char* name : {"photo.png", "named-wrong.jpg"}) {
        SCOPED_TRACE(name);
        const QString png = writePicture(dir, name, "PNG");
        addExif(png, {{"Exif.Image.Artist", "Ann"}});
        const QByteArray before = readAll(png);
        prompts.messages.clear();

        view.ReadParameters(png);
        typeInto(view, 1, "New Author");
        EXPECT_EQ(view.save(), ExifView::SaveResult::NotSaved);
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_TRUE(prompts.messages[0].contains("JPEG")) << prompts.messages[0].toStdString();
        EXPECT_EQ(readAll(png), before);
        EXPECT_EQ(view.text(1), "New Author") << "the edit stays for another try";
        // The failed save kept the edit, so it has to be dropped here or it would be carried into
        // the next file's showing.
        view.cancel();
    }
}

TEST_F(ExifViewTest, AFailedWriteLeavesThePhotoByteIdentical) {
    const QString photo = writePicture(dir, "locked/photo.jpg", "JPEG");
    ASSERT_TRUE(QFileInfo::exists(photo)) << "QImage did not create the folder";
    addExif(photo, {{"Exif.Image.Artist", "Ann"}});
    const QByteArray before = readAll(photo);
    view.ReadParameters(photo);
    typeInto(view, 1, "New Author");
    {
        // Makes the folder unwritable for the length of this block, so that the save fails on a
        // real file system error. A process with root's rights may be able to write regardless of
        // permission bits, in which case the test is skipped.
        pellucor::test::UnwritableFolder guard(dir.filePath("locked"));
        if (!guard.active()) GTEST_SKIP() << "cannot make a folder unwritable here";
        EXPECT_EQ(view.save(), ExifView::SaveResult::NotSaved);
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_TRUE(prompts.messages[0].contains("photo.jpg")) << prompts.messages[0].toStdString();
        EXPECT_EQ(readAll(photo), before);
    }
    // Checked after the block has ended, with hidden files included, so that a leftover temporary
    // file under a hidden name would be found too.
    EXPECT_EQ(QDir(dir.filePath("locked")).entryList(QDir::Files | QDir::Hidden), QStringList{"photo.jpg"});
    EXPECT_EQ(readAll(photo), before);
}

// ---------------------------------------------------------------------------------------------
// The batch's JPEG outputs

TEST_F(ExifViewTest, BatchEditsGoIntoAnOutputExifBlock) {
    const QString photo = writePicture(dir, "source.jpg", "JPEG", {64, 48});
    addExif(photo, {{"Exif.Image.Make", "Maker"}, {"Exif.Image.Artist", "Ann"}});
    view.ReadParameters(photo);
    typeInto(view, 1, QStringLiteral("Åsa Batch"));
    typeInto(view, 6, QStringLiteral("Grüße"));
    DecodedImage source = decode(photo);
    ASSERT_FALSE(source.params.exif.isEmpty());

    // With batch mode off the block must come back byte for byte the same, although the view holds
    // two edits.
    EXPECT_EQ(view.applyBatchExifEdits(source.params.exif), source.params.exif) << "batch mode off";

    view.setBatchMode(true);
    const QByteArray block = view.applyBatchExifEdits(source.params.exif);
    const Exiv2::ExifData data = decodeBlock(block);
    EXPECT_EQ(rawValue(data, "Exif.Image.XPAuthor"), xpBytes(QStringLiteral("Åsa Batch")));
    EXPECT_EQ(QString::fromStdString(ascii(data, "Exif.Image.Artist")), QStringLiteral("Åsa Batch"));
    EXPECT_EQ(comment(data), QStringLiteral("Grüße"));
    EXPECT_EQ(ascii(data, "Exif.Image.Make"), "Maker");

    // The block as the JPEG writer takes it: every output carries the edits.
    source.params.exif = block;
    const QString output = dir.filePath("out/output.jpg");
    QDir().mkpath(dir.filePath("out"));
    encode(source.image, false, source.params, output);
    ExifView shown(prompts, [](const QString&) {});
    shown.ReadParameters(output);
    EXPECT_EQ(shown.text(1), QStringLiteral("Åsa Batch"));
    EXPECT_EQ(shown.text(6), QStringLiteral("Grüße"));
    EXPECT_EQ(shown.text(28), "Maker");
}

TEST(ExifBlockEdits, EmptyBigEndianAndBrokenBlocks) {
    const ExifEdits edits = {{1, "Author"}, {6, QStringLiteral("ωmega")}, {61, "Soft"}};

    const QByteArray fresh = applyExifEdits(QByteArray(), edits);
    // A TIFF header takes 8 bytes: byte order, the number 42 and the offset of the first
    // directory. This must hold before the first four are compared. An empty block is valid input,
    // and a new little-endian one is built for it.
    ASSERT_GE(fresh.size(), 8);
    EXPECT_EQ(fresh.left(4), QByteArray("II*\0", 4));
    Exiv2::ExifData data = decodeBlock(fresh);
    EXPECT_EQ(ascii(data, "Exif.Image.Artist"), "Author");
    EXPECT_EQ(ascii(data, "Exif.Image.Software"), "Soft");
    EXPECT_EQ(comment(data), QStringLiteral("ωmega"));

    // A Motorola-order block stays in its order and its Unicode comment still reads back.
    prepareExifReading();
    Exiv2::ExifData bigEndian;
    bigEndian["Exif.Image.Make"] = "Maker";
    Exiv2::Blob blob;
    // Encodes the sample in big-endian order, which gives the "MM" header. The comment check after
    // the edit matters here because the characters of a Unicode comment take two bytes each, and
    // reading them in the wrong order would give other letters.
    Exiv2::ExifParser::encode(blob, Exiv2::bigEndian, bigEndian);
    const QByteArray mm(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
    ASSERT_EQ(mm.left(4), QByteArray("MM\0*", 4));
    const QByteArray edited = applyExifEdits(mm, edits);
    EXPECT_EQ(edited.left(4), QByteArray("MM\0*", 4));
    data = decodeBlock(edited);
    EXPECT_EQ(ascii(data, "Exif.Image.Make"), "Maker");
    EXPECT_EQ(comment(data), QStringLiteral("ωmega"));
    EXPECT_EQ(rawValue(data, "Exif.Image.XPAuthor"), xpBytes("Author")) << "XP text is little endian always";

    // No edits means no re-encoding, so the same bytes come back. Bytes that are no TIFF block
    // raise Error instead of being replaced by a fresh block, which would lose the data without
    // notice.
    EXPECT_EQ(applyExifEdits(mm, {}), mm);
    EXPECT_THROW(applyExifEdits(QByteArray("definitely not a TIFF header"), edits), Error);
}

TEST(ExifBlockEdits, MakerNoteSurvivesAnEdit) {
    // A camera's block with an Olympus maker note, as a JPEG carries it.
    TempDir dir;
    const QString path = dir.filePath("camera.jpg");
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(0xFF808080u);
    encode(picture, false, {}, path);
    {
        prepareExifReading();
        auto image = Exiv2::ImageFactory::open(path.toStdString());
        // Exiv2 chooses the maker note format by the camera make when reading, so the Make tag has
        // to go with the Olympus tags. uint16_t gives both values the short type.
        Exiv2::ExifData exif;
        exif["Exif.Image.Make"] = "OLYMPUS IMAGING CORP.";
        exif["Exif.Olympus.Quality"] = uint16_t(2);
        exif["Exif.Olympus.Macro"] = uint16_t(1);
        image->setExifData(exif);
        image->writeMetadata();
    }
    const QByteArray block = decode(path).params.exif;
    // Makes sure the note is in the block before the edit. Without this check, a note lost while
    // preparing the picture would look like damage done by the edit.
    ASSERT_EQ(ascii(decodeBlock(block), "Exif.Olympus.Macro"), "1");

    const Exiv2::ExifData edited = decodeBlock(applyExifEdits(block, {{1, "Author"}}));
    EXPECT_EQ(ascii(edited, "Exif.Image.Artist"), "Author");
    EXPECT_EQ(ascii(edited, "Exif.Image.Make"), "OLYMPUS IMAGING CORP.");
    // Maker notes can contain offsets that depend on where they lie in the block, so adding an
    // author could leave them unreadable. Decoding both values again shows that the note can still
    // be parsed. The iterator is checked against end() before use, since following it there would
    // be undefined.
    const auto macro = edited.findKey(Exiv2::ExifKey("Exif.Olympus.Macro"));
    ASSERT_NE(macro, edited.end());
    EXPECT_EQ(macro->toString(), "1");
    const auto quality = edited.findKey(Exiv2::ExifKey("Exif.Olympus.Quality"));
    ASSERT_NE(quality, edited.end());
    EXPECT_EQ(quality->toString(), "2");
}
