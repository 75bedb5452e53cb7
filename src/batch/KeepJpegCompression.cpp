/*
 * Writes a marked JPEG by encoding only the blocks the design's layers touch and keeping the
 * source's compressed data elsewhere. One entry point takes a picture the editor has already
 * rendered; the other has the editor render over a raster in which only the touched pixels are
 * decoded. Both check the design, read the source's header facts, plan the touched cells, and let
 * the stamper write the result. Whatever rules this out comes back as a reason in words before
 * anything is put into the output, so the caller can still write the file the ordinary way.
 */
#include "batch/KeepJpegCompression.h"

#include "editor/EditorEngine.h"
#include "layers/Compositor.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/ExifBlock.h"
#include "platform/ExifThumbnail.h"
#include "platform/ImageCodec.h"
#include "platform/JpegBlockEncoder.h"
#include "platform/JpegCodec.h"
#include "platform/JpegStamp.h"
#include "platform/Orientation.h"

#include <QFile>

#include <algorithm>
#include <cmath>

#include <sys/mman.h>

namespace pellucor {

namespace {

// Marks every pixel a layer lays anything on, whatever its blend mode (a sample with no alpha
// changes nothing in any mode).
void markCovered(const quint32* src, quint32* dst, int count, int) {
    // The signature is that of a layer's Combine function, which this replaces for a while; the
    // last argument is not used. A sample of alpha 1 marks its pixel as fully as one of 255.
    for (int i = 0; i < count; ++i)
        if (src[i] >> 24) dst[i] = 0xFF000000u;
}

// The stored-frame cells the layers touch, found band by band (8 upright rows at a time) so no
// photo-sized raster is needed.
codec::jpeg::TouchedCells touchedCells(const PhotoView& view, const codec::jpeg::StoredFrame& frame,
                                       QSize upright) {
    // Layers are laid in upright coordinates, while the cells belong to the file's stored frame,
    // so every covered pixel passes through toStored() before it is marked.
    codec::jpeg::TouchedCells cells(QSize(frame.width(), frame.height()));
    // The union of the visible layers' bounds limits only which rows are scanned; each band still
    // spans the full width.
    QRectF reach;
    for (const TRotLayer* layer : view.layers())
        if (layer->Combine && layer->MasterAlpha > 0 && !layer->Bitmap.isNull())
            reach |= layer->photoBounds();
    if (reach.isEmpty()) return cells;
    constexpr int kBand = 8;
    // Rounded outward with two rows to spare, so that pixels laid just beyond the computed bounds
    // are not missed, then clamped to the photo.
    const int top = std::max(0, int(std::floor(reach.top())) - 2);
    const int bottom = std::min(upright.height(), int(std::ceil(reach.bottom())) + 2);
    QImage band(upright.width(), kBand, QImage::Format_ARGB32);
    if (band.isNull()) throw Error(QStringLiteral("not enough memory"));
    // The first band starts on a multiple of 8 at or above top: 13 - 13 % 8 = 8, so the bands
    // begin at rows 8, 16, 24 and so on.
    for (int y0 = top - top % kBand; y0 < bottom; y0 += kBand) {
        band.fill(0);
        for (TRotLayer* layer : view.layers()) {
            if (!layer->Combine) continue;
            const CombineSpanFn own = layer->Combine;
            // These are the view's own layers, not copies. The blend function must be put back
            // after the call, or the next real rendering would paint opaque black where the mark
            // belongs.
            layer->Combine = markCovered;
            compositeLayer(band, band.rect(), QPointF(0, y0), 1.0, *layer);
            layer->Combine = own;
        }
        // The last band may hang over the lower edge: at height 100 the band from row 96 has only
        // 4 valid rows, and toStored() must not be given the others.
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

// What the source file says about itself, from its header.
struct SourceFacts {
    // The whole source file; readSource() parses it in place and the stamper is built from it.
    QByteArray bytes;
    QByteArray exif;
    // The EXIF orientation, 1 to 8, where 1 means the stored rows are already upright.
    int orientation = 1;
    // The size as stored, before the orientation is applied. After a crop, renderKeepingJpeg()
    // replaces it with the size of the cut.
    QSize stored;
    double dpiX = 0, dpiY = 0;
    bool progressive = false;
};

// Returns an empty string on success, otherwise the reason; facts may then be only partly filled
// and must not be used.
QString readSource(const QString& path, SourceFacts& facts) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("their files could not be read again");
    facts.bytes = file.readAll();
    if (QString why = codec::jpeg::stampRefusal(facts.bytes); !why.isEmpty()) return why;
    // Points into facts.bytes without copying, so the array must stay unchanged while the view is
    // in use.
    const codec::ByteView view{reinterpret_cast<const uchar*>(facts.bytes.constData()),
                               size_t(facts.bytes.size())};
    try {
        const ImageInfo info = codec::jpeg::probe(view);
        facts.stored = QSize(info.width, info.height);
        facts.dpiX = info.dpiX;
        facts.dpiY = info.dpiY;
    } catch (const std::exception&) {
        return QStringLiteral("their JPEG data is damaged");
    }
    facts.exif = codec::jpeg::exifBlock(view);
    facts.orientation = facts.exif.isEmpty()
                            ? 1
                            : codec::readExifFacts(reinterpret_cast<const uchar*>(facts.exif.constData()),
                                                   size_t(facts.exif.size()))
                                  .orientation;
    // An orientation outside the standard's range is treated as upright, which keeps the later
    // frame conversions defined.
    if (facts.orientation < 1 || facts.orientation > 8) facts.orientation = 1;
    return {};
}

// The stamp's input but the picture: the EXIF block the ordinary writer would write (batch rows,
// the photo's resolution or the new DPI) with the source's orientation kept, its thumbnail made
// from the written file's eighth-scale picture, so that it is the same whichever way the photo
// was rendered.
codec::jpeg::StampInput stampMetadata(const SourceFacts& facts, const OutputOptions& options,
                                      const SaveHooks& hooks) {
    // facts.stored must already be the final stored size, because it is copied into the EXIF
    // callback here; a crop therefore has to be applied before this call.
    codec::jpeg::StampInput input;
    input.orientation = facts.orientation;
    // The new DPI replaces both axes only when it is switched on and positive. With a source of
    // 300 and a new value of 72 both become 72; with a new value of 0 they stay 300.
    const double dpi = options.newdpicheck ? double(options.new_dpi) : 0;
    const double dpiX = dpi > 0 ? dpi : facts.dpiX, dpiY = dpi > 0 ? dpi : facts.dpiY;
    const QByteArray exif = facts.exif;
    const ExifBatchEdits edits = hooks.exifBatchEdits;
    const QSize stored = facts.stored;
    // The callback is run after this function has returned, so it captures copies instead of
    // references to the parameters. The batch edits, if there are any, are applied before the
    // thumbnail and resolution are renewed.
    input.exifFor = [exif, edits, stored, dpiX, dpiY](const QImage& eighth) {
        return codec::exifWithFreshThumbnail(edits ? edits(exif) : exif, eighth, stored, dpiX, dpiY);
    };
    input.newDpi = options.newdpicheck ? options.new_dpi : 0;
    return input;
}

// A picture of size whose memory is not touched until written: pages the marks never reach
// cost nothing. Mapped on its own, since the allocator may hand out (and clear) heap memory.
struct Mapping {
    // QImage hands its cleanup function a single pointer, but munmap needs both the address and
    // the length.
    void* memory;
    size_t bytes;
};

// Called by QImage when the last image sharing the raster goes away; frees the mapping and then
// its record.
void unmap(void* info) {
    auto* mapping = static_cast<Mapping*>(info);
    munmap(mapping->memory, mapping->bytes);
    delete mapping;
}

// Anonymous pages read as zero and take memory only once written: 6000 x 4000 pixels reserve
// 96,000,000 bytes, but only the decoded or painted parts are filled. bits lets the caller write
// into the raster while the editor shares the image, where QImage::bits() would detach and copy
// all of it. The pointer is valid only as long as an image using the mapping exists.
QImage untouchedRaster(QSize size, QRgb*& bits) {
    const qsizetype stride = qsizetype(size.width()) * qsizetype(sizeof(QRgb));
    const size_t bytes = size_t(stride) * size_t(size.height());
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw Error(QStringLiteral("not enough memory for the picture"));
    bits = static_cast<QRgb*>(memory);
    return QImage(static_cast<uchar*>(memory), size.width(), size.height(), stride, QImage::Format_ARGB32,
                  unmap, new Mapping{memory, bytes});
}

} // namespace

// An empty result means no layer is tiled. Only the tile flag is looked at, so a single mark as
// large as the photo still passes.
QString marksCoverThePhoto(const EditorEngine& editor) {
    for (const auto& layer : editor.design().layers)
        if (layer->isTile)
            return QStringLiteral("the design tiles a mark over them (every block would be encoded again)");
    return {};
}

// Returns the first reason found, or an empty string. A negative effectId means no effect. The
// crop test can be waived because renderKeepingJpeg() is able to pass the cut on to the stamper.
QString designChangesThePhoto(const EditorEngine& editor, bool cropAllowed) {
    if (editor.design().effectId >= 0) return QStringLiteral("the design applies a photo effect to them");
    if (!editor.rotation.isNeutral()) return QStringLiteral("the design turns them");
    if (!cropAllowed && !editor.crop.isNeutral()) return QStringLiteral("the design crops them");
    return {};
}

// The editor must already hold the finished rendering of sourcePath, since its output picture
// supplies the marked pixels.
KeepJpegOutcome keepJpegCompression(EditorEngine& editor, const QString& sourcePath, AtomicFile& output,
                                    const OutputOptions& options, const SaveHooks& hooks) {
    auto fallBack = [](QString why) { return KeepJpegOutcome{false, std::move(why)}; };
    if (QString why = designChangesThePhoto(editor); !why.isEmpty()) return fallBack(why);
    SourceFacts facts;
    if (QString why = readSource(sourcePath, facts); !why.isEmpty()) return fallBack(why);
    codec::jpeg::JpegStamper stamper(facts.bytes);
    if (!stamper.refusal().isEmpty()) return fallBack(stamper.refusal());
    const codec::jpeg::StoredFrame frame(facts.stored.width(), facts.stored.height(), facts.orientation);
    const QSize upright = codec::uprightSize(facts.stored, frame.orientation());
    const QImage& picture = editor.outputPicture();
    // Both sizes are upright: a file stored as 4000 x 3000 with orientation 6 has to match a
    // picture of 3000 x 4000.
    if (picture.size() != upright) return fallBack(QStringLiteral("the design resizes them"));
    if (!stamper.plan(touchedCells(editor.view(), frame, upright))) return fallBack(stamper.refusal());
    codec::jpeg::StampInput input = stampMetadata(facts, options, hooks);
    input.marked = picture;
    const codec::jpeg::StampResult stamped = stamper.write(input);
    if (!stamped.refusal.isEmpty()) return fallBack(stamped.refusal);
    // Reached only after the last possible refusal, so a fallback finds the output without any
    // data from here.
    output.put(stamped.bytes);
    return {true, {}};
}

// Refusals that concern keeping the compression return a reason, whereas a failure of the editor's
// own rendering throws. The tests that need no pixels come first, so an unsuitable photo is turned
// away before any decoding.
KeepJpegOutcome renderKeepingJpeg(EditorEngine& editor, const QString& sourcePath, AtomicFile& output,
                                  const OutputOptions& options, const SaveHooks& hooks, QImage* preview,
                                  QSize previewBox) {
    auto fallBack = [](QString why) { return KeepJpegOutcome{false, std::move(why)}; };
    if (QString why = designChangesThePhoto(editor, true); !why.isEmpty()) return fallBack(why);
    // Blocks encoded one by one cost more than the ordinary encoder once nearly all are touched.
    if (QString why = marksCoverThePhoto(editor); !why.isEmpty()) return fallBack(why);
    SourceFacts facts;
    if (QString why = readSource(sourcePath, facts); !why.isEmpty()) return fallBack(why);
    codec::jpeg::JpegStamper stamper(facts.bytes);
    if (!stamper.refusal().isEmpty()) return fallBack(stamper.refusal());
    const codec::jpeg::StoredFrame whole(facts.stored.width(), facts.stored.height(), facts.orientation);
    QSize upright = codec::uprightSize(facts.stored, whole.orientation());
    if (!editor.crop.isNeutral()) {
        // The cut as the editor makes it, in the file's stored frame: kept when it starts on an
        // MCU boundary there.
        const QRect cut = cropRectangle(upright, editor.crop).intersected(QRect(QPoint(0, 0), upright));
        if (cut.isEmpty()) return fallBack(QStringLiteral("the design crops them to nothing"));
        // A fixed crop size that differs from the cut would scale the pixels, and then no stored
        // block could be kept.
        if (editor.crop.fixCroppingSize && fixedCropSize(cut.size(), editor.crop) != cut.size())
            return fallBack(QStringLiteral("the design resizes them"));
        int x0, y0, x1, y1;
        // right() and bottom() are the last pixels inside the cut, so two opposite corners
        // describe it fully. Orientation can swap them, hence the min and max below: in a 100 x 80
        // file turned by 180 degrees, the cut from (0,0) to (49,39) maps to (99,79) and (50,40),
        // giving columns 50 to 99 and rows 40 to 79.
        whole.toStored(cut.left(), cut.top(), x0, y0);
        whole.toStored(cut.right(), cut.bottom(), x1, y1);
        if (!stamper.setCrop(QRect(QPoint(std::min(x0, x1), std::min(y0, y1)),
                                   QPoint(std::max(x0, x1), std::max(y0, y1)))))
            return fallBack(stamper.refusal());
        // From here on both sizes describe the cut; the second stored frame, the raster and the
        // EXIF data are all derived from them.
        upright = cut.size();
        facts.stored = stamper.storedSize();
    }
    const codec::jpeg::StoredFrame frame(facts.stored.width(), facts.stored.height(), facts.orientation);
    // The rule is tested on the size after the crop, so one that happens to yield exactly that
    // size is no obstacle.
    const ResizeRule& resize = editor.design().resize;
    if (resize.active && resize.OutputSize(upright) != upright)
        return fallBack(QStringLiteral("the design resizes them"));

    // The design laid knowing only the photo's size; the pixels under the marks decoded after.
    QRgb* bits = nullptr;
    // The editor gets no decoded file to take these from, so they are filled from the header
    // facts.
    EncodingParams params;
    params.format = ImageFormat::Jpeg;
    params.exif = facts.exif;
    params.dpiX = facts.dpiX;
    params.dpiY = facts.dpiY;
    params.bitsPerPixel = 24;
    if (const RenderResult shown =
            editor.showpicUndecoded(sourcePath, untouchedRaster(upright, bits), params);
        !shown)
        throw Error(shown.reason);
    // The layers get their place from showpicUndecoded(), so the touched cells can only be found
    // after it.
    if (!stamper.plan(touchedCells(editor.view(), frame, upright))) return fallBack(stamper.refusal());
    // Fills the raster the editor already holds, through bits. It needs the plan to know which
    // pixels to decode and must run before SavePicRead(), or the marks would be blended over
    // zeros. The row step is the plain width because the raster has no padding.
    if (!stamper.decodeTouched(bits, upright.width(), frame)) return fallBack(stamper.refusal());
    if (const RenderResult laid = editor.SavePicRead(sourcePath, output.targetPath(), false, false); !laid)
        throw Error(laid.reason);
    if (editor.outputPicture().size() != upright) return fallBack(QStringLiteral("the design resizes them"));

    codec::jpeg::StampInput input = stampMetadata(facts, options, hooks);
    input.marked = editor.outputPicture();
    const codec::jpeg::StampResult stamped = stamper.write(input);
    if (!stamped.refusal.isEmpty()) return fallBack(stamped.refusal);
    output.put(stamped.bytes);
    if (preview) {
        // The eighth-scale picture serves a preview of its size; a smaller photo's preview is
        // decoded from what was written, at the scale the box needs.
        const QSize box = previewBox.isEmpty() ? upright : upright.scaled(previewBox, Qt::KeepAspectRatio);
        QImage stored = stamped.eighth;
        const QSize eighthUpright = codec::uprightSize(stored.size(), frame.orientation());
        // Being short on either side is enough to decode again: a 1600 x 1200 photo has an eighth
        // of 200 x 150, too small for a 400 x 300 preview, while 6000 x 4000 gives 750 x 500 and
        // suffices.
        if (eighthUpright.width() < box.width() || eighthUpright.height() < box.height()) {
            // The decoder works in the stored frame, so the upright box is turned back. Swapping
            // the sides undoes itself, so the same function serves: 300 x 400 with orientation 6
            // becomes 400 x 300.
            const QSize hint = codec::uprightSize(box, frame.orientation());
            stored = codec::jpeg::decode({reinterpret_cast<const uchar*>(stamped.bytes.constData()),
                                          size_t(stamped.bytes.size())},
                                         hint)
                         .image;
        }
        *preview = codec::upright(std::move(stored), frame.orientation());
    }
    return {true, {}};
}

} // namespace pellucor
