#include "editor/TemplateFile.h"

#include "editor/Design.h"
#include "platform/Error.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace pellucor {
namespace {

constexpr float kVersion = 1.1f;
constexpr int kReservedCount = 101;
constexpr qsizetype kReservedBytes = kReservedCount * (4 + 4 + 1);
// Smallest layer record (an image layer without picture bytes): its kind and fixed fields.
constexpr qsizetype kMinLayerRecord = 4 + 4 + 3 + 12 + 8 + 12 + 1 + 8 + 4 + 4 + 8 + 4 + 4 + 24;

bool isRecordKind(const TLayer& layer) {
    return layer.ID == kTextLayerKind || layer.ID == kImageLayerKind;
}

void writeHeaderCounts(TemplateWriter& out, const Design& design) {
    std::int32_t counts[3] = {0, 0, 0};
    for (const auto& layer : design.layers)
        if (isRecordKind(*layer)) ++counts[layer->ID];
    for (std::int32_t c : counts)
        out.int32(c);
}

enum class Opening { Template, NotTemplate, Short };

// Magic and banner. Different bytes say the file is no template; too few bytes are a short file.
Opening readMagicAndBanner(TemplateReader& in) {
    try {
        for (char expected : QByteArray(kTemplateMagic))
            if (char(in.byte()) != expected) return Opening::NotTemplate;
        return in.text() == templateBanner() ? Opening::Template : Opening::NotTemplate;
    } catch (const Error&) {
        return Opening::Short;
    }
}

} // namespace

QString templateBanner() {
    return QStringLiteral("Pellucor Template File,Made in KLMPR-Qor-2015");
}

QByteArray writeTemplate(const Design& design) {
    TemplateWriter out;
    out.raw(kTemplateMagic, 4);
    out.text(templateBanner());
    out.float32(kVersion);
    writeHeaderCounts(out, design);
    const bool framePresent = design.hasFrame();
    out.flag(framePresent);
    out.int32(design.effectId);
    out.flag(design.resize.active);
    if (design.resize.active) {
        out.int32(static_cast<std::int32_t>(design.resize.unit));
        out.text(design.resize.newWidth);
        out.text(design.resize.newHeight);
    }
    out.flag(design.rename.settings.active);
    for (int i = 0; i < kReservedCount; ++i)
        out.int32(0);
    for (int i = 0; i < kReservedCount; ++i)
        out.float32(0);
    for (int i = 0; i < kReservedCount; ++i)
        out.byte(0);
    out.int32(std::int32_t(std::count_if(design.layers.begin(), design.layers.end(),
                                         [](const auto& layer) { return isRecordKind(*layer); })));
    for (const auto& layer : design.layers)
        if (isRecordKind(*layer)) writeLayerRecord(out, *layer);
    if (design.effectId != -1) {
        const bool known = design.effectId >= 0 && design.effectId < kEffectStrengthCount;
        out.int32(known ? design.effectStrengths[std::size_t(design.effectId)] : 0);
    }
    if (framePresent) writeFrameRecord(out, static_cast<const TFrameLayer&>(*design.frame));
    if (design.resize.active) writeResizeRecord(out, design.resize);
    if (design.rename.settings.active) writeRenameRecord(out, design.rename.settings);
    return out.take();
}

void saveTemplate(const Design& design, const QString& path) {
    const QByteArray bytes = writeTemplate(design);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("%1: cannot be written: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("%1: cannot be written: %2").arg(path, file.errorString()));
}

TemplateContent readTemplate(const QByteArray& bytes, const LayerBinding& binding) {
    TemplateReader in(bytes);
    switch (readMagicAndBanner(in)) {
    case Opening::Template:
        break;
    case Opening::NotTemplate:
        throw TemplateReadError{TemplateFault::NotTemplate, {}};
    case Opening::Short:
        throw TemplateReadError{TemplateFault::Damaged, QStringLiteral("template: the data ends too early")};
    }
    TemplateContent content;
    try {
        const float v = in.float32();
        // Halves round to even; a version that is no number at all is damage, not a later version.
        const double r = std::nearbyint(double(v) * 10.0);
        if (std::isnan(r)) throw Error(QStringLiteral("template: the version is not a number"));
        if (r > 11) throw TemplateReadError{TemplateFault::NewerVersion, {}};
        in.skip(3 * 4); // the counts follow from the records
        const bool framePresent = in.flag();
        content.effectId = in.int32();
        content.resizeActive = in.flag();
        if (content.resizeActive) {
            in.int32();
            in.text();
            in.text();
        }
        content.renameActive = in.flag();
        if (r == 11) in.skip(kReservedBytes);
        const std::int32_t layerCount = in.count(kMinLayerRecord);
        for (std::int32_t i = 0; i < layerCount; ++i)
            content.layers.push_back(readLayerRecord(in, binding));
        if (content.effectId != -1) content.effectStrength = in.int32();
        if (framePresent) content.frame = readFrameRecord(in, binding.view);
        if (content.resizeActive) readResizeRecord(in, content.resizeRecord);
        if (content.renameActive) content.renameRecord = readRenameRecord(in);
    } catch (const Error& e) {
        throw TemplateReadError{TemplateFault::Damaged, e.message()};
    }
    return content;
}

std::optional<TemplateSummary> readTemplateSummary(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // The header ends well before this, whatever the banner; the pictures stay unread.
    const QByteArray head = file.read(4096);
    TemplateReader in(head);
    if (readMagicAndBanner(in) != Opening::Template) return std::nullopt;
    try {
        const double v = in.float32();
        const double t = std::trunc(v * 100.0);
        if (!(t <= 110)) return std::nullopt;
        TemplateSummary s;
        s.textLayers = in.int32();
        s.imageLayers = in.int32();
        s.spareLayers = in.int32();
        s.frame = in.flag();
        s.effectId = in.int32();
        s.resizeActive = in.flag();
        if (s.resizeActive) {
            s.resizeUnit = in.int32();
            s.resizeWidth = in.text();
            s.resizeHeight = in.text();
        }
        s.renameActive = in.flag();
        return s;
    } catch (const Error&) {
        return std::nullopt;
    }
}

} // namespace pellucor
