#include "batch/SaveInFormat.h"

#include "batch/GifAdjust.h"
#include "batch/KeepJpegCompression.h"
#include "editor/EditorEngine.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/ImageCodec.h"

#include <QFileInfo>

#include <array>
#include <cmath>
#include <optional>

namespace pellucor {

namespace {

QString lowerExtension(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

// What each choice of the option groups asks of the writer, in the order of its enumerators (the
// order of the radio buttons). A value outside the list (a damaged setting) gets `outside`.
template <class Choice, class Value, std::size_t N>
Value chosenFrom(const std::array<Value, N>& rows, Choice choice, Value outside) {
    const auto k = std::size_t(choice);
    return k < N ? rows[k] : outside;
}

constexpr std::array<int, 3> kGifBits = {1, 4, 8};    // Monochrome, 16, 256 colours
constexpr std::array<int, 3> kBmpBits = {4, 8, 24};   // 16, 256 colours, true colour
constexpr std::array<int, 3> kDepthBits = {1, 8, 24}; // TGA and TIFF: monochrome, 256, true colour
constexpr std::array<int, 3> kIcoBits = {4, 8, 32};   // 16, 256, 16M colours
constexpr std::array<EncodeOptions::TiffCompression, 4> kTiffCompressions = {
    EncodeOptions::TiffCompression::None, EncodeOptions::TiffCompression::Lzw,
    EncodeOptions::TiffCompression::Jpeg, EncodeOptions::TiffCompression::Zip};

} // namespace

void saveInFormat(EditorEngine& editor, const QString& sourcePath, const QString& outputPath, int formatIndex,
                  const OutputOptions& options, const SaveHooks& hooks) {
    std::optional<AtomicFile> file;
    try {
        file.emplace(outputPath);
    } catch (const Error& e) {
        throw Error(QStringLiteral("%1: %2").arg(outputPath, e.message()));
    }
    saveInFormat(editor, sourcePath, *file, formatIndex, options, hooks);
    try {
        file->commit();
    } catch (const Error& e) {
        throw Error(QStringLiteral("%1: %2").arg(outputPath, e.message()));
    }
}

void saveInFormat(EditorEngine& editor, const QString& sourcePath, AtomicFile& output, int formatIndex,
                  const OutputOptions& options, const SaveHooks& hooks) {
    const QString& outputPath = output.targetPath();
    if (formatIndex < 0 || formatIndex >= int(kOutputFormats.size()))
        throw Error(QStringLiteral("output format %1 does not exist").arg(formatIndex));
    const OutputFormatEntry& chosen = kOutputFormats[size_t(formatIndex)];
    const bool keepFormat = chosen.format == ImageFormat::Unknown;
    const QString ext = lowerExtension(outputPath);
    const QString wanted = QLatin1String(chosen.extension);
    if (!keepFormat && ext != wanted)
        throw Error(QStringLiteral("%1 does not carry the extension of the output format (.%2)")
                        .arg(outputPath, wanted));
    // Kept in its own format, a photo of a format that is only read has no writer.
    if (formatForExtension(ext) == ImageFormat::Unknown)
        throw Error(ext.isEmpty()
                        ? QStringLiteral("%1 has no extension that names a format to write; choose an "
                                         "output format")
                              .arg(outputPath)
                        : QStringLiteral("%1: %2 photos can be read but not written; choose an output format")
                              .arg(sourcePath, ext.toUpper()));

    if (options.keepJpegCompression && (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))) {
        const KeepJpegOutcome kept = keepJpegCompression(editor, sourcePath, output, options, hooks);
        if (kept.written) return;
        if (hooks.keepJpegFallbacks) hooks.keepJpegFallbacks->add(kept.reason);
    }

    // A GIF photo of several frames becomes an animated GIF again; no new DPI for GIF outputs.
    if (ext == QLatin1String("gif") && lowerExtension(sourcePath) == QLatin1String("gif")) {
        const ImageInfo info = probe(sourcePath);
        if (info.format == ImageFormat::Gif && info.frameCount >= 2) {
            gif_adjust(editor, decodeGifFrames(sourcePath), output, hooks.gifProgress);
            return;
        }
    }

    EncodingParams params = editor.outputParams();
    const bool alpha = !editor.transparencyMask().isNull();
    EncodeOptions encodeOptions;
    encodeOptions.pngThreads = options.encoderThreads;
    if (ext != QLatin1String("gif") && options.newdpicheck)
        params.dpiX = params.dpiY = std::nearbyint(double(options.new_dpi));
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) {
        // A ".jpeg" kept in its own format keeps its own quality where it could be read.
        encodeOptions.jpegQuality = ext == QLatin1String("jpeg") && params.jpegQuality > 0
                                        ? params.jpegQuality
                                        : options.jpeg_quality;
        // At high quality the user asks to keep detail; halving the colour resolution would throw
        // away what the quality setting keeps (thin coloured text edges bleed). Below 90 the file
        // size matters more.
        encodeOptions.jpegChroma444 = encodeOptions.jpegQuality >= 90;
        // The source's EXIF stays (or a new block is made), with the batch rows and a thumbnail
        // of what is written.
        if (hooks.exifBatchEdits) params.exif = hooks.exifBatchEdits(params.exif);
        encodeOptions.jpegExifThumbnail = true;
    }
    // The GIF group applies to every GIF output, "Keep Original Format" of a GIF photo included.
    if (ext == QLatin1String("gif")) {
        encodeOptions.bitsPerPixel = chosenFrom(kGifBits, options.gifColors, 8);
        encodeOptions.transparentColourOn = options.GIF_TC;
        encodeOptions.transparentColour = options.GIF_C;
    }
    // "Keep Original Format" carries over the source's own form where the writer can.
    if (keepFormat) {
        encodeOptions.jpegProgressive = params.jpegProgressive;
        if (params.tiffCompression == 5)
            encodeOptions.tiffCompression = EncodeOptions::TiffCompression::Lzw;
        else if (params.tiffCompression == 7)
            encodeOptions.tiffCompression = EncodeOptions::TiffCompression::Jpeg;
        else if (params.tiffCompression == 8 || params.tiffCompression == 32946)
            encodeOptions.tiffCompression = EncodeOptions::TiffCompression::Zip;
    }
    switch (chosen.format) {
    case ImageFormat::Bmp:
        if (options.bmpReduction == OutputOptions::BmpReduction::BW)
            encodeOptions.monochrome = EncodeOptions::Monochrome::Nearest;
        else if (options.bmpReduction == OutputOptions::BmpReduction::BWDithering)
            encodeOptions.monochrome = EncodeOptions::Monochrome::Stucki;
        encodeOptions.bitsPerPixel = chosenFrom(kBmpBits, options.bmpColors, 24);
        break;
    case ImageFormat::Tga:
        encodeOptions.bitsPerPixel = chosenFrom(kDepthBits, options.tgaDepth, 24);
        encodeOptions.tgaRle = options.tga_comession;
        break;
    case ImageFormat::Tiff:
        encodeOptions.bitsPerPixel = chosenFrom(kDepthBits, options.tifDepth, 24);
        encodeOptions.tiffCompression =
            chosenFrom(kTiffCompressions, options.tifCompression, EncodeOptions::TiffCompression::None);
        encodeOptions.tiffJpegQuality = 90;
        break;
    case ImageFormat::Pcx:
        encodeOptions.bitsPerPixel = 8;
        break;
    case ImageFormat::Png:
        encodeOptions.pngCompressionLevel = 9;
        break;
    case ImageFormat::Ico:
        encodeOptions.icoSize = options.icoSize == 16 || options.icoSize == 64 ? options.icoSize : 32;
        encodeOptions.bitsPerPixel = chosenFrom(kIcoBits, options.icoColors, 32);
        encodeOptions.transparentColourOn = options.ico_tc;
        encodeOptions.transparentColour = options.ico_c;
        break;
    default:
        break;
    }
    encodeInto(output, editor.outputPicture(), alpha, params, encodeOptions, hooks.encodeBuffer);
}

} // namespace pellucor
