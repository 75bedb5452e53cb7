#include "platform/ExifThumbnail.h"

#include "platform/CodecSupport.h"
#include "platform/ExifEncoding.h"
#include "platform/JpegCodec.h"

#include <cmath>
#include <mutex>

#include <exiv2/exiv2.hpp>

namespace pellucor::codec {

namespace {

// What fits into a JPEG APP1 segment after "Exif\0\0".
constexpr qsizetype kMaxBlock = 65533 - 6;

void initialise() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
    });
}

Exiv2::URational rational(double value) {
    const double whole = std::nearbyint(value);
    if (std::abs(value - whole) < 1e-6) return {uint32_t(whole), 1};
    return {uint32_t(std::nearbyint(value * 1000)), 1000};
}

// stated: the size of the picture the thumbnail stands for (picture may be a smaller copy of it).
QImage thumbnailOf(const QImage& picture, QSize stated) {
    // The JPEG ignores alpha, so the thumbnail does too: the same pixels read as opaque.
    const QImage argb = picture.format() == QImage::Format_ARGB32 || picture.format() == QImage::Format_RGB32
                            ? picture
                            : picture.convertToFormat(QImage::Format_ARGB32);
    const QImage opaque(argb.constBits(), argb.width(), argb.height(), argb.bytesPerLine(),
                        QImage::Format_RGB32);
    QSize size = stated;
    if (size.width() > kExifThumbnailSide || size.height() > kExifThumbnailSide)
        size =
            size.scaled(kExifThumbnailSide, kExifThumbnailSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // A large picture is first sampled down to four times the thumbnail: a smooth pass over all of
    // a 12 MP picture costs several times the rest of the thumbnail. The smooth pass after it
    // still averages 16 samples per thumbnail pixel.
    const QSize coarse = size * 4;
    if (argb.width() > 2 * coarse.width() && argb.height() > 2 * coarse.height())
        return opaque.scaled(coarse, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return opaque.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Encoded over the block the data was read from, so maker notes survive (ExifEncoding.h).
QByteArray encodeBlock(const QByteArray& original, Exiv2::ByteOrder order, const Exiv2::ExifData& data) {
    return encodeExif(original, order, data);
}

} // namespace

QByteArray exifWithFreshThumbnail(const QByteArray& exif, const QImage& picture, double dpiX, double dpiY) {
    return exifWithFreshThumbnail(exif, picture, picture.size(), dpiX, dpiY);
}

QByteArray exifWithFreshThumbnail(const QByteArray& exif, const QImage& picture, QSize pictureSize,
                                  double dpiX, double dpiY) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return exif;
    initialise();
    Exiv2::ExifData data;
    Exiv2::ByteOrder order = Exiv2::littleEndian;
    try {
        if (!exif.isEmpty()) {
            order = Exiv2::ExifParser::decode(data, reinterpret_cast<const Exiv2::byte*>(exif.constData()),
                                              uint32_t(exif.size()));
            if (order == Exiv2::invalidByteOrder) return exif;
        }
    } catch (const std::exception&) {
        return exif;
    }

    const QImage small = thumbnailOf(picture, pictureSize);
    try {
        if (exif.isEmpty()) {
            // A new block gets the tags every EXIF reader expects.
            data["Exif.Image.XResolution"] = rational(dpiX > 0 ? dpiX : 72);
            data["Exif.Image.YResolution"] = rational(dpiY > 0 ? dpiY : 72);
            data["Exif.Image.ResolutionUnit"] = uint16_t(2);
            data["Exif.Image.YCbCrPositioning"] = uint16_t(1);
            Exiv2::DataValue version(Exiv2::undefined);
            version.read(reinterpret_cast<const Exiv2::byte*>("0230"), 4);
            data["Exif.Photo.ExifVersion"] = version;
            data["Exif.Photo.ColorSpace"] = uint16_t(1);
            data["Exif.Photo.PixelXDimension"] = uint32_t(pictureSize.width());
            data["Exif.Photo.PixelYDimension"] = uint32_t(pictureSize.height());
        }
        if (dpiX > 0 && dpiY > 0 && data.findKey(Exiv2::ExifKey("Exif.Image.XResolution")) != data.end()) {
            data["Exif.Image.XResolution"] = rational(dpiX);
            data["Exif.Image.YResolution"] = rational(dpiY);
            data["Exif.Image.ResolutionUnit"] = uint16_t(2);
        }
        if (data.findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension")) != data.end())
            data["Exif.Photo.PixelXDimension"] = uint32_t(pictureSize.width());
        if (data.findKey(Exiv2::ExifKey("Exif.Photo.PixelYDimension")) != data.end())
            data["Exif.Photo.PixelYDimension"] = uint32_t(pictureSize.height());

        // A block crowded by other data gets a coarser thumbnail, and none at all as a last resort.
        for (int quality : {85, 60, 35}) {
            EncodeOptions options;
            options.jpegQuality = quality;
            const QByteArray jpeg = jpeg::encode(small, EncodingParams{}, options);
            Exiv2::ExifThumb thumb(data);
            thumb.erase();
            thumb.setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()), long(jpeg.size()),
                                   Exiv2::URational(72, 1), Exiv2::URational(72, 1), 2);
            const QByteArray block = encodeBlock(exif, order, data);
            if (!block.isEmpty() && block.size() <= kMaxBlock) return block;
        }
        Exiv2::ExifThumb(data).erase();
        return encodeBlock(exif, order, data);
    } catch (const Error&) {
        throw;
    } catch (const std::bad_alloc&) {
        fail(QStringLiteral("not enough memory for the EXIF thumbnail"));
    } catch (const std::exception& e) {
        fail(QStringLiteral("cannot write the EXIF data (%1)").arg(QString::fromLocal8Bit(e.what())));
    }
}

} // namespace pellucor::codec
