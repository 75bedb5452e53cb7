#pragma once

#include "batch/GifAdjust.h"
#include "batch/KeepJpegFallbacks.h"
#include "batch/OutputFormats.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace pellucor {

class AtomicFile;
class EditorEngine;

// The EXIF editor's batch rows: takes a JPEG output's EXIF block (raw, from the TIFF header on;
// may be empty) and returns it with the rows written in. ExifView::applyBatchExifEdits fills it;
// it leaves the block as it is while "Batch Mode" is off.
using ExifBatchEdits = std::function<QByteArray(const QByteArray& exifBlock)>;

// What a save takes from the run besides the picture and the options; every part is optional.
struct SaveHooks {
    ExifBatchEdits exifBatchEdits;
    GifAdjustProgress gifProgress; // the frame loop of an animated GIF photo
    // Memory the JPEG writer encodes into, kept by the caller from photo to photo; null: its own.
    QByteArray* encodeBuffer = nullptr;
    // Where photos that could not keep their JPEG compression are counted; null: nowhere.
    KeepJpegFallbacks* keepJpegFallbacks = nullptr;
};

// Writes the editor's output picture (after SavePicRead) to outputPath in the format of the
// batch window's list, with its options and the optional new DPI. Throws pellucor::Error, writing
// nothing, when the output path's extension does not belong to the format or names a format that
// can be read but not written; and when encoding or writing fails, leaving an earlier file at
// outputPath as it was. Every message says which of these it was.
// sourcePath is the photo the picture was rendered from: a GIF of several frames written as GIF
// is rendered again frame by frame (gif_adjust).
// JPEG outputs (".jpg", and ".jpeg" through "Keep Original Format") keep the source's EXIF data,
// or get a new block when it had none, with the batch rows written in and a new thumbnail made
// from the output picture. Quality is the slider's, except that a ".jpeg" kept in its original
// format keeps the quality of the source.
// With options.keepJpegCompression, a JPEG photo written as JPEG keeps every block its marks
// leave alone (keepJpegCompression); a photo that cannot is written as above and counted in
// hooks.keepJpegFallbacks with the reason.
void saveInFormat(EditorEngine& editor, const QString& sourcePath, const QString& outputPath, int formatIndex,
                  const OutputOptions& options, const SaveHooks& hooks = {});
// The same into a file not yet in place (its target is the output path); the caller commits it.
void saveInFormat(EditorEngine& editor, const QString& sourcePath, AtomicFile& output, int formatIndex,
                  const OutputOptions& options, const SaveHooks& hooks = {});

} // namespace pellucor
