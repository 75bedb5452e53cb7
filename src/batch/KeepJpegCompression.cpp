#include "batch/KeepJpegCompression.h"

#include "editor/EditorEngine.h"
#include "layers/Compositor.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/ExifBlock.h"
#include "platform/ExifThumbnail.h"
#include "platform/JpegBlockEncoder.h"
#include "platform/JpegCodec.h"
#include "platform/JpegStamp.h"
#include "platform/Orientation.h"

#include <QFile>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace pellucor {

namespace {

// Marks every pixel a layer lays anything on, whatever its blend mode (a sample with no alpha
// changes nothing in any mode).
void markCovered(const quint32* src, quint32* dst, int count, int) {
    for (int i = 0; i < count; ++i)
        if (src[i] >> 24) dst[i] = 0xFF000000u;
}

// The stored-frame cells the layers touch, found band by band (8 upright rows at a time) so no
// photo-sized raster is needed.
codec::jpeg::TouchedCells touchedCells(const PhotoView& view, const codec::jpeg::StoredFrame& frame,
                                       QSize upright) {
    codec::jpeg::TouchedCells cells(QSize(frame.width(), frame.height()));
    QRectF reach;
    for (const TRotLayer* layer : view.layers())
        if (layer->Combine && layer->MasterAlpha > 0 && !layer->Bitmap.isNull())
            reach |= layer->photoBounds();
    if (reach.isEmpty()) return cells;
    constexpr int kBand = 8;
    const int top = std::max(0, int(std::floor(reach.top())) - 2);
    const int bottom = std::min(upright.height(), int(std::ceil(reach.bottom())) + 2);
    QImage band(upright.width(), kBand, QImage::Format_ARGB32);
    if (band.isNull()) throw Error(QStringLiteral("not enough memory"));
    for (int y0 = top - top % kBand; y0 < bottom; y0 += kBand) {
        band.fill(0);
        for (TRotLayer* layer : view.layers()) {
            if (!layer->Combine) continue;
            const CombineSpanFn own = layer->Combine;
            layer->Combine = markCovered;
            compositeLayer(band, band.rect(), QPointF(0, y0), 1.0, *layer);
            layer->Combine = own;
        }
        const int rows = std::min(kBand, upright.height() - y0);
        for (int j = 0; j < rows; ++j) {
            const auto* row = reinterpret_cast<const quint32*>(band.constScanLine(j));
            for (int u = 0; u < upright.width(); ++u) {
                if (!row[u]) continue;
                int x, y;
                frame.toStored(u, y0 + j, x, y);
                cells.markPixel(x, y);
            }
        }
    }
    return cells;
}

// The upright picture turned back into the stored frame (for the EXIF thumbnail, which stays in
// the frame the tag describes).
QImage storedPicture(const QImage& upright, int orientation) {
    switch (orientation) {
    case 2:
        return upright.mirrored(true, false);
    case 3:
        return upright.mirrored(true, true);
    case 4:
        return upright.mirrored(false, true);
    case 5:
        return upright.mirrored(true, false).transformed(QTransform().rotate(270));
    case 6:
        return upright.transformed(QTransform().rotate(270));
    case 7:
        return upright.mirrored(false, true).transformed(QTransform().rotate(270));
    case 8:
        return upright.transformed(QTransform().rotate(90));
    default:
        return upright;
    }
}

} // namespace

QString designChangesThePhoto(const EditorEngine& editor) {
    if (editor.design().effectId >= 0) return QStringLiteral("the design applies a photo effect to them");
    if (!editor.rotation.isNeutral()) return QStringLiteral("the design turns them");
    if (!editor.crop.isNeutral()) return QStringLiteral("the design crops them");
    return {};
}

KeepJpegOutcome keepJpegCompression(EditorEngine& editor, const QString& sourcePath, AtomicFile& output,
                                    const OutputOptions& options, const SaveHooks& hooks) {
    auto fallBack = [](QString why) { return KeepJpegOutcome{false, std::move(why)}; };
    if (QString why = designChangesThePhoto(editor); !why.isEmpty()) return fallBack(why);
    QFile file(sourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return fallBack(QStringLiteral("their files could not be read again"));
    codec::jpeg::StampInput input;
    input.source = file.readAll();
    file.close();
    if (QString why = codec::jpeg::stampRefusal(input.source); !why.isEmpty()) return fallBack(why);

    const auto* bytes = reinterpret_cast<const uchar*>(input.source.constData());
    const QSize stored = codec::jpeg::frameSize(bytes, size_t(input.source.size()));
    const QByteArray exif = codec::jpeg::exifBlock({bytes, size_t(input.source.size()), true});
    input.orientation =
        exif.isEmpty()
            ? 1
            : codec::readExifFacts(reinterpret_cast<const uchar*>(exif.constData()), size_t(exif.size()))
                  .orientation;
    const codec::jpeg::StoredFrame frame(stored.width(), stored.height(), input.orientation);
    const QSize upright = codec::uprightSize(stored, frame.orientation());
    const QImage& picture = editor.outputPicture();
    if (picture.size() != upright) return fallBack(QStringLiteral("the design resizes them"));
    input.marked = picture;
    input.touched = touchedCells(editor.view(), frame, upright);

    // The EXIF block the ordinary writer would write, with the source's orientation kept.
    const EncodingParams& params = editor.outputParams();
    const double dpi = options.newdpicheck ? double(options.new_dpi) : 0;
    QByteArray block = hooks.exifBatchEdits ? hooks.exifBatchEdits(exif) : exif;
    block = codec::exifWithFreshThumbnail(block, storedPicture(picture, frame.orientation()),
                                          dpi > 0 ? dpi : params.dpiX, dpi > 0 ? dpi : params.dpiY);
    input.exif = block;
    input.newDpi = options.newdpicheck ? options.new_dpi : 0;

    const codec::jpeg::StampResult stamped = codec::jpeg::stampJpeg(input);
    if (!stamped.refusal.isEmpty()) return fallBack(stamped.refusal);
    output.put(stamped.bytes);
    return {true, {}};
}

} // namespace pellucor
