// The codec facade: reads the file, sniffs the format from the content and hands the bytes to
// the codec of that format. Every failure leaves here as pellucor::Error "<file>: <reason>".
#include "platform/ImageCodec.h"

#include "platform/AtomicFile.h"
#include "platform/BmpCodec.h"
#include "platform/BmpWriter.h"
#include "platform/CodecSupport.h"
#include "platform/CodecWarnings.h"
#include "platform/ColorQuantizer.h"
#include "platform/ExifBlock.h"
#include "platform/ExifThumbnail.h"
#include "platform/FlattenOverWhite.h"
#include "platform/GifCodec.h"
#include "platform/JpegCodec.h"
#include "platform/MagickCodec.h"
#include "platform/Orientation.h"
#include "platform/PcxWriter.h"
#include "platform/PngCodec.h"
#include "platform/PnmCodec.h"
#include "platform/RawCodec.h"
#include "platform/SinkDevice.h"
#include "platform/TgaWriter.h"
#include "platform/TiffWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <new>
#include <optional>
#include <utility>

namespace pellucor {

using codec::ByteView;
using codec::fail;
using codec::NeedMoreData;

namespace {

// Enough for the JPEG markers before the frame header in nearly every photo (EXIF with its
// thumbnail, XMP, ICC); a longer header makes probe read the whole file.
constexpr qint64 kProbeHead = 128 * 1024;
constexpr qint64 kMaxFileBytes = qint64(1) << 30;

template <class F> auto guarded(const QString& name, F&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const Error& e) {
        throw Error(QStringLiteral("%1: %2").arg(name, e.message()));
    } catch (const NeedMoreData&) {
        throw Error(QStringLiteral("%1: the file ends early").arg(name));
    } catch (const std::bad_alloc&) {
        throw Error(QStringLiteral("%1: not enough memory").arg(name));
    } catch (const std::exception& e) {
        throw Error(QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(e.what())));
    }
}

// Reads at most limit bytes (the whole file when limit < 0); *complete tells whether that was all.
QByteArray readFile(const QString& path, qint64 limit, bool* complete) {
    const QFileInfo fileInfo(path);
    if (!fileInfo.exists()) fail(QStringLiteral("the file does not exist"));
    // A FIFO or device would block or never end.
    if (!fileInfo.isFile()) fail(QStringLiteral("not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot open the file (%1)").arg(file.errorString()));
    const qint64 size = file.size();
    if (size == 0) fail(QStringLiteral("the file is empty"));
    const qint64 wanted = limit < 0 ? size : std::min(limit, size);
    if (wanted > kMaxFileBytes) fail(QStringLiteral("the file is too large (%1 bytes)").arg(size));
    QByteArray bytes(wanted, Qt::Uninitialized);
    qint64 got = 0;
    while (got < wanted) {
        const qint64 n = file.read(bytes.data() + got, wanted - got);
        if (n < 0) fail(QStringLiteral("cannot read the file (%1)").arg(file.errorString()));
        if (n == 0) break; // shrank while reading
        got += n;
    }
    bytes.truncate(got);
    *complete = got >= size;
    return bytes;
}

ByteView viewOf(const QByteArray& bytes, bool complete) {
    return ByteView{reinterpret_cast<const uchar*>(bytes.constData()), size_t(bytes.size()), complete};
}

ImageFormat sniff(const QByteArray& bytes, const QString& name) {
    return sniffFormat(QByteArray::fromRawData(bytes.constData(), std::min<qsizetype>(bytes.size(), 1024)),
                       QFileInfo(name).suffix());
}

[[noreturn]] void failUnknown() {
    fail(QStringLiteral("the file is not a picture in a format Pellucor reads"));
}

// A file read all the same although it breaks its format's rules says so in a warning.
void warnAbout(const QString& name, const QStringList& notes) {
    for (const QString& note : notes)
        codecWarning(QStringLiteral("%1: %2").arg(name, note));
}

struct DecodeCall {
    const ByteView& in;
    ImageFormat format;
    QSize sizeHint;
    QImage* reuse;
    const QString& name;
};

struct EncodeCall {
    const QImage& picture;
    bool alpha;
    const EncodingParams& params;
    ImageFormat format;
    const EncodeOptions& options;
    const QString& name;
    ByteSink& out;
    QByteArray* keptBuffer;
};

// Where a written file keeps an alpha channel (or, for GIF, a transparent index).
enum class AlphaKept { Never, AtFullDepth, Always };

// How one format is read and written. Formats without a reader of their own go to ImageMagick.
struct CodecRow {
    ImageFormat format;
    // The header can be read from the file's first bytes; other formats are probed whole.
    bool probesFromHead;
    // The decoder fills the caller's raster; for the others it is let go before they allocate.
    bool fillsRaster;
    ImageInfo (*probe)(const ByteView& in, ImageFormat format);
    DecodedImage (*decode)(const DecodeCall& call);
    AlphaKept alpha;
    void (*encode)(const EncodeCall& call); // null: the format is only read
};

ImageInfo probeByMagick(const ByteView& in, ImageFormat format) {
    return codec::magick::probe(in, format);
}
DecodedImage decodeByMagick(const DecodeCall& c) {
    return codec::magick::decode(c.in, c.format);
}
void encodeByMagick(const EncodeCall& c) {
    c.out.put(codec::magick::encode(c.picture, c.alpha, c.params, c.format, c.options));
}
void encodeJpeg(const EncodeCall& c);

constexpr CodecRow kCodecs[] = {
    {ImageFormat::Bmp, false, false,
     [](const ByteView& in, ImageFormat f) {
         return codec::bmp::isPlain32(in) ? codec::bmp::probe(in) : codec::magick::probe(in, f);
     },
     [](const DecodeCall& c) {
         return codec::bmp::isPlain32(c.in) ? codec::bmp::decode(c.in)
                                            : codec::magick::decode(c.in, c.format);
     },
     AlphaKept::AtFullDepth,
     [](const EncodeCall& c) {
         codec::bmp::encode(c.picture, c.alpha, c.params, c.options.bitsPerPixel, c.out);
     }},
    {ImageFormat::Jpeg, true, true, [](const ByteView& in, ImageFormat) { return codec::jpeg::probe(in); },
     [](const DecodeCall& c) { return codec::jpeg::decode(c.in, c.sizeHint, c.reuse); }, AlphaKept::Never,
     encodeJpeg},
    {ImageFormat::Jpeg2000, false, false, probeByMagick, decodeByMagick, AlphaKept::Always, encodeByMagick},
    {ImageFormat::Gif, false, false, [](const ByteView& in, ImageFormat) { return codec::gif::probe(in); },
     [](const DecodeCall& c) {
         QStringList notes;
         DecodedImage decoded = codec::gif::decode(c.in, &notes);
         warnAbout(c.name, notes);
         return decoded;
     },
     AlphaKept::Always,
     [](const EncodeCall& c) { c.out.put(codec::gif::encode(c.picture, c.alpha, c.options)); }},
    {ImageFormat::Tga, false, false, probeByMagick, decodeByMagick, AlphaKept::AtFullDepth,
     [](const EncodeCall& c) {
         codec::tga::encode(c.picture, c.alpha, c.options.bitsPerPixel, c.options.tgaRle, c.out);
     }},
    {ImageFormat::Png, true, false, [](const ByteView& in, ImageFormat) { return codec::png::probe(in); },
     [](const DecodeCall& c) { return codec::png::decode(c.in); }, AlphaKept::Always,
     [](const EncodeCall& c) { c.out.put(codec::png::encode(c.picture, c.alpha, c.params, c.options)); }},
    {ImageFormat::Tiff, false, false, probeByMagick, decodeByMagick, AlphaKept::AtFullDepth,
     [](const EncodeCall& c) {
         codec::tiff::encode(c.picture, c.alpha, c.params, c.options.bitsPerPixel, c.options.tiffCompression,
                             c.options.tiffJpegQuality, c.out);
     }},
    {ImageFormat::Psd, false, false, probeByMagick, decodeByMagick, AlphaKept::Always, encodeByMagick},
    {ImageFormat::Pcx, false, false, probeByMagick, decodeByMagick, AlphaKept::Never,
     [](const EncodeCall& c) { c.out.put(codec::pcx::encode(c.picture, c.params, c.options.bitsPerPixel)); }},
    {ImageFormat::Ico, false, false, probeByMagick, decodeByMagick, AlphaKept::Always, encodeByMagick},
    {ImageFormat::Cur, false, false, probeByMagick, decodeByMagick, AlphaKept::Always, encodeByMagick},
    {ImageFormat::Pnm, false, false, [](const ByteView& in, ImageFormat) { return codec::pnm::probe(in); },
     [](const DecodeCall& c) { return codec::pnm::decode(c.in); }, AlphaKept::Always, nullptr},
    {ImageFormat::Wbmp, false, false, probeByMagick, decodeByMagick, AlphaKept::Always, nullptr},
    {ImageFormat::CameraRaw, false, false,
     [](const ByteView& in, ImageFormat) { return codec::raw::probe(in); },
     [](const DecodeCall& c) { return codec::raw::decode(c.in); }, AlphaKept::Always, nullptr},
};

// The rows follow the enumeration, so a format finds its row by its value.
constexpr bool rowsFollowTheEnumeration() {
    int value = int(ImageFormat::Unknown) + 1;
    for (const CodecRow& row : kCodecs)
        if (int(row.format) != value++) return false;
    return true;
}
static_assert(rowsFollowTheEnumeration() && std::size(kCodecs) == size_t(ImageFormat::CameraRaw),
              "one codec row per format, in the order of ImageFormat");

const CodecRow& codecFor(ImageFormat format) {
    if (format == ImageFormat::Unknown) failUnknown();
    return kCodecs[size_t(format) - 1];
}

ImageInfo probeView(const ByteView& in, ImageFormat format) {
    const CodecRow& row = codecFor(format);
    if (!row.probesFromHead && !in.complete) throw NeedMoreData{};
    return row.probe(in, format);
}

DecodedImage decodeView(const ByteView& in, ImageFormat format, QSize sizeHint, QImage* reuse,
                        const QString& name) {
    const CodecRow& row = codecFor(format);
    if (reuse && !row.fillsRaster) *reuse = QImage(); // let go before the decode allocates
    return row.decode(DecodeCall{in, format, sizeHint, reuse, name});
}

ImageInfo probeBytes(const QByteArray& bytes, bool complete, const QString& name) {
    if (bytes.isEmpty()) fail(QStringLiteral("the file is empty"));
    ImageInfo info = probeView(viewOf(bytes, complete), sniff(bytes, name));
    if (codec::swapsSides(info.orientation)) std::swap(info.width, info.height);
    return info;
}

int exifOrientation(const QByteArray& exif) {
    return codec::readExifFacts(reinterpret_cast<const uchar*>(exif.constData()), size_t(exif.size()))
        .orientation;
}

// Turns a JPEG or PNG picture upright by its EXIF Orientation (the TIFF reader does so itself),
// and makes the EXIF block say so for every format, so a written copy is not turned twice.
void standUpright(DecodedImage& decoded, ImageFormat format) {
    if (decoded.params.exif.isEmpty()) return;
    if (format == ImageFormat::Jpeg || format == ImageFormat::Png)
        decoded.image = codec::upright(std::move(decoded.image), exifOrientation(decoded.params.exif));
    codec::markUpright(decoded.params.exif);
}

DecodedImage decodeBytes(const QByteArray& bytes, const QString& name, QSize sizeHint,
                         QImage* reuse = nullptr) {
    if (bytes.isEmpty()) fail(QStringLiteral("the file is empty"));
    const ByteView in = viewOf(bytes, true);
    const ImageFormat format = sniff(bytes, name);
    // The hint is for the upright picture; a JPEG stored sideways scales its stored sides.
    if (format == ImageFormat::Jpeg && sizeHint.isValid() &&
        codec::swapsSides(exifOrientation(codec::jpeg::exifBlock(in))))
        sizeHint.transpose();
    DecodedImage decoded = decodeView(in, format, sizeHint, reuse, name);
    standUpright(decoded, format);
    return decoded;
}

GifAnimation gifFrames(const QByteArray& bytes, const QString& name) {
    if (bytes.isEmpty()) fail(QStringLiteral("the file is empty"));
    if (sniff(bytes, name) != ImageFormat::Gif) fail(QStringLiteral("not a GIF file"));
    QStringList notes;
    GifAnimation animation = codec::gif::decodeFrames(viewOf(bytes, true), &notes);
    warnAbout(name, notes);
    return animation;
}

void writeAtomically(const QString& path, const QByteArray& bytes) {
    AtomicFile file(path);
    file.put(bytes);
    file.commit();
}

// A JPEG segment holds at most 64 KB: a larger EXIF block, or an XMP packet that even extended
// XMP cannot carry, is left out of the file, with a warning, rather than failing the photo.
EncodingParams fittedToJpeg(EncodingParams params, const QString& name) {
    if (params.exif.size() > codec::jpeg::kMaxExifBytes) {
        codecWarning(QStringLiteral(
                         "%1: the EXIF block (%2 bytes) is too large for a JPEG segment; written without it")
                         .arg(name)
                         .arg(params.exif.size()));
        params.exif.clear();
    }
    if (!params.xmp.isEmpty() && !codec::jpeg::fitsJpeg(params.xmp)) {
        codecWarning(
            QStringLiteral("%1: the XMP packet (%2 bytes) cannot be written into a JPEG, not even as "
                           "extended XMP; written without it")
                .arg(name)
                .arg(params.xmp.size()));
        params.xmp.clear();
    }
    return params;
}

// Whether the written file keeps an alpha channel (or, for GIF, a transparent index).
bool carriesAlpha(ImageFormat format, const EncodeOptions& options) {
    switch (codecFor(format).alpha) {
    case AlphaKept::Never:
        return false;
    case AlphaKept::AtFullDepth:
        return options.bitsPerPixel == 0 || options.bitsPerPixel == 32;
    case AlphaKept::Always:
        break;
    }
    return true;
}

// The file's bytes go to `out` in order; BMP and TGA rows are handed on as they are made.
void encodeIn(const QImage& picture, bool alpha, const EncodingParams& params, ImageFormat format,
              const EncodeOptions& options, const QString& name, ByteSink& out,
              QByteArray* keptBuffer = nullptr) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        fail(QStringLiteral("no picture to write"));
    // Transparent areas written where alpha has no place would show the colours hidden under them
    // (black, mostly): they are laid over white first.
    if (alpha && !carriesAlpha(format, options))
        return encodeIn(codec::flattenOverWhite(picture), false, params, format, options, name, out,
                        keptBuffer);
    if (options.monochrome != EncodeOptions::Monochrome::None) {
        EncodeOptions rest = options;
        rest.monochrome = EncodeOptions::Monochrome::None;
        return encodeIn(
            codec::reduceToBlackWhite(picture, options.monochrome == EncodeOptions::Monochrome::Stucki),
            alpha, params, format, rest, name, out, keptBuffer);
    }
    const CodecRow& row = codecFor(format);
    if (!row.encode) fail(QStringLiteral("Pellucor does not write %1 files").arg(formatName(format)));
    row.encode(EncodeCall{picture, alpha, params, format, options, name, out, keptBuffer});
}

void encodeJpeg(const EncodeCall& c) {
    EncodingParams fitted = c.params;
    if (c.options.jpegExifThumbnail)
        fitted.exif = codec::exifWithFreshThumbnail(c.params.exif, c.picture, c.params.dpiX, c.params.dpiY);
    fitted = fittedToJpeg(std::move(fitted), c.name);
    if (!c.keptBuffer) return c.out.put(codec::jpeg::encode(c.picture, fitted, c.options));
    codec::jpeg::encode(c.picture, fitted, c.options, *c.keptBuffer);
    c.out.put(*c.keptBuffer);
}

} // namespace

ImageInfo probe(const QString& path) {
    return guarded(path, [&] {
        bool complete = false;
        const QByteArray head = readFile(path, kProbeHead, &complete);
        try {
            return probeBytes(head, complete, path);
        } catch (const NeedMoreData&) {
            const QByteArray whole = readFile(path, -1, &complete);
            return probeBytes(whole, true, path);
        }
    });
}

DecodedImage decode(const QString& path) {
    return decode(path, QSize());
}

DecodedImage decode(const QString& path, QSize sizeHint) {
    return guarded(path, [&] {
        bool complete = false;
        const QByteArray bytes = readFile(path, -1, &complete);
        return decodeBytes(bytes, path, sizeHint);
    });
}

DecodedImage decode(const QString& path, QImage& reuse) {
    // Held here, so that no failure leaves it with the caller.
    QImage raster = std::exchange(reuse, QImage());
    return guarded(path, [&] {
        bool complete = false;
        const QByteArray bytes = readFile(path, -1, &complete);
        return decodeBytes(bytes, path, QSize(), &raster);
    });
}

QImage allocateRaster(QSize size) {
    if (size.isEmpty() || qint64(size.width()) * size.height() > kMaxPixels) return {};
    return codec::tryAllocateArgb(size.width(), size.height());
}

GifAnimation decodeGifFrames(const QString& path) {
    return guarded(path, [&] {
        bool complete = false;
        return gifFrames(readFile(path, -1, &complete), path);
    });
}

ImageInfo probeData(const QByteArray& bytes, const QString& name) {
    return guarded(name, [&] { return probeBytes(bytes, true, name); });
}

DecodedImage decodeData(const QByteArray& bytes, const QString& name, QSize sizeHint) {
    return guarded(name, [&] { return decodeBytes(bytes, name, sizeHint); });
}

GifAnimation decodeGifFramesData(const QByteArray& bytes, const QString& name) {
    return guarded(name, [&] { return gifFrames(bytes, name); });
}

DecodedImage decodeExifThumbnail(const QString& path) {
    return guarded(path, [&] {
        bool complete = false;
        QByteArray bytes = readFile(path, kProbeHead, &complete);
        QByteArray exif;
        for (;;) {
            try {
                const ByteView in = viewOf(bytes, complete);
                const ImageFormat format = sniff(bytes, path);
                if (format != ImageFormat::Jpeg) fail(QStringLiteral("the file carries no EXIF thumbnail"));
                exif = codec::jpeg::exifBlock(in);
                break;
            } catch (const NeedMoreData&) {
                if (complete) throw;
                bytes = readFile(path, -1, &complete);
            }
        }
        const auto* block = reinterpret_cast<const uchar*>(exif.constData());
        const codec::ExifFacts facts = codec::readExifFacts(block, size_t(exif.size()));
        if (facts.thumbnailLength == 0) fail(QStringLiteral("the file carries no EXIF thumbnail"));
        const ByteView thumb{block + facts.thumbnailOffset, facts.thumbnailLength, true};
        DecodedImage result = codec::jpeg::decode(thumb, QSize());
        // The thumbnail is stored as the main picture is, sideways or not.
        result.image = codec::upright(std::move(result.image), facts.orientation);
        result.params = EncodingParams{};
        result.params.format = ImageFormat::Jpeg;
        return result;
    });
}

QByteArray encodeToBytes(const QImage& picture, bool alpha, const EncodingParams& params, ImageFormat format,
                         const EncodeOptions& options) {
    return guarded(formatName(format), [&] {
        ByteArraySink bytes;
        encodeIn(picture, alpha, params, format, options, formatName(format), bytes);
        return bytes.take();
    });
}

void encode(const QImage& picture, bool alpha, const EncodingParams& params, const QString& path) {
    encode(picture, alpha, params, path, EncodeOptions{});
}

namespace {

void encodeIntoFile(AtomicFile& file, const QImage& picture, bool alpha, const EncodingParams& params,
                    const EncodeOptions& options, QByteArray* buffer) {
    const QString& path = file.targetPath();
    const QString suffix = QFileInfo(path).suffix();
    const ImageFormat format = formatForExtension(suffix);
    if (format == ImageFormat::Unknown)
        fail(QStringLiteral("\"%1\" files can be read but not written; choose an output format").arg(suffix));
    encodeIn(picture, alpha, params, format, options, path, file, buffer);
}

// The writer for the path's extension, into a file that appears whole or not at all; a kept buffer
// (may be null) holds the encoded bytes of a JPEG file.
void encodeToPath(const QImage& picture, bool alpha, const EncodingParams& params, const QString& path,
                  const EncodeOptions& options, QByteArray* buffer) {
    guarded(path, [&] {
        AtomicFile file(path);
        encodeIntoFile(file, picture, alpha, params, options, buffer);
        file.commit();
    });
}

} // namespace

void encodeInto(AtomicFile& file, const QImage& picture, bool alpha, const EncodingParams& params,
                const EncodeOptions& options, QByteArray* buffer) {
    guarded(file.targetPath(), [&] { encodeIntoFile(file, picture, alpha, params, options, buffer); });
}

void encode(const QImage& picture, bool alpha, const EncodingParams& params, const QString& path,
            const EncodeOptions& options) {
    encodeToPath(picture, alpha, params, path, options, nullptr);
}

void encode(const QImage& picture, bool alpha, const EncodingParams& params, const QString& path,
            const EncodeOptions& options, QByteArray& buffer) {
    encodeToPath(picture, alpha, params, path, options, &buffer);
}

void encodeGifAnimation(const GifAnimation& animation, const QString& path) {
    guarded(path, [&] { writeAtomically(path, codec::gif::encodeAnimation(animation)); });
}

struct GifAnimationWriter::State {
    QString path;
    std::unique_ptr<AtomicFile> owned; // when the writer puts the file in place itself
    AtomicFile* file = nullptr;
    std::optional<SinkDevice> device;
    std::optional<codec::gif::AnimationWriter> writer; // after the device: closed before it
    int frames = 0;
    void throwOnWriteFailure() const {
        if (device && !device->failure.isEmpty()) fail(device->failure);
    }
};

GifAnimationWriter::GifAnimationWriter(const QString& path, QSize canvas, int loopCount)
    : d(std::make_unique<State>()) {
    d->path = path;
    guarded(path, [&] {
        d->owned = std::make_unique<AtomicFile>(path);
        d->file = d->owned.get();
        d->device.emplace(*d->file);
        d->writer.emplace(&*d->device, canvas, loopCount);
    });
}

GifAnimationWriter::GifAnimationWriter(AtomicFile& file, QSize canvas, int loopCount)
    : d(std::make_unique<State>()) {
    d->path = file.targetPath();
    d->file = &file;
    guarded(d->path, [&] {
        d->device.emplace(file);
        d->writer.emplace(&*d->device, canvas, loopCount);
    });
}

// Without finish() the temporary file goes and an earlier file stays.
GifAnimationWriter::~GifAnimationWriter() = default;

void GifAnimationWriter::add(const GifFrame& frame) {
    guarded(d->path, [&] {
        if (!d->writer) fail(QStringLiteral("the GIF is closed"));
        d->writer->add(frame);
        d->frames = d->writer->frameCount();
        d->throwOnWriteFailure();
    });
}

void GifAnimationWriter::addScreen(const QImage& picture, int delayCs, int disposal) {
    guarded(d->path, [&] {
        if (!d->writer) fail(QStringLiteral("the GIF is closed"));
        d->writer->addScreen(picture, delayCs, disposal);
        d->frames = d->writer->frameCount();
        d->throwOnWriteFailure();
    });
}

void GifAnimationWriter::finish() {
    guarded(d->path, [&] {
        if (!d->writer) fail(QStringLiteral("the GIF is closed"));
        d->writer->finish();
        d->writer.reset();
        d->throwOnWriteFailure();
        if (d->owned) d->owned->commit();
    });
}

int GifAnimationWriter::frameCount() const {
    return d->frames;
}

} // namespace pellucor
