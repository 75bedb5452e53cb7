#include "batch/SaveInFormat.h"

#include "editor/EditorEngine.h"
#include "platform/ImageCodec.h"

#include <QFileInfo>

#include <cmath>

namespace pellucor {

namespace {

QString lowerExtension(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

} // namespace

bool saveInFormat(EditorEngine& editor, const QString& sourcePath, const QString& outputPath, int formatIndex,
                  const OutputOptions& options) {
    (void)sourcePath;
    if (formatIndex < 0 || formatIndex >= int(kOutputFormats.size()))
        return false;
    const QString ext = lowerExtension(outputPath);
    const QString wanted = QLatin1String(kOutputFormats[size_t(formatIndex)].extension);
    if (formatIndex != kKeepOriginalFormat && ext != wanted)
        return false;
    if (formatForExtension(ext) == ImageFormat::Unknown)
        return false;

    EncodingParams params = editor.outputParams();
    const bool alpha = !editor.transparencyMask().isNull();
    EncodeOptions encodeOptions;
    if (ext != QLatin1String("gif") && options.newdpicheck)
        params.dpiX = params.dpiY = std::nearbyint(double(options.new_dpi));
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        encodeOptions.jpegQuality = options.jpeg_quality;
    if (ext == QLatin1String("png") && formatIndex != kKeepOriginalFormat)
        encodeOptions.pngCompressionLevel = 9;
    encode(editor.outputPicture(), alpha, params, outputPath, encodeOptions);
    return true;
}

} // namespace pellucor
