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
struct Design;

inline constexpr std::int32_t kTextLayerKind = 0;
inline constexpr std::int32_t kImageLayerKind = 1;
// Smallest layer record (an image layer without picture bytes): its kind and fixed fields. A
// layer count is checked against it before anything is read.
inline constexpr qsizetype kMinLayerRecord = 4 + 4 + 3 + 12 + 8 + 12 + 1 + 8 + 4 + 4 + 8 + 4 + 4 + 24;

// The flags at the head of a template file and of an undo snapshot: frame present, effect id,
// resize rule active (with its summary), rename rule active.
struct DesignFlags {
    bool frame = false;
    std::int32_t effectId = -1;
    bool resizeActive = false;
    std::int32_t resizeUnit = 0; // the summary, only when resizeActive: readers drop it, since
    QString resizeWidth;         // the resize record after the layers is what counts
    QString resizeHeight;
    bool renameActive = false;
};

// Walks the flags in stream order with a visitor of RecordFields.h; F is any type with the members
// of DesignFlags (a reader may bind some of them straight to the design).
template <class F, class V> void visitDesignFlags(F& f, V& v) {
    v.flag(f.frame);
    v.int32(f.effectId);
    v.flag(f.resizeActive);
    if (f.resizeActive) {
        v.int32(f.resizeUnit);
        v.text(f.resizeWidth);
        v.text(f.resizeHeight);
    }
    v.flag(f.renameActive);
}

// The flags of design as they are written.
DesignFlags designFlags(const Design& design);

// What follows the head in both streams: the layer count and records, the effect strength, the
// frame, resize and rename records, as far as the flags say.
void writeDesignRecords(TemplateWriter& out, const Design& design);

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
