/*
 * Reads a photo's facts into the text rows of the EXIF viewer and writes edited rows back into
 * Exiv2 data. Reading makes three passes over one ExifRowValues: the file system, the picture
 * header, then the metadata. Each pass fills its own rows, so a failure in the metadata leaves the
 * earlier rows standing. Small readers turn an absent tag into an empty text or zero, and the
 * exiftext functions format the numbers. Writing goes through setters in which an empty text
 * removes the tag.
 */
#include "adjustments/ExifFields.h"

#include "platform/ImageCodec.h"
#include "shell/TMyExif.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <exiv2/exiv2.hpp>

#include <cmath>
#include <vector>

namespace pellucor {

namespace {

// Treats a tag without components like an absent one, so a reader may take component 0 after a
// null check. The pointer leads into data, which must outlive it.
const Exiv2::Exifdatum* find(const Exiv2::ExifData& data, const char* key) {
    const auto it = data.findKey(Exiv2::ExifKey(key));
    return (it == data.end() || it->count() == 0) ? nullptr : &*it;
}

// Copies the value's bytes into a buffer of its own. For byte and undefined types the byte order
// passed to copy changes nothing.
QByteArray rawBytes(const Exiv2::Exifdatum& d) {
    // XP and undefined-type tags are byte arrays whose text form in Exiv2 is a list of numbers.
    const long size = d.size();
    if (size <= 0) return {};
    QByteArray bytes(qsizetype(size), '\0');
    d.copy(reinterpret_cast<Exiv2::byte*>(bytes.data()), Exiv2::littleEndian);
    return bytes;
}

// ASCII and undefined-type text tags, without the NULs and blanks they are often padded with.
QString text(const Exiv2::ExifData& data, const char* key) {
    const Exiv2::Exifdatum* d = find(data, key);
    if (!d) return {};
    const QByteArray bytes =
        d->typeId() == Exiv2::undefined ? rawBytes(*d) : QByteArray::fromStdString(d->toString());
    return QString::fromUtf8(bytes).remove(QChar(0)).trimmed();
}

// First component of a numeric tag. An absent tag also gives 0, so the rows show it just like a
// stored 0.
long integer(const Exiv2::ExifData& data, const char* key) {
    const Exiv2::Exifdatum* d = find(data, key);
    return d ? d->toLong(0) : 0;
}

// Component `index` of a numeric tag, or 0 for an absent tag, too few components, a zero
// denominator or a result that is not finite. Rationals are divided here so that the zero
// denominator is caught first; a stored 28/10 gives 2.8.
double decimal(const Exiv2::ExifData& data, const char* key, long index = 0) {
    const Exiv2::Exifdatum* d = find(data, key);
    if (!d || d->count() <= index) return 0;
    if (d->typeId() == Exiv2::unsignedRational) {
        // Exiv2's toRational would turn numerators past 2^31 negative.
        const auto* v = dynamic_cast<const Exiv2::URationalValue*>(&d->value());
        if (!v) return 0;
        const Exiv2::URational r = v->value_.at(size_t(index));
        return r.second == 0 ? 0.0 : double(r.first) / double(r.second);
    }
    if (d->typeId() == Exiv2::signedRational) {
        const Exiv2::Rational r = d->toRational(index);
        return r.second == 0 ? 0.0 : double(r.first) / double(r.second);
    }
    const double v = d->toFloat(index);
    return std::isfinite(v) ? v : 0.0;
}

// Pairs the bytes low first, so 0x41 0x00 becomes U+0041. The text ends at the first NUL unit, and
// an odd last byte is dropped.
QString xpText(const Exiv2::ExifData& data, const char* key) {
    const Exiv2::Exifdatum* d = find(data, key);
    if (!d) return {};
    const QByteArray bytes = rawBytes(*d);
    std::vector<char16_t> units;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        // uchar keeps bytes of 0x80 and above from being sign-extended where char is signed, which
        // would spoil the other half of the unit.
        const char16_t u = char16_t(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8));
        if (u == 0) break;
        units.push_back(u);
    }
    return QString::fromUtf16(units.data(), qsizetype(units.size())).trimmed();
}

QString userComment(const Exiv2::ExifData& data) {
    const Exiv2::Exifdatum* d = find(data, "Exif.Photo.UserComment");
    if (!d) return {};
    // comment() decodes the character code (UNICODE in the block's byte order, ASCII, …).
    if (const auto* comment = dynamic_cast<const Exiv2::CommentValue*>(&d->value()))
        return QString::fromUtf8(comment->comment().c_str()).remove(QChar(0)).trimmed();
    // A value that Exiv2 holds in another type has no character code to decode and is read as
    // plain text.
    return text(data, "Exif.Photo.UserComment");
}

// Joins the components with dots: 2, 3, 0, 0 becomes 2.3.0.0.
QString gpsVersion(const Exiv2::ExifData& data) {
    const Exiv2::Exifdatum* d = find(data, "Exif.GPSInfo.GPSVersionID");
    if (!d) return {};
    QStringList parts;
    for (long i = 0; i < d->count(); ++i)
        parts << QString::number(d->toLong(i));
    return parts.join(QLatin1Char('.'));
}

// Degrees, minutes and seconds are components 0, 1 and 2 of one tag; missing components count as
// zero. The call names exiftext because this function would otherwise hide the formatter of the
// same name.
QString gpsCoordinate(const Exiv2::ExifData& data, const char* key, const char* refKey) {
    return exiftext::gpsCoordinate(decimal(data, key, 0), decimal(data, key, 1), decimal(data, key, 2),
                                   text(data, refKey));
}

// Shown in local time; a time the file system cannot give becomes an empty text.
QString fileTime(const QDateTime& time) {
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
}

void fillFromFileSystem(const QString& path, ExifRowValues& v) {
    const QFileInfo info(path);
    QDateTime created = info.birthTime();
    // Not every file system records a creation time; the last modification then stands in for it.
    if (!created.isValid()) created = info.lastModified();
    v.text[exifrow::Size] = exiftext::fileSize(info.exists() ? info.size() : 0);
    v.text[exifrow::Created] = fileTime(created);
    v.text[exifrow::Modified] = fileTime(info.lastModified());
    v.text[exifrow::Accessed] = fileTime(info.lastRead());
}

void fillFromHeader(const QString& path, ExifRowValues& v) {
    ImageInfo info;
    try {
        info = probe(path);
    } catch (const Error&) {
        // A file the codecs cannot read still shows its metadata and file facts; zeros here.
        info = ImageInfo{};
        info.frameCount = 0;
    }
    // The size the file stores; probe gives the upright one, turned for an EXIF orientation of 5..8.
    const bool sideways = info.orientation >= 5 && info.orientation <= 8;
    // A picture stored as 4000 x 3000 with orientation 6 is probed as 3000 x 4000, and the swap
    // brings back 4000 x 3000.
    const int storedWidth = sideways ? info.height : info.width,
              storedHeight = sideways ? info.width : info.height;
    v.text[exifrow::Resolution] = QString::number(storedWidth) + QStringLiteral(" x ") +
                                  QString::number(storedHeight) + QStringLiteral(" Pixels");
    v.text[exifrow::BitDepth] = QString::number(info.bitsPerPixel);
    v.text[exifrow::Frames] = QString::number(info.frameCount);
    v.text[exifrow::Format] = info.format == ImageFormat::Unknown ? QString() : formatName(info.format);
    v.text[exifrow::Dpi] = exiftext::decimal(info.dpiX) + QStringLiteral(" DPI");
}

// Fills the metadata rows by index, which must match the order of exifRowSpecs. Indices 7 to 11,
// 20 and 25 to 27 are left to the header and file-system passes. Assignment runs in ascending
// order, so when a read throws, that row and the later metadata rows stay empty. Unqualified
// decimal is the tag reader above, because the unnamed namespace is searched before names from the
// using directive; exiftext::decimal is the formatter.
void fillFromExif(const Exiv2::ExifData& d, ExifRowValues& v) {
    using namespace exiftext;
    auto& t = v.text;
    t[0] = xpText(d, "Exif.Image.XPTitle");
    t[1] = text(d, "Exif.Image.Artist");
    // Artist comes first and XPAuthor is the fallback for an empty one; WriteParameters keeps the
    // two equal.
    if (t[1].isEmpty()) t[1] = xpText(d, "Exif.Image.XPAuthor");
    t[2] = xpText(d, "Exif.Image.XPSubject");
    t[3] = xpText(d, "Exif.Image.XPKeywords");
    t[4] = xpText(d, "Exif.Image.XPComment");
    t[5] = text(d, "Exif.Image.Copyright");
    t[6] = userComment(d);
    t[12] = QString::number(integer(d, "Exif.Image.Orientation"));
    t[13] = exiftext::decimal(decimal(d, "Exif.Image.XResolution"));
    t[14] = exiftext::decimal(decimal(d, "Exif.Image.YResolution"));
    t[15] = QString::number(integer(d, "Exif.Photo.PixelXDimension"));
    t[16] = QString::number(integer(d, "Exif.Photo.PixelYDimension"));
    t[17] = text(d, "Exif.Photo.FlashpixVersion");
    t[18] = QString::number(integer(d, "Exif.Photo.ColorSpace"));
    t[19] = exiftext::decimal(decimal(d, "Exif.Photo.CompressedBitsPerPixel"));
    t[21] = text(d, "Exif.Image.ImageDescription");
    t[22] = text(d, "Exif.Image.DateTime");
    t[23] = text(d, "Exif.Photo.DateTimeOriginal");
    t[24] = text(d, "Exif.Photo.DateTimeDigitized");
    t[28] = text(d, "Exif.Image.Make");
    t[29] = text(d, "Exif.Image.Model");
    t[30] = exposureTime(decimal(d, "Exif.Photo.ExposureTime"));
    // Prefixes and units are added even when the tag is absent, so such a row shows F/ with a
    // zero.
    t[31] = QStringLiteral("F/") + exiftext::decimal(decimal(d, "Exif.Photo.FNumber"));
    t[32] = QStringLiteral("ISO-") + QString::number(integer(d, "Exif.Photo.ISOSpeedRatings"));
    t[33] = exiftext::decimal(decimal(d, "Exif.Photo.FocalLength")) + QStringLiteral(" mm");
    t[34] = lightSource(int(integer(d, "Exif.Photo.LightSource")));
    t[35] = QString::number(integer(d, "Exif.Photo.Flash"));
    t[36] = text(d, "Exif.Photo.SubSecTime");
    t[37] = exiftext::decimal(decimal(d, "Exif.Photo.SubjectDistance")) + QStringLiteral(" meters");
    t[38] = meteringMode(int(integer(d, "Exif.Photo.MeteringMode")));
    t[39] = text(d, "Exif.Photo.SubSecTimeOriginal");
    t[40] = text(d, "Exif.Photo.SubSecTimeDigitized");
    t[41] = shutterSpeed(decimal(d, "Exif.Photo.ShutterSpeedValue"));
    t[42] = aperture(decimal(d, "Exif.Photo.ApertureValue"));
    t[43] = exiftext::decimal(decimal(d, "Exif.Photo.BrightnessValue"));
    t[44] = exiftext::decimal(decimal(d, "Exif.Photo.ExposureBiasValue")) + QStringLiteral(" APEX(EV)");
    t[45] = exiftext::decimal(decimal(d, "Exif.Photo.MaxApertureValue"));
    t[46] = text(d, "Exif.Photo.RelatedSoundFile");
    t[47] = exiftext::decimal(decimal(d, "Exif.Photo.FocalPlaneXResolution"));
    t[48] = exiftext::decimal(decimal(d, "Exif.Photo.FocalPlaneYResolution"));
    t[49] = focalPlaneUnit(int(integer(d, "Exif.Photo.FocalPlaneResolutionUnit")));
    t[50] = sensingMethod(int(integer(d, "Exif.Photo.SensingMethod")));
    t[51] = QString::number(integer(d, "Exif.Photo.FileSource"));
    t[52] = QString::number(integer(d, "Exif.Photo.SceneType"));
    t[53] = gpsVersion(d);
    t[54] = text(d, "Exif.GPSInfo.GPSDateStamp");
    t[55] = exiftext::decimal(decimal(d, "Exif.GPSInfo.GPSAltitude"));
    t[56] = gpsCoordinate(d, "Exif.GPSInfo.GPSLatitude", "Exif.GPSInfo.GPSLatitudeRef");
    t[57] = gpsCoordinate(d, "Exif.GPSInfo.GPSLongitude", "Exif.GPSInfo.GPSLongitudeRef");
    t[58] = text(d, "Exif.Photo.ExifVersion");
    t[59] = exposureProgram(int(integer(d, "Exif.Photo.ExposureProgram")));
    t[60] = exposureMode(int(integer(d, "Exif.Photo.ExposureMode")));
    t[61] = text(d, "Exif.Image.Software");
}

// Sets or removes one text tag. data[key] adds the tag when it is not there yet, so new and
// existing tags take the same path. setXp and setUserComment also come here to remove theirs.
void setAscii(Exiv2::ExifData& data, const char* key, const QString& value) {
    const Exiv2::ExifKey k(key);
    if (value.isEmpty()) {
        const auto it = data.findKey(k);
        if (it != data.end()) data.erase(it);
        return;
    }
    const Exiv2::AsciiValue v(value.toUtf8().toStdString());
    data[key].setValue(&v);
}

void setXp(Exiv2::ExifData& data, const char* key, const QString& value) {
    if (value.isEmpty()) {
        setAscii(data, key, value); // removes the tag
        return;
    }
    // UCS-2 little-endian with its terminating NUL, whatever the block's byte order.
    std::vector<Exiv2::byte> bytes;
    // Two bytes per UTF-16 unit plus two for the NUL: "Hi" becomes 48 00 69 00 00 00, six bytes.
    bytes.reserve(size_t(value.size()) * 2 + 2);
    for (const QChar c : value) {
        bytes.push_back(Exiv2::byte(c.unicode() & 0xFF));
        bytes.push_back(Exiv2::byte(c.unicode() >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    // As a byte array the text is not swapped to the block's byte order, which lets xpText read it
    // low byte first in either case.
    Exiv2::DataValue v(Exiv2::unsignedByte);
    v.read(bytes.data(), long(bytes.size()), Exiv2::littleEndian);
    data[key].setValue(&v);
}

void setUserComment(Exiv2::ExifData& data, const QString& value) {
    if (value.isEmpty()) {
        setAscii(data, "Exif.Photo.UserComment", value);
        return;
    }
    // The EXIF character code "UNICODE\0" followed by UCS-2; Exiv2 turns it into the block's
    // byte order when it writes the block.
    std::vector<Exiv2::byte> bytes = {'U', 'N', 'I', 'C', 'O', 'D', 'E', 0};
    // No terminating NUL is added here, unlike in setXp: "Hi" gives the 8 code bytes and 4 bytes
    // of text.
    for (const QChar c : value) {
        bytes.push_back(Exiv2::byte(c.unicode() & 0xFF));
        bytes.push_back(Exiv2::byte(c.unicode() >> 8));
    }
    Exiv2::CommentValue v;
    // The order named here must match the low-byte-first order of the loop above, or the units
    // would be decoded swapped.
    v.read(bytes.data(), long(bytes.size()), Exiv2::littleEndian);
    data["Exif.Photo.UserComment"].setValue(&v);
}

} // namespace

ExifRowValues readExifRowValues(const QString& path) {
    ExifRowValues v;
    fillFromFileSystem(path, v);
    fillFromHeader(path, v);
    prepareExifReading();
    // Stays empty when the path is no regular file, when reading fails or when there is no EXIF;
    // the code below treats these cases alike.
    Exiv2::ExifData data;
    // Exiv2 would block on a FIFO; the photo list only holds regular files anyway.
    if (QFileInfo(path).isFile()) {
        try {
            // Exiv2 takes a narrow path here, so the name goes through the encoding Qt uses for
            // file names.
            auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
            if (image.get()) {
                image->readMetadata();
                data = image->exifData();
            }
        } catch (const std::exception&) {
            // Damaged metadata: the rows show what the header and the file system say.
            data.clear();
        }
    }
    // Decided before the rows are filled, so a tag that fails to convert does not turn it false.
    // fillFromExif runs on empty data too, which gives the numeric rows their zero texts, such as
    // ISO-0.
    v.hasExif = !data.empty();
    try {
        fillFromExif(data, v);
    } catch (const std::exception&) {
        // A tag whose stored type does not fit its reading; keep what was filled.
    }
    return v;
}

// Changes the data in memory; storing it in a file is left to the caller. Tags of rows that are
// not among the edits keep their values.
void WriteParameters(Exiv2::ExifData& data, const ExifEdits& edits) {
    for (const auto& [row, value] : edits) {
        switch (row) {
        case exifrow::Title:
            setXp(data, "Exif.Image.XPTitle", value);
            break;
        case exifrow::Author:
            // Both author tags are written together because reading prefers Artist: with XPAuthor
            // alone changed, the row would go on showing the old Artist. Clearing needs both as
            // well, since an empty Artist falls back to XPAuthor.
            setXp(data, "Exif.Image.XPAuthor", value);
            setAscii(data, "Exif.Image.Artist", value);
            break;
        case exifrow::Subject:
            setXp(data, "Exif.Image.XPSubject", value);
            break;
        case exifrow::Keywords:
            setXp(data, "Exif.Image.XPKeywords", value);
            break;
        case exifrow::Comment:
            setXp(data, "Exif.Image.XPComment", value);
            break;
        case exifrow::Copyright:
            setAscii(data, "Exif.Image.Copyright", value);
            break;
        case exifrow::UserComment:
            setUserComment(data, value);
            break;
        case exifrow::ImageDescription:
            setAscii(data, "Exif.Image.ImageDescription", value);
            break;
        case exifrow::DateTime:
            setAscii(data, "Exif.Image.DateTime", value);
            break;
        case exifrow::DateTimeOriginal:
            setAscii(data, "Exif.Photo.DateTimeOriginal", value);
            break;
        case exifrow::DateTimeDigitized:
            setAscii(data, "Exif.Photo.DateTimeDigitized", value);
            break;
        case exifrow::Make:
            setAscii(data, "Exif.Image.Make", value);
            break;
        case exifrow::Model:
            setAscii(data, "Exif.Image.Model", value);
            break;
        case exifrow::Software:
            setAscii(data, "Exif.Image.Software", value);
            break;
        default:
            break;
        }
    }
}

} // namespace pellucor
