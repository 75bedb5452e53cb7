#pragma once

#include "batch/OutputFormats.h"

#include <QString>

namespace pellucor {

class EditorEngine;

// Writes the editor's output picture (after SavePicRead) to outputPath in the format of the
// batch window's list, with its options and the optional new DPI. Returns false, writing nothing,
// when the output path's extension does not belong to the format. Throws pellucor::Error when
// encoding or writing fails; an earlier file at outputPath is then left as it was.
// sourcePath is the photo the picture was rendered from (its GIF frames for animated output).
bool saveInFormat(EditorEngine& editor, const QString& sourcePath, const QString& outputPath, int formatIndex,
                  const OutputOptions& options);

} // namespace pellucor
