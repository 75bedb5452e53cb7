#include "batch/SaveInFormat.h"

#include "batch/GifAdjust.h"
#include "batch/KeepJpegCompression.h"
#include "editor/EditorEngine.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/ImageCodec.h"

#include <QFileInfo>

#include <cmath>
#include <optional>

namespace pellucor {

namespace {

QString lowerExtension(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

int gifBits(OutputOptions::GifColors c) {
    switch (c) {
    case OutputOptions::GifColors::Monochrome:
        return 1;
    case OutputOptions::GifColors::Color16:
        return 4;
    case OutputOptions::GifColors::Color256:
        break;
    }
    return 8;
}

int bmpBits(OutputOptions::BmpColors c) {
    switch (c) {
    case OutputOptions::BmpColors::Color16:
        return 4;
    case OutputOptions::BmpColors::Color256:
        return 8;
    case OutputOptions::BmpColors::TrueColor24:
        break;
    }
    return 24;
}

int depthBits(OutputOptions::Depth d) {
    switch (d) {
    case OutputOptions::Depth::Monochrome:
        return 1;
    case OutputOptions::Depth::Color256:
        return 8;
    case OutputOptions::Depth::TrueColor24:
        break;
    }
    return 24;
}

int icoBits(OutputOptions::IcoColors c) {
    switch (c) {
    case OutputOptions::IcoColors::Color16:
        return 4;
    case OutputOptions::IcoColors::Color256:
        return 8;
    case OutputOptions::IcoColors::Color16M:
        break;
    }
    return 32;
}

EncodeOptions::TiffCompression tiffCompression(OutputOptions::TifCompression c) {
    switch (c) {
    case OutputOptions::TifCompression::Uncompressed:
        break;
    case OutputOptions::TifCompression::LZW:
        return EncodeOptions::TiffCompression::Lzw;
    case OutputOptions::TifCompression::JPEG:
        return EncodeOptions::TiffCompression::Jpeg;
    case OutputOptions::TifCompression::ZIP:
        return EncodeOptions::TiffCompression::Zip;
    }
    return EncodeOptions::TiffCompression::None;
}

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
        encodeOptions.bitsPerPixel = gifBits(options.gifColors);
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
        encodeOptions.bitsPerPixel = bmpBits(options.bmpColors);
        break;
    case ImageFormat::Tga:
        encodeOptions.bitsPerPixel = depthBits(options.tgaDepth);
        encodeOptions.tgaRle = options.tga_comession;
        break;
    case ImageFormat::Tiff:
        encodeOptions.bitsPerPixel = depthBits(options.tifDepth);
        encodeOptions.tiffCompression = tiffCompression(options.tifCompression);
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
        encodeOptions.bitsPerPixel = icoBits(options.icoColors);
        encodeOptions.transparentColourOn = options.ico_tc;
        encodeOptions.transparentColour = options.ico_c;
        break;
    default:
        break;
    }
    encodeInto(output, editor.outputPicture(), alpha, params, encodeOptions, hooks.encodeBuffer);
}

} // namespace pellucor
