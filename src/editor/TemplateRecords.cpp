/*
 * Turns layers, frame, resize rule and rename rule into stream records and back. The records carry
 * no lengths or tags beyond a layer's kind, so each reader must take exactly the fields its writer
 * put, in the same order. Layers and the frame get this from one visitor function run with either
 * a FieldWriter or a FieldReader; the resize and rename records are written out by hand in
 * matching pairs. Which optional records follow the layers is told by the DesignFlags written
 * ahead of them, so writeDesignRecords has to use the same conditions as designFlags.
 */
#include "editor/TemplateRecords.h"

#include "editor/Design.h"
#include "editor/RecordFields.h"
#include "layers/LayerFieldOrder.h"
#include "platform/Error.h"

#include <algorithm>
#include <cmath>

namespace pellucor {
namespace {

const QString kLoadMarker = QStringLiteral("Load");

std::unique_ptr<TTextLayer> readTextLayer(TemplateReader& in, const LayerBinding& b) {
    // The lines stand before the fixed fields because the constructor needs them.
    const QStringList lines = splitTextLines(in.text());
    auto t = std::make_unique<TTextLayer>(lines, b.view, b.rotated, b.fontSized);
    if (b.photos) t->ReadPhotoList(b.photos);
    // The layer is given the pointer, not the number behind it, so the index must stay alive while
    // the layer uses it.
    t->PicFileID = b.photoIndex;
    FieldReader reader(in);
    visitTextFields(*t, reader);
    return t;
}

std::unique_ptr<TImageLayer> readImageLayer(TemplateReader& in, const LayerBinding& b) {
    auto m = std::make_unique<TImageLayer>(QString(), b.view, b.rotated);
    FieldReader reader(in);
    visitImageFields(*m, reader);
    return m;
}

// Decides both the layer count and which layers are written, so the two agree.
bool isRecordKind(const TLayer& layer) {
    return layer.ID == kTextLayerKind || layer.ID == kImageLayerKind;
}

} // namespace

DesignFlags designFlags(const Design& design) {
    DesignFlags f;
    f.frame = design.hasFrame();
    f.effectId = design.effectId;
    f.resizeActive = design.resize.active;
    f.resizeUnit = static_cast<std::int32_t>(design.resize.unit);
    f.resizeWidth = design.resize.newWidth;
    f.resizeHeight = design.resize.newHeight;
    f.renameActive = design.rename.settings.active;
    return f;
}

void writeDesignRecords(TemplateWriter& out, const Design& design) {
    // Only the layers that get a record are counted: with two text layers and one of another kind
    // the count is 2. A count of 3 would make a reader take the next record for a layer.
    out.int32(std::int32_t(std::count_if(design.layers.begin(), design.layers.end(),
                                         [](const auto& layer) { return isRecordKind(*layer); })));
    for (const auto& layer : design.layers)
        if (isRecordKind(*layer)) writeLayerRecord(out, *layer);
    // A strength is written for every id but -1, even one outside the table, which gets 0. The
    // reader has only the id to go by, so leaving the number out would shift all that follows.
    if (design.effectId != -1) {
        const bool known = design.effectId >= 0 && design.effectId < kEffectStrengthCount;
        out.int32(known ? design.effectStrengths[std::size_t(design.effectId)] : 0);
    }
    if (design.hasFrame()) writeFrameRecord(out, static_cast<const TFrameLayer&>(*design.frame));
    if (design.resize.active) writeResizeRecord(out, design.resize);
    if (design.rename.settings.active) writeRenameRecord(out, design.rename.settings);
}

// Each line gets its break, the last one too: "A", "B" becomes "A\r\nB\r\n". That keeps a single
// empty line ("\r\n") apart from no lines at all ("").
QString joinTextLines(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// Undoes joinTextLines: "A\r\nB\r\n" splits into "A", "B" and an empty rest, which is dropped.
// Text without a final break keeps its last line.
QStringList splitTextLines(const QString& text) {
    if (text.isEmpty()) return {};
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (text.endsWith(QStringLiteral("\r\n")))
        lines.removeLast(); // the break after the last line opens no line of its own
    return lines;
}

void writeLayerRecord(TemplateWriter& out, const TLayer& layer) {
    FieldWriter writer(out);
    if (const auto* text = dynamic_cast<const TTextLayer*>(&layer)) {
        out.int32(kTextLayerKind);
        // Stores texts_bak, the lines the text window also shows, rather than texts.
        out.text(joinTextLines(text->texts_bak));
        visitTextFields(*text, writer);
    } else if (const auto* image = dynamic_cast<const TImageLayer*>(&layer)) {
        out.int32(kImageLayerKind);
        visitImageFields(*image, writer);
    }
}

std::unique_ptr<TLayer> readLayerRecord(TemplateReader& in, const LayerBinding& binding) {
    const std::int32_t kind = in.int32();
    if (kind == kTextLayerKind) return readTextLayer(in, binding);
    if (kind == kImageLayerKind) return readImageLayer(in, binding);
    // Without a record length an unknown kind cannot be skipped, so reading stops here.
    throw Error(QStringLiteral("template: unknown layer kind %1").arg(kind));
}

void writeFrameRecord(TemplateWriter& out, const TFrameLayer& frame) {
    FieldWriter writer(out);
    visitFrameFields(frame, writer);
}

std::unique_ptr<TFrameLayer> readFrameRecord(TemplateReader& in, PhotoView* view) {
    auto frame = std::make_unique<TFrameLayer>(kLoadMarker, view);
    FieldReader reader(in);
    visitFrameFields(*frame, reader);
    return frame;
}

void writeResizeRecord(TemplateWriter& out, const ResizeRule& resize) {
    out.int32(static_cast<std::int32_t>(resize.unit));
    out.text(resize.newWidth);
    out.text(resize.newHeight);
    out.flag(resize.constrainProportions);
}

void readResizeRecord(TemplateReader& in, ResizeRule& resize) {
    // Any number but 1 reads as pixels, so a stray value still gives a valid unit.
    resize.unit = in.int32() == 1 ? ResizeUnit::Percentage : ResizeUnit::Pixels;
    resize.newWidth = in.text();
    resize.newHeight = in.text();
    resize.constrainProportions = in.flag();
}

void writeRenameRecord(TemplateWriter& out, const RenameSettings& r) {
    out.int32(r.paddingPlaces);
    out.int32(r.numberingKind);
    out.text(r.initialValue);
    out.text(r.increment);
    out.flag(r.startWithOriginal);
    out.flag(r.startWithCustomized);
    out.text(r.customizedName);
    out.int32(r.caseChange);
}

RenameSettings readRenameRecord(TemplateReader& in) {
    RenameSettings r;
    // The record is only written for an active rule, so its presence means active.
    r.active = true;
    // Numbers from the stream are forced into range instead of refused: -3 places become 0, and a
    // case change of 9 below becomes 6.
    r.paddingPlaces = std::clamp(in.int32(), 0, kMaxPaddingPlaces);
    r.numberingKind = in.int32() == 1 ? 1 : 0;
    r.initialValue = in.text();
    r.increment = in.text();
    r.startWithOriginal = in.flag();
    r.startWithCustomized = in.flag();
    r.customizedName = in.text();
    r.caseChange = std::clamp(in.int32(), 0, 6);
    return r;
}

} // namespace pellucor
