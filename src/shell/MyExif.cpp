/*
 * Copies a picture's EXIF tags into one flat record through Exiv2. The reader first makes sure the
 * library is set up, then opens the file and passes each tag through a small helper that turns it
 * into text, a whole number or a decimal. These helpers share one lookup that yields null for a
 * missing tag, so an absent tag ends as empty text or zero. A standard exception on the way
 * discards what was read so far and gives a default record.
 */
#include "shell/TMyExif.h"

#include <QFile>

#include <exiv2/exiv2.hpp>

#include <mutex>

namespace pellucor {

namespace {} // namespace

// Callable from several threads: the first call does the setup, others arriving meanwhile wait for
// it, and later ones return at once.
void prepareExifReading() {
    static std::once_flag once;
    std::call_once(once, [] {
        // XMP support must be set up once before threads read metadata side by side.
        Exiv2::XmpParser::initialize();
        // The log level holds for the whole process, so Exiv2's warnings about odd metadata stay
        // off stderr everywhere.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    });
}

namespace {

// The pointer refers into data and is valid only while data lives unchanged. A tag present with
// zero components counts as missing, so integer() and decimal() can read component 0.
const Exiv2::Exifdatum* find(const Exiv2::ExifData& data, const char* key) {
    const auto it = data.findKey(Exiv2::ExifKey(key));
    return (it == data.end() || it->count() == 0) ? nullptr : &*it;
}

QString text(const Exiv2::ExifData& data, const char* key) {
    const Exiv2::Exifdatum* d = find(data, key);
    if (!d) return {};
    // EXIF ASCII fields are often padded with NULs or blanks.
    return QString::fromUtf8(d->toString().c_str()).trimmed().remove(QChar(0));
}

long integer(const Exiv2::ExifData& data, const char* key) {
    const Exiv2::Exifdatum* d = find(data, key);
    return d ? d->toLong(0) : 0;
}

double decimal(const Exiv2::ExifData& data, const char* key) {
    const Exiv2::Exifdatum* d = find(data, key);
    if (!d) return 0;
    // Rationals are divided here so that a zero denominator gives 0: 1/200 gives 0.005, 0/0 gives
    // 0.
    const Exiv2::Rational r = d->toRational(0);
    if (d->typeId() == Exiv2::unsignedRational || d->typeId() == Exiv2::signedRational)
        return r.second == 0 ? 0.0 : double(r.first) / double(r.second);
    return double(d->toFloat(0));
}

QString userComment(const Exiv2::ExifData& data) {
    const Exiv2::Exifdatum* d = find(data, "Exif.Photo.UserComment");
    if (!d) return {};
    // comment() gives the text without the character set prefix that toString() would put in front
    // of it.
    if (const auto* comment = dynamic_cast<const Exiv2::CommentValue*>(&d->value()))
        return QString::fromUtf8(comment->comment().c_str()).remove(QChar(0)).trimmed();
    return QString::fromUtf8(d->toString().c_str()).trimmed();
}

} // namespace

TMyExif readMyExif(const QString& path, QString* dateTime) {
    TMyExif e;
    // Cleared before anything can fail, so the caller gets empty text, not an old value, whenever
    // the read stops early.
    if (dateTime) dateTime->clear();
    prepareExifReading();
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        if (!image.get()) return e;
        image->readMetadata();
        const Exiv2::ExifData& data = image->exifData();
        if (data.empty()) return e;
        // Set once the file holds at least one EXIF entry, even if none of the tags read below is
        // among them.
        e.exif_ishave = true;
        e.exif_make = text(data, "Exif.Image.Make");
        e.exif_model = text(data, "Exif.Image.Model");
        e.exif_software = text(data, "Exif.Image.Software");
        e.exif_copyright = text(data, "Exif.Image.Copyright");
        e.exif_artist = text(data, "Exif.Image.Artist");
        e.exif_imagedesk = text(data, "Exif.Image.ImageDescription");
        e.exif_UserComments = userComment(data);
        e.exif_Orientation = int(integer(data, "Exif.Image.Orientation"));
        e.exif_Exposure_Program = int(integer(data, "Exif.Photo.ExposureProgram"));
        e.EXIF_MeteringMode = int(integer(data, "Exif.Photo.MeteringMode"));
        e.EXIF_LightSource = int(integer(data, "Exif.Photo.LightSource"));
        e.EXIF_Flash = int(integer(data, "Exif.Photo.Flash"));
        e.exif_Exposure = e.exif_exposuretime = decimal(data, "Exif.Photo.ExposureTime");
        e.exif_Fstops = e.exif_fnumber = decimal(data, "Exif.Photo.FNumber");
        // This and the two aperture values stay in the APEX units of the tag: a shutter speed of 8
        // means 1/256 second.
        e.exif_shutterspeed = decimal(data, "Exif.Photo.ShutterSpeedValue");
        e.EXIF_Aperture = decimal(data, "Exif.Photo.ApertureValue");
        e.EXIF_MaxAperture = decimal(data, "Exif.Photo.MaxApertureValue");
        e.exif_flength = decimal(data, "Exif.Photo.FocalLength");
        e.EXIF_Compressed_BPP = decimal(data, "Exif.Photo.CompressedBitsPerPixel");
        e.EXIF_ISO_speed = int(integer(data, "Exif.Photo.ISOSpeedRatings"));
        e.EXIF_XResolution = decimal(data, "Exif.Image.XResolution");
        e.EXIF_YResolution = decimal(data, "Exif.Image.YResolution");
        e.exif_Original_DateTime = text(data, "Exif.Photo.DateTimeOriginal");
        e.exif_Created_DateTime = text(data, "Exif.Photo.DateTimeDigitized");
        if (dateTime) *dateTime = text(data, "Exif.Image.DateTime");
    } catch (const std::exception&) {
        // Unreadable metadata never rejects a photo whose pixels are fine.
        return TMyExif{};
    }
    return e;
}

} // namespace pellucor
