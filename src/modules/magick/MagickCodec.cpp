// ImageMagick behind the program's magick module: opened by the first picture of a long-tail format.

#include "platform/MagickCodec.h"
#include "platform/ModuleEntries.h"

#include "platform/ColorQuantizer.h"
#include "platform/Exiv2Metadata.h"
#include "platform/FlattenOverWhite.h"
#include "platform/Orientation.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include <Magick++.h>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "pixels cross as B,G,R,A bytes = ARGB32 on little-endian");

namespace pellucor::codec::magick::impl {

namespace {

// ImageMagick's own pixel cache (16 bits per channel here) is bounded by these; beyond them a
// read fails instead of spilling to disk.
constexpr MagickCore::MagickSizeType kCacheMemory = MagickCore::MagickSizeType(2) << 30;
constexpr MagickCore::MagickSizeType kMaxSide = 1 << 20;
// Long-tail formats whose best case packs more pixels per byte than deflate does: CCITT fax
// runs in TIFF and wavelet coding in JPEG 2000 can describe a blank page in a few bytes.
constexpr qint64 kSparseRatio = 16384;

void initialise() {
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        // Errors and warnings come back to us as exceptions; nothing is printed.
        MagickCore::SetWarningHandler(nullptr);
        MagickCore::SetErrorHandler(nullptr);
        Magick::ResourceLimits::width(kMaxSide);
        Magick::ResourceLimits::height(kMaxSide);
        Magick::ResourceLimits::area(MagickCore::MagickSizeType(kMaxPixels));
        Magick::ResourceLimits::memory(kCacheMemory);
        Magick::ResourceLimits::map(kCacheMemory);
        Magick::ResourceLimits::disk(0);
        Magick::ResourceLimits::listLength(256);
        // Thumbnails already decode on several threads; OpenMP inside each would oversubscribe.
        Magick::ResourceLimits::thread(1);
    });
}

struct Coder {
    const char* name;
    qint64 ratio;
};

// The ImageMagick coder for a format our sniffing identified; nothing else is ever passed.
Coder coderFor(const ByteView& in, ImageFormat format) {
    switch (format) {
    case ImageFormat::Bmp:
        return {"BMP", ratio::kRle};
    case ImageFormat::Tga:
        return {"TGA", ratio::kRle};
    case ImageFormat::Pcx:
        return {"PCX", ratio::kRle};
    case ImageFormat::Wbmp:
        return {"WBMP", ratio::kRle};
    case ImageFormat::Ico:
        return {"ICO", ratio::kPng};
    case ImageFormat::Cur:
        return {"CUR", ratio::kPng};
    case ImageFormat::Psd:
        // Version 2 is the large document format.
        return {in.size > 5 && in.data[5] == 2 ? "PSB" : "PSD", ratio::kAny};
    case ImageFormat::Tiff:
        return {"TIFF", kSparseRatio};
    case ImageFormat::Jpeg2000:
        return {in.size > 0 && in.data[0] == 0xFF ? "J2K" : "JP2", kSparseRatio};
    default:
        fail(QStringLiteral("%1 is not read through ImageMagick").arg(formatName(format)));
    }
}

QString describe(const Magick::Exception& e) {
    QString what = QString::fromLocal8Bit(e.what());
    // "ImageMagick: reason `file' @ error/coder.c/Function/line": keep the reason.
    const qsizetype at = what.indexOf(QLatin1String(" @ "));
    if (at > 0) what.truncate(at);
    what.remove(QLatin1String("Magick: "));
    // OpenJPEG's messages end in a line break, which a terminal line would show escaped.
    return what.simplified();
}

// Reads (or pings) the first picture. Warnings about corrupt data are failures: the picture
// would be partly invented. Other warnings (unknown tags and the like) are not.
void readFirst(Magick::Image& image, const ByteView& in, const Coder& coder, bool ping) {
    const Magick::Blob blob(in.data, in.size);
    image.quiet(false);
    image.subImage(0);
    image.subRange(1);
    image.magick(coder.name);
    try {
        if (ping)
            image.ping(blob);
        else
            image.read(blob);
    } catch (const Magick::WarningCorruptImage& e) {
        fail(describe(e));
    } catch (const Magick::Warning&) {
        // the picture was read
    }
    if (!image.isValid() || image.columns() == 0 || image.rows() == 0)
        fail(QStringLiteral("no picture in the file"));
}

// The PSD coder reads a composite picture cut short without complaint (the rest comes out
// blank), so the section lengths and the picture data are measured against the file first.
void checkPsdLength(const ByteView& in) {
    const uchar* d = in.data;
    const size_t n = in.size;
    auto ends = [] { fail(QStringLiteral("the PSD data ends early")); };
    if (n < 26) ends();
    const bool big = qFromBigEndian<quint16>(d + 4) == 2;
    const quint64 channels = qFromBigEndian<quint16>(d + 12);
    const quint64 height = qFromBigEndian<quint32>(d + 14), width = qFromBigEndian<quint32>(d + 18);
    const quint64 depth = qFromBigEndian<quint16>(d + 22);
    size_t pos = 26;
    for (int section = 0; section < 3; ++section) {
        // colour mode data, image resources, layer and mask information (8-byte length in PSB)
        const bool wide = big && section == 2;
        if (n - pos < (wide ? 8u : 4u)) ends();
        const quint64 length = wide ? qFromBigEndian<quint64>(d + pos) : qFromBigEndian<quint32>(d + pos);
        pos += wide ? 8 : 4;
        if (length > n - pos) ends();
        pos += size_t(length);
    }
    if (n - pos < 2) ends();
    const int compression = qFromBigEndian<quint16>(d + pos);
    pos += 2;
    const quint64 rows = channels * height, rowBytes = (width * depth + 7) / 8;
    if (compression == 0) {
        if (rowBytes && rows > (n - pos) / rowBytes) ends();
    } else if (compression == 1) {
        // PackBits: a table of the packed length of every row, then the rows.
        const size_t countSize = big ? 4 : 2;
        if (rows > (n - pos) / countSize) ends();
        quint64 packed = 0;
        for (quint64 i = 0; i < rows; ++i)
            packed +=
                big ? qFromBigEndian<quint32>(d + pos + i * 4) : qFromBigEndian<quint16>(d + pos + i * 2);
        if (packed > n - pos - rows * countSize) ends();
    }
}

double dpiOf(double resolution, Magick::ResolutionType units) {
    if (resolution <= 0) return 0;
    if (units == Magick::PixelsPerInchResolution) return resolution;
    // Metric resolutions are whole pixels per metre or centimetre in most files (BMP stores 2835
    // per metre for 72 dpi); the whole number of dots per inch is what was meant.
    if (units == Magick::PixelsPerCentimeterResolution) return double(qRound(resolution * 2.54));
    return 0;
}

int bitsPerPixel(const Magick::Image& image) {
    // Magick++'s colorMapSize() throws when a PseudoClass picture has lost its map.
    const size_t colours = image.constImage()->colors;
    if (image.classType() == Magick::PseudoClass && colours > 0) {
        return colours <= 2 ? 1 : colours <= 16 ? 4 : 8;
    }
    const Magick::ColorspaceType space = image.colorSpace();
    int channels = space == Magick::GRAYColorspace ? 1 : space == Magick::CMYKColorspace ? 4 : 3;
    if (image.matte()) ++channels;
    return int(image.depth()) * channels;
}

// The TIFF Orientation tag (the EXIF one); the TIFF coder reports it without applying it.
int tiffOrientation(const Magick::Image& image, ImageFormat format) {
    const int value = int(image.orientation());
    return format == ImageFormat::Tiff && value >= 1 && value <= 8 ? value : 1;
}

QByteArray blobBytes(const Magick::Blob& blob) {
    return QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
}

// Formats whose EXIF ImageMagick turns into properties rather than a block.
bool hasOwnMetadataLayout(ImageFormat format) {
    return format == ImageFormat::Tiff || format == ImageFormat::Psd || format == ImageFormat::Jpeg2000;
}

ImageInfo infoOf(const Magick::Image& image, ImageFormat format) {
    ImageInfo info;
    info.format = format;
    info.width = int(image.columns());
    info.height = int(image.rows());
    info.hasAlpha = image.matte();
    info.orientation = tiffOrientation(image, format);
    info.bitsPerPixel = bitsPerPixel(image);
    info.dpiX = dpiOf(image.xResolution(), image.resolutionUnits());
    info.dpiY = dpiOf(image.yResolution(), image.resolutionUnits());
    return info;
}

} // namespace

ImageInfo probe(const ByteView& in, ImageFormat format) {
    initialise();
    const Coder coder = coderFor(in, format);
    try {
        Magick::Image image;
        readFirst(image, in, coder, true);
        checkPixels(qint64(image.columns()), qint64(image.rows()), in.size, coder.ratio);
        ImageInfo info = infoOf(image, format);
        if (hasOwnMetadataLayout(format)) info.hasExif = !exiv2::read(in).exif.isEmpty();
        return info;
    } catch (const Magick::Exception& e) {
        fail(describe(e));
    }
}

DecodedImage decode(const ByteView& in, ImageFormat format) {
    initialise();
    const Coder coder = coderFor(in, format);
    try {
        {
            // The header first: no pixel memory for a picture the data cannot hold.
            Magick::Image header;
            readFirst(header, in, coder, true);
            checkPixels(qint64(header.columns()), qint64(header.rows()), in.size, coder.ratio);
        }
        if (format == ImageFormat::Psd) checkPsdLength(in);
        Magick::Image image;
        readFirst(image, in, coder, false);
        const qint64 w = qint64(image.columns()), h = qint64(image.rows());
        checkPixels(w, h, in.size, coder.ratio);

        DecodedImage result;
        result.hasAlpha = image.matte();
        result.params.format = format;
        result.params.bitsPerPixel = bitsPerPixel(image);
        result.params.dpiX = dpiOf(image.xResolution(), image.resolutionUnits());
        result.params.dpiY = dpiOf(image.yResolution(), image.resolutionUnits());
        result.params.icc = blobBytes(image.iccColorProfile());
        result.params.xmp = blobBytes(image.profile("xmp"));
        if (format == ImageFormat::Tiff) {
            // As the TIFF compression tag, for a later save in the same form.
            switch (image.compressType()) {
            case Magick::LZWCompression:
                result.params.tiffCompression = 5;
                break;
            case Magick::JPEGCompression:
                result.params.tiffCompression = 7;
                break;
            case Magick::ZipCompression:
                result.params.tiffCompression = 8;
                break;
            default:
                result.params.tiffCompression = 1;
                break;
            }
        }
        QByteArray exif = blobBytes(image.profile("exif"));
        if (exif.startsWith(QByteArray("Exif\0\0", 6))) exif.remove(0, 6);
        result.params.exif = exif;
        if (hasOwnMetadataLayout(format)) {
            const exiv2::Blocks blocks = exiv2::read(in);
            if (result.params.exif.isEmpty()) result.params.exif = blocks.exif;
            if (result.params.xmp.isEmpty()) result.params.xmp = blocks.xmp;
            if (result.params.icc.isEmpty()) result.params.icc = blocks.icc;
        }

        const Magick::ColorspaceType space = image.colorSpace();
        if (space != Magick::sRGBColorspace && space != Magick::RGBColorspace &&
            space != Magick::GRAYColorspace && space != Magick::TransparentColorspace)
            image.colorSpace(Magick::sRGBColorspace);
        // The TGA coder reports the stored row order as an orientation instead of applying it.
        if (format == ImageFormat::Tga) {
            switch (image.orientation()) {
            case Magick::BottomLeftOrientation:
                image.flip();
                break;
            case Magick::TopRightOrientation:
                image.flop();
                break;
            case Magick::BottomRightOrientation:
                image.rotate(180);
                break;
            default:
                break;
            }
        }
        result.image = allocateArgb(int(w), int(h));
        image.write(0, 0, size_t(w), size_t(h), "BGRA", Magick::CharPixel, result.image.bits());
        // Some coders leave the opacity of pictures without alpha unset; it is not data.
        if (!result.hasAlpha)
            for (int y = 0; y < int(h); ++y) {
                auto* row = reinterpret_cast<QRgb*>(result.image.scanLine(y));
                for (int x = 0; x < int(w); ++x)
                    row[x] |= 0xFF000000u;
            }
        result.image = upright(std::move(result.image), tiffOrientation(image, format));
        return result;
    } catch (const Magick::Exception& e) {
        fail(describe(e));
    }
}

namespace {

// ImageMagick writes a cursor as an icon (resource type 1). A cursor directory says type 2, and
// its entries hold the hot spot where an icon's hold planes and bit count: (0, 0) here.
void markAsCursor(QByteArray& ico) {
    if (ico.size() < 6) return;
    qToLittleEndian<quint16>(2, ico.data() + 2);
    const int count = qFromLittleEndian<quint16>(ico.constData() + 4);
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= ico.size(); ++i)
        std::memset(ico.data() + 6 + 16 * i + 4, 0, 4);
}

// Photoshop keeps the merged picture of a transparent document matted against white, and readers
// take the white out again; ImageMagick writes it unmatted, so every reader (itself included)
// gets its colours wrong. The merged picture goes first, matted; the layer holds the pixels as
// they are.
void writePsdWithAlpha(const Magick::Image& layer, const QImage& argb, Magick::Blob* blob) {
    QImage matted = flattenOverWhite(argb);
    for (int y = 0; y < matted.height(); ++y) {
        auto* out = reinterpret_cast<quint32*>(matted.scanLine(y));
        const auto* in = reinterpret_cast<const quint32*>(argb.constScanLine(y));
        for (int x = 0, w = matted.width(); x < w; ++x)
            out[x] = (out[x] & 0x00FFFFFFu) | (in[x] & 0xFF000000u);
    }
    Magick::Image merged(size_t(matted.width()), size_t(matted.height()), "BGRA", Magick::CharPixel,
                         matted.constBits());
    merged.quiet(true);
    merged.depth(8);
    merged.matte(true);
    merged.magick("PSD");
    std::vector<Magick::Image> images{merged, layer};
    Magick::writeImages(images.begin(), images.end(), blob, true);
}

bool writable(const char* coder) {
    try {
        return Magick::CoderInfo(coder).isWritable();
    } catch (const Magick::Exception&) {
        return false;
    }
}

// Reduces image to a palette of at most `colours` entries and pads the colour map to exactly
// that many: the coders choose the written bits per pixel from the colour-map size, so a
// two-colour picture asked for at 8 bits would otherwise come out at 1 bit.
void toPalette(Magick::Image& image, size_t colours, bool alpha) {
    image.quantizeColors(colours);
    image.quantizeDither(false);
    image.quantize();
    // The plain palette type drops the alpha channel an icon's mask is made from.
    image.type(alpha ? Magick::PaletteMatteType : Magick::PaletteType);
    if (image.colorMapSize() < colours) image.colorMapSize(colours);
}

} // namespace

QByteArray encode(const QImage& picture, bool alpha, const EncodingParams& params, ImageFormat format,
                  const EncodeOptions& options) {
    initialise();
    QImage source =
        picture.format() == QImage::Format_ARGB32 ? picture : picture.convertToFormat(QImage::Format_ARGB32);
    if (source.isNull()) fail(QStringLiteral("not enough memory to convert the picture"));
    const char* coder = nullptr;
    switch (format) {
    case ImageFormat::Psd:
        coder = "PSD";
        break;
    case ImageFormat::Jpeg2000:
        coder = "JP2";
        // ImageMagick writes JPEG 2000 only when built with its OpenJPEG coder.
        if (!writable(coder))
            fail(QStringLiteral("JPEG 2000 photos can be read but not written here (no JPEG 2000 encoder is "
                                "installed); choose an output format"));
        break;
    case ImageFormat::Ico:
    case ImageFormat::Cur:
        coder = format == ImageFormat::Ico ? "ICO" : "CUR";
        // An icon entry holds at most 256 x 256 pixels.
        if (options.icoSize > 0)
            source =
                source
                    .scaled(options.icoSize, options.icoSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_ARGB32);
        else if (source.width() > 256 || source.height() > 256)
            source = source.scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_ARGB32);
        if (options.transparentColourOn) {
            source = codec::clearColour(source, options.transparentColour);
            alpha = true;
        }
        break;
    default:
        fail(QStringLiteral("%1 is not written through ImageMagick").arg(formatName(format)));
    }
    try {
        Magick::Image image(size_t(source.width()), size_t(source.height()), "BGRA", Magick::CharPixel,
                            source.constBits());
        image.quiet(true);
        image.classType(Magick::DirectClass);
        image.depth(8);
        image.matte(alpha);
        image.compressType(Magick::NoCompression);
        switch (options.bitsPerPixel) {
        case 1:
            image.matte(false);
            image.type(Magick::BilevelType);
            image.depth(1); // else the coder writes the two levels as 8-bit grey
            break;
        case 4:
            toPalette(image, 16, alpha);
            break;
        case 8:
            toPalette(image, 256, alpha);
            break;
        case 24:
            image.matte(false);
            break;
        case 32:
            image.matte(true);
            break;
        default:
            break;
        }
        image.orientation(Magick::TopLeftOrientation);
        if (format != ImageFormat::Ico && format != ImageFormat::Cur && params.dpiX > 0 && params.dpiY > 0) {
            image.resolutionUnits(Magick::PixelsPerInchResolution);
            image.density(Magick::Geometry(size_t(qRound(params.dpiX)), size_t(qRound(params.dpiY))));
        }
        image.magick(coder);
        Magick::Blob blob;
        if (format == ImageFormat::Psd && alpha)
            writePsdWithAlpha(image, source, &blob);
        else
            image.write(&blob);
        if (blob.length() == 0) fail(QStringLiteral("%1: the encoder wrote nothing").arg(formatName(format)));
        QByteArray bytes = blobBytes(blob);
        if (format == ImageFormat::Cur) markAsCursor(bytes);
        return bytes;
    } catch (const Magick::Exception& e) {
        fail(describe(e));
    }
}

} // namespace pellucor::codec::magick::impl

// The module's one exported symbol: the table the core calls through.
extern "C" __attribute__((visibility("default"))) const void* pellucorModuleEntries() {
    static const pellucor::MagickEntries entries{
        pellucor::kModuleTables, &pellucor::codec::magick::impl::probe,
        &pellucor::codec::magick::impl::decode, &pellucor::codec::magick::impl::encode};
    return &entries;
}
