#pragma once

// The local brush's Apply, decided here so the window only forwards and reports: the brushed
// photo becomes a scratch file that takes the photo's place in the list.

#include "platform/ImageCodec.h"

#include <QImage>
#include <QString>

namespace pellucor {

class EditorEngine;
class PhotoList;

struct BrushedPhoto {
    QImage picture;
    bool hasAlpha = false;
    EncodingParams params; // the source file's metadata, DPI and format facts travel with it
};

// Writes the brushed photo into tempFolder (made when missing) under LocalBrush::scratchName, puts
// the written file in place of photo index (whose file is photoPath) in the list and, when the
// editor shows photoPath, shows the written file instead. Answers the written path. A failure
// throws pellucor::Error with the reason; the list and the editor are then left as they were.
QString applyBrushedPhoto(const BrushedPhoto& photo, const QString& photoPath, int index,
                          const QString& tempFolder, PhotoList& photos, EditorEngine& editor);

} // namespace pellucor
