#pragma once

// "Keep the photo's own compression": a JPEG photo written as JPEG keeps every block its marks
// leave alone; only the blocks under the marks are encoded again, from the picture the ordinary
// rendering made. Photos the design changes elsewhere take the ordinary path, with the reason.

#include "batch/SaveInFormat.h"

#include <QString>

namespace pellucor {

class AtomicFile;
class EditorEngine;

struct KeepJpegOutcome {
    bool written = false;
    QString reason; // why not, phrased for "N photos re-encoded: <reason>"
};

// Whether the design leaves every pixel outside its marks as decoded: no photo effect, no
// rotation, no crop (unless cropAllowed: a crop on MCU boundaries is checked with the file).
// Empty when it does, else the reason (a resize is found by the size).
QString designChangesThePhoto(const EditorEngine& editor, bool cropAllowed = false);

// Called by saveInFormat for a JPEG output with the option on, after SavePicRead: writes the
// file from sourcePath with the marks of the editor's layers into output (the caller commits
// it), or writes nothing and says why. Metadata as the ordinary JPEG writer carries it (EXIF with the batch
// rows and a new thumbnail, XMP, IPTC, ICC, the new DPI), except that the EXIF orientation is kept, since the
// photo keeps its stored frame. Throws pellucor::Error only when writing the file fails.
// Whether the design's marks reach every block of the photo (a tiled layer): empty when not,
// else the reason. Such photos are encoded faster the ordinary way than block by block.
QString marksCoverThePhoto(const EditorEngine& editor);

KeepJpegOutcome keepJpegCompression(EditorEngine& editor, const QString& sourcePath, AtomicFile& output,
                                    const OutputOptions& options, const SaveHooks& hooks);

// The whole of one photo for a batch worker with the option on and a JPEG output, in place of
// showpic, SavePicRead and saveInFormat: the design is laid on a picture of the photo's size of
// which only the MCUs the marks touch are decoded, and the file goes into output (the caller
// commits it). Uncropped, the written bytes are those keepJpegCompression writes after a whole
// rendering. A crop whose corner falls on an MCU boundary of the file is kept: the output is
// that MCU grid, lossless outside the marks. A design with a tiled mark is refused
// (marksCoverThePhoto). When the photo cannot keep its compression nothing
// is written and the reason is given; the caller then renders and saves it the ordinary way,
// without the option (the editor may hold a half-decoded photo until then). With preview,
// *preview gets the written picture upright, at least previewBox in size where the photo is (or
// the output picture when it is smaller).
// Throws pellucor::Error when the design cannot be laid or rendered, as the ordinary steps fail.
KeepJpegOutcome renderKeepingJpeg(EditorEngine& editor, const QString& sourcePath, AtomicFile& output,
                                  const OutputOptions& options, const SaveHooks& hooks,
                                  QImage* preview = nullptr, QSize previewBox = {});

} // namespace pellucor
