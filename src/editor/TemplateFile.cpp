/*
 * Turns a design into the bytes of a template file and back, and reads the header alone for a
 * summary. The order on file is magic, banner, header, then the design's records. One function,
 * visitTemplateHeader, walks the header for writing, loading and summarising, so the three differ
 * only in the visitor they pass. readTemplate gathers everything in a TemplateContent and turns
 * stream errors into a TemplateReadError, while readTemplateSummary answers nothing when the
 * header does not read. templatePicturesNeed runs the full read on a throwaway view to measure the
 * pictures.
 */
#include "editor/TemplateFile.h"

#include "editor/Design.h"
#include "editor/RecordFields.h"
#include "layers/PhotoView.h"
#include "platform/Error.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace pellucor {
namespace {

constexpr float kVersion = 1.1f;
constexpr int kReservedCount = 101;
// Three arrays of 101 entries, of 4-byte integers, 4-byte floats and single bytes: 101 · 9 = 909
// bytes, which must equal what HeaderWriter::reserved writes.
constexpr qsizetype kReservedBytes = kReservedCount * (4 + 4 + 1);

// The header after magic and banner: the version, the three layer counts, the design's flags and,
// in version 1.1, the reserved block.
struct TemplateHeader : TemplateSummary {
    float version = kVersion;
};

// The call order here is the file layout, so moving or adding a field changes how existing files
// are read.
template <class H, class V> void visitTemplateHeader(H& h, V& v) {
    v.version(h.version);
    v.int32(h.textLayers);
    v.int32(h.imageLayers);
    v.int32(h.spareLayers);
    visitDesignFlags(h, v);
    v.reserved();
}

struct HeaderWriter : FieldWriter {
    using FieldWriter::FieldWriter;
    void version(float v) { m_out.float32(v); }
    void reserved() {
        for (int i = 0; i < kReservedCount; ++i)
            m_out.int32(0);
        for (int i = 0; i < kReservedCount; ++i)
            m_out.float32(0);
        for (int i = 0; i < kReservedCount; ++i)
            m_out.byte(0);
    }
};

// The loader: r = v × 10 rounded (halves to even); files up to 1.1 load, and only 1.1 has the
// reserved block.
struct HeaderLoader : FieldReader {
    using FieldReader::FieldReader;
    double r = 0;
    void version(float& v) {
        v = m_in.float32();
        // Rounding absorbs the float error: 1.1f widens to about 1.10000002, and ten times that
        // becomes exactly 11.
        r = std::nearbyint(double(v) * 10.0);
        // A version that is no number at all is damage, not a later version.
        if (std::isnan(r)) throw Error(QStringLiteral("template: the version is not a number"));
        // This is not an Error, so the handlers in readTemplate let it through with its own fault.
        if (r > 11) throw TemplateReadError{TemplateFault::NewerVersion, {}};
    }
    void reserved() {
        if (r == 11) m_in.skip(kReservedBytes);
    }
};

// The information view: t = v × 100 truncated; above 110 there is no summary. It reads no further
// than the flags.
struct SummaryReader : FieldReader {
    using FieldReader::FieldReader;
    struct Later {};
    void version(float& v) {
        v = m_in.float32();
        const double t = std::trunc(double(v) * 100.0);
        // Written as a negation so that a NaN version, for which <= is false, also ends the read.
        if (!(t <= 110)) throw Later{};
    }
    void reserved() {}
};

TemplateHeader headerOf(const Design& design) {
    TemplateHeader h;
    // Assigns only the DesignFlags part and leaves the version at its default; the counts start
    // from 0, and spareLayers stays there.
    static_cast<DesignFlags&>(h) = designFlags(design);
    for (const auto& layer : design.layers) {
        if (layer->ID == kTextLayerKind) ++h.textLayers;
        if (layer->ID == kImageLayerKind) ++h.imageLayers;
    }
    return h;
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
    TemplateHeader header = headerOf(design);
    HeaderWriter writer(out);
    visitTemplateHeader(header, writer);
    writeDesignRecords(out, design);
    return out.take();
}

void saveTemplate(const Design& design, const QString& path) {
    // The bytes are complete before the file is opened, so a picture that fails to encode leaves
    // the disk untouched.
    const QByteArray bytes = writeTemplate(design);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("%1: cannot be written: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("%1: cannot be written: %2").arg(path, file.errorString()));
}

TemplateContent readTemplate(const QByteArray& bytes, const LayerBinding& binding,
                             PictureAllowance* allowance) {
    TemplateReader in(bytes, allowance);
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
        TemplateHeader header;
        HeaderLoader loader(in);
        visitTemplateHeader(header, loader);
        content.effectId = header.effectId;
        content.resizeActive = header.resizeActive;
        content.renameActive = header.renameActive;
        // The number of records comes from the stream here; the header's counts by kind are not
        // used for reading them.
        const std::int32_t layerCount = in.count(kMinLayerRecord);
        for (std::int32_t i = 0; i < layerCount; ++i)
            content.layers.push_back(readLayerRecord(in, binding));
        // From here on each part is present only when the header says so and is not announced
        // again in the stream: a wrong test would read one part's bytes as another's.
        if (content.effectId != -1) content.effectStrength = in.int32();
        if (header.frame) content.frame = readFrameRecord(in, binding.view);
        if (content.resizeActive) readResizeRecord(in, content.resizeRecord);
        if (content.renameActive) content.renameRecord = readRenameRecord(in);
    } catch (const PicturesOverBudget& e) {
        throw TemplateReadError{TemplateFault::OverBudget, e.message()};
    } catch (const Error& e) {
        throw TemplateReadError{TemplateFault::Damaged, e.message()};
    }
    return content;
}

qint64 templatePicturesNeed(const QByteArray& bytes, qint64 budget) {
    PhotoView scratch;
    LayerBinding binding;
    binding.view = &scratch;
    PictureAllowance allowance;
    allowance.headersOnly = true;
    allowance.budget = budget;
    // The content is dropped at the end of this statement, so its layers leave scratch while that
    // still exists.
    readTemplate(bytes, binding, &allowance);
    return allowance.need;
}

std::optional<TemplateSummary> readTemplateSummary(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // The header ends well before this, whatever the banner; the pictures stay unread.
    const QByteArray head = file.read(4096);
    TemplateReader in(head);
    if (readMagicAndBanner(in) != Opening::Template) return std::nullopt;
    try {
        TemplateHeader header;
        SummaryReader reader(in);
        visitTemplateHeader(header, reader);
        // Copies the summary part alone; the version is left behind.
        return static_cast<TemplateSummary>(header);
    } catch (const Error&) {
        return std::nullopt;
    } catch (const SummaryReader::Later&) {
        return std::nullopt;
    }
}

} // namespace pellucor
