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
// rotation, no crop, no resize. Empty when it does, else the reason.
QString designChangesThePhoto(const EditorEngine& editor);

// Called by saveInFormat for a JPEG output with the option on, after SavePicRead: writes the
// file from sourcePath with the marks of the editor's layers into output (the caller commits
// it), or writes nothing and says why. Metadata as the ordinary JPEG writer carries it (EXIF with the batch
// rows and a new thumbnail, XMP, IPTC, ICC, the new DPI), except that the EXIF orientation is kept, since the
// photo keeps its stored frame. Throws pellucor::Error only when writing the file fails.
KeepJpegOutcome keepJpegCompression(EditorEngine& editor, const QString& sourcePath, AtomicFile& output,
                                    const OutputOptions& options, const SaveHooks& hooks);

} // namespace pellucor
