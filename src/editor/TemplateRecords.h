#pragma once

// The records a template file is made of, shared with the undo snapshots: one layer (text or
// image), the frame, the resize rule and the rename rule. Readers build new objects and throw
// pellucor::Error on short or damaged data; what they built is then simply dropped.

#include "adjustments/RenameRule.h"
#include "adjustments/ResizeRule.h"
#include "editor/TemplateStream.h"
#include "layers/TLayer.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace pellucor {

class PhotoList;
class TFrameLayer;

inline constexpr std::int32_t kTextLayerKind = 0;
inline constexpr std::int32_t kImageLayerKind = 1;

// What a layer made by a reader is bound to.
struct LayerBinding {
    PhotoView* view = nullptr;
    // Text layers take their placeholders from this list and photo index (both may be null).
    const PhotoList* photos = nullptr;
    const std::int32_t* photoIndex = nullptr;
    TRototaBack rotated;
    TFontSizeBack fontSized;
};

// The kind followed by the layer's record. Kinds other than text and image write nothing.
void writeLayerRecord(TemplateWriter& out, const TLayer& layer);
// Reads the kind and the record that follows it.
std::unique_ptr<TLayer> readLayerRecord(TemplateReader& in, const LayerBinding& binding);

void writeFrameRecord(TemplateWriter& out, const TFrameLayer& frame);
// A frame named "Load" carrying the stored picture.
std::unique_ptr<TFrameLayer> readFrameRecord(TemplateReader& in, PhotoView* view);

void writeResizeRecord(TemplateWriter& out, const ResizeRule& resize);
// Fills the record's fields into resize (the active flag is not part of the record).
void readResizeRecord(TemplateReader& in, ResizeRule& resize);

void writeRenameRecord(TemplateWriter& out, const RenameSettings& rename);
RenameSettings readRenameRecord(TemplateReader& in);

// The text layer's lines as one text, each line followed by CR LF, and back.
QString joinTextLines(const QStringList& lines);
QStringList splitTextLines(const QString& text);

} // namespace pellucor
